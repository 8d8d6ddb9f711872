/*
 * Dialog that moves the ticked orders to one state chosen in the combo. On Aceptar it asks
 * CambioEstadoOrdenes which processing id the current login has for that state, asks for
 * confirmation, applies the change to every id, and reports each order that was skipped as not
 * authorised. The dialog closes as accepted only after a change that succeeded.
 */
#include "frmProcesar.h"

#include "ui_frmProcesar.h"

#include "CambioEstadoOrdenes.h"
#include "MensajeFalla.h"
#include "OrdenCompra.h"

#include "core/Estado.h"
#include "core/FuncionesComunes.h"
#include "data/Conexiones.h"
#include "platform/MessageSink.h"

#include <QGuiApplication>

namespace pexalo {

frmProcesar::frmProcesar(const QList<int> &ordIds, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmProcesar>())
    , m_ordIds(ordIds)
{
    ui->setupUi(this);
    ui->cboEstado->addItems(estados::todos);
    // Index -1 leaves the combo blank, so Aceptar does nothing until a state is picked.
    ui->cboEstado->setCurrentIndex(-1);
    connect(ui->cmdAceptar, &QPushButton::clicked, this, &frmProcesar::cmdAceptar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmProcesar::reject);
}

frmProcesar::~frmProcesar() = default;

void frmProcesar::cmdAceptar_Click()
{
    // Without a state nothing is written; the dialog waits for one.
    const QString estadoElegido = ui->cboEstado->currentText();
    if (ui->cboEstado->currentIndex() < 0 || estadoElegido.isEmpty())
        return;
    CambioEstadoOrdenes cambio(*ConexionPrincipal());
    QString fallo;
    // A database failure comes back through fallo. An empty result with no failure means the login
    // lacks permission for that state, and the two cases get different messages.
    const std::optional<int> procesadoId
        = cambio.procesadoPor(estadoElegido, estado().LoginActual, &fallo);
    if (!fallo.isEmpty()) {
        MostrarError(0, fallo);
        return;
    }
    if (!procesadoId) {
        showMessage(QStringLiteral("Usted no está autorizado a pasar Ordenes de Compra al estado ")
                        + estadoElegido + QLatin1Char('.'),
                    QStringLiteral("Atención"), MessageIcon::Information);
        return;
    }
    if (showMessage(QStringLiteral("¿ Está seguro que desea pasar a ") + estadoElegido
                        + QStringLiteral(" las Ordenes de Compra seleccionadas ?"),
                    QStringLiteral("Confirme"), MessageIcon::None, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;

    // The wait cursor covers only cambiar and is restored before any message, so prompts show the
    // normal cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ResultadoCambioEstado resultado = cambio.cambiar(estadoElegido, *procesadoId, m_ordIds);
    QGuiApplication::restoreOverrideCursor();
    if (!resultado.resultado.ok()) {
        // Returning without accept keeps the dialog open, so the user may retry or cancel.
        mostrarFalla(resultado.resultado);
        return;
    }
    // These orders stayed in their state while the others moved. Each gets its own message, and
    // the dialog is still accepted.
    for (const int ordId : resultado.noAutorizadas) {
        showMessage(QStringLiteral("No es posible pasar a ") + estadoElegido
                        + QStringLiteral(" la Orden Numero: ") + QString::number(ordId)
                        + QStringLiteral(" porque no está autorizada."),
                    QStringLiteral("Atención"));
    }
    accept();
}

} // namespace pexalo

/*
 * Asks for the quantity of a quote line in a modal dialog. pedir builds the dialog over the owner,
 * runs it, and returns whether it was cancelled and, if it was not, the text typed. Aceptar runs
 * mensajeCantidad on the text and accepts only when no message comes back. The other exits go
 * through reject, which marks the dialog cancelled, so the flag pedir reads matches how the dialog
 * was left.
 */
#include "frmAgregarProductoPresupuesto.h"

#include "ui_frmAgregarProductoPresupuesto.h"

#include "core/NumeroTecleado.h"
#include "core/Traduccion.h"
#include "data/MensajesDatos.h"
#include "forms/EnterAsTab.h"
#include "forms/TextoPropuesto.h"
#include "platform/MessageSink.h"

namespace pexalo {

frmAgregarProductoPresupuesto::frmAgregarProductoPresupuesto(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::frmAgregarProductoPresupuesto>())
{
    ui->setupUi(this);
    traducirControles(this, {QStringLiteral("lblLabels"), QStringLiteral("cmdAceptar"),
                             QStringLiteral("cmdCancelar")},
                      CaptionRule::WithApplicationTitle);
    // Typing replaces the proposed 1.
    seleccionarPropuesta(ui->txtCantidad);
    ui->txtCantidad->selectAll();
    connect(ui->cmdAceptar, &QPushButton::clicked, this,
            &frmAgregarProductoPresupuesto::cmdAceptar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmAgregarProductoPresupuesto::reject);
    EnterAsTab::install(this);
}

frmAgregarProductoPresupuesto::~frmAgregarProductoPresupuesto() = default;

QLineEdit *frmAgregarProductoPresupuesto::txtCantidad() const
{
    return ui->txtCantidad;
}

QString frmAgregarProductoPresupuesto::mensajeCantidad(const QString &texto)
{
    QString mensaje;
    const NumeroTecleado cantidad = leerNumeroTecleado(texto, Coma::Agrupa);
    // The range, number and above-0 checks exclude each other, so only the first that applies adds
    // its message.
    if (cantidad.fueraDeRango())
        mensaje += QLatin1Char('\n') + mensajeFueraDeRango();
    else if (!cantidad.admitido())
        mensaje += QStringLiteral("\nLa Cantidad debe ser un valor numérico.");
    else if (cantidad.valor <= 0)
        mensaje += QStringLiteral("\nLa Cantidad debe ser mayor que 0.");
    // The comma warning is added on top of any other message, so a text with a comma never passes,
    // even when it reads as a number above 0.
    if (texto.contains(u','))
        mensaje += QLatin1Char('\n') + mensajeComaDecimal();
    return mensaje;
}

RespuestaLinea frmAgregarProductoPresupuesto::pedir(QWidget *owner, int proId)
{
    frmAgregarProductoPresupuesto dialog(owner);
    dialog.agregando = false;
    dialog.proid = proId;
    // exec blocks until the dialog closes. The quantity is copied only when the dialog was
    // accepted; otherwise it keeps RespuestaLinea's default.
    dialog.exec();
    RespuestaLinea respuesta;
    respuesta.cancelado = dialog.cancelado;
    if (!dialog.cancelado)
        respuesta.cantidad = dialog.ui->txtCantidad->text();
    return respuesta;
}

void frmAgregarProductoPresupuesto::cmdAceptar_Click()
{
    const QString mensaje = mensajeCantidad(ui->txtCantidad->text());
    // A message keeps the dialog open and cancelado unchanged, so the user can correct the
    // quantity and press Aceptar again.
    if (!mensaje.isEmpty()) {
        showMessage(mensaje, QStringLiteral("Verifique"), MessageIcon::Information);
        return;
    }
    cancelado = false;
    accept();
}

void frmAgregarProductoPresupuesto::reject()
{
    cancelado = true;
    QDialog::reject();
}

} // namespace pexalo

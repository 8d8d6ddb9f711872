/*
 * A modal dialog that collects a contact and a date range for the current-account filter. The
 * chosen contact's id is kept in txtCliente's "Tag" property, which mostrarEleccion sets when a
 * contact is picked from frmGrillaContactos by pressing Enter or the search button. pedir runs the
 * dialog and returns filtro() unless reject has set cancelado.
 */
#include "frmBuscarCuentaCorriente.h"

#include "ui_frmBuscarCuentaCorriente.h"

#include "documents/picklists/frmGrillaContactos.h"
#include "core/Traduccion.h"
#include "forms/EnterAsTab.h"
#include "platform/Reloj.h"

#include <QDate>

namespace pexalo {

frmBuscarCuentaCorriente::frmBuscarCuentaCorriente(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmBuscarCuentaCorriente>())
{
    ui->setupUi(this);
    // Only a title bar and a close box, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The contact is the one picked (the Tag); typing only changes the text.
    ui->txtCliente->setProperty("Tag", QStringLiteral("0"));
    const QDate hoy = Reloj::hoy();
    ui->dtpDesde->setFecha(hoy.addDays(-30));
    ui->dtpHasta->setFecha(hoy);
    cancelado = false;

    traducirControles(this,
                      {QStringLiteral("lblLabels"), QStringLiteral("cmdAceptar"),
                       QStringLiteral("cmdCancelar")},
                      CaptionRule::WithApplicationTitle);
    // The search button's tool tip stays as it is.
    ui->cmdBuscarProveedor->setToolTip(QStringLiteral("Buscar Contactos por texto"));

    connect(ui->txtCliente, &QLineEdit::returnPressed, this,
            &frmBuscarCuentaCorriente::elegirContacto);
    connect(ui->cmdBuscarProveedor, &QToolButton::clicked, this,
            &frmBuscarCuentaCorriente::elegirContacto);
    connect(ui->cmdAceptar, &QPushButton::clicked, this,
            &frmBuscarCuentaCorriente::cmdAceptar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmBuscarCuentaCorriente::reject);
    EnterAsTab::install(this);
    EnterAsTab::actsOnEnter(ui->txtCliente);
}

frmBuscarCuentaCorriente::~frmBuscarCuentaCorriente() = default;

std::optional<FiltroCuentaCorriente> frmBuscarCuentaCorriente::pedir(QWidget *parent)
{
    frmBuscarCuentaCorriente dialogo(parent);
    dialogo.exec();
    // The result of exec is not used. The cancelado flag, which only reject sets to true, decides
    // the outcome.
    if (dialogo.cancelado)
        return std::nullopt;
    return dialogo.filtro();
}

FiltroCuentaCorriente frmBuscarCuentaCorriente::filtro() const
{
    FiltroCuentaCorriente made;
    // The Tag is read as text, trimmed and converted with toInt, so an empty or non-numeric Tag
    // gives 0, meaning no contact.
    made.empId = ui->txtCliente->property("Tag").toString().trimmed().toInt();
    made.desde = ui->dtpDesde->fecha();
    made.hasta = ui->dtpHasta->fecha();
    return made;
}

void frmBuscarCuentaCorriente::elegirContacto()
{
    mostrarEleccion(
        frmGrillaContactos::elegir(QStringLiteral("Todos"), ui->txtCliente->text(), this),
        ui->txtCliente);
}

void frmBuscarCuentaCorriente::cmdAceptar_Click()
{
    // Cleared before accept, so that pedir reads the filter.
    cancelado = false;
    accept();
}

void frmBuscarCuentaCorriente::reject()
{
    // Set before QDialog::reject ends exec, so that pedir sees it as soon as exec returns.
    cancelado = true;
    QDialog::reject();
}

} // namespace pexalo

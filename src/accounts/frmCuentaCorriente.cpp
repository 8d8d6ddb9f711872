/*
 * One dialog class serves four views, chosen by the Vista and Cuenta pair it is built with. The
 * constructor builds the grid's columns for that pair, translates their headings and lists
 * everything through Actualizar(std::nullopt). Actualizar keeps the filter, publishes it for the
 * debtors and creditors views, and hands the query's rows to the RecordsetModel. Once the model
 * has read every row, its listComplete signal runs mostrarCifra, which sums them into lblSaldo.
 * The four cmdMenu buttons reach cmdMenu_Click, which prints, searches, refreshes or closes.
 */
#include "frmCuentaCorriente.h"

#include "ui_frmCuentaCorriente.h"

#include "CifraCuenta.h"
#include "frmBuscarCuentaCorriente.h"

#include "core/FormRegistry.h"
#include "core/FuncionesComunes.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/ListRead.h"
#include "forms/Controles.h"
#include "forms/ColumnasGrilla.h"
#include "forms/EnterAsTab.h"
#include "forms/RecordsetModel.h"
#include "platform/MessageSink.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMetaMethod>
#include <QToolButton>

namespace pexalo {
namespace {

const GridColumn::Format fecha = GridColumn::Format::ShortDate;
// Money with its two decimals, whatever its size (the grid would round it).
const GridColumn::Format importe = GridColumn::Format::Importe;

// Movements get eight columns, the same for both accounts. Pending items get five, and their
// number and date fields depend on the account. Headings are the Spanish texts here; the
// constructor translates them.
QList<GridColumn> columnas(frmCuentaCorriente::Vista vista, Cuenta cuenta)
{
    if (vista == frmCuentaCorriente::Vista::Movimientos)
        return {{QStringLiteral("Id"), QStringLiteral("CtaId")},
                {QStringLiteral("Fecha"), QStringLiteral("CtaFecha"), fecha},
                {QStringLiteral("Contacto"), QStringLiteral("EmpNombreFantasia")},
                {QStringLiteral("Concepto"), QStringLiteral("CtaConcepto")},
                {QStringLiteral("Documento"), QStringLiteral("TipDocDescripcion")},
                {QStringLiteral("Número"), QStringLiteral("NroDoc")},
                {QStringLiteral("Debe"), QStringLiteral("CtaDebe"), importe},
                {QStringLiteral("Haber"), QStringLiteral("CtaHaber"), importe}};
    // Any account other than Clientes reads the Fac fields, e.g. Proveedores shows FacNumero and
    // FacFecha.
    const bool clientes = cuenta == Cuenta::Clientes;
    return {{QStringLiteral("Contacto"), QStringLiteral("EmpNombreFantasia")},
            {QStringLiteral("Documento"), QStringLiteral("TipDocDescripcion")},
            {QStringLiteral("Número"), clientes ? QStringLiteral("VenNumero")
                                                : QStringLiteral("FacNumero")},
            {QStringLiteral("Fecha"), clientes ? QStringLiteral("VenFecha")
                                               : QStringLiteral("FacFecha"), fecha},
            {QStringLiteral("Importe"), QStringLiteral("Importe"), importe}};
}

// The rows handed to a report window that takes them (its setRecordset).
void entregarFilas(QWidget *reporte, const Recordset &filas)
{
    // Walks every method the window's meta-object knows, inherited ones included. It invokes the
    // first one named setRecordset that takes exactly one Recordset, then stops. A window without
    // such a method gets nothing and no error is shown.
    const QMetaObject *meta = reporte->metaObject();
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod method = meta->method(index);
        if (method.name() == "setRecordset" && method.parameterCount() == 1
            && method.parameterMetaType(0) == QMetaType::fromType<Recordset>()) {
            // A direct call runs before invoke returns, so the rows are in the window before the
            // caller shows it.
            method.invoke(reporte, Qt::DirectConnection, Q_ARG(pexalo::Recordset, filas));
            return;
        }
    }
}

// Sets the wait cursor for as long as it lives and restores it however the scope is left. Copies
// are deleted so that each set is undone exactly once.
class CursorEspera {
public:
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
};

} // namespace

frmCuentaCorriente::frmCuentaCorriente(Vista vista, Cuenta cuenta, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmCuentaCorriente>())
    , m_vista(vista)
    , m_cuenta(cuenta)
{
    ui->setupUi(this);
    // Replaces the object name setupUi gave with the registry name, so each of the four views is
    // told apart by its own name.
    setObjectName(nombre(vista, cuenta));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    const bool clientes = cuenta == Cuenta::Clientes;
    if (vista == Vista::Movimientos) {
        if (!clientes) {
            ui->lblCifra->setText(QStringLiteral("Total:"));
            ui->lblSaldo->setObjectName(QStringLiteral("lblTotal"));
        }
    } else {
        setWindowTitle(clientes ? QStringLiteral("Deudores") : QStringLiteral("Acreedores"));
        ui->lblLista->setText(clientes ? QStringLiteral("LISTADO DE DEUDORES")
                                       : QStringLiteral("LISTADO DE ACREEDORES"));
    }
    // The grid's headings are the model's own: translated as it is made.
    QList<GridColumn> columnasGrilla = columnas(vista, cuenta);
    // Headings are translated before the model is made, because the model takes its headings as
    // given.
    for (GridColumn &columna : columnasGrilla)
        columna.header = Traducir(columna.header);
    // The dialog owns the model as its parent; ui->dtgLista only displays it.
    m_modelo = new RecordsetModel(columnasGrilla, this);
    ui->dtgLista->setModel(m_modelo);
    // Every column in sight: the window widens (within its screen) rather
    // than hide some behind a sideways scroll bar, also for a column that
    // rows coming into view widen later.
    connect(ui->dtgLista->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { ensancharParaColumnas(ui->dtgLista); });
    // The figure is summed over the rows once they are all read.
    connect(m_modelo, &RecordsetModel::listComplete, this, &frmCuentaCorriente::mostrarCifra);
    // The default opens the real search dialog; a test may assign its own function after
    // construction, before pressing button 1.
    pedirFiltro = [](QWidget *owner) { return frmBuscarCuentaCorriente::pedir(owner); };

    // The list is opened before the controls are translated and the buttons wired, so the form
    // opens already showing every row.
    Actualizar(std::nullopt);
    // The figure's own label ("Saldo:", "Total:") is not translated.
    traducirControles(this,
                      {QStringLiteral("cmdMenu"), QStringLiteral("lblLista")},
                      CaptionRule::WithApplicationTitle);

    // Button indices 0 to 3 match the cases of cmdMenu_Click; an index with no such button is
    // skipped.
    for (int index = 0; index < 4; ++index) {
        if (auto *button = control<QToolButton>(this, QStringLiteral("cmdMenu"), index))
            connect(button, &QToolButton::clicked, this, [this, index] { cmdMenu_Click(index); });
    }
    EnterAsTab::install(this);
}

frmCuentaCorriente::~frmCuentaCorriente() = default;

// For example, Movimientos with Proveedores gives "frmCuentaCorrienteProveedores".
// FormularioRegistro registers each view under this same name.
QString frmCuentaCorriente::nombre(Vista vista, Cuenta cuenta)
{
    const bool clientes = cuenta == Cuenta::Clientes;
    if (vista == Vista::Movimientos)
        return clientes ? QStringLiteral("frmCuentaCorriente")
                        : QStringLiteral("frmCuentaCorrienteProveedores");
    return clientes ? QStringLiteral("frmDeudores") : QStringLiteral("frmAcreedores");
}

// These are the layout names cmdMenu_Click looks up in FormRegistry; a name with no registration
// makes printing show "not available".
QString frmCuentaCorriente::reporte(Vista vista, Cuenta cuenta)
{
    const bool clientes = cuenta == Cuenta::Clientes;
    if (vista == Vista::Movimientos)
        return clientes ? QStringLiteral("dtrCtaCte") : QStringLiteral("dtrCtaCteProveedores");
    return clientes ? QStringLiteral("dtrDeudores") : QStringLiteral("dtrAcreedores");
}

void frmCuentaCorriente::Actualizar(const std::optional<FiltroCuentaCorriente> &filtro)
{
    // The filter is stored first, so that both the published filter and the query use the new one.
    // Passing nullopt clears it and lists everything.
    m_filtro = filtro;
    if (m_vista == Vista::Pendientes)
        publicarFiltroPendientes(m_cuenta, m_filtro);

    const CommandStatement lista = m_vista == Vista::Movimientos
        ? ConsultasCuenta::movimientos(m_cuenta, m_filtro)
        : ConsultasCuenta::pendientes(m_cuenta, m_filtro);
    // The first screen shows at once, the rest and the figure as they are
    // read. A failed reading has shown its error; the grid stays empty and
    // the figure keeps what it showed.
    m_modelo->setOrderedList(AbrirLista(lista.sql, lista.values), {});
    ajustarColumnas(ui->dtgLista);
}

const Recordset &frmCuentaCorriente::lista() const
{
    return m_modelo->recordset();
}

void frmCuentaCorriente::mostrarCifra()
{
    // After a failed read the model is not open, so the label keeps its previous figure.
    if (!m_modelo->isOpen())
        return;
    const Recordset &filas = m_modelo->recordset();
    // Movements are summed per account; pending items are summed the same way for both accounts.
    ui->lblSaldo->setText(textoCifra(m_vista == Vista::Movimientos
                                         ? ConsultasCuenta::sumarMovimientos(m_cuenta, filas)
                                         : ConsultasCuenta::sumarPendientes(filas)));
}

QString frmCuentaCorriente::cifra() const
{
    // A figure still being summed is waited for.
    m_modelo->recordset();
    return ui->lblSaldo->text();
}

void frmCuentaCorriente::cmdMenu_Click(int index)
{
    switch (index) {
    case 0: {
        // Only a registered layout is built; an unregistered name or a null window ends in the
        // message below, with nothing shown.
        const QString layout = reporte(m_vista, m_cuenta);
        FormRegistry &formularios = FormRegistry::instance();
        QWidget *ventana = formularios.isRegistered(layout)
            ? formularios.form<QWidget>(layout)
            : nullptr;
        if (!ventana) {
            showMessage(Traducir(QStringLiteral("El reporte no está disponible.")),
                        applicationTitle());
            return;
        }
        // The movements print the rows listed; the debtors and creditors
        // layouts read the published filter.
        if (m_vista == Vista::Movimientos)
            entregarFilas(ventana, lista());
        // Shown only after the rows are handed over, so the preview starts with them.
        formularios.show(layout);
        break;
    }
    case 1: {
        // A cancelled dialog returns here, leaving both the listed rows and the filter as they
        // were.
        const std::optional<FiltroCuentaCorriente> elegido = pedirFiltro(this);
        if (!elegido)
            return;
        // The wait cursor is set only after the dialog has closed, so it covers the reading alone.
        CursorEspera espera;
        Actualizar(elegido);
        break;
    }
    case 2: {
        CursorEspera espera;
        // Clearing the filter also publishes nullopt for the debtors and creditors report, so that
        // report then prints everything.
        Actualizar(std::nullopt);
        break;
    }
    case 3:
        close();
        break;
    // Any index outside 0 to 3 is ignored.
    default:
        break;
    }
}

} // namespace pexalo

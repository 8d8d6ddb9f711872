/*
 * Runs the advanced product search dialog. The dialog fills the unit and currency lists with
 * distinct values from the active products, and the category list through a binding to a shared
 * data-environment command. On Aceptar, each box becomes a criterion of a FiltroProductos, which
 * is unset when the box is empty. The filter is stored in condicion with cancelado false. reject
 * sets cancelado, and buscar reads both fields after the modal run to return the filter or
 * nothing.
 */
#include "frmBuscarProductos.h"

#include "ui_frmBuscarProductos.h"

#include "PickListSupport.h"
#include "core/NumeroTecleado.h"
#include "forms/CommandBinding.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "forms/EnterAsTab.h"
#include "core/Traduccion.h"
#include "platform/MessageSink.h"

#include <QComboBox>

namespace pexalo {
namespace {

// The distinct non-empty values of a column of active products, in Spanish
// alphabetical order.
QStringList valoresActivos(const QString &column)
{
    QStringList values;
    Recordset rs;
    // A failed look-up has shown its error box; the list stays empty.
    if (AbrirRecordset(QStringLiteral("SELECT DISTINCT %1 FROM productos WHERE ProDesactivado = 0")
                           .arg(column),
                       rs)) {
        // Values are read from the first column of the result, the only one selected.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString value = rs.value(0).toString();
            // A null value reads as an empty text, so nulls are dropped along with empty values.
            if (!value.isEmpty())
                values.append(value);
        }
    }
    // Closed whether or not it opened.
    CerrarRecordset(rs);
    // The query has no ORDER BY, so the order comes from this sort alone.
    picklists::sortSpanish(values);
    return values;
}

void llenar(QComboBox *list, const QStringList &values)
{
    list->clear();
    list->addItems(values);
    // No item is preselected and the edit text is cleared, so currentText is empty and the unit or
    // currency criterion stays unset until the user picks one.
    list->setCurrentIndex(-1);
    list->clearEditText();
}

// A text criterion: unset for an empty box; a box holding only blanks still
// counts, searched trimmed.
std::optional<QString> texto(const QString &typed)
{
    // For example, "" gives no criterion, "  " gives the criterion "", and " ab " gives "ab".
    if (typed.isEmpty())
        return std::nullopt;
    return typed.trimmed();
}

} // namespace

frmBuscarProductos::frmBuscarProductos(QWidget *parent)
    : frmBuscarProductos(dtrAdedi(), parent)
{
}

frmBuscarProductos::frmBuscarProductos(DataEnvironment &entorno, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmBuscarProductos>())
{
    ui->setupUi(this);
    picklists::setFixedDialogFrame(this);
    // The category list is enabled only while its box is ticked.
    connect(ui->chkCategoria, &QCheckBox::toggled, ui->dtcCategorias, &QWidget::setEnabled);
    connect(ui->cmdAceptar, &QPushButton::clicked, this, &frmBuscarProductos::cmdAceptar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmBuscarProductos::reject);
    cargar(entorno);
    EnterAsTab::install(this);
}

frmBuscarProductos::~frmBuscarProductos() = default;

std::optional<FiltroProductos> frmBuscarProductos::buscar(QWidget *parent)
{
    return buscar(dtrAdedi(), parent);
}

std::optional<FiltroProductos> frmBuscarProductos::buscar(DataEnvironment &entorno, QWidget *parent)
{
    frmBuscarProductos dialog(entorno, parent);
    dialog.exec();
    // The flag, not exec's result, decides the answer. reject sets it for Cancelar, Esc and the
    // close box.
    if (dialog.cancelado)
        return std::nullopt;
    return dialog.condicion;
}

void frmBuscarProductos::cargar(DataEnvironment &entorno)
{
    llenar(ui->dtcUnidades, valoresActivos(QStringLiteral("ProUnidadMedida")));
    llenar(ui->dtcMonedas, valoresActivos(QStringLiteral("ProMoneda")));
    Command &categorias = entorno.command(QStringLiteral("CCategoriasActivas"));
    // The command is shared for the whole run: read it again so that a
    // category added since it was first opened is offered too.
    if (categorias.isOpen())
        categorias.requery();
    m_categorias = bind(ui->dtcCategorias, categorias, QStringLiteral("CatDescripcion"),
                        QStringLiteral("CatId"));
    // The outputs start reset, so a dialog closed without Aceptar returns no earlier filter.
    condicion = {};
    cancelado = false;
    traducirControles(
        this,
        {QStringLiteral("lblLabels"), QStringLiteral("cmdAceptar"), QStringLiteral("cmdCancelar")},
        CaptionRule::WithApplicationTitle);
}

void frmBuscarProductos::showEvent(QShowEvent *event)
{
    // Centred on each show, before Qt shows the window.
    picklists::centreOnScreen(this);
    QDialog::showEvent(event);
}

bool frmBuscarProductos::leerNumero(QLineEdit *box, std::optional<double> *number)
{
    const QString typed = box->text();
    // An empty box is no criterion, and a valid read.
    if (typed.isEmpty()) {
        number->reset();
        return true;
    }
    // Amounts are typed with "." as the decimal separator, never grouped.
    if (const std::optional<double> value = leerNumeroTecleado(typed, Coma::Rechazada).leido()) {
        *number = value;
        return true;
    }
    showMessage(
        Traducir(QStringLiteral("Ingrese un número, con el punto (.) como separador decimal.")),
        Traducir(QStringLiteral("Atención")), MessageIcon::Information);
    // Focus and selection return to the box in error, so the user can retype the number there.
    box->setFocus();
    box->selectAll();
    return false;
}

void frmBuscarProductos::cmdAceptar_Click()
{
    FiltroProductos filtro;
    // The boxes are read in order: cost, price, minimum stock. The first one that fails stops the
    // reading and leaves the dialog open.
    if (!leerNumero(ui->txtCosto, &filtro.costo) || !leerNumero(ui->txtPrecio, &filtro.precio)
        || !leerNumero(ui->txtStockMinimo, &filtro.minimo))
        return;
    filtro.codigo = texto(ui->txtCodigo->text());
    filtro.descripcion = texto(ui->txtDescripcion->text());
    // A ticked box with no category chosen narrows nothing.
    if (ui->chkCategoria->isChecked()) {
        const QVariant catId = m_categorias->boundValue();
        // With no category chosen, the bound value is invalid or null, and catId stays unset.
        if (catId.isValid() && !catId.isNull())
            filtro.catId = catId.toInt();
    }
    filtro.unidadMedida = texto(ui->dtcUnidades->currentText());
    filtro.moneda = texto(ui->dtcMonedas->currentText());
    // condicion and cancelado are set before accept ends the modal run, because buscar reads them
    // after exec returns.
    condicion = filtro;
    cancelado = false;
    accept();
}

void frmBuscarProductos::reject()
{
    // Set before the base reject ends exec, so buscar sees it.
    cancelado = true;
    QDialog::reject();
}

} // namespace pexalo

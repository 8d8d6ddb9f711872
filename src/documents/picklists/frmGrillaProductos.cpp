#include "frmGrillaProductos.h"

#include "ui_frmGrillaProductos.h"

#include "data/TextSearch.h"
#include "PickListSupport.h"
#include "data/Conexiones.h"
#include "data/ListRead.h"
#include "forms/RecordsetModel.h"
#include "platform/MessageSink.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>

namespace pexalo {
namespace {

// Keys that type a character pick at once; the others (arrows, page keys,
// Tab) move as usual.
bool typesACharacter(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = key.text();
    return !typed.isEmpty()
        && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

frmGrillaProductos::frmGrillaProductos(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmGrillaProductos>())
{
    ui->setupUi(this);
    picklists::setFixedDialogFrame(this);
    m_filas = new RecordsetModel(
        {{QStringLiteral("Descripción"), QStringLiteral("ProDescripcion")},
         {QStringLiteral("Unidad de Medida"), QStringLiteral("ProUnidadMedida")},
         {QStringLiteral("Categoría"), QStringLiteral("CatDescripcion")}},
        this);
    ui->dtgProductos->setModel(m_filas);
    ui->dtgProductos->verticalHeader()->hide();
    ui->dtgProductos->horizontalHeader()->setStretchLastSection(true);
    connect(ui->dtgProductos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    tomarFila(current.row());
            });
    connect(ui->dtgProductos, &QAbstractItemView::doubleClicked, this,
            &frmGrillaProductos::cmdSeleccionar_Click);
    connect(ui->cmdSeleccionar, &QPushButton::clicked, this,
            &frmGrillaProductos::cmdSeleccionar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmGrillaProductos::reject);
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

frmGrillaProductos::~frmGrillaProductos() = default;

frmGrillaProductos *frmGrillaProductos::instancia()
{
    static QPointer<frmGrillaProductos> shared;
    if (!shared) {
        shared = new frmGrillaProductos;
        qAddPostRoutine([] { delete shared.data(); });
    }
    return shared;
}

SeleccionProducto frmGrillaProductos::elegir(const QString &descripcion, QWidget *parent)
{
    frmGrillaProductos *shared = instancia();
    // Over the caller while in use, on its own between uses: a caller that
    // closes must not take the shared members with it.
    shared->setParent(parent, shared->windowFlags());
    const SeleccionProducto picked = shared->usar(descripcion);
    shared->setParent(nullptr, shared->windowFlags());
    return picked;
}

SeleccionProducto frmGrillaProductos::usar(const QString &texto)
{
    descripcion = texto;
    exec();
    SeleccionProducto picked;
    if (!cancelado)
        picked = {false, proid, descripcion};
    descargar();
    return picked;
}

void frmGrillaProductos::showEvent(QShowEvent *event)
{
    if (!m_cargado)
        cargar();
    picklists::centreOnScreen(this);
    QDialog::showEvent(event);
}

void frmGrillaProductos::cargar()
{
    // Only Seleccionar answers; any other way out is Cancel.
    cancelado = true;
    // The category's name comes from its own table; a product without one
    // shows an empty cell.
    // Only what the grid shows and the pick hands back is read.
    QString sql = QStringLiteral("SELECT P.ProId, P.ProDescripcion, P.ProUnidadMedida, "
                                 "C.CatDescripcion FROM productos P "
                                 "LEFT JOIN categorias C ON C.CatId = P.CatId");
    QVariantList values;
    // An empty text lists every product, those without a description included.
    if (!descripcion.isEmpty()) {
        sql += QStringLiteral(" WHERE ")
            + containsCondition(QStringLiteral("P.ProDescripcion"));
        values << containsPattern(descripcion);
    }
    // Where the engine orders as the grid does, the first rows show before
    // the list is all read. A failed look-up has shown its error box; the
    // list stays empty.
    m_filas->readList(sql, values, QStringLiteral("ProDescripcion"),
                      OrdenDeGrilla(QStringLiteral("P.ProDescripcion"), QStringLiteral("P.ProId")));
    ui->dtgProductos->resizeColumnsToContents();
    if (m_filas->rowCount() > 0)
        ui->dtgProductos->setCurrentIndex(m_filas->index(0, 0));
    ui->dtgProductos->setFocus();
    m_cargado = true;
}

void frmGrillaProductos::descargar()
{
    m_filas->setRecordset(Recordset());
    m_cargado = false;
}

void frmGrillaProductos::tomarFila(int row)
{
    if (row < 0 || row >= m_filas->rowCount())
        return;
    proid = m_filas->value(row, QStringLiteral("ProId")).toInt();
    const QVariant value = m_filas->value(row, QStringLiteral("ProDescripcion"));
    descripcion = value.isNull() ? QString() : value.toString();
}

void frmGrillaProductos::cmdSeleccionar_Click()
{
    const QModelIndex current = ui->dtgProductos->currentIndex();
    if (!current.isValid()) {
        showMessage(QStringLiteral("No ha seleccionado ningún Producto de la lista."),
                    QStringLiteral("Seleccionar"), MessageIcon::Information);
        return;
    }
    tomarFila(current.row());
    cancelado = false;
    accept();
}

void frmGrillaProductos::reject()
{
    cancelado = true;
    QDialog::reject();
}

bool frmGrillaProductos::eventFilter(QObject *watched, QEvent *event)
{
    // Typing in the list is picking: there is nothing to type into.
    if (event->type() == QEvent::KeyPress && typesACharacter(*static_cast<QKeyEvent *>(event))) {
        cmdSeleccionar_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pexalo

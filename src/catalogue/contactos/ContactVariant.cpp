#include "ContactVariant.h"

#include "data/Conexiones.h"
#include "forms/GuardadoRegistro.h"
#include "data/ListRead.h"
#include "forms/RecordsetModel.h"
#include "data/RowOrder.h"
#include "reports/ReportViewer.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>

namespace pexalo {
namespace {

using namespace Qt::StringLiterals;

// The fourteen texts of a contact, in the order both saved queries take them.
const QStringList textColumns{
    u"EmpNombreFantasia"_s, u"EmpRazonSocial"_s,  u"EmpRuc"_s,       u"EmpDireccion"_s,
    u"EmpCodigoPostal"_s,   u"EmpTelefono1"_s,    u"EmpTelefono2"_s, u"EmpFax"_s,
    u"EmpEmail"_s,          u"EmpURL"_s,          u"EmpZona"_s,      u"EmpCiudad"_s,
    u"EmpProvinciaEstado"_s, u"EmpPais"_s,
};
const QString keyColumn = u"EmpId"_s;
const QString kindColumn = u"VinId"_s;

// The active kinds and every kind some contact already has, so that a
// deactivated kind still shows on the contacts that hold it.
const QString kindsStatement
    = u"SELECT VinId, VinDescripcion FROM vinculos "
      "WHERE VinDesactivado = 0 OR VinId IN (SELECT VinId FROM contactos)"_s;

} // namespace

ContactVariant::ContactVariant(QComboBox *vinculos)
    : m_vinculos(vinculos)
{
    m_query.table = u"contactos"_s;
    m_query.searchColumn = u"EmpNombreFantasia"_s;
}

ContactVariant::~ContactVariant() = default;

void ContactVariant::attach(const MaintenanceView &view)
{
    m_view = view;
    m_model = new RecordsetModel(view.columns, view.grid);
    showListIn(view, m_model, [this](int row) { copyRow(row); });
    load(m_query.everyRow(keyColumn));
}

void ContactVariant::showAll()
{
    load(m_query.everyRow(u"EmpNombreFantasia"_s));
}

void ContactVariant::search(const QString &text)
{
    // A search lists in the database's order until a header is clicked.
    load(m_query.searching(text));
}

bool ContactVariant::sort(const QString &field, bool descending)
{
    load(m_query.orderedBy(field, descending));
    return true;
}

void ContactVariant::load(const ListQuery &query)
{
    m_query = query;
    m_model->setRecordset(Recordset());
    // A list that comes back empty must not leave the code of a contact it no
    // longer shows, or the next Guardar would update that contact.
    clearBoxes(m_view);
    loadVinculos();
    // Without a connection AbrirRecordset says so.
    const DatabaseConnection *connection = ConexionPrincipal();
    // By the key every engine orders as the grid does: the first rows show
    // before the list is all read.
    ListQuery read = query;
    const bool byKey = query.orderField == keyColumn && !query.descending;
    if (byKey)
        read.orderBy = keyColumn;
    const CommandStatement statement
        = connection ? read.statement(connection->dialect()) : CommandStatement();
    // A statement that cannot be opened has shown its error: the grid stays empty.
    if (byKey) {
        std::unique_ptr<ListRead> list = AbrirLista(statement.sql, statement.values);
        m_loaded = list != nullptr;
        m_model->setOrderedList(std::move(list), keyColumn);
    } else {
        Recordset rows;
        m_loaded = AbrirRecordset(statement.sql, rows, statement.values);
        m_model->setRecordset(rows, query.orderField, query.descending);
    }
    if (m_model->rowCount() > 0)
        m_view.grid->setCurrentIndex(m_model->index(0, 0));
}

void ContactVariant::loadVinculos()
{
    const QVariant shown = vinculo();
    m_vinculos->clear();
    Recordset kinds;
    // A list that cannot be read has shown its error and offers no kind.
    if (AbrirRecordset(kindsStatement, kinds)) {
        kinds = sortedRows(kinds, u"VinDescripcion"_s, false);
        for (kinds.moveFirst(); !kinds.eof(); kinds.moveNext()) {
            const QVariant description = kinds.value(u"VinDescripcion"_s);
            m_vinculos->addItem(description.isNull() ? QString() : description.toString(),
                                kinds.value(kindColumn).toInt());
        }
    }
    CerrarRecordset(kinds);
    setVinculo(shown);
}

void ContactVariant::copyRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    showRow(m_view, *m_model, row);
    setVinculo(m_model->value(row, kindColumn));
}

void ContactVariant::setVinculo(const QVariant &vinId)
{
    m_vinculo = vinId;
    m_vinculos->setCurrentIndex(vinId.isNull() ? -1 : m_vinculos->findData(vinId.toInt()));
}

QVariant ContactVariant::vinculo() const
{
    if (m_vinculos->currentIndex() >= 0)
        return m_vinculos->currentData();
    return m_vinculo.isNull() ? QVariant(QMetaType::fromType<int>()) : m_vinculo;
}

bool ContactVariant::addNew()
{
    clearBoxes(m_view);
    setVinculo(vinculoPorDefecto);
    // The grid no longer shows the row in the fields: choosing any row, the
    // highlighted one too, brings it back.
    m_view.grid->selectionModel()->clear();
    return true;
}

void ContactVariant::cancel()
{
    addNew();
}

bool ContactVariant::hasCurrentRow() const
{
    return m_model && m_model->rowCount() > 0
        && m_view.grid->selectionModel()->currentIndex().isValid();
}

SaveResult ContactVariant::save()
{
    QLineEdit *codeBox = nullptr;
    QVariantList values;
    for (const QString &column : textColumns) {
        for (const FieldControl &field : m_view.fields) {
            if (field.box && field.column.compare(column, Qt::CaseInsensitive) == 0)
                values.append(field.box->text());
        }
    }
    for (const FieldControl &field : m_view.fields) {
        if (field.box && field.column.compare(keyColumn, Qt::CaseInsensitive) == 0)
            codeBox = field.box;
    }
    Q_ASSERT_X(codeBox && values.size() == textColumns.size(), "ContactVariant",
               "the form lacks the code box or one of the contact's texts");
    values.append(vinculo());
    // Every save stores the contact as active, also one deactivated elsewhere.
    values.append(0);

    const QString code = codeBox->text().trimmed();
    const bool inserting = code.isEmpty();
    if (!inserting)
        values.append(code.toLongLong());
    return guardarRegistro(
        [&]() -> std::variant<EscrituraRegistro, SaveResult> {
            return EscrituraRegistro{inserting ? u"contacto_insertar"_s : u"contacto_actualizar"_s,
                                     values, !inserting};
        },
        m_view.reportFailure);
}

void ContactVariant::unload()
{
    m_model->setRecordset(Recordset());
    m_vinculos->clear();
}

void ContactVariant::handOver(QWidget *report)
{
    if (auto *viewer = qobject_cast<reports::ReportViewer *>(report))
        viewer->setRecordset(m_model->shownRows());
}

} // namespace pexalo

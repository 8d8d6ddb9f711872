/*
 * Holds the rows a statement reads through the environment's connection, the rows its child levels
 * relate below them, a current row, and at most one pending edit that update() writes back to the
 * updatable table. Opening runs every level's SQL depth first (runLevels), builds the RecordTree
 * from the results (buildLevel), and swaps the state in between the model's beginReplace and
 * endReplace. The public accessors call touch(), so the first one used opens the command. Edits
 * live in m_pending, keyed by field index, and shownValue lays them over the stored values.
 * update() sends one INSERT or UPDATE in a transaction and then reads the rows again with the
 * saved key.
 */
#include "Command.h"

#include "CommandModel.h"
#include "DataEnvironment.h"
#include "MensajesDatos.h"
#include "DatabaseConnection.h"
#include "PasosTransaccion.h"
#include "Transaction.h"

#include "platform/Numeros.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace pexalo {
namespace {

// The error when open() or setStatement() is called while the rows are open.
const QString openObjectMessage
    = QStringLiteral("La operación no se permite si el objeto está abierto.");
// The error checkEditable gives when no rows are open.
const QString closedObjectMessage
    = QStringLiteral("La operación no se permite si el objeto está cerrado.");

using LevelRows = QHash<const CommandStatement *, Recordset>;

// A flag compares as the number it stands for.
bool comparesAsNumber(const QVariant &value)
{
    return isNumber(value) || value.metaType().id() == QMetaType::Bool;
}

// Used by update() to leave out fields whose pending value equals the stored one. A Null equals
// only a Null. Numbers and flags compare as doubles, so 1, 1.0 and true are equal. When either
// side is a date, both compare as dates. Anything else compares as text.
bool sameValue(const QVariant &left, const QVariant &right)
{
    if (left.isNull() || right.isNull())
        return left.isNull() == right.isNull();
    if (comparesAsNumber(left) && comparesAsNumber(right))
        return left.toDouble() == right.toDouble();
    if (left.metaType().id() == QMetaType::QDate || right.metaType().id() == QMetaType::QDate)
        return left.toDate() == right.toDate();
    return left.toString() == right.toString();
}

// A value as the column stores it: what a box holds is text, and text that is
// no number or date of the column's kind is no value at all (Null), which the
// forms' own checks then report.
QVariant columnValue(const QVariant &value, UpdatableTable::Kind kind)
{
    using Kind = UpdatableTable::Kind;
    // Text is trimmed only to read numbers and dates from it. Kind::Text keeps it as it was typed.
    const bool text = value.metaType().id() == QMetaType::QString;
    const QString trimmed = text ? value.toString().trimmed() : QString();
    // Null, or blank text for any kind but Text, is no value. The one exception is a yes/no
    // column, which gets 0, so it never stores Null.
    if (value.isNull() || (text && trimmed.isEmpty() && kind != Kind::Text))
        return kind == Kind::YesNo ? QVariant(0) : QVariant();
    bool ok = false;
    switch (kind) {
    case Kind::Integer: {
        // Whole numbers only: "12" gives 12, and "12.5" gives Null because toLongLong refuses it.
        const qlonglong number = text ? trimmed.toLongLong(&ok) : value.toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case Kind::Double: {
        // The C locale's form is read first, so a point decimal always reads. Only when that fails
        // is the text read in the user's locale.
        double number = text ? QLocale::c().toDouble(trimmed, &ok) : value.toDouble(&ok);
        if (!ok && text)
            number = QLocale().toDouble(trimmed, &ok);
        return ok ? QVariant(number) : QVariant();
    }
    case Kind::Text:
        return value.toString();
    case Kind::Date: {
        // A date-time keeps only its date. Text must be in ISO form. An invalid result is Null.
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QDate date = text ? QDate::fromString(trimmed, Qt::ISODate) : value.toDate();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case Kind::YesNo: {
        // A flag gives 1 or 0. Any other value gives 1 only when it reads as a non-zero number, so
        // text such as "abc" stores 0, not Null.
        if (value.metaType().id() == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        const double number = text ? trimmed.toDouble(&ok) : value.toDouble(&ok);
        return ok && number != 0 ? 1 : 0;
    }
    }
    // Reached only for a kind the switch does not list.
    return value;
}

// The RecordsetError thrown here reaches load(), which turns it into the command's error.
int requireField(const Recordset &rows, const QString &field)
{
    const int index = rows.fieldIndex(field);
    if (index < 0)
        throw RecordsetError(
            textoTraducido(QStringLiteral("No se encontró el campo %1 para relacionar."))
                .arg(field));
    return index;
}

// `picked` holds 0-based rows of `rows`. For example, {3,4,5} is a sorted run, since 5-3 equals
// 3-1, so it becomes slice(3, 3). {5,3} or {1,3} are copied value by value. An empty list gives
// the field names with no rows.
Recordset pickRows(const Recordset &rows, const QList<int> &picked)
{
    // Rows one after the other (all of them, under a level of one row) are
    // shared, not copied.
    const bool run = !picked.isEmpty() && picked.last() - picked.first() == picked.size() - 1
        && std::is_sorted(picked.cbegin(), picked.cend());
    if (run)
        return rows.slice(picked.first(), int(picked.size()));
    QStringList names;
    for (int field = 0; field < rows.fieldCount(); ++field)
        names.append(rows.fieldName(field));
    QList<QVariant> values;
    values.reserve(picked.size() * names.size());
    Recordset cursor = rows;
    for (int row : picked) {
        // The cursor's position is 1-based.
        cursor.setAbsolutePosition(row + 1);
        for (int field = 0; field < names.size(); ++field)
            values.append(cursor.value(field));
    }
    return Recordset(names, values);
}

// The relate columns of a level: one, or several separated by commas.
QList<int> relateFields(const Recordset &rows, const QString &columns)
{
    // "a, b" gives the indices of a and b. Blank pieces are skipped, and an unknown column throws.
    QList<int> fields;
    for (const QString &column : columns.split(QLatin1Char(','), Qt::SkipEmptyParts))
        fields.append(requireField(rows, column.trimmed()));
    return fields;
}

// Rows relate when every relate column is equal.
QString relateKeyOf(const RecordTree &level, int row, const QList<int> &fields)
{
    // A separator follows each column's key, so the keys of consecutive columns are not run
    // together.
    QString key;
    for (int field : fields)
        key += RecordTree::relateKey(level.value(row, field)) + QChar(0x1f);
    return key;
}

// One level with its rows and, below each row, the related rows of every child
// level. A child level with levels of its own, or related on several columns,
// is related to its children once, over all its rows, and its rows are then
// shared out among the parent rows.
RecordTree buildLevel(const QString &name, const Recordset &rows, const CommandStatement &level,
                      const LevelRows &levelRows)
{
    RecordTree tree(name, rows);
    for (const CommandStatement &child : level.children) {
        const Recordset childRows = levelRows.value(&child);
        // A leaf level related on one column is left to RecordTree::relate.
        if (child.children.empty() && !child.parentColumn.contains(QLatin1Char(','))) {
            tree.relate(childRows, child.parentColumn, child.childColumn, child.name);
            continue;
        }
        // The whole child level is built once, over all its rows, with its own children related,
        // before it is shared out.
        const RecordTree whole = buildLevel(child.name, childRows, child, levelRows);
        const QList<int> childFields = relateFields(childRows, child.childColumn);
        const QList<int> parentFields = relateFields(rows, child.parentColumn);
        // Each parent column pairs with the child column in the same place, so the two lists must
        // be the same length.
        if (childFields.size() != parentFields.size())
            throw RecordsetError(
                textoTraducido(QStringLiteral("No se puede relacionar %1 con %2."))
                    .arg(child.parentColumn, child.childColumn));
        // Child row indices grouped by their key, in row order, so each parent row only looks up
        // its group. A parent row with no match gets an empty share.
        QHash<QString, QList<int>> groups;
        for (int row = 0; row < whole.rowCount(); ++row)
            groups[relateKeyOf(whole, row, childFields)].append(row);
        QList<RecordTree> perRow;
        for (int row = 0; row < tree.rowCount(); ++row) {
            const QList<int> members = groups.value(relateKeyOf(tree, row, parentFields));
            RecordTree share(child.name, pickRows(childRows, members));
            // For each level below the child, share's row i receives the subtree that `whole`
            // built for row members[i].
            for (int below = 0; below < int(child.children.size()); ++below) {
                QList<RecordTree> perMember;
                for (int member : members)
                    perMember.append(whole.children(member).at(below));
                share.attach(perMember);
            }
            perRow.append(share);
        }
        // One share per parent row, in parent row order.
        tree.attach(perRow);
    }
    return tree;
}

} // namespace

// Matches case-insensitively and returns the first match. nullptr means the field cannot be
// changed.
const UpdatableTable::Column *UpdatableTable::column(const QString &columnName) const
{
    for (const Column &candidate : columns) {
        if (candidate.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &candidate;
    }
    return nullptr;
}

// m_stored keeps the statement as given. m_statement starts as a copy of it, and setStatement
// replaces it for later openings.
Command::Command(DataEnvironment &environment, QString name, CommandStatement stored,
                 std::optional<UpdatableTable> table)
    : m_environment(environment)
    , m_name(std::move(name))
    , m_stored(std::move(stored))
    , m_statement(m_stored)
    , m_table(std::move(table))
    , m_model(new CommandModel(*this))
{
}

Command::~Command() = default;

// One message per line. The result is empty when there is no error.
QString Command::lastErrorText() const
{
    QStringList texts;
    for (const DatabaseError &error : m_lastErrors)
        texts.append(error.message);
    return texts.join(QLatin1Char('\n'));
}

// Always returns false, so callers can write `return fail(...)`.
bool Command::fail(const QString &message)
{
    m_lastErrors = {DatabaseError{QString(), 0, message}};
    m_lastErrorKind = ErrorKind::Other;
    return false;
}

bool Command::fail(const FallaDatos &falla)
{
    m_lastErrors = falla.errores;
    m_lastErrorKind = falla.tipo;
    return false;
}

// Opens only on the first use. After any explicit open() or close(), even a failed one, accessors
// no longer try to open.
void Command::touch()
{
    if (!m_used && !m_open)
        open();
}

// ---------------------------------------------------------------- opening

bool Command::open(const std::function<bool()> &stopped)
{
    // Set before any check, so a failed open is not tried again by touch().
    m_used = true;
    m_lastErrors.clear();
    if (m_open)
        return fail(openObjectMessage);
    QString error;
    DatabaseConnection *connection = m_environment.connection(&error);
    if (!connection)
        return fail(m_environment.openFailure());
    // No key is given, so the first row becomes current.
    return load(*connection, QVariant(), stopped);
}

void Command::close()
{
    m_used = true;
    // Nothing to do when closed and with no pending edit.
    if (!m_open && m_editMode == EditMode::None)
        return;
    // A pending edit is discarded, not saved. The rows go, and the current row is reported as -1.
    m_model->beginReplace();
    m_editMode = EditMode::None;
    m_editRow = -1;
    m_pending.clear();
    m_tree = RecordTree();
    m_open = false;
    m_row = 0;
    m_model->endReplace();
    emit currentRowChanged(-1);
}

// close() leaves the command closed, so open()'s open-object check passes.
bool Command::requery()
{
    close();
    return open();
}

bool Command::setStatement(const QString &sql, const QVariantList &values)
{
    CommandStatement statement;
    statement.sql = sql;
    statement.values = values;
    return setStatement(std::move(statement));
}

// The statement is renamed after the command. A change is refused while open and takes effect at
// the next open().
bool Command::setStatement(CommandStatement statement)
{
    m_lastErrors.clear();
    if (m_open)
        return fail(openObjectMessage);
    statement.name = m_name;
    m_statement = std::move(statement);
    return true;
}

// Stores each level's rows under the address of its statement, so buildLevel can find them by
// level. The first failure stops the walk and returns false.
bool Command::runLevels(DatabaseConnection &connection, const CommandStatement &level,
                        QHash<const CommandStatement *, Recordset> &levelRows,
                        const std::function<bool()> &stopped)
{
    Recordset rows;
    const StatementResult result = connection.execute(level.sql, level.values, &rows, stopped);
    if (!result.ok) {
        fail(fallaDe(connection));
        // A failure the connection gave no message for still gets one.
        if (m_lastErrors.isEmpty())
            fail(QStringLiteral("No se pudo abrir %1.").arg(m_name));
        return false;
    }
    if (!result.returnedRows)
        return fail(QStringLiteral("La sentencia de %1 no devuelve registros.").arg(m_name));
    levelRows.insert(&level, rows);
    for (const CommandStatement &child : level.children) {
        // Stopping between levels returns true with some levels unread. load() tells this case
        // apart through its wasStopped flag.
        if (stopped && stopped())
            return true;
        if (!runLevels(connection, child, levelRows, stopped))
            return false;
    }
    return true;
}

bool Command::load(DatabaseConnection &connection, const QVariant &key,
                   const std::function<bool()> &stopped)
{
    // Once asked to stop, always stopped: the levels not yet read are not
    // begun, and the rows read so far are dropped.
    bool wasStopped = false;
    // Latches the first true answer, so every later check sees the stop as well.
    const std::function<bool()> stopping = [&wasStopped, &stopped] {
        wasStopped = wasStopped || stopped();
        return wasStopped;
    };
    LevelRows levelRows;
    // With no `stopped` given, an empty function is passed. runLevels tests it before calling it.
    if (!runLevels(connection, m_statement, levelRows, stopped ? stopping : stopped))
        return false;
    // Stopped: false with no errors, so callers can tell a stop from a failure. The rows already
    // shown stay.
    if (wasStopped) {
        m_lastErrors.clear();
        return false;
    }
    RecordTree tree;
    try {
        // A missing relate field or mismatched column lists fails the open and leaves the previous
        // rows in place.
        tree = buildLevel(m_name, levelRows.value(&m_statement), m_statement, levelRows);
    } catch (const RecordsetError &error) {
        return fail(QString::fromUtf8(error.what()));
    }
    // The row with the key just saved becomes current when it is among the rows.
    int current = 0;
    // The key row is looked for only in an updatable command, when a key is given. If it is not
    // found, the first row is current.
    const int keyField = m_table && key.isValid() ? tree.rows().fieldIndex(m_table->key) : -1;
    for (int row = 0; keyField >= 0 && row < tree.rowCount(); ++row) {
        if (RecordTree::relateKey(tree.value(row, keyField)) == RecordTree::relateKey(key)) {
            current = row;
            break;
        }
    }
    // All the state changes between beginReplace and endReplace, so views never see rows that are
    // half replaced. Any pending edit is dropped.
    m_model->beginReplace();
    m_editMode = EditMode::None;
    m_editRow = -1;
    m_pending.clear();
    m_tree = std::move(tree);
    m_open = true;
    m_row = current;
    m_model->endReplace();
    // With no rows, currentRow() is -1.
    emit currentRowChanged(currentRow());
    return true;
}

// ---------------------------------------------------------------- rows

int Command::storedRowCount() const
{
    return m_open ? m_tree.rowCount() : 0;
}

int Command::shownRowCount() const
{
    // The row being added sits at index storedRowCount() until it is saved or dropped.
    return storedRowCount() + (m_editMode == EditMode::Adding ? 1 : 0);
}

int Command::shownFieldCount() const
{
    return m_open ? m_tree.rows().fieldCount() : 0;
}

// Has no open check. Callers keep row within the stored rows.
QVariant Command::storedValue(int row, int field) const
{
    return m_tree.value(row, field);
}

QVariant Command::shownValue(int row, int field) const
{
    // On the edited row, pending values win. A new row's unset fields are Null, and an edited
    // row's unset fields fall back to what is stored.
    if (m_editMode != EditMode::None && row == m_editRow) {
        const auto pending = m_pending.constFind(field);
        if (pending != m_pending.constEnd())
            return *pending;
        if (m_editMode == EditMode::Adding)
            return {};
    }
    return storedValue(row, field);
}

int Command::recordCount()
{
    touch();
    return shownRowCount();
}

int Command::fieldCount()
{
    touch();
    return shownFieldCount();
}

QString Command::fieldName(int index)
{
    touch();
    return m_open ? m_tree.rows().fieldName(index) : QString();
}

int Command::fieldIndex(const QString &field)
{
    touch();
    return m_open ? m_tree.rows().fieldIndex(field) : -1;
}

// The field is checked before the row. The row may be the one being added.
QVariant Command::value(int row, const QString &field)
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw RecordsetError(
            textoTraducido(QStringLiteral("No se encontró el campo %1.")).arg(field));
    if (row < 0 || row >= shownRowCount())
        throw RecordsetError(textoTraducido(QStringLiteral(
                                 "La posición pedida no existe en el conjunto de registros.")),
                             RecordsetError::NoCurrentRow);
    return shownValue(row, index);
}

// The tree holds only stored rows. Pending values and the row being added are not in it.
const RecordTree &Command::tree()
{
    touch();
    return m_tree;
}

Recordset Command::rows()
{
    touch();
    return m_open ? m_tree.rows() : Recordset();
}

// ---------------------------------------------------------------- current row

int Command::currentRow() const
{
    // -1 when closed, or at the positions before the first row and after the last one.
    return m_open && m_row >= 0 && m_row < shownRowCount() ? m_row : -1;
}

int Command::absolutePosition() const
{
    const int row = currentRow();
    return row < 0 ? -1 : row + 1;
}

bool Command::bof() const
{
    return !m_open || m_row < 0 || shownRowCount() == 0;
}

bool Command::eof() const
{
    // With 3 rows, m_row 3 is EOF.
    return !m_open || m_row >= shownRowCount();
}

void Command::moveTo(int row)
{
    const int before = currentRow();
    // Leaving the edited row discards its pending values unsaved. The new row is removed with
    // them, so a target past it is pulled back. For example, with 3 stored rows and a row being
    // added at 3, moveTo(4) lands on 3, which is EOF.
    if (m_editMode != EditMode::None && row != m_editRow) {
        const bool adding = m_editMode == EditMode::Adding;
        dropPendingEdit();
        if (adding && row > storedRowCount())
            row = storedRowCount();
    }
    m_row = row;
    // A move between BOF and EOF keeps currentRow() at -1, so no signal is sent.
    if (currentRow() != before)
        emit currentRowChanged(currentRow());
}

bool Command::setCurrentRow(int row)
{
    touch();
    // Only rows that exist, the row being added included. Choosing the current row again does
    // nothing.
    if (row < 0 || row >= shownRowCount())
        return false;
    if (row != m_row)
        moveTo(row);
    return true;
}

void Command::moveFirst()
{
    touch();
    if (m_open)
        moveTo(0);
}

void Command::moveLast()
{
    touch();
    // With no rows this moves to -1, which is BOF.
    if (m_open)
        moveTo(shownRowCount() - 1);
}

void Command::moveNext()
{
    touch();
    // Stops at EOF, that is at m_row == shownRowCount().
    if (m_open && m_row < shownRowCount())
        moveTo(m_row + 1);
}

void Command::movePrevious()
{
    touch();
    if (m_open && m_row >= 0)
        moveTo(m_row - 1);
}

bool Command::find(const QString &field, Recordset::Comparison comparison, const QVariant &value)
{
    touch();
    if (!m_open)
        return false;
    if (m_tree.rows().fieldIndex(field) < 0)
        throw RecordsetError(
            textoTraducido(QStringLiteral("No se encontró el campo %1.")).arg(field));
    if (m_editMode == EditMode::Adding)
        moveTo(storedRowCount());
    const int rows = storedRowCount();
    // At EOF, or on the row being added, nothing is searched and the result is false.
    if (m_row >= rows) {
        moveTo(rows);
        return false;
    }
    Recordset cursor = m_tree.rows();
    // From BOF the search starts at the first row.
    cursor.setAbsolutePosition(qMax(m_row, 0) + 1);
    const bool found = cursor.find(field, comparison, value);
    // Not found means EOF. Found converts the cursor's 1-based position back to a row, and moving
    // there drops any pending edit on another row.
    moveTo(found ? cursor.absolutePosition() - 1 : rows);
    return found;
}

QVariant Command::value(const QString &field)
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw RecordsetError(
            textoTraducido(QStringLiteral("No se encontró el campo %1.")).arg(field));
    const int row = currentRow();
    if (row < 0)
        throw RecordsetError(textoTraducido(QStringLiteral("No hay registro actual.")),
                             RecordsetError::NoCurrentRow);
    return shownValue(row, index);
}

// ---------------------------------------------------------------- editing

bool Command::checkEditable()
{
    // A command built without a table is read-only.
    if (!m_table)
        return fail(QStringLiteral("El conjunto de registros %1 es de solo lectura.").arg(m_name));
    if (!m_open)
        return fail(closedObjectMessage);
    return true;
}

void Command::dropPendingEdit()
{
    const int row = m_editRow;
    // A new row is taken out of the model. An edited row only shows its stored values again. m_row
    // is left for the caller to set.
    if (m_editMode == EditMode::Adding) {
        m_model->beginDrop(row);
        m_editMode = EditMode::None;
        m_editRow = -1;
        m_pending.clear();
        m_model->endDrop();
    } else if (m_editMode == EditMode::Editing) {
        m_editMode = EditMode::None;
        m_editRow = -1;
        m_pending.clear();
        m_model->rowChanged(row);
    }
}

bool Command::addNew()
{
    touch();
    m_lastErrors.clear();
    if (!checkEditable())
        return false;
    // A pending edit is discarded, not saved. The row current before adding is kept for
    // cancelUpdate().
    dropPendingEdit();
    m_rowBeforeAdd = currentRow();
    const int row = storedRowCount();
    m_model->beginAppend(row);
    m_editMode = EditMode::Adding;
    m_editRow = row;
    m_pending.clear();
    m_model->endAppend();
    m_row = row;
    emit currentRowChanged(row);
    return true;
}

bool Command::setValue(const QString &field, const QVariant &value)
{
    touch();
    m_lastErrors.clear();
    if (!checkEditable())
        return false;
    const int index = m_tree.rows().fieldIndex(field);
    if (index < 0)
        return fail(QStringLiteral("No se encontró el campo %1.").arg(field));
    // Only the table's columns can be set, matched by the field's name.
    const UpdatableTable::Column *column = m_table->column(m_tree.rows().fieldName(index));
    if (!column)
        return fail(QStringLiteral("El campo %1 no se puede cambiar en %2.").arg(field, m_name));
    // The first value set on a row with no edit starts editing the current row, and fails at BOF
    // or EOF.
    if (m_editMode == EditMode::None) {
        if (currentRow() < 0)
            return fail(QStringLiteral("No hay registro actual."));
        m_editMode = EditMode::Editing;
        m_editRow = m_row;
    }
    // Stored in the column's form. Setting the same field again replaces the earlier value.
    m_pending.insert(index, columnValue(value, column->kind));
    m_model->rowChanged(m_editRow);
    emit valuesChanged();
    return true;
}

UpdateResult Command::update()
{
    m_lastErrors.clear();
    if (!checkEditable())
        return UpdateResult::Failed;
    // Nothing pending: reported as saved, and the database is not touched.
    if (m_editMode == EditMode::None)
        return UpdateResult::Saved;
    QString error;
    DatabaseConnection *connection = m_environment.connection(&error);
    if (!connection) {
        fail(m_environment.openFailure());
        return UpdateResult::Failed;
    }
    const UpdatableTable &table = *m_table;
    const Recordset &rows = m_tree.rows();
    const int keyField = rows.fieldIndex(table.key);
    // Sorted, so the columns are written in field order.
    QList<int> fields = m_pending.keys();
    std::sort(fields.begin(), fields.end());

    QStringList columns;
    QVariantList values;
    QVariant key;
    QString sql;
    if (m_editMode == EditMode::Adding) {
        for (int field : fields) {
            // Every pending field passed setValue's column check, so column() is never null here.
            columns.append(table.column(rows.fieldName(field))->name);
            values.append(m_pending.value(field));
        }
        // The new row stays pending and can still be given values.
        if (columns.isEmpty()) {
            fail(QStringLiteral("No hay valores para guardar en %1.").arg(m_name));
            return UpdateResult::Failed;
        }
        QStringList placeholders;
        placeholders.fill(QStringLiteral("?"), columns.size());
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table.name, columns.join(QStringLiteral(", ")),
                       placeholders.join(QStringLiteral(", ")));
        // With no key typed, the key is Null, and the reload makes the first row current.
        if (!table.autonumber)
            key = m_pending.value(keyField);
    } else {
        // Without the key column the row cannot be addressed.
        if (keyField < 0) {
            fail(QStringLiteral("Las filas de %1 no tienen la columna %2.").arg(m_name, table.key));
            return UpdateResult::Failed;
        }
        // Only what changed is written, as an optimistic update does.
        for (int field : fields) {
            if (sameValue(m_pending.value(field), storedValue(m_editRow, field)))
                continue;
            columns.append(table.column(rows.fieldName(field))->name + QStringLiteral(" = ?"));
            values.append(m_pending.value(field));
        }
        key = m_pending.contains(keyField) ? m_pending.value(keyField)
                                           : storedValue(m_editRow, keyField);
        // Nothing changed: the edit ends as saved without a statement.
        if (columns.isEmpty()) {
            const int row = m_editRow;
            m_editMode = EditMode::None;
            m_editRow = -1;
            m_pending.clear();
            m_model->rowChanged(row);
            emit valuesChanged();
            return UpdateResult::Saved;
        }
        // The WHERE uses the stored key, so a row whose key is being changed is still found.
        values.append(storedValue(m_editRow, keyField));
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(table.name, columns.join(QStringLiteral(", ")), table.key);
    }

    // The row and the key the engine gave it, together or not at all. A
    // write the engine ended to break a deadlock (two workstations adding the
    // same description) runs again, as every save does, before it is told;
    // only in a transaction of its own: one joined inside a caller's ends
    // with the caller's, which decides.
    const QVariant typedKey = key;
    const bool own = !connection->inTransaction();
    for (int run = 1;; ++run) {
        Transaction save(*connection);
        const StatementResult result = save.begun() ? connection->execute(sql, values)
                                                    : StatementResult{};
        if (!result.ok) {
            // Runs again only in its own transaction, after fewer than vecesEnConflicto runs, and
            // only for a conflict. Each run rolls back first and then waits according to its run
            // number.
            if (own && run < PasosTransaccion::vecesEnConflicto
                && connection->transactionInConflict()) {
                save.rollback();
                PasosTransaccion::esperarTrasConflicto(run);
                continue;
            }
            fail(fallaDe(*connection));
            // A duplicate key is told apart so the caller can report it. The pending edit stays
            // for correction.
            return m_lastErrorKind == ErrorKind::DuplicateKey ? UpdateResult::Duplicate
                                                              : UpdateResult::Failed;
        }
        // An UPDATE that touched no row means another user removed it.
        if (m_editMode == EditMode::Editing && result.rowsAffected == 0) {
            fail(QStringLiteral("El registro ya no existe en %1.").arg(table.name));
            return UpdateResult::Failed;
        }
        // An autonumber row's key comes from the engine. Any other key is the one typed.
        key = m_editMode == EditMode::Adding && table.autonumber ? connection->lastInsertId()
                                                                 : typedKey;
        if ((m_editMode == EditMode::Adding && table.autonumber && !key.isValid())
            || !save.commit()) {
            fail(fallaDe(*connection));
            if (m_lastErrors.isEmpty())
                fail(QStringLiteral("No se pudo guardar en %1.").arg(table.name));
            return UpdateResult::Failed;
        }
        break;
    }
    // The row is stored; a failure to read the rows again is left in lastErrors().
    if (!load(*connection, key))
        close();
    return UpdateResult::Saved;
}

void Command::cancelUpdate()
{
    if (m_editMode == EditMode::None)
        return;
    const bool adding = m_editMode == EditMode::Adding;
    dropPendingEdit();
    if (adding) {
        // Returns to the row that was current before addNew(), or to row 0 when there was none.
        m_row = m_rowBeforeAdd >= 0 ? m_rowBeforeAdd : 0;
        emit currentRowChanged(currentRow());
    } else {
        // The edited row stays current and shows its stored values again.
        emit valuesChanged();
    }
}

QAbstractItemModel *Command::model()
{
    // Asking for the model opens the rows on first use.
    touch();
    return m_model;
}

} // namespace pexalo

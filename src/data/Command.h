// One named command of the data environment: the statement it holds, the rows
// that statement last gave, and the one current row that every grid, list and
// field bound to the command shares. Updatable commands add and change rows of
// their one table.
#pragma once

#include "DatabaseError.h"
#include "MensajesDatos.h"
#include "RecordTree.h"
#include "Recordset.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QAbstractItemModel;

namespace pexalo {

class CommandModel;
class DataEnvironment;
class DatabaseConnection;

// What a command runs: a statement with its values bound in order and, for a
// hierarchical command, the levels below it. The rows of a child level hang
// under every row of its parent level whose parentColumn equals their
// childColumn; columns listed with commas ("ProId, DepId") must all be equal.
struct CommandStatement {
    QString sql;
    QVariantList values;
    // Child levels only: the level's name and the columns that relate it.
    QString name{};
    QString parentColumn{};
    QString childColumn{};
    std::vector<CommandStatement> children{};
};

// The one table an updatable command writes to, with the kind of each column
// so that typed text reaches the database as the column's type.
struct UpdatableTable {
    enum class Kind { Integer, Double, Text, Date, YesNo };
    struct Column {
        QString name;
        Kind kind;
    };
    QString name;
    QString key;
    bool autonumber = true;
    QList<Column> columns;

    const Column *column(const QString &name) const;
};

enum class UpdateResult {
    Saved,
    // The row would repeat a key or a unique column; nothing was stored.
    Duplicate,
    // Anything else; nothing was stored and lastErrors() says why.
    Failed,
};

class Command : public QObject {
    Q_OBJECT

public:
    enum class EditMode { None, Editing, Adding };

    Command(DataEnvironment &environment, QString name, CommandStatement stored,
            std::optional<UpdatableTable> table);
    ~Command() override;

    const QString &name() const { return m_name; }
    bool isUpdatable() const { return m_table.has_value(); }

    // Opening and the statement. The first use of the rows (model(), tree(),
    // recordCount(), a value, a move, addNew) opens a command that was never
    // opened; after that only open() does. Failures leave lastErrors().
    // `stopped`, asked before each row is read, ends the reading: the command
    // then stays closed and open() gives false without an error.
    bool isOpen() const { return m_open; }
    bool open(const std::function<bool()> &stopped = {});
    void close();
    // Closes and opens again with the statement the command holds.
    bool requery();
    const CommandStatement &statement() const { return m_statement; }
    // The statement the data environment was created with.
    const CommandStatement &storedStatement() const { return m_stored; }
    // Refused while the command is open; the statement stays for every user of
    // the command until it is set again.
    bool setStatement(const QString &sql, const QVariantList &values = {});
    bool setStatement(CommandStatement statement);

    // The rows of the top level; tree() also holds the child levels. Reading a
    // value of a row or field that does not exist throws RecordsetError.
    int recordCount();
    int fieldCount();
    QString fieldName(int index);
    int fieldIndex(const QString &field);
    QVariant value(int row, const QString &field);
    const RecordTree &tree();
    // A copy of the top level on its first row, for reports.
    Recordset rows();

    // The current row: 0-based, -1 when there is none (empty, before the
    // first row, after the last, closed). Moving it drops a pending change.
    int currentRow() const;
    int absolutePosition() const;
    bool bof() const;
    bool eof() const;
    bool setCurrentRow(int row);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Searches forward from the current row as Recordset::find does; not
    // found leaves the command after its last row.
    bool find(const QString &field, Recordset::Comparison comparison, const QVariant &value);
    // A field of the current row, a pending change included.
    QVariant value(const QString &field);

    // Editing an updatable command: addNew() appends an empty row and makes it
    // current; setValue() changes the current row (starting its edit);
    // update() writes it; cancelUpdate() drops it.
    EditMode editMode() const { return m_editMode; }
    bool addNew();
    bool setValue(const QString &field, const QVariant &value);
    UpdateResult update();
    void cancelUpdate();

    const QList<DatabaseError> &lastErrors() const { return m_lastErrors; }
    QString lastErrorText() const;
    // The last failure as the user is told it (MensajesDatos.h).
    FallaDatos lastFailure() const { return {m_lastErrorKind, m_lastErrors}; }

    // The rows as an item model shared by every view of the command: columns
    // by field name, headers the field names, the pending new row included.
    QAbstractItemModel *model();

signals:
    // The current row moved, or the rows were replaced (open, close, save).
    void currentRowChanged(int row);
    // A value of the current row changed in place (setValue, cancelUpdate).
    void valuesChanged();

private:
    friend class CommandModel;

    void touch();
    bool fail(const QString &message);
    bool fail(const FallaDatos &falla);
    bool checkEditable();
    bool runLevels(DatabaseConnection &connection, const CommandStatement &level,
                   QHash<const CommandStatement *, Recordset> &levelRows,
                   const std::function<bool()> &stopped);
    // Replaces the rows with the statement's; the row holding `key` (when
    // given and found) becomes current, else the first. A stopped reading
    // replaces nothing.
    bool load(DatabaseConnection &connection, const QVariant &key,
              const std::function<bool()> &stopped = {});
    void dropPendingEdit();
    void moveTo(int row);
    int storedRowCount() const;
    int shownRowCount() const;
    int shownFieldCount() const;
    QVariant shownValue(int row, int field) const;
    QVariant storedValue(int row, int field) const;

    DataEnvironment &m_environment;
    QString m_name;
    CommandStatement m_stored;
    CommandStatement m_statement;
    std::optional<UpdatableTable> m_table;
    CommandModel *m_model = nullptr;

    bool m_open = false;
    bool m_used = false;
    RecordTree m_tree;
    int m_row = 0; // -1 before the first row, shownRowCount() after the last

    EditMode m_editMode = EditMode::None;
    int m_editRow = -1;
    int m_rowBeforeAdd = -1;
    QHash<int, QVariant> m_pending; // by field index

    QList<DatabaseError> m_lastErrors;
    ErrorKind m_lastErrorKind = ErrorKind::Other;
};

} // namespace pexalo

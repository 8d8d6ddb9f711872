// The bound maintenance variant: the grid and the fields show the current row
// of one data-environment command, and rows are added, changed and cancelled
// through it. The command and the statement it holds outlive the window; a
// pending change never does.
#pragma once

#include "MaintenanceVariant.h"

#include "data/MensajesDatos.h"

#include <QString>

namespace pexalo {

class Command;
class DataEnvironment;
struct CommandStatement;

class BoundVariant : public MaintenanceVariant {
public:
    // The environment's command of that name; searches read `table` by
    // `searchColumn`, and the default list is the command's stored statement.
    BoundVariant(DataEnvironment &environment, const QString &command, QString table,
                 QString searchColumn);

    void attach(const MaintenanceView &view) override;
    bool loaded() const override;
    void showAll() override;
    void search(const QString &text) override;
    bool sort(const QString &field, bool descending) override;
    bool addNew() override;
    SaveResult save() override;
    void cancel() override;
    void unload() override;
    // The command's own reports read the command: nothing to hand over.
    void handOver(QWidget *report) override;

private:
    void reopen(const CommandStatement &statement);
    void reportFailure(Operacion operacion);

    DataEnvironment &m_environment;
    Command &m_command;
    QString m_table;
    QString m_searchColumn;
    MaintenanceView m_view;
};

} // namespace pexalo

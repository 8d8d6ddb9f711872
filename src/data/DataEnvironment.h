// The data environment `dtrAdedi`: the named commands that bound forms, lists
// and reports share for the whole process, and the connection they run on,
// apart from ConexionPrincipal and reaching the same company database.
#pragma once

#include "Command.h"
#include "DatabaseConnection.h"
#include "MensajesDatos.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pexalo {

class DataEnvironment {
public:
    // Every command with its stored statement; nothing is opened yet.
    DataEnvironment();
    ~DataEnvironment();
    DataEnvironment(const DataEnvironment &) = delete;
    DataEnvironment &operator=(const DataEnvironment &) = delete;

    // The data source the connection opens on (start-up sets the company's
    // once the password is known); unset, the connection cannot open.
    void setDataSource(const QString &dataSource, const QString &password = {});

    // A command by name, letter case aside. An unknown name is a mistake in
    // the program: std::out_of_range.
    Command &command(const QString &name);
    Command *findCommand(const QString &name) const;
    QStringList commandNames() const;

    // The connection, opened on first use; nullptr with *error set when it
    // cannot be opened or the environment was closed, and openFailure() says
    // why in the terms the user is told.
    DatabaseConnection *connection(QString *error);
    const FallaDatos &openFailure() const { return m_openFailure; }
    bool isConnectionOpen() const;

    // Closes every command and the connection for the rest of the run (the
    // main window does it when the program ends); later opens fail.
    void cerrarConexion();

private:
    std::vector<std::unique_ptr<Command>> m_commands;
    std::unique_ptr<DatabaseConnection> m_connection;
    QString m_dataSource;
    QString m_password;
    bool m_dataSourceSet = false;
    FallaDatos m_openFailure;
    bool m_closed = false;
};

// The process-wide data environment, created on first use.
DataEnvironment &dtrAdedi();

} // namespace pexalo

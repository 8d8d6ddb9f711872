#include "DataEnvironment.h"

#include "DataEnvironmentCommands.h"

#include <stdexcept>

namespace pexalo {

DataEnvironment::DataEnvironment()
{
    for (CommandDefinition &definition : dataEnvironmentCommands()) {
        m_commands.push_back(std::make_unique<Command>(
            *this, definition.name, std::move(definition.statement), std::move(definition.table)));
    }
}

DataEnvironment::~DataEnvironment()
{
    // The commands go first: closing them still reaches this object.
    m_commands.clear();
    m_connection.reset();
}

void DataEnvironment::setDataSource(const QString &dataSource, const QString &password)
{
    // A connection to another source, even one waiting to reconnect, is not this one's.
    if (m_connection && (dataSource != m_dataSource || password != m_password))
        m_connection.reset();
    m_dataSource = dataSource;
    m_password = password;
    m_dataSourceSet = true;
}

Command *DataEnvironment::findCommand(const QString &name) const
{
    for (const std::unique_ptr<Command> &command : m_commands) {
        if (command->name().compare(name, Qt::CaseInsensitive) == 0)
            return command.get();
    }
    return nullptr;
}

Command &DataEnvironment::command(const QString &name)
{
    Command *found = findCommand(name);
    if (!found)
        throw std::out_of_range("No data-environment command named " + name.toStdString());
    return *found;
}

QStringList DataEnvironment::commandNames() const
{
    QStringList names;
    for (const std::unique_ptr<Command> &command : m_commands)
        names.append(command->name());
    return names;
}

DatabaseConnection *DataEnvironment::connection(QString *error)
{
    if (m_closed) {
        *error = textoTraducido(QStringLiteral("La conexión del entorno de datos está cerrada."));
        m_openFailure = {ErrorKind::Other, {{QString(), 0, *error}}};
        return nullptr;
    }
    // A connection the server broke opens again by itself, and says so in
    // plain words while it cannot.
    if (m_connection && (m_connection->isOpen() || m_connection->connectionLost()))
        return m_connection.get();
    if (!m_dataSourceSet) {
        *error = textoTraducido(QStringLiteral("El entorno de datos no tiene origen de datos."));
        m_openFailure = {ErrorKind::Other, {{QString(), 0, *error}}};
        return nullptr;
    }
    auto opened = std::make_unique<DatabaseConnection>();
    if (!opened->open(m_dataSource, m_password)) {
        *error = opened->openError();
        m_openFailure = fallaAlAbrir(*opened);
        return nullptr;
    }
    m_connection = std::move(opened);
    return m_connection.get();
}

bool DataEnvironment::isConnectionOpen() const
{
    return m_connection && m_connection->isOpen();
}

void DataEnvironment::cerrarConexion()
{
    for (const std::unique_ptr<Command> &command : m_commands)
        command->close();
    m_connection.reset();
    m_closed = true;
}

DataEnvironment &dtrAdedi()
{
    // Never destroyed: its connection must not outlive the database driver's
    // own statics at exit; the main window closes it before the program ends.
    static DataEnvironment *environment = new DataEnvironment;
    return *environment;
}

} // namespace pexalo

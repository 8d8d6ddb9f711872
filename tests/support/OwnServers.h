// Throwaway PostgreSQL and MariaDB servers of one test program's own, started
// by scripts/test-servers.sh in a folder of the program's: a test may stop one
// mid-session and start it again on the same port and data, without touching
// the servers that the other test programs share at the same time.
#pragma once

#include "TestEngines.h"

#include <QHash>
#include <QString>
#include <QTemporaryDir>

namespace pexalo::test {

class OwnServers {
public:
    // Starts both servers; an engine whose server did not start is missing.
    OwnServers();
    // Stops both and removes their folder.
    ~OwnServers();
    OwnServers(const OwnServers &) = delete;
    OwnServers &operator=(const OwnServers &) = delete;

    // A fresh database of the engine ("postgresql" or "mariadb") on its own
    // server, reached through the data source named; missing says why not.
    TestEngine engine(const QString &name, const QString &dataSource) const;

    // Stops the engine's server, keeping its data and port; starts it again.
    bool stop(const QString &name);
    bool start(const QString &name);
    // Holds the MariaDB server where it stands, its connections open and
    // unanswered, as a server that stops replying; lets it go on again.
    bool freeze();
    bool thaw();

private:
    bool run(const QStringList &arguments, QString *output = nullptr) const;

    QTemporaryDir m_folder;
    QString m_started; // the script's output: the ports of the servers that started
    // By engine: why its server did not start, in the script's words.
    QHash<QString, QString> m_failures;
    QString m_noFolder; // why no server could start
};

} // namespace pexalo::test

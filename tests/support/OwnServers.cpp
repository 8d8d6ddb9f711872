#include "OwnServers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace pexalo::test {
namespace {

// The script's name of each engine's server.
QString serverName(const QString &engine)
{
    return engine == QLatin1String("postgresql") ? QStringLiteral("postgres") : engine;
}

// ./test gathers every server of the run in one folder, so that it can tell
// afterwards whether any of them was left running.
QString serversParent()
{
    const QString parent = qEnvironmentVariable("PEXALO_TEST_SERVERS_DIR");
    return parent.isEmpty() ? QDir::tempPath() : parent;
}

QString portVariable(const QString &engine)
{
    return engine == QLatin1String("postgresql") ? QStringLiteral("PEXALO_TEST_PG_PORT")
                                                 : QStringLiteral("PEXALO_TEST_MARIADB_PORT");
}

} // namespace

OwnServers::OwnServers()
    : m_folder(serversParent() + QStringLiteral("/pexalo-servers-XXXXXX"))
{
    if (!m_folder.isValid()) {
        m_noFolder = QStringLiteral("no folder for the servers: ") + m_folder.errorString();
        return;
    }
    // The script opens the folder to the servers' users; stopping removes it,
    // logs and all, so why a server did not start is read now.
    if (run({QStringLiteral("start"), m_folder.path()}, &m_started))
        return;
    for (const QString &name : {QStringLiteral("postgresql"), QStringLiteral("mariadb")}) {
        QFile why(m_folder.filePath(serverName(name) + QStringLiteral(".failure")));
        if (why.open(QIODevice::ReadOnly))
            m_failures.insert(name, QString::fromLocal8Bit(why.readAll()).trimmed());
    }
}

OwnServers::~OwnServers()
{
    if (m_folder.isValid())
        run({QStringLiteral("stop"), m_folder.path()});
}

TestEngine OwnServers::engine(const QString &name, const QString &dataSource) const
{
    const QRegularExpression exported(QStringLiteral("export %1=(\\d+)").arg(portVariable(name)));
    const QRegularExpressionMatch port = exported.match(m_started);
    if (!port.hasMatch()) {
        QString why = m_noFolder.isEmpty() ? m_failures.value(name) : m_noFolder;
        if (why.isEmpty())
            why = QStringLiteral("test-servers.sh gave no reason");
        return {name, dataSource,
                QStringLiteral("the test's own %1 server did not start: %2").arg(name, why)};
    }
    return serverEngine(name, port.captured(1), dataSource);
}

bool OwnServers::stop(const QString &name)
{
    return run({QStringLiteral("pause"), m_folder.path(), serverName(name)});
}

bool OwnServers::start(const QString &name)
{
    return run({QStringLiteral("resume"), m_folder.path(), serverName(name)});
}

bool OwnServers::freeze()
{
    return run({QStringLiteral("freeze"), m_folder.path(), QStringLiteral("mariadb")});
}

bool OwnServers::thaw()
{
    return run({QStringLiteral("thaw"), m_folder.path(), QStringLiteral("mariadb")});
}

bool OwnServers::run(const QStringList &arguments, QString *output) const
{
    QProcess script;
    script.setStandardInputFile(QProcess::nullDevice());
    script.start(QStringLiteral(PEXALO_SCRIPTS_DIR "/test-servers.sh"), arguments);
    // Starting a server takes as long as the machine needs; ctest bounds the whole program.
    const bool finished = script.waitForFinished(-1);
    if (output)
        *output = QString::fromLocal8Bit(script.readAllStandardOutput());
    const bool ok = finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    if (!ok)
        qWarning("test-servers.sh %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 script.readAllStandardError().constData());
    return ok;
}

} // namespace pexalo::test

#include "OdbcInstaller.h"

#include "DataSourceFileText.h"
#include "ExclusiveFileLock.h"
#include "OpenDatabaseFiles.h"
#include "OwnerOnly.h"

#include <QFile>
#include <QSaveFile>

#include <odbcinst.h>

#include <vector>

#include <pwd.h>
#include <sys/mman.h>
#include <unistd.h>

namespace pexalo {
namespace {

// How long a registration waits for another process's to end: one takes a
// few milliseconds, so a wait this long means that process is stuck.
constexpr int lockWaitMilliseconds = 10000;

// The installer reads and writes either scope depending on a process-wide
// mode; put it back as we found it whatever happens.
class DsnMode {
public:
    explicit DsnMode(UWORD mode)
    {
        SQLGetConfigMode(&previous);
        SQLSetConfigMode(mode);
    }
    ~DsnMode() { SQLSetConfigMode(previous); }

private:
    UWORD previous = ODBC_BOTH_DSN;
};

// unixODBC's installer keeps in the process what it read of the data-source
// files, for 20 seconds, whatever changes them since; its own writes forget
// all of it. This one writes a file in memory, named through its descriptor:
// a file name holding "odbcinst" would send the write to the drivers' file.
void forgetInstallerLookups()
{
    const int scratch = ::memfd_create("odbc.ini", MFD_CLOEXEC);
    if (scratch < 0)
        return;
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(scratch);
    SQLWritePrivateProfileString("Pexalo", nullptr, nullptr, path.constData());
    ::close(scratch);
}

// The file as it is; empty when there is none yet.
bool readWhole(const QString &path, QByteArray *text, QString *error)
{
    text->clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    *text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// Under a temporary name, then renamed over the file: a process that reads
// it meanwhile (another start connecting by a data source's name) reads the
// old file or the new one, whole. The file a symbolic link names is the one
// written, and one that was there keeps its mode.
bool writeWhole(const QString &path, const QByteArray &text, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString userDataSourceFile()
{
    const QByteArray named = qgetenv("ODBCINI");
    if (!named.isEmpty())
        return QFile::decodeName(named);
    QByteArray home = "/home";
    passwd entry{};
    passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
        && found->pw_dir)
        home = found->pw_dir;
    return QFile::decodeName(home + "/.odbc.ini");
}

bool registerUserDataSource(const QString &name, const QString &driver,
                            const OdbcAttributes &attributes, QString *error)
{
    const QString path = userDataSourceFile();
    if (isOpenDatabaseFile(path)) {
        if (error)
            *error = openDatabaseFileError(path);
        return false;
    }
    const OwnerOnlyCreation ownerOnly;
    const QByteArray section = name.toUtf8();
    DataSourceFileText::Entries entries{{QByteArrayLiteral("Driver"), driver.toUtf8()}};
    for (const auto &[key, value] : attributes)
        entries.append({key.toUtf8(), value.toUtf8()});

    // Every start registers both data sources, and most find them as they
    // are: those read the file without waiting for anyone.
    QString failure;
    QByteArray text;
    bool ok = readWhole(path, &text, &failure);
    if (ok && !DataSourceFileText(text).holds(section, entries)) {
        // The processes of the user change it one after the other.
        const ExclusiveFileLock lock(path + QStringLiteral(".lock"), lockWaitMilliseconds);
        ok = lock.held();
        if (!ok)
            failure = lock.error();
        // Read again: another process may have written it meanwhile.
        if (ok)
            ok = readWhole(path, &text, &failure);
        const DataSourceFileText current(text);
        if (ok && !current.holds(section, entries))
            ok = writeWhole(path, current.withSection(section, entries), &failure);
    }
    if (ok)
        forgetInstallerLookups();
    if (!ok && error)
        *error = failure;
    return ok;
}

QString dataSourceAttribute(const QString &name, const QString &key)
{
    if (isOpenDatabaseFile(userDataSourceFile()))
        return {};
    // The installer makes the user's file when it is missing.
    const OwnerOnlyCreation ownerOnly;
    DsnMode mode(ODBC_BOTH_DSN);
    char value[4096] = {};
    const int length = SQLGetPrivateProfileString(name.toUtf8().constData(),
                                                  key.toUtf8().constData(), "", value,
                                                  sizeof value, "odbc.ini");
    return length <= 0 ? QString() : QString::fromUtf8(value).trimmed();
}

} // namespace pexalo

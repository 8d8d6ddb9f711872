#include "OdbcInstaller.h"

#include "OwnerOnly.h"

#include <odbcinst.h>

namespace pexalo {
namespace {

QString installerError()
{
    DWORD code = 0;
    char text[SQL_MAX_MESSAGE_LENGTH] = {};
    WORD length = 0;
    if (SQLInstallerError(1, &code, text, sizeof text, &length) == SQL_NO_DATA)
        return QStringLiteral("unknown installer error");
    return QString::fromLocal8Bit(text, length);
}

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

QString userProfileValue(const QByteArray &dsn, const char *key)
{
    char value[1024] = {};
    const int length = SQLGetPrivateProfileString(dsn.constData(), key, "\x01", value, sizeof value, "odbc.ini");
    return length < 0 ? QString() : QString::fromUtf8(value);
}

// A data source already written with this driver and these attributes: every
// rewrite of the file costs several reads and writes of it at each start.
bool alreadyRegistered(const QByteArray &dsn, const QString &driver, const OdbcAttributes &attributes)
{
    if (userProfileValue(dsn, "Driver") != driver)
        return false;
    for (const auto &[key, value] : attributes) {
        if (userProfileValue(dsn, key.toUtf8().constData()) != value)
            return false;
    }
    return true;
}

} // namespace

bool registerUserDataSource(const QString &name, const QString &driver,
                            const OdbcAttributes &attributes, QString *error)
{
    const OwnerOnlyCreation ownerOnly;
    DsnMode mode(ODBC_USER_DSN);
    const QByteArray dsn = name.toUtf8();
    if (alreadyRegistered(dsn, driver, attributes))
        return true;
    bool ok = SQLWriteDSNToIni(dsn.constData(), driver.toUtf8().constData());
    for (const auto &[key, value] : attributes) {
        if (!ok)
            break;
        ok = SQLWritePrivateProfileString(dsn.constData(), key.toUtf8().constData(),
                                          value.toUtf8().constData(), "odbc.ini");
    }
    if (!ok && error)
        *error = installerError();
    return ok;
}

QString dataSourceAttribute(const QString &name, const QString &key)
{
    const OwnerOnlyCreation ownerOnly;
    DsnMode mode(ODBC_BOTH_DSN);
    char value[4096] = {};
    const int length = SQLGetPrivateProfileString(name.toUtf8().constData(),
                                                  key.toUtf8().constData(), "", value,
                                                  sizeof value, "odbc.ini");
    return length <= 0 ? QString() : QString::fromUtf8(value).trimmed();
}

} // namespace pexalo

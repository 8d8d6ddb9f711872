#include "OdbcInstaller.h"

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

// The installer writes either scope depending on a process-wide mode; put it
// back as we found it whatever happens.
class UserDsnMode {
public:
    UserDsnMode()
    {
        SQLGetConfigMode(&previous);
        SQLSetConfigMode(ODBC_USER_DSN);
    }
    ~UserDsnMode() { SQLSetConfigMode(previous); }

private:
    UWORD previous = ODBC_BOTH_DSN;
};

} // namespace

bool registerUserDataSource(const QString &name, const QString &driver,
                            const OdbcAttributes &attributes, QString *error)
{
    UserDsnMode mode;
    const QByteArray dsn = name.toUtf8();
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

} // namespace pexalo

/*
 * Prepares the databases for the users tests and reads users, grants and grid contents back as
 * plain strings that tests can compare. prepareUsuariosEngines runs once per run: it installs the
 * schema and opens the language database. startUsuariosRow runs once per engine row and opens that
 * engine's main connection. The insert and read helpers all go through the connection that
 * startUsuariosRow opened, so they only work after it. loginRefusal drives a real frmLogin and
 * returns either nothing or the texts of the messages it raised.
 */
#include "UsuariosFixture.h"
#include "support/ConsultasPrueba.h"

#include "support/RecordingMessageSink.h"

#include "data/Conexiones.h"
#include "core/Estado.h"
#include "app/frmLogin.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace pexalo::test {

using namespace Qt::StringLiterals;

QHash<QString, QString> prepareUsuariosEngines()
{
    // Install errors are returned instead of failing here, so each engine row can report its own
    // error later in startUsuariosRow.
    QHash<QString, QString> errors = instalarEsquemaEnCadaMotor();
    const QString langDb = QCoreApplication::applicationDirPath() + u"/lang.db"_s;
    const QString error = registerSqliteDataSource(u"PEXALO_LANG_TEST"_s, langDb);
    // If the language database cannot be registered, qFatal stops the whole process rather than
    // failing a single test.
    if (!error.isEmpty())
        qFatal("lang.db: %s", qPrintable(error));
    // The language connection stays open for the whole run; the test's cleanupTestCase closes it.
    AbrirConexionSecundaria(u"PEXALO_LANG_TEST"_s, {});
    return errors;
}

void startUsuariosRow(const TestEngine &engine, const QHash<QString, QString> &installErrors)
{
    // Resets the language and the last login, so a row that changed them (for example a row that
    // switched to another language) does not carry that into the next row.
    estado().IdiomaActual = 1;
    estado().UltimoLogin.clear();
    const QString installError = installErrors.value(engine.name);
    // A failed check here returns from this helper only, while QTest still marks the current test
    // as failed.
    QVERIFY2(installError.isEmpty(), qPrintable(u"schema not installed: "_s + installError));
    AbrirConexion(engine.dataSource);
    // Grants are deleted before users, so no permission row is left pointing at a user that is
    // gone.
    QVERIFY(ejecutar(u"DELETE FROM usuarios_permisos"_s));
    QVERIFY(ejecutar(u"DELETE FROM usuarios"_s));
}

int insertUser(const QString &login, const QVariant &password, const QString &name,
               bool deactivated)
{
    // The result of the insert is not checked. The id is read back by login, which works the same
    // way on every engine.
    ejecutar(u"INSERT INTO usuarios (UsuLogin, UsuPassword, UsuNombre, UsuDesactivado) "
        "VALUES (?, ?, ?, ?)"_s,
        {login, password, name, deactivated ? 1 : 0});
    return userId(login);
}

int userId(const QString &login)
{
    return valor(u"SELECT UsuId FROM usuarios WHERE UsuLogin = ?"_s, {login}).toInt();
}

QVariant storedPassword(int usuId)
{
    // The value is kept as a QVariant so that tests can tell a NULL password apart from an empty
    // string.
    return valor(u"SELECT UsuPassword FROM usuarios WHERE UsuId = ?"_s, {usuId});
}

QStringList storedUsers()
{
    Recordset rows;
    ConexionPrincipal()->execute(
        u"SELECT UsuLogin, UsuNombre, UsuDesactivado FROM usuarios ORDER BY UsuId"_s, {}, &rows);
    QStringList users;
    // Builds one "login|name|flag" string per row. The flag goes through toInt, so it always
    // prints as a number such as "0" or "1".
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        users.append(rows.value(0).toString() + u'|' + rows.value(1).toString() + u'|'
                     + QString::number(rows.value(2).toInt()));
    }
    return users;
}

QStringList storedGrants()
{
    Recordset rows;
    ConexionPrincipal()->execute(
        u"SELECT UsuId, ModId, PerId FROM usuarios_permisos ORDER BY UsuId, ModId, PerId"_s, {},
        &rows);
    QStringList grants;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        grants.append(QString::number(rows.value(0).toInt()) + u'|'
                      + QString::number(rows.value(1).toInt()) + u'|'
                      + QString::number(rows.value(2).toInt()));
    }
    return grants;
}

QString loginRefusal(const QString &login, const QString &password)
{
    // The sink is created before the dialog so that messages raised during the click are recorded.
    // It lives until the function returns.
    RecordingMessageSink messages;
    frmLogin dialog;
    dialog.findChild<QLineEdit *>(u"txtLogin"_s)->setText(login);
    dialog.findChild<QLineEdit *>(u"txtPassword"_s)->setText(password);
    // The result is read right after the click, so this relies on the login check running inside
    // the click handler.
    dialog.findChild<QPushButton *>(u"cmdOK"_s)->click();
    if (dialog.LoginSucceeded())
        return {};
    // Several messages are joined into one string, for example "A / B".
    return messages.texts().join(u" / "_s);
}

QStringList gridRows(const QWidget *grid)
{
    // The grid must be a QTableView; qobject_cast gives null for any other widget.
    const QAbstractItemModel *model = qobject_cast<const QTableView *>(grid)->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

} // namespace pexalo::test

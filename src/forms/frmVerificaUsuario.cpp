/*
 * A modal dialog that asks for an administrator's login and password and reports whether they
 * matched. Callers use confirmar, which takes the one shared dialog from instancia, runs it with
 * exec and then reads loginSucceeded. showEvent clears that flag and both boxes at each showing,
 * cmdOK_Click sets it only just before accept, and reject clears it. A database failure during the
 * check becomes an exception that MostrarError shows, and the dialog stays open.
 */
#include "frmVerificaUsuario.h"

#include "ui_frmVerificaUsuario.h"

#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "data/TextSearch.h"
#include "EnterAsTab.h"
#include "core/FuncionesComunes.h"
#include "core/Usuarios.h"
#include "platform/MessageSink.h"

#include <QPointer>

#include <stdexcept>

namespace pexalo {

frmVerificaUsuario::frmVerificaUsuario(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmVerificaUsuario>())
{
    ui->setupUi(this);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmVerificaUsuario::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmVerificaUsuario::reject);
    EnterAsTab::install(this);
}

frmVerificaUsuario::~frmVerificaUsuario() = default;

frmVerificaUsuario *frmVerificaUsuario::instancia(QWidget *parent)
{
    // QPointer turns null when the dialog is deleted, for instance together with its parent, so
    // the next call builds a new one.
    static QPointer<frmVerificaUsuario> shared;
    if (!shared)
        shared = new frmVerificaUsuario(parent);
    else if (parent && shared->parentWidget() != parent && !shared->isVisible())
        shared->setParent(parent, shared->windowFlags());
    return shared;
}

bool frmVerificaUsuario::confirmar(QWidget *parent)
{
    frmVerificaUsuario *dialog = instancia(parent);
    // The exec result is not used: a refused login keeps the dialog open, and only a verified
    // password reaches accept, so the flag alone gives the answer.
    dialog->exec();
    return dialog->LoginSucceeded();
}

void frmVerificaUsuario::showEvent(QShowEvent *event)
{
    loginSucceeded = false;
    ui->txtLogin->clear();
    ui->txtPassword->clear();
    ui->txtLogin->setFocus();
    QDialog::showEvent(event);
}

void frmVerificaUsuario::refuse(const QString &text, QLineEdit *box)
{
    showMessage(text, QStringLiteral("Login"));
    box->setFocus();
    box->selectAll();
}

void frmVerificaUsuario::cmdOK_Click()
{
    try {
        // Only these two logins confirm, as typed: a blank around them refuses.
        const QString login = ui->txtLogin->text();
        // Letter case does not matter here: "Admin" or "SUPER" passes this check.
        const QString lowered = login.toLower();
        if (lowered != QLatin1String("admin") && lowered != QLatin1String("super")) {
            refuse(QStringLiteral("Login incorrecto!"), ui->txtLogin);
            return;
        }
        DatabaseConnection *connection = ConexionPrincipal();
        if (!connection)
            throw std::runtime_error(mensajeConexionCerrada().toStdString());
        // A deactivated administrator is refused as an unknown one.
        const QString sql = QStringLiteral("SELECT * FROM usuarios WHERE ")
            + sameTextCondition(connection->dialect(), QStringLiteral("UsuLogin"))
            + QStringLiteral(" AND UsuDesactivado = 0 ORDER BY UsuId");
        Recordset rs;
        if (!connection->execute(sql, {login.trimmed()}, &rs).ok)
            throw std::runtime_error(
                mensajeFallaConDetalle(fallaDe(*connection), Operacion::Leer).toStdString());
        if (rs.eof()) {
            refuse(QStringLiteral("Login incorrecto!"), ui->txtLogin);
        } else if (verificarPasswordUsuario(rs.value(QStringLiteral("UsuId")).toInt(),
                                            rs.value(QStringLiteral("UsuPassword")),
                                            ui->txtPassword->text())) {
            loginSucceeded = true;
            accept();
        } else {
            refuse(QStringLiteral("Password incorrecta!"), ui->txtPassword);
        }
        CerrarRecordset(rs);
    } catch (const std::exception &error) {
        MostrarError(error);
    }
}

void frmVerificaUsuario::reject()
{
    loginSucceeded = false;
    QDialog::reject();
}

} // namespace pexalo

/*
 * Implements the login dialog. It looks up the typed login among users that are not deactivated,
 * checks the password with verificarPasswordUsuario, and on success stores the login and user id
 * in the shared estado. ingresar runs the dialog modally and reports whether a login succeeded.
 * The loginSucceeded flag is set only by a password that matches, and it is cleared by every kind
 * of rejection.
 */
#include "frmLogin.h"

#include "ui_frmLogin.h"

#include "data/Conexiones.h"
#include "data/TextSearch.h"
#include "core/FuncionesComunes.h"
#include "core/Estado.h"
#include "core/Traduccion.h"
#include "core/Usuarios.h"
#include "platform/MessageSink.h"

namespace pexalo {

frmLogin::frmLogin(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmLogin>())
{
    ui->setupUi(this);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmLogin::reject);
    // Pre-filled with the last login used.
    ui->txtLogin->setText(estado().UltimoLogin);
    traducirControles(
        this, {QStringLiteral("lblLabels"), QStringLiteral("cmdOK"), QStringLiteral("cmdCancel")},
        CaptionRule::CaptionAlone);
}

frmLogin::~frmLogin() = default;

void frmLogin::cmdOK_Click()
{
    const QString title = QStringLiteral("Login");
    try {
        // Logins are unique without regard to letter case; a deactivated user
        // is refused as an unknown one, so the answer tells nothing more.
        Recordset rs;
        // The trimmed login is passed as a bound value, not put into the SQL text. If several rows
        // match, ORDER BY UsuId makes the lowest id the one checked.
        AbrirRecordset(QStringLiteral("SELECT * FROM usuarios WHERE ")
                           + sameTextCondition(QStringLiteral("UsuLogin"))
                           + QStringLiteral(" AND UsuDesactivado = 0 ORDER BY UsuId"),
                       rs, {ui->txtLogin->text().trimmed()});
        // A failed look-up has shown its error boxes; reading the unopened
        // recordset then fails into MostrarError like any error of this handler.
        if (rs.eof()) {
            // The dialog stays open, and the login text is selected so that it can be typed again.
            showMessage(Traducir(QStringLiteral("Login incorrecto")) + QLatin1Char('!'), title);
            ui->txtLogin->setFocus();
            ui->txtLogin->selectAll();
        } else {
            const int usuId = rs.value(QStringLiteral("UsuId")).toInt();
            // The password typed is checked against the UsuPassword stored in that same row.
            if (verificarPasswordUsuario(usuId, rs.value(QStringLiteral("UsuPassword")),
                                         ui->txtPassword->text())) {
                loginSucceeded = true;
                // Keeps the text as typed, while the look-up used it trimmed.
                estado().LoginActual = ui->txtLogin->text();
                estado().UsuIdActual = usuId;
                accept();
            } else {
                showMessage(Traducir(QStringLiteral("Password incorrecta")) + QLatin1Char('!'),
                            title);
                ui->txtPassword->setFocus();
                ui->txtPassword->selectAll();
            }
        }
        // Reached from both branches, after a success or a refusal.
        CerrarRecordset(rs);
    } catch (const std::exception &error) {
        MostrarError(error);
    }
}

void frmLogin::reject()
{
    // Cancel, Esc and the close box all come here, so each of them counts as no login.
    loginSucceeded = false;
    QDialog::reject();
}

bool frmLogin::ingresar(QString *loginTyped, QWidget *parent)
{
    // The dialog lives on the stack until the function returns, so its line edit can still be read
    // after exec.
    frmLogin dialog(parent);
    dialog.exec();
    // loginTyped may be null; it is written only after a successful login.
    if (dialog.LoginSucceeded() && loginTyped)
        *loginTyped = dialog.ui->txtLogin->text();
    return dialog.LoginSucceeded();
}

} // namespace pexalo

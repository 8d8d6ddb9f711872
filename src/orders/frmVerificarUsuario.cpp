/*
 * Modal password check for one user. The constructor shows the user's login, cmdOK_Click tests the
 * typed password through passwordValido, and autorizado keeps the outcome for verificar to read
 * after exec returns. reject clears the flag, so any close other than a matched password gives
 * false.
 */
#include "frmVerificarUsuario.h"

#include "ui_frmVerificarUsuario.h"

#include "core/Usuarios.h"
#include "data/Conexiones.h"
#include "platform/MessageSink.h"

namespace pexalo {

frmVerificarUsuario::frmVerificarUsuario(int usuId, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmVerificarUsuario>())
    , m_usuId(usuId)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmVerificarUsuario::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmVerificarUsuario::reject);

    Recordset rs;
    // An unknown id or a failed query leaves the login box empty. The recordset is closed in
    // either case.
    if (AbrirRecordset(QStringLiteral("SELECT UsuLogin FROM usuarios WHERE UsuId = ?"), rs,
                       {usuId})
        && !rs.eof())
        ui->txtLogin->setText(rs.value(0).toString());
    CerrarRecordset(rs);
    ui->txtPassword->setFocus();
}

frmVerificarUsuario::~frmVerificarUsuario() = default;

bool frmVerificarUsuario::verificar(int usuId, QWidget *parent)
{
    // The dialog lives on the stack and is released when verificar returns.
    frmVerificarUsuario dialog(usuId, parent);
    dialog.exec();
    return dialog.autorizado;
}

bool frmVerificarUsuario::passwordValido(int usuId, const QString &typed)
{
    Recordset rs;
    // Requiring UsuDesactivado = 0 means a deactivated or unknown user yields no row, so eof gives
    // false without calling the verification. A query that fails also gives false.
    if (!AbrirRecordset(QStringLiteral("SELECT UsuPassword FROM usuarios "
                                       "WHERE UsuId = ? AND UsuDesactivado = 0"),
                        rs, {usuId}))
        return false;
    const bool valido
        = !rs.eof() && verificarPasswordUsuario(usuId, rs.value(0), typed);
    CerrarRecordset(rs);
    return valido;
}

void frmVerificarUsuario::cmdOK_Click()
{
    // Reset first so an earlier attempt cannot leave it true.
    autorizado = false;
    if (passwordValido(m_usuId, ui->txtPassword->text())) {
        autorizado = true;
        accept();
        return;
    }
    showMessage(QStringLiteral("La contraseña no es válida. Vuelva a intentarlo"),
                QStringLiteral("Autenticación"));
    // The dialog stays open with the password selected, so typing again replaces it.
    ui->txtPassword->setFocus();
    ui->txtPassword->selectAll();
}

void frmVerificarUsuario::reject()
{
    autorizado = false;
    QDialog::reject();
}

} // namespace pexalo

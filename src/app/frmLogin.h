// The login dialog start-up shows before the main window: it sets the current
// user (LoginActual, UsuIdActual) and nothing else does.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmLogin;
}

namespace pexalo {

class frmLogin : public QDialog {
    Q_OBJECT

public:
    // Loads the dialog: the login box holds UltimoLogin, the texts are translated.
    explicit frmLogin(QWidget *parent = nullptr);
    ~frmLogin() override;

    // False until a correct login.
    bool LoginSucceeded() const { return loginSucceeded; }

    // Start-up's entry: a new dialog shown modally as many times as the user
    // tries. True when a user logged in; *loginTyped then holds the login box's text.
    static bool ingresar(QString *loginTyped, QWidget *parent = nullptr);

    // Cancelar, Esc and the close box.
    void reject() override;

private:
    void cmdOK_Click();

    std::unique_ptr<Ui::frmLogin> ui;
    bool loginSucceeded = false;
};

} // namespace pexalo

// The authoriser's password check of a purchase order: the chosen user's
// login shown, the password typed, checked by the one verification of
// passwords. A deactivated user never passes.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmVerificarUsuario;
}

namespace pexalo {

class frmVerificarUsuario : public QDialog {
    Q_OBJECT

public:
    // The user whose password is asked for; read when the dialog is made.
    explicit frmVerificarUsuario(int usuId, QWidget *parent = nullptr);
    ~frmVerificarUsuario() override;

    // Callers' entry: a new dialog for the user, shown modally over the
    // parent and released; true when the user's password was typed.
    static bool verificar(int usuId, QWidget *parent = nullptr);

    // True when the password typed is the active user's own.
    static bool passwordValido(int usuId, const QString &typed);

    // True once the password matched.
    bool autorizado = false;

    // Cancelar, Esc and the close box.
    void reject() override;

private:
    void cmdOK_Click();

    std::unique_ptr<Ui::frmVerificarUsuario> ui;
    int m_usuId = 0;
};

} // namespace pexalo

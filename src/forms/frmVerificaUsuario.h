// The administrator confirmation that forms ask for before a deletion or an
// annulment: the login and password of "admin" or "super". It checks them
// without changing the current user.
#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class frmVerificaUsuario;
}

namespace pexalo {

class frmVerificaUsuario : public QDialog {
    Q_OBJECT

public:
    explicit frmVerificaUsuario(QWidget *parent = nullptr);
    ~frmVerificaUsuario() override;

    // True once an administrator confirmed during the current showing.
    bool LoginSucceeded() const { return loginSucceeded; }

    // The one shared dialog, loaded on first use.
    static frmVerificaUsuario *instancia(QWidget *parent = nullptr);
    // Callers' entry: the shared dialog shown modally; true when an
    // administrator confirmed, false on Cancelar, Esc or the close box.
    static bool confirmar(QWidget *parent = nullptr);

    // Cancelar, Esc and the close box.
    void reject() override;

protected:
    // Every showing starts afresh: empty boxes, nothing confirmed.
    void showEvent(QShowEvent *event) override;

private:
    void cmdOK_Click();
    void refuse(const QString &text, QLineEdit *box);

    std::unique_ptr<Ui::frmVerificaUsuario> ui;
    bool loginSucceeded = false;
};

} // namespace pexalo

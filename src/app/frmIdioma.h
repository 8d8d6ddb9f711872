// The language dialog: the seven languages of the interface, asked for at the
// first start and offered again by the options form. Its own texts stay
// untranslated so that anyone can find their language in it.
#pragma once

#include <QDialog>

#include <array>
#include <memory>

class QRadioButton;

namespace Ui {
class frmIdioma;
}

namespace pexalo {

class frmIdioma : public QDialog {
    Q_OBJECT

public:
    // Loads the dialog: the option of the stored "idioma" is selected.
    explicit frmIdioma(QWidget *parent = nullptr);
    ~frmIdioma() override;

    // Start-up, when no language is set: the shared dialog, shown modally.
    // Its close box (or Esc) chooses nothing and leaves "idioma" untouched.
    static void elegirIdioma(QWidget *parent = nullptr);
    // "Cambiar Idioma" of the options form: the shared dialog, modeless,
    // brought to the front when it is already open.
    static void mostrar(QWidget *parent = nullptr);

private:
    void OKButton_Click();
    // The option buttons in language order, language 1 first.
    std::array<QRadioButton *, 7> opciones() const;
    static frmIdioma *instancia(QWidget *parent);

    std::unique_ptr<Ui::frmIdioma> ui;
    int numero = 1; // the language read at load until an option is chosen
};

} // namespace pexalo

// The options dialog: the settings an administrator may change (locations,
// company data, warning days and the switches), written back to the same
// scope start-up reads them from. Start-up reads them once, so changes apply
// at the next start; only the language, chosen through frmIdioma, applies at
// once. Its texts stay in Spanish.
#pragma once

#include "platform/cQueryReg.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;

namespace Ui {
class frmOpciones;
}

namespace pexalo {

class frmOpciones : public QDialog {
    Q_OBJECT

public:
    // A file dialog: the chosen file, or "" when the user cancels. `current`
    // is the box's text, where the dialog may start.
    using SelectorArchivo = std::function<QString(QWidget *owner, const QString &title,
                                                  const QString &filter, const QString &current)>;
    // A folder dialog: the chosen folder, or "" when the user cancels.
    using SelectorCarpeta = std::function<QString(QWidget *owner, const QString &title)>;

    // Loads the dialog with the values stored now.
    explicit frmOpciones(QWidget *parent = nullptr);
    ~frmOpciones() override;

    // When true, Aceptar ends by telling the user to restart.
    bool reiniciar = false;

    // The dialogs behind the browse buttons; the desktop's unless replaced.
    SelectorArchivo elegirArchivo;
    SelectorCarpeta elegirCarpeta;

    // The form registry's factory (the main window's "Opciones"): every
    // opener asks for the restart message.
    static frmOpciones *crear();
    // The database could not be reopened: the shared dialog shown modally,
    // with the restart message, so that the user can mend the location.
    static void mostrarParaReconexion(QWidget *parent = nullptr);
    // Makes mostrarParaReconexion what the data-access layer shows when the
    // main connection cannot be reopened; called once at program start.
    static void instalarEnReconexion();

private:
    struct Interruptor {
        QCheckBox *box;
        const char *value;
        Hive hive;
    };

    void cargar();
    void cmdOK_Click();
    void examinarArchivo(QLineEdit *box, const QString &title, const QString &filter);
    void examinarCarpeta(QLineEdit *box, const QString &title);
    void chkRespaldoAutomatico_Toggled(bool checked);
    // The switches in the order they are written.
    std::array<Interruptor, 7> interruptores() const;

    QString leer(const QString &name) const;
    void escribir(const QString &name, const QString &value) const;
    void verifique(const QString &text) const;

    std::unique_ptr<Ui::frmOpciones> ui;
    cQueryReg registro;
};

} // namespace pexalo

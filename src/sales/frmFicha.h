// The serial-number sheet of a delivery note: one serial number a line. The
// note form owns one sheet and reads and writes its text directly; closing
// it by any button or by its close box keeps what was typed.
#pragma once

#include <QDialog>

#include <memory>

class QPlainTextEdit;

namespace Ui {
class frmFicha;
}

namespace pexalo {

class frmFicha : public QDialog {
    Q_OBJECT

public:
    explicit frmFicha(QWidget *parent = nullptr);
    ~frmFicha() override;

    // True after "Aceptar", false after "Cancelar" or the close box.
    bool activado = false;

    QPlainTextEdit *txtRemFicha() const;
    // The text with the line breaks the database stores (CR LF).
    QString texto() const;
    void setTexto(const QString &texto);

private:
    std::unique_ptr<Ui::frmFicha> ui;
};

} // namespace pexalo

/*
 * The serial sheet dialog: its buttons only set activado and hide it, and its text is converted
 * between the editor's LF line breaks and the stored CR LF.
 */
#include "frmFicha.h"

#include "ui_frmFicha.h"

namespace pexalo {

frmFicha::frmFicha(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmFicha>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Hidden, never destroyed, by every way out: the text stays for the save.
    connect(ui->cmdAceptar, &QPushButton::clicked, this, [this] {
        activado = true;
        accept();
    });
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { activado = false; });
}

frmFicha::~frmFicha() = default;

QPlainTextEdit *frmFicha::txtRemFicha() const
{
    return ui->txtRemFicha;
}

QString frmFicha::texto() const
{
    // e.g. "A\nB" is returned as "A\r\nB".
    return ui->txtRemFicha->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void frmFicha::setTexto(const QString &texto)
{
    QString lineas = texto;
    // e.g. "A\r\nB" shows as "A\nB"; a lone CR stays as it is.
    ui->txtRemFicha->setPlainText(lineas.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace pexalo

#include "frmIdioma.h"

#include "ui_frmIdioma.h"

#include "TraduccionesQt.h"
#include "core/Estado.h"
#include "platform/cQueryReg.h"

#include <QPointer>

namespace pexalo {

frmIdioma::frmIdioma(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmIdioma>())
{
    ui->setupUi(this);
    connect(ui->OKButton, &QPushButton::clicked, this, &frmIdioma::OKButton_Click);

    // Missing, empty or not a whole number counts as 0, and 0 as Spanish; a
    // number without an option selects none.
    const QString stored
        = cQueryReg().GetReg(claveConfiguracion, QStringLiteral("idioma"), Hive::CurrentUser);
    bool isNumber = false;
    const int read = stored.trimmed().toInt(&isNumber);
    numero = isNumber && read != 0 ? read : 1;
    const auto options = opciones();
    if (numero >= 1 && numero <= int(options.size()))
        options[size_t(numero - 1)]->setChecked(true);
}

frmIdioma::~frmIdioma() = default;

std::array<QRadioButton *, 7> frmIdioma::opciones() const
{
    return {ui->optEspanol,  ui->optIngles,        ui->optPortugues,    ui->optFrances,
            ui->optItaliano, ui->optEspanolEspana, ui->optEspanolMexico};
}

void frmIdioma::OKButton_Click()
{
    const auto options = opciones();
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked())
            numero = int(i) + 1;
    }
    // Stored as text with a leading blank; readers ignore the blank.
    cQueryReg().SetReg(claveConfiguracion, QStringLiteral("idioma"),
                       QLatin1Char(' ') + QString::number(numero), Hive::CurrentUser);
    estado().IdiomaActual = numero;
    // Qt's own buttons and dialogs follow at once, as the program's texts do.
    aplicarIdiomaQt();
    accept();
}

frmIdioma *frmIdioma::instancia(QWidget *parent)
{
    static QPointer<frmIdioma> shared;
    if (!shared) {
        shared = new frmIdioma(parent);
        // Closing unloads it, so that the next showing reads "idioma" afresh.
        shared->setAttribute(Qt::WA_DeleteOnClose);
    }
    return shared;
}

void frmIdioma::elegirIdioma(QWidget *parent)
{
    instancia(parent)->exec();
}

void frmIdioma::mostrar(QWidget *parent)
{
    frmIdioma *dialog = instancia(parent);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace pexalo

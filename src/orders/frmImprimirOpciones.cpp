/*
 * Asks whether to print the list's current view or only its ticked orders. Callers read aceptado
 * and opcion() after the dialog closes.
 */
#include "frmImprimirOpciones.h"

#include "ui_frmImprimirOpciones.h"

namespace pexalo {

frmImprimirOpciones::frmImprimirOpciones(const QString &vista, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmImprimirOpciones>())
{
    ui->setupUi(this);
    // Appends the view's text in brackets to the first option's caption.
    ui->optOpciones_0->setText(ui->optOpciones_0->text() + QStringLiteral(" (") + vista
                               + QLatin1Char(')'));
    connect(ui->cmdAceptar, &QPushButton::clicked, this, [this] {
        // Set only by Aceptar, so every other way of closing leaves it false.
        aceptado = true;
        accept();
    });
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmImprimirOpciones::reject);
}

frmImprimirOpciones::~frmImprimirOpciones() = default;

frmImprimirOpciones::Opcion frmImprimirOpciones::opcion() const
{
    // Any state other than the second option checked counts as the current view.
    return ui->optOpciones_1->isChecked() ? Seleccionadas : VistaActual;
}

void frmImprimirOpciones::reject()
{
    aceptado = false;
    QDialog::reject();
}

} // namespace pexalo

/*
 * Builds the print-choice dialog and records how it closed: Aceptar clears cancelado and accepts,
 * every other way out goes through reject, which sets it; opcion reads the option buttons.
 */
#include "frmMantProductosImprimir.h"

#include "ui_frmMantProductosImprimir.h"

namespace pexalo {

frmMantProductosImprimir::frmMantProductosImprimir(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmMantProductosImprimir>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->cmdAceptar, &QPushButton::clicked, this, [this] {
        // Cleared before accept() so a reused dialog does not report an earlier cancel.
        cancelado = false;
        accept();
    });
    connect(ui->cmdCerrar, &QPushButton::clicked, this, &frmMantProductosImprimir::reject);
}

frmMantProductosImprimir::~frmMantProductosImprimir() = default;

frmMantProductosImprimir::Opcion frmMantProductosImprimir::opcion() const
{
    return ui->optOpciones_1->isChecked() ? Opcion::Catalogo : Opcion::ListadoDetallado;
}

void frmMantProductosImprimir::reject()
{
    cancelado = true;
    QDialog::reject();
}

} // namespace pexalo

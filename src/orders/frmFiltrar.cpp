#include "frmFiltrar.h"

#include "ui_frmFiltrar.h"

#include "OrdenCompra.h"
#include "frmOrdenes.h"

#include "core/FormRegistry.h"
#include "platform/MessageSink.h"

namespace pexalo {

frmFiltrar::frmFiltrar(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmFiltrar>())
{
    ui->setupUi(this);
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + applicationTitle());
    // The order list's views in its order, without "Anulada": the same index
    // chooses the same view there.
    ui->cboFiltrarPor->addItems({estados::pendiente, estados::enTramite, estados::cumplida});
    ui->cboFiltrarPor->setCurrentIndex(0);
    connect(ui->cmdFiltrar, &QPushButton::clicked, this, &frmFiltrar::cmdFiltrar_Click);
    connect(ui->cmdAtras, &QPushButton::clicked, this, &QDialog::reject);
}

frmFiltrar::~frmFiltrar() = default;

void frmFiltrar::cmdFiltrar_Click()
{
    // The list is opened when it is not: the chosen view is what the user asked to see.
    FormRegistry &forms = FormRegistry::instance();
    if (auto *lista = forms.form<frmOrdenes>(QStringLiteral("frmOrdenes"))) {
        lista->elegirVista(ui->cboFiltrarPor->currentIndex());
        forms.show(QStringLiteral("frmOrdenes"));
    }
    accept();
}

} // namespace pexalo

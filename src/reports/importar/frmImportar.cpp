/*
 * Runs the import dialog. Its import button opens the earlier product's database on a connection
 * of its own, then copies it into the main company connection through ImportacionTramvo while a
 * wait cursor is shown.
 */
#include "frmImportar.h"

#include "ui_frmImportar.h"

#include "ImportacionTramvo.h"
#include "core/Estado.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "platform/MessageSink.h"

#include <QApplication>

namespace pexalo {

frmImportar::frmImportar(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmImportar>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->cmdImportar, &QPushButton::clicked, this, [this] { cmdImportar_Click(); });
    connect(ui->cmdCerrar, &QPushButton::clicked, this, &QDialog::close);
}

frmImportar::~frmImportar() = default;

void frmImportar::cmdImportar_Click()
{
    // A connection of its own: the translation connection stays as it is.
    DatabaseConnection origen;
    // A false return means the message has already been shown, so the click simply ends here and
    // no import is attempted.
    if (!ImportacionTramvo::abrirOrigen(origen, estado().ClaveBaseDatos))
        return;
    DatabaseConnection *destino = ConexionPrincipal();
    if (!destino)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is not read, because importar shows its own message when the import is refused or
    // fails.
    ImportacionTramvo(*destino).importar(origen);
    QApplication::restoreOverrideCursor();
    origen.close();
}

} // namespace pexalo

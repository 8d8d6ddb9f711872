/*
 * Runs the export dialog, which writes one of the fixed data sets to a tab-separated file. "..."
 * asks the file chooser in m_elegirArchivo for the destination name, and setSelectorArchivo can
 * replace that chooser. Exportar first checks that a destination is set and that it is not one of
 * the database's files. It then takes the index of the checked optExportar button, opens the data
 * set at that index on the main connection and hands the rows to writeRecordsetToFile. The wait
 * cursor is restored before the result box appears.
 */
#include "frmExportar.h"

#include "ui_frmExportar.h"

#include "ExportacionTexto.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/DatabaseFiles.h"
#include "data/Recordset.h"
#include "forms/Controles.h"
#include "platform/DialogosArchivo.h"
#include "platform/MessageSink.h"

#include <QApplication>
#include <QRadioButton>

namespace pexalo {

namespace {

// A save dialog: a new name, or an existing file once the user agrees to
// replace it.
QString elegirEnElEscritorio(QWidget *owner, const QString &title, const QString &filter)
{
    return elegirArchivoNuevo(owner, title, QString(), filter);
}

} // namespace

frmExportar::frmExportar(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmExportar>())
    , m_elegirArchivo(elegirEnElEscritorio)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog takes the size its layout asks for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->cmdExaminar, &QPushButton::clicked, this, [this] { cmdExaminar_Click(); });
    connect(ui->cmdExportar, &QPushButton::clicked, this, [this] { cmdExportar_Click(); });
    connect(ui->cmdCerrar, &QPushButton::clicked, this, &QDialog::close);
}

frmExportar::~frmExportar() = default;

void frmExportar::setSelectorArchivo(SelectorArchivo selector)
{
    m_elegirArchivo = std::move(selector);
}

void frmExportar::cmdExaminar_Click()
{
    const QString elegido
        = m_elegirArchivo(this, QStringLiteral("Seleccione el destino de los datos exportados"),
                          QStringLiteral("Archivos de texto separados por tabuladores (*.txt)"));
    // Cancelling keeps the name already there.
    if (!elegido.isEmpty())
        ui->txtDestino->setText(elegido);
}

void frmExportar::cmdExportar_Click()
{
    if (ui->txtDestino->text().isEmpty()) {
        showMessage(QStringLiteral("Debe seleccionar el archivo destino"), QStringLiteral("Atención"),
                    MessageIcon::Information);
        return;
    }
    // A non-empty refusal text means the name leads to the open database or one of its files; that
    // text is shown as the warning.
    const QString rechazo = databaseFileRefusal(ui->txtDestino->text());
    if (!rechazo.isEmpty()) {
        showMessage(rechazo, Traducir(QStringLiteral("Atención")), MessageIcon::Warning);
        return;
    }
    int elegido = -1;
    // Radio buttons are looked up as optExportar0, optExportar1, … until the checked one turns up.
    // Their order must match conjuntosExportables, because the index picks the data set. If a
    // button is missing before a checked one is found, the method returns without exporting or
    // showing a box.
    for (int i = 0; elegido < 0; ++i) {
        const auto *opcion = control<QRadioButton>(this, QStringLiteral("optExportar"), i);
        if (!opcion)
            return;
        if (opcion->isChecked())
            elegido = i;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With no main connection the chain below stops at once and the export counts as failed.
    const DatabaseConnection *conexion = ConexionPrincipal();
    Recordset rsExport;
    // A database error has shown its own box; the export then fails.
    const bool exportado = conexion
        && AbrirRecordset(conjuntosExportables(conexion->dialect()).at(elegido).sql, rsExport)
        && writeRecordsetToFile(rsExport, ui->txtDestino->text(), u'\t');
    // Runs on every path, including when the recordset never opened.
    CerrarRecordset(rsExport);
    QApplication::restoreOverrideCursor();
    // Success and failure both use the Information icon; only the text differs.
    showMessage(exportado ? QStringLiteral("Datos exportados correctamente")
                          : QStringLiteral("Los datos no puedieron exportarse.\n"
                                           "Verifique el archivo destino no este en uso."),
                QStringLiteral("Resultado"), MessageIcon::Information);
}

} // namespace pexalo

#include "frmBusquedaRanking.h"

#include "ui_frmBusquedaRanking.h"

#include "core/FuncionesComunes.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "forms/EnterAsTab.h"
#include "forms/ProgresoTrabajo.h"
#include "platform/MessageSink.h"
#include "platform/Reloj.h"
#include "platform/Shell.h"
#include "reports/layouts/RankingLayouts.h"

#include <QDir>
#include <QScreen>

#include <optional>

namespace pexalo::reports {

frmBusquedaRanking::frmBusquedaRanking(Ranking ranking, QWidget *parent)
    : QDialog(parent)
    , abrirListado(abrirRanking)
    , abrirLibro(openWithDesktop)
    , ui(std::make_unique<Ui::frmBusquedaRanking>())
    , m_ranking(ranking)
{
    ui->setupUi(this);
    const DefinicionRanking &definicion = definicionRanking(ranking);
    setObjectName(definicion.formulario);
    setWindowTitle(definicion.titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    // The last thirty days.
    const QDate hoy = Reloj::hoy();
    ui->dtpDesde->setFecha(hoy.addDays(-30));
    ui->dtpHasta->setFecha(hoy);
    // The frame and the two outputs keep their captions.
    traducirControles(this,
                      {QStringLiteral("lblLabels"), QStringLiteral("cmdAceptar"),
                       QStringLiteral("cmdCancelar")},
                      CaptionRule::WithApplicationTitle);

    connect(ui->cmdAceptar, &QPushButton::clicked, this, &frmBusquedaRanking::cmdAceptar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frmBusquedaRanking::close);
    // Enter moves on to the next control; on a button it presses that button.
    EnterAsTab::install(this);
}

frmBusquedaRanking::~frmBusquedaRanking() = default;

void frmBusquedaRanking::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_centrado && screen()) {
        m_centrado = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
}

PeriodoRanking frmBusquedaRanking::periodo() const
{
    // A cleared picker gives no date: that side of the period is open.
    PeriodoRanking elegido;
    if (const QDate desde = ui->dtpDesde->fecha(); desde.isValid())
        elegido.desde = desde;
    if (const QDate hasta = ui->dtpHasta->fecha(); hasta.isValid())
        elegido.hasta = hasta;
    return elegido;
}

void frmBusquedaRanking::cmdAceptar_Click()
{
    const PeriodoRanking elegido = periodo();
    const CommandStatement sentencia = sentenciaRanking(m_ranking, elegido);
    Recordset rs;
    // A failed statement has shown its error.
    if (!AbrirRecordset(sentencia.sql, rs, sentencia.values))
        return;
    if (ui->optTipo_0->isChecked())
        abrirListado(definicionRanking(m_ranking).reporte(), rs);
    else
        exportarExcel(rs, elegido);
    CerrarRecordset(rs);
}

void frmBusquedaRanking::exportarExcel(Recordset &rs, const PeriodoRanking &elegido)
{
    // Shown once writing takes a while: a ranking of many thousand rows.
    const QString texto = Traducir(QStringLiteral("Escribiendo la planilla..."));
    std::optional<ProgresoTrabajo> progreso(std::in_place,
                                            ProgresoTrabajo::Opciones{applicationTitle(), texto});
    try {
        ExcelVbAvanzado excel;
        excel.abrirLibro = abrirLibro;
        escribirRanking(excel, m_ranking, rs, elegido, [&](int escritas, int total) {
            progreso->avanzar(texto, escritas, total);
        });
        progreso.reset();
        // The workbook opens in another program: where it lies is said here.
        showMessage(Traducir(QStringLiteral("La planilla se guardó en \"%1\"."))
                        .arg(QDir::toNativeSeparators(excel.archivo())),
                    applicationTitle(), MessageIcon::Information);
    } catch (const std::exception &error) {
        progreso.reset();
        MostrarError(error);
    }
}

} // namespace pexalo::reports

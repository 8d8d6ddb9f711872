// The ranking forms: a period between two checkable dates, and the output,
// either the ranking's report layout (a preview that waits until it is
// closed) or a spreadsheet with a pie chart. One form serves the four
// rankings; each is registered under its own name and stays open between runs.
#pragma once

#include "Ranking.h"
#include "office/ExcelVbAvanzado.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class frmBusquedaRanking;
}

namespace pexalo::reports {

class frmBusquedaRanking : public QDialog {
    Q_OBJECT

public:
    explicit frmBusquedaRanking(Ranking ranking, QWidget *parent = nullptr);
    ~frmBusquedaRanking() override;

    // Where the two outputs go: the layout's preview and the desktop's
    // spreadsheet program, unless a test replaces them.
    std::function<bool(const ReportDefinition &layout, const Recordset &rows)> abrirListado;
    ExcelVbAvanzado::AbrirLibro abrirLibro;

protected:
    void showEvent(QShowEvent *event) override;

private:
    PeriodoRanking periodo() const;
    void cmdAceptar_Click();
    void exportarExcel(Recordset &rs, const PeriodoRanking &elegido);

    std::unique_ptr<Ui::frmBusquedaRanking> ui;
    Ranking m_ranking;
    bool m_centrado = false;
};

} // namespace pexalo::reports

// The preview window of a report: pages, zoom, print and save as PDF. One
// window per layout: opening a layout whose window is open brings that window
// forward as it is, without reading the rows again.
#pragma once

#include "PageModel.h"
#include "ReportContext.h"
#include "ReportData.h"
#include "ReportLayout.h"

#include "core/RecordTree.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace pexalo::reports {

struct ReportOptions {
    // Modal: open() returns when the window has closed.
    bool modal = false;
    QWidget *parent = nullptr;
    // The layout's release (closing its command's recordset), run once the
    // window has closed.
    std::function<void()> onClosed;
};

class ReportViewer : public QDialog {
    Q_OBJECT

public:
    // Prepares the layout, reads its rows and shows the preview; or brings the
    // layout's open window forward. False when the report could not be
    // prepared: the reason has been shown and no window opened.
    static bool open(const ReportLayout &layout, const ReportData &data,
                     const ReportOptions &options = {});
    // The open window of a layout; nullptr when none.
    static ReportViewer *find(const QString &layoutName);

    ~ReportViewer() override;

    const ReportLayout &layout() const { return m_layout; }
    // The pages as laid out for the preview's printer.
    const PageModel &pageModel() const { return m_model; }

public slots:
    // Asks for a printer and prints; says so when no printer is installed.
    void print();
    // Asks for a file name and saves the report there as PDF.
    void saveAsPdf();
    bool saveAsPdf(const QString &path);

private:
    ReportViewer(ReportLayout layout, RecordTree rows, ReportContext context,
                 ReportOptions options);
    void paintPreview(QPrinter *printer);
    void updatePageLabel();

    ReportLayout m_layout;
    RecordTree m_rows;
    ReportContext m_context;
    ReportOptions m_options;
    PageModel m_model;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
};

} // namespace pexalo::reports

// The preview window of a report: pages, zoom, print and save as PDF. One
// window per layout: opening a layout whose window is open brings that window
// forward as it is, without reading the rows again. The window of a layout is
// the one instance whether it is opened here or through the form registry,
// whose factories hand out instance(). A long reading, preview, print or PDF
// shows its progress (ProgresoTrabajo) and may be stopped there: a stopped
// opening shows no window, a stopped PDF leaves no file.
#pragma once

#include "PageModel.h"
#include "ReportContext.h"
#include "ReportEngine.h"
#include "ReportData.h"
#include "ReportLayout.h"

#include "data/RecordTree.h"
#include "data/Recordset.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;

namespace pexalo {
class ProgresoTrabajo;
}

namespace pexalo::reports {

class PagePreview;

struct ReportOptions {
    // Modal: open() and exec() return when the window has closed; shown with
    // show() (a form registry's show) it still blocks the other windows.
    bool modal = false;
    QWidget *parent = nullptr;
    // The layout's release (closing its command's recordset), run once the
    // window has closed.
    std::function<void()> onClosed;
    // What an opening that ends without its window (stopped by the user, or
    // failed as it prepared) gives back: the statement the layout set for
    // itself, which would otherwise stay for the command's other readers.
    // Rows its opener set are left as they are: the opener still shows them.
    std::function<void()> onNotShown{};
};

class ReportViewer : public QDialog {
    Q_OBJECT

public:
    // Prepares the layout, reads its rows and shows the preview; or brings the
    // layout's open window forward. False when the report could not be
    // prepared (the reason has been shown) or the user stopped it: no window
    // opened.
    static bool open(const ReportLayout &layout, const ReportData &data,
                     const ReportOptions &options = {});
    // The layout's window: the open one, or a new one that prepares the layout
    // and reads its rows when it is first shown (show() or exec()), so that an
    // opener can hand it rows in between. A preparation that fails shows why,
    // shows no window and deletes it later.
    static ReportViewer *instance(const ReportLayout &layout, const ReportData &data,
                                  const ReportOptions &options = {});
    // The window of a layout, shown or about to be; nullptr when none.
    static ReportViewer *find(const QString &layoutName);

    ~ReportViewer() override;

    const ReportLayout &layout() const { return m_layout; }
    bool isPrepared() const { return m_prepared; }
    // Every page as laid out for the preview's printer, made now: for reading
    // what the report shows. The window itself holds only their plan.
    PageModel pageModel() const;
    // The report's title as the user reads it (its layout's name when it
    // has none): the name of its print jobs.
    QString reportTitle() const;
    // The file name the save as PDF proposes: the report's title.
    QString proposedPdfName() const;

    void setVisible(bool visible) override;
    int exec() override;

public slots:
    // Rows handed over by the opener, read instead of the layout's own data
    // when the window is first shown; a window already shown keeps its rows.
    void setRecordset(const pexalo::Recordset &rows);
    // Asks for a printer and prints; says so when no printer is installed.
    void print();
    // Prints on a printer set up (by the print dialog): false when it failed
    // (said) or was stopped. Pages already handed to a printer cannot be
    // taken back, so the stop is offered only until then; a printer that
    // writes a file writes it whole or not at all, and may be stopped all along.
    bool print(QPrinter &printer);
    // Asks for a file name, the report's title proposed, and saves the
    // report there as PDF.
    void saveAsPdf();
    bool saveAsPdf(const QString &path);

private:
    ReportViewer(const ReportLayout &layout, const ReportData &data, const ReportOptions &options);
    // Once: prepares the layout, reads the rows and lays them out. On failure
    // the reason has been shown and the window leaves the table of open ones.
    bool prepare();
    // Its size cut to the screen it opens on, and placed wholly on it, so
    // that the title bar can always be reached.
    void fitToScreen();
    void bringForward();
    // Paints a page of the preview; a page that cannot be made is told once,
    // after the painting.
    void paintPreviewPage(QPainter &painter, int page);
    void updatePageLabel();
    // Forgets a window that will not show, once what its opening set for
    // itself is given back.
    void abandon();

    ReportLayout m_layout;
    ReportData m_data;
    bool m_prepared = false;
    bool m_failed = false;
    RecordTree m_rows;
    ReportContext m_context;
    ReportOptions m_options;
    std::unique_ptr<QPrinter> m_printer;
    // The pages planned for m_printer over m_layout and m_rows.
    std::unique_ptr<PagePlan> m_plan;
    PagePreview *m_preview = nullptr;
    bool m_pageFailureTold = false;
    QLabel *m_pageLabel = nullptr;
    // The progress of the opening under way; the preview paints under it.
    ProgresoTrabajo *m_progreso = nullptr;
};

} // namespace pexalo::reports

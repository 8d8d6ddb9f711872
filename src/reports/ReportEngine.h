// The report engine: prepares a layout (label translation, company header),
// plans its pages over its rows for one paint device, and makes and paints
// each page with QPainter on a printer, a PDF writer or the screen.
#pragma once

#include "PageModel.h"
#include "ReportContext.h"
#include "ReportData.h"
#include "ReportLayout.h"

#include "data/RecordTree.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace pexalo::reports {

// A layout that does not fit its rows: a field naming a column its level lacks,
// a band naming an unknown level. The text is shown to the user as it is.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a long report is, told as it works: planning its pages (`at` places
// of the body placed, of `total`), then laying out or painting page `at`
// (from 1) of `total`. An answer of false stops the work: the call under way
// throws ReportStopped.
enum class ReportStep { Planning, LayingOut, Painting };
using ReportProgress = std::function<bool(ReportStep step, int at, int total)>;

// A report the user stopped: nothing went wrong, so nothing is said.
class ReportStopped {};

// How many controls of the layout have a name containing "Etiqueta" (letter
// case counts), over all its bands.
int ContarEtiquetas(const ReportLayout &layout);

// The labels named "Etiqueta" followed by 1 to ContarEtiquetas pass their
// caption through Traducir; a label numbered beyond that count keeps its text.
void TraducirReporte(ReportLayout &layout);

// The report header's lblEmpresa gets NombreEmpresa and imgLogo the picture
// at RutaLogo (none when the file is missing or not a picture, and, unread,
// when it is the open database); with both settings empty the report header
// collapses.
void CargarEncabezadoReporte(ReportLayout &layout);

// What a report does once when it is opened: TraducirReporte for the layouts
// that translate, then CargarEncabezadoReporte.
ReportLayout prepareLayout(const ReportLayout &layout);

// Page size, margins and, unless the layout leaves it to the printer, orientation.
void applyPageSetup(const ReportLayout &layout, QPagedPaintDevice &device);

// A prepared layout's pages planned over its rows for one device (whose page
// setup is already applied): their count, and where each page starts among
// the rows. A page's items are made when it is asked for, so that a long
// report holds its rows and this plan, never all its pages at once. The
// layout, rows, device and context must outlive the plan.
class PagePlan {
public:
    // Throws ReportError, RecordsetError or ReportStopped.
    PagePlan(const ReportLayout &preparedLayout, const RecordTree &rows, const QPaintDevice &device,
             const ReportContext &context, const ReportProgress &progress = {});
    ~PagePlan();
    PagePlan(const PagePlan &) = delete;
    PagePlan &operator=(const PagePlan &) = delete;

    int pageCount() const;
    // One page's items (from 0), made now.
    ReportPage page(int index) const;
    // The fonts and page of the device, without pages.
    const PageModel &shell() const;

private:
    struct Planned;
    std::unique_ptr<Planned> m_planned;
};

// Every page laid out at once, for reading what a report shows. Throws as
// PagePlan does.
PageModel layOut(const ReportLayout &layout, const RecordTree &rows, const QPaintDevice &device,
                 const ReportContext &context, const ReportProgress &progress = {});

// Whether pages laid out for one device paint as laid out on this one: the
// same page, printable area and resolution.
bool laidOutFor(const PageModel &model, const QPaintDevice &device);

// Paints one page with the painter as it stands, in the pixels of the device
// the page was laid out for: a painter on another device (a screen) is scaled
// by its caller, and the fonts follow its resolution.
void paintPage(QPainter &painter, const PageModel &shell, const ReportPage &page);

// Paints every page, starting a new device page for each after the first,
// each made as it is painted. False when the device cannot be painted on.
// Throws ReportStopped, or as PagePlan does for a page that cannot be made.
bool paintPages(const PagePlan &plan, QPagedPaintDevice &device,
                const ReportProgress &progress = {});

// Writes a prepared layout over loaded rows as a PDF file, whole or not at
// all. A failure is shown in a message box; false then (the open database is
// refused so, untouched). Stopped, it leaves
// no file (an earlier one at the path stays as it was), shows nothing and
// gives false. Pages already planned (a preview's) are painted as planned
// when they were planned for the same page and resolution.
bool writePdf(const ReportLayout &preparedLayout, const RecordTree &rows, const QString &path,
              const ReportContext &context, const ReportProgress &progress = {},
              const PagePlan *planned = nullptr);

// Prepares the layout, reads its rows and writes the PDF: the one call for
// output without a preview.
bool renderToPdf(const ReportLayout &layout, const ReportData &data, const QString &path,
                 const ReportContext &context = ReportContext::current());

} // namespace pexalo::reports

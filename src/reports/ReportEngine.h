// The report engine: prepares a layout (label translation, company header),
// lays it out over its rows into a page model for one paint device, and
// paints the model with QPainter on a printer or a PDF writer.
#pragma once

#include "PageModel.h"
#include "ReportContext.h"
#include "ReportData.h"
#include "ReportLayout.h"

#include "data/RecordTree.h"

#include <QString>

#include <functional>
#include <stdexcept>

class QPagedPaintDevice;
class QPaintDevice;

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
// at RutaLogo (none when the file is missing or not a picture); with both
// settings empty the report header collapses.
void CargarEncabezadoReporte(ReportLayout &layout);

// What a report does once when it is opened: TraducirReporte for the layouts
// that translate, then CargarEncabezadoReporte.
ReportLayout prepareLayout(const ReportLayout &layout);

// Page size, margins and, unless the layout leaves it to the printer, orientation.
void applyPageSetup(const ReportLayout &layout, QPagedPaintDevice &device);

// Lays a prepared layout out over its rows for the device (whose page setup
// is already applied). Throws ReportError, RecordsetError or ReportStopped.
PageModel layOut(const ReportLayout &layout, const RecordTree &rows, const QPaintDevice &device,
                 const ReportContext &context, const ReportProgress &progress = {});

// Whether pages laid out for one device paint as laid out on this one: the
// same page, printable area and resolution.
bool laidOutFor(const PageModel &model, const QPaintDevice &device);

// Paints every page, starting a new device page for each after the first.
// False when the device cannot be painted on. Throws ReportStopped.
bool paintPages(const PageModel &model, QPagedPaintDevice &device,
                const ReportProgress &progress = {});

// Writes a prepared layout over loaded rows as a PDF file, whole or not at
// all. A failure is shown in a message box; false then. Stopped, it leaves
// no file (an earlier one at the path stays as it was), shows nothing and
// gives false.
bool writePdf(const ReportLayout &preparedLayout, const RecordTree &rows, const QString &path,
              const ReportContext &context, const ReportProgress &progress = {});

// Prepares the layout, reads its rows and writes the PDF: the one call for
// output without a preview.
bool renderToPdf(const ReportLayout &layout, const ReportData &data, const QString &path,
                 const ReportContext &context = ReportContext::current());

} // namespace pexalo::reports

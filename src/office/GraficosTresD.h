// The pie and bar charts of a written workbook drawn in three dimensions. The
// workbook writer knows only flat charts, so each chart part it wrote is
// rewritten in place: the pie as a 3-D pie, the bars as 3-D bars, each with
// the view it is seen from; titles, labels, series and axes stay as written.
#pragma once

#include <QString>

namespace pexalo {

// Rewrites every chart part of the .xlsx file at `path`. False, with what
// failed in `error`, when the file could not be read or written again; the
// file is then left as it was.
bool graficosEnTresDimensiones(const QString &path, QString *error);

} // namespace pexalo

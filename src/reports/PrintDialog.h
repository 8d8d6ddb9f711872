// Qt's print dialog as the reports show it: its file lists and its "..."
// tell file types by name (DialogosArchivo.h), and a file to print to that is
// the program's open database is refused at "Print", before Qt itself opens
// that file to see whether it may write there.
#pragma once

class QPrintDialog;

namespace pexalo::reports {

// Called as soon as the dialog is built, before it is shown.
void preparePrintDialog(QPrintDialog &dialog);

} // namespace pexalo::reports

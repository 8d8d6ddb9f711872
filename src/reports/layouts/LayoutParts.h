// What the program's layouts share: a layout together with where its rows come
// from and how it is shown, the one-level list (title, column headings and one
// row per record), and the release of a command whose statement was set for a
// print.
#pragma once

#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/ReportViewer.h"
#include "reports/StandardBands.h"

#include <QList>
#include <QString>

#include <functional>

namespace pexalo::reports {

// A layout as the program opens it: the description, its rows (read when it is
// prepared), and whether it is modal and what it releases when it ends.
struct ReportDefinition {
    ReportLayout layout;
    ReportData data;
    ReportOptions options;
};

// The layout's one window, prepared when it is first shown: what the form
// registry's factories return, so that opening a layout by name and opening it
// here reach the same window.
ReportViewer *viewerOf(const ReportDefinition &definition);
// Shows the layout (modal ones wait until the window closes), or brings its
// open window forward. False when it could not be prepared (already said).
bool openReport(const ReportDefinition &definition);
// The same with rows handed over by the opener instead of the layout's own.
bool openReport(ReportDefinition definition, const Recordset &rows);

ReportBand band(BandKind kind, const QString &name, double height,
                const QList<ReportControl> &controls, const QString &level = {});

// A label or heading that prints its caption in bold.
ReportControl heading(const QString &name, const QString &caption, const QRectF &geometry);

// A column's field, named "txt" + the column; the second one line of text
// high at (left, top).
ReportControl columnField(const QString &column, const QRectF &geometry,
                          const DisplayFormat &format = {});
ReportControl columnField(const QString &column, double left, double top, double width,
                          const DisplayFormat &format = {});
// The grand total over every line of a report's kind, which no filter
// narrows (every document line, every lot): a Sum named `name` of the amounts
// of the lines under the total row (level "Importes", each its Cantidad and
// Precio), each line's amount as the printed documents state it; the layout
// lists everyLineAmount() among its amounts.
ReportControl totalOfEveryLine(const QString &name, const DisplayFormat &format);
ComputedAmount everyLineAmount();
// A label one line of text high at (left, top).
ReportControl lineLabel(const QString &name, const QString &caption, double left, double top,
                        double width);
// The control with its text at the right of its place.
ReportControl rightAligned(ReportControl control);

// One column of a one-level list: its heading and the field under it.
struct ListColumn {
    QString heading;
    QString field;
    double left = 0.0;
    double width = 0.0;
    Qt::Alignment alignment = Qt::AlignLeft;
    DisplayFormat format = {};
    bool grows = false;
};

// The company header, a page header with the title and the headings, one
// detail row per record and the page footer. With numbered labels the title,
// the headings and the footer's "de" are named Etiqueta1, Etiqueta2 ... in
// that order and the layout translates them.
ReportLayout listLayout(const QString &name, const QString &caption, const QString &title,
                        const QString &detailName, const QList<ListColumn> &columns,
                        bool numberedLabels = false);

// What an opener does before showing a layout over a command: closes the
// command and gives it the statement. The layout opens it as it prepares, so
// that a long reading shows its progress and may be stopped.
bool reopenCommand(const QString &commandName, const CommandStatement &statement);

// A release that closes the command and gives it back the statement the data
// environment defines, so that what one print set does not stay for the next.
std::function<void()> restoreCommand(const QString &commandName);

// How a modeless layout that sets its command's statement for itself is
// shown: the command gets its own statement back when the window closes, or
// at once when the opening ends without a window (stopped, or failed).
ReportOptions settingItsStatement(const QString &commandName);

} // namespace pexalo::reports

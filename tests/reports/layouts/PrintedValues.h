// What a report prints, read back from its PDF, over values as large as the
// program stores: every figure of a page (a text of digits with signs,
// currency symbols and separators) whole in the text of that page, none cut
// short with "…"; every line of text as it was laid out, whole or ended by
// "…", never cut at its field's edge.
#pragma once

#include "reports/PageModel.h"
#include "reports/ReportContext.h"
#include "reports/layouts/LayoutParts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace pexalo::test {

// The figures of the pages laid out that the PDF's text of their page does
// not hold whole, and the figures cut short, each as "control: text"; empty
// when every figure reads whole.
QStringList figuresNotWhole(const reports::PageModel &model, const QString &pdfText);

// The single lines of text laid out that the PDF's text of their page does
// not hold as they were laid out, each as "control: text".
QStringList linesNotPrinted(const reports::PageModel &model, const QString &pdfText);

// The digits of the longest figure laid out: whether the large values
// reached the report.
int mostDigits(const reports::PageModel &model);

// The largest amounts and quantities the program stores, a cent below them,
// and the same below zero, as SQL writes them, each with its name.
QList<std::pair<QString, QString>> largestAmounts();

// A description `length` characters long, starting with its number so that
// each is unique.
QString longDescription(int number, int length);

// A text column and how many of its table's rows, by key from 1, get a
// description as long as the column holds.
struct LongDescriptions {
    const char *table;
    const char *key;
    const char *column;
    int length;
    int rows;
};
// The statements that write those descriptions.
QStringList longDescriptionStatements(std::initializer_list<LongDescriptions> columns);

// The report's rows read and its pages laid out for an A4 PDF, as renderToPdf
// lays them out; no pages when its rows could not be read. The release of the
// rows is left to the caller.
reports::PageModel layOutForPdf(const reports::ReportDefinition &definition,
                                const reports::ReportContext &context);

} // namespace pexalo::test

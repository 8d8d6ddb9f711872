/*
 * Checks laid-out report pages against the text extracted from their PDF, and builds the widest
 * values for those checks. figuresNotWhole and linesNotPrinted split the PDF text into pages on
 * form feeds, pair each with the model's page of the same index, and return "name: text" for each
 * item that fails. mostDigits, largestAmounts and the long-description helpers supply values to
 * print. layOutForPdf lays out a definition for a PDF writer, so the model is the one a PDF would
 * be made from.
 */
#include "PrintedValues.h"

#include "reports/ReportEngine.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>

namespace pexalo::test {
namespace {

using namespace Qt::StringLiterals;

// What a reader takes for a number, an amount or a date in digits: decided
// here and not by the engine, so that a figure it took for words is checked.
const QString figureCharacters = u"[-+$€()%/:.,' \\d]"_s;

// True when the text has at least one digit and only figure characters: "$ 1.234,50" matches, but
// "12 u" does not, because 'u' is not in the class.
bool isFigure(const QString &text)
{
    static const QRegularExpression figure(u"^%1*\\d%1*$"_s.arg(figureCharacters));
    return figure.match(text).hasMatch();
}

// A figure shortened with a trailing ellipsis. isFigure rejects it, because the ellipsis is not a
// figure character.
bool isCutFigure(const QString &text)
{
    static const QRegularExpression cut(u"^%1*\\d%1*…$"_s.arg(figureCharacters));
    return cut.match(text).hasMatch();
}

} // namespace

QStringList figuresNotWhole(const reports::PageModel &model, const QString &pdfText)
{
    const QStringList pages = pdfText.split(u'\f');
    QStringList wrong;
    for (qsizetype page = 0; page < model.pages.size(); ++page) {
        for (const reports::PageItem &item : model.pages.at(page).items) {
            // A shortened figure is reported without searching the page, since its digits were
            // lost in the layout.
            if (isCutFigure(item.text)) {
                wrong.append(item.name + u": "_s + item.text);
                continue;
            }
            if (!isFigure(item.text))
                continue;
            // Whole: no digit or separator of it missing on either side.
            const QRegularExpression whole(u"(?<![\\d.,])"_s
                                           + QRegularExpression::escape(item.text.trimmed())
                                           + u"(?![\\d.,])"_s);
            // pages.value gives an empty string when the PDF has fewer pages than the model, so
            // every figure on a missing page is reported. The lookarounds reject partial matches:
            // "234,50" inside "1.234,50" fails, because a '.' precedes it.
            if (!whole.match(pages.value(page)).hasMatch())
                wrong.append(item.name + u": "_s + item.text);
        }
    }
    return wrong;
}

QStringList linesNotPrinted(const reports::PageModel &model, const QString &pdfText)
{
    // With -layout, pdftotext sets as many spaces between words as the page
    // leaves room for.
    static const QRegularExpression spaces(u"\\s+"_s);
    const QStringList pages = pdfText.split(u'\f');
    QStringList wrong;
    for (qsizetype page = 0; page < model.pages.size(); ++page) {
        // Runs of spaces are collapsed on both sides, so "Total   a pagar" in the PDF matches the
        // item "Total a pagar".
        const QString text = QString(pages.value(page)).replace(spaces, u" "_s);
        for (const reports::PageItem &item : model.pages.at(page).items) {
            // Only non-blank, single-line items that are not pictures are expected to appear
            // verbatim.
            const bool line = item.kind != reports::ControlKind::Picture
                && (item.flags & Qt::TextSingleLine) && !item.text.trimmed().isEmpty();
            if (line && !text.contains(item.text.simplified()))
                wrong.append(item.name + u": "_s + item.text);
        }
    }
    return wrong;
}

int mostDigits(const reports::PageModel &model)
{
    int most = 0;
    for (const reports::ReportPage &page : model.pages) {
        for (const reports::PageItem &item : page.items) {
            if (isFigure(item.text))
                most = std::max(most, int(item.text.count(QRegularExpression(u"\\d"_s))));
        }
    }
    return most;
}

QList<std::pair<QString, QString>> largestAmounts()
{
    // With decimals, as the stored amounts are: written whole among a
    // statement's columns, SQLite's ODBC driver reads them as 32-bit integers.
    return {{u"the limit"_s, u"999999999999.00"_s},
            {u"a cent below the limit"_s, u"999999999998.99"_s},
            {u"the negative limit"_s, u"-999999999999.00"_s},
            {u"a cent above the negative limit"_s, u"-999999999998.99"_s}};
}

QString longDescription(int number, int length)
{
    const QString words = u"descripción larguísima de un artículo que no cabe en su campo, "_s;
    QString text = QString::number(number) + u' ';
    while (text.size() < length)
        text += words;
    // Trimming can leave the text shorter than length when the cut falls just after a space. The
    // leading number keeps each row's text distinct.
    return text.left(length).trimmed();
}

QStringList longDescriptionStatements(std::initializer_list<LongDescriptions> columns)
{
    QStringList statements;
    for (const LongDescriptions &described : columns) {
        // Updates only rows whose key runs from 1 to rows.
        for (int id = 1; id <= described.rows; ++id)
            statements.append(u"UPDATE %1 SET %2 = '%3' WHERE %4 = %5"_s.arg(
                QLatin1StringView(described.table), QLatin1StringView(described.column),
                longDescription(id, described.length), QLatin1StringView(described.key),
                QString::number(id)));
    }
    return statements;
}

reports::PageModel layOutForPdf(const reports::ReportDefinition &definition,
                                const reports::ReportContext &context)
{
    RecordTree rows;
    // An empty model when the rows cannot be loaded.
    if (!definition.data.load(rows))
        return {};
    const reports::ReportLayout layout = reports::prepareLayout(definition.layout);
    // The PDF bytes are discarded; the writer only supplies the page setup and device for layOut.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    reports::applyPageSetup(layout, writer);
    return reports::layOut(layout, rows, writer, context);
}

} // namespace pexalo::test

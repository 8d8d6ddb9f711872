// What a ranking written as a spreadsheet costs over the bare work: the
// profit by product of a company database whose sales name 10,000 products,
// read through our data layer (AbrirRecordset over an ODBC data source of the
// benchmark's own), then written as an .xlsx workbook with its pie chart.
//   - RankingToXlsx: the read followed by the workbook written whole, what a
//     user waits for before the spreadsheet program opens it;
//   - QueryOnly: the floor of its reading, the ranking's statement with every
//     row read through SQLite's C interface;
//   - BareWorkbook: the floor of its writing, the same cells, formats, column
//     widths and pie chart written by a bare libxlsxwriter loop from rows
//     held as SQLite gave them, in the same folder;
//   - WorkbookOnly: the program's workbook over rows already read.
// The ranking is set against the sum of the two floors after the run.
// "--rows=N" sets the number of products ranked; the smoke test uses a small
// one.
#include "BenchEnvironment.h"
#include "GoalReporter.h"

#include "data/Conexiones.h"
#include "data/Recordset.h"
#include "office/ExcelVbAvanzado.h"
#include "platform/MessageSink.h"
#include "platform/ProcessLocale.h"
#include "reports/rankings/Ranking.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace pexalo;
using namespace pexalo::reports;

// Writing a file through a library: the program's share above the bare
// loop's, as for the reports' PDF.
constexpr double ratioGoal = 1.5;
const QString dataSourceName = QStringLiteral("PEXALO_BENCH_RANKINGS");

int rankedRows = 10000;
QString workbookPath;
QString bareWorkbookPath;
QString databaseFile;

pexalo::bench::FailingMessageSink failingSink;

Recordset readRanking()
{
    const CommandStatement statement = sentenciaRanking(Ranking::Productos, {});
    Recordset rs;
    if (!AbrirRecordset(statement.sql, rs, statement.values) || rs.recordCount() != rankedRows)
        return Recordset();
    return rs;
}

// The floor: the ranking's statement read whole through SQLite's C interface.
void QueryOnly(benchmark::State &state)
{
    const CommandStatement ranking = sentenciaRanking(Ranking::Productos, {});
    pexalo::bench::SqliteFloorStatement statement(databaseFile, ranking.sql, ranking.values);
    for (auto _ : state) {
        if (statement.read() != rankedRows) {
            state.SkipWithError("the ranking did not return every product");
            break;
        }
    }
}

// The floor of writing the workbook. A value as SQLite gave it.
struct BareValue {
    int type = SQLITE_NULL;
    double number = 0;
    std::string text;
};
using BareRow = std::array<BareValue, 3>;

// What the ranking's workbook holds besides its rows, and the rows.
struct BareBook {
    std::string sheet;
    std::string chartTitle;
    std::vector<BareRow> rows;
    std::vector<double> widths; // columns A to D
};

// The characters of a UTF-8 text: its bytes that begin one.
std::size_t characters(const std::string &text)
{
    return std::size_t(std::count_if(text.begin(), text.end(),
                                     [](char byte) { return (byte & 0xC0) != 0x80; }));
}

// The width the workbook gives a column whose widest cell has that many
// characters: 1.15 each (1.25 in bold) and two for the margins, no narrower
// than a sheet's default nor wider than a screen.
double columnWidth(std::size_t count, bool bold)
{
    return std::clamp(double(count) * (bold ? 1.25 : 1.15) + 2.0, 8.43, 100.0);
}

std::size_t shownCharacters(const BareValue &value)
{
    if (value.type == SQLITE_NULL)
        return 0;
    if (value.type != SQLITE_TEXT) {
        char text[32];
        return std::min(std::size_t(std::snprintf(text, sizeof text, "%.10g", value.number)),
                        std::size_t(11));
    }
    return characters(value.text);
}

// The rows read once through SQLite's C interface, and the widths they give
// their columns beside the headings ("PERIODO: " in A, "CÓDIGO", "NOMBRE"
// and "GANANCIAS" in bold).
BareBook bareBook()
{
    const CommandStatement ranking = sentenciaRanking(Ranking::Productos, {});
    pexalo::bench::SqliteFloorStatement statement(databaseFile, ranking.sql, ranking.values);
    BareBook book;
    const DefinicionRanking &definition = definicionRanking(Ranking::Productos);
    book.sheet = definition.tituloHoja.toStdString();
    book.chartTitle = definition.tituloGrafico.toStdString();
    book.widths = {columnWidth(9, false), columnWidth(6, true), columnWidth(6, true),
                   columnWidth(9, true)};
    statement.read([&book](sqlite3_stmt *row) {
        BareRow kept;
        for (int column = 0; column < 3; ++column) {
            BareValue &value = kept[column];
            value.type = sqlite3_column_type(row, column);
            if (value.type == SQLITE_TEXT)
                value.text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
            else if (value.type != SQLITE_NULL)
                value.number = sqlite3_column_double(row, column);
            book.widths[column + 1] = std::max(book.widths[column + 1],
                                               columnWidth(shownCharacters(value), false));
        }
        book.rows.push_back(std::move(kept));
    });
    return book;
}

lxw_format *framed(lxw_workbook *workbook, uint8_t left, uint8_t top, uint8_t right,
                   uint8_t bottom)
{
    lxw_format *format = workbook_add_format(workbook);
    format_set_left(format, left);
    format_set_top(format, top);
    format_set_right(format, right);
    format_set_bottom(format, bottom);
    return format;
}

lxw_error writeValue(lxw_worksheet *sheet, int row, int column, const BareValue &value,
                     lxw_format *format)
{
    switch (value.type) {
    case SQLITE_NULL: return worksheet_write_blank(sheet, row, column, format);
    case SQLITE_TEXT: return worksheet_write_string(sheet, row, column, value.text.c_str(), format);
    default: return worksheet_write_number(sheet, row, column, value.number, format);
    }
}

// The ranking's workbook as libxlsxwriter writes it without a program around
// it: streamed row by row as the program has it write, the title, the period,
// the framed headings, the rows framed with thick lines, the columns' widths
// and the pie of the amounts by name on a chart sheet.
bool writeBareWorkbook(const BareBook &book, const QByteArray &path)
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, book.sheet.c_str());
    lxw_format *title = workbook_add_format(workbook);
    format_set_font_name(title, "Arial Black");
    format_set_font_size(title, 12);
    format_set_font_color(title, LXW_COLOR_RED);
    format_set_bold(title);
    lxw_format *heading = framed(workbook, LXW_BORDER_MEDIUM, LXW_BORDER_MEDIUM,
                                 LXW_BORDER_MEDIUM, LXW_BORDER_MEDIUM);
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    const std::size_t last = book.rows.size() - 1;
    // The frame's top on the first row, its bottom on the last.
    auto rowFormat = [&, formats = std::array<lxw_format *, 4>{}](std::size_t row) mutable {
        const int edges = (row == 0 ? 1 : 0) | (row == last ? 2 : 0);
        lxw_format *&format = formats[edges];
        if (!format)
            format = framed(workbook, LXW_BORDER_THICK, edges & 1 ? LXW_BORDER_THICK : 0,
                            LXW_BORDER_THICK, edges & 2 ? LXW_BORDER_THICK : 0);
        return format;
    };

    for (int column = 0; column < int(book.widths.size()); ++column)
        worksheet_set_column(sheet, column, column, book.widths[column], nullptr);
    worksheet_write_string(sheet, 0, 0, book.sheet.c_str(), title);
    worksheet_write_string(sheet, 2, 0, "PERIODO: ", nullptr);
    worksheet_write_string(sheet, 2, 1, "", nullptr);
    worksheet_write_string(sheet, 4, 1, "CÓDIGO", heading);
    worksheet_write_string(sheet, 4, 2, "NOMBRE", heading);
    worksheet_write_string(sheet, 4, 3, "GANANCIAS", heading);
    constexpr int first = 5;
    for (std::size_t i = 0; i < book.rows.size(); ++i) {
        lxw_format *format = rowFormat(i);
        for (int column = 0; column < 3; ++column) {
            if (writeValue(sheet, first + int(i), column + 1, book.rows[i][column], format)
                != LXW_NO_ERROR) {
                workbook_close(workbook);
                return false;
            }
        }
    }

    lxw_chartsheet *chartsheet = workbook_add_chartsheet(workbook, "Gráfico1");
    lxw_chart *chart = workbook_add_chart(workbook, LXW_CHART_PIE);
    lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
    const int lastRow = first + int(last);
    chart_series_set_categories(series, book.sheet.c_str(), first, 2, lastRow, 2);
    chart_series_set_values(series, book.sheet.c_str(), first, 3, lastRow, 3);
    chart_title_set_name(chart, book.chartTitle.c_str());
    chart_series_set_labels_options(series, LXW_FALSE, LXW_FALSE, LXW_FALSE);
    chart_series_set_labels_percentage(series);
    chart_series_set_labels_legend(series);
    chart_series_set_labels_leader_line(series);
    chartsheet_set_chart(chartsheet, chart);
    chartsheet_activate(chartsheet);
    return workbook_close(workbook) == LXW_NO_ERROR;
}

void BareWorkbook(benchmark::State &state)
{
    const BareBook book = bareBook();
    if (int(book.rows.size()) != rankedRows) {
        state.SkipWithError("the ranking did not return every product");
        return;
    }
    const QByteArray path = QFile::encodeName(bareWorkbookPath);
    for (auto _ : state) {
        if (!writeBareWorkbook(book, path)) {
            state.SkipWithError("the bare workbook could not be written");
            break;
        }
    }
}

bool writeWorkbook(benchmark::State &state, Recordset &rs)
{
    ExcelVbAvanzado excel;
    excel.abrirLibro = [](const QString &) { return true; };
    excel.setArchivo(workbookPath);
    try {
        escribirRanking(excel, Ranking::Productos, rs, {});
    } catch (const ErrorHojaCalculo &error) {
        state.SkipWithError(error.what());
        return false;
    }
    return true;
}

void RankingToXlsx(benchmark::State &state)
{
    for (auto _ : state) {
        Recordset rs = readRanking();
        if (!rs.isOpen()) {
            state.SkipWithError("the ranking did not return every product");
            break;
        }
        if (!writeWorkbook(state, rs))
            break;
    }
}

void WorkbookOnly(benchmark::State &state)
{
    Recordset rs = readRanking();
    for (auto _ : state) {
        if (!writeWorkbook(state, rs))
            break;
    }
}

void printSummary(const pexalo::bench::GoalReporter &reporter)
{
    using pexalo::bench::Figure;
    const Figure query = reporter.figure("QueryOnly");
    const Figure bare = reporter.figure("BareWorkbook");
    const Figure ranking = reporter.figure("RankingToXlsx");
    const Figure workbook = reporter.figure("WorkbookOnly");
    if (!query.valid() || !ranking.valid())
        return;
    std::printf("\nGoal (%d products ranked, workbook of %lld bytes, the bare loop's %lld):\n",
                rankedRows, static_cast<long long>(QFileInfo(workbookPath).size()),
                static_cast<long long>(QFileInfo(bareWorkbookPath).size()));
    // A ranking is its rows read and its workbook written: its floor is its
    // query in SQLite's C interface plus the same workbook written by the
    // bare loop, most of it libxlsxwriter's own writing and compression.
    pexalo::bench::printRatioGoal("ranking to .xlsx / (its query + the bare workbook)",
                                  ranking / (query + bare), ratioGoal);
    pexalo::bench::printTime("  ranking to .xlsx", ranking);
    pexalo::bench::printTime("  floor: the ranking's query in SQLite's C interface", query);
    pexalo::bench::printTime("  floor of its workbook: a bare libxlsxwriter loop", bare);
    pexalo::bench::printTime("  the workbook alone, over rows already read", workbook);
    pexalo::bench::printRatio("  the workbook alone / the bare loop", workbook / bare);
    if (bare.valid()) {
        char note[80];
        std::snprintf(note, sizeof note, "(no goal: the bare workbook alone is %.1fx the query)",
                      bare.median / query.median);
        pexalo::bench::printRatio("  ranking to .xlsx / its query alone", ranking / query, note);
    }
    pexalo::bench::printLoad(reporter.repetitions());
}

} // namespace

int main(int argc, char **argv)
{
    if (!pexalo::bench::prepareBenchProgram(pexalo::bench::Display::Offscreen))
        return 1;
    QApplication application(argc, argv);
    pexalo::restoreCNumericLocale();
    setMessageSink(&failingSink);

    std::vector<char *> arguments(argv, argv + argc);
    const QString rows = pexalo::bench::takeFlag(arguments, "--rows=");
    if (!rows.isNull()) {
        bool ok = false;
        rankedRows = rows.toInt(&ok);
        if (!ok || rankedRows <= 0) {
            std::fprintf(stderr, "--rows needs a positive number\n");
            return 1;
        }
    }
    if (!pexalo::bench::initializeBenchmarks(arguments, 3, pexalo::bench::Interleaving::Random))
        return 1;

    // Sale v sells product 2v, wrapping at twice the ranked rows: every even
    // product is sold twice and ranked once.
    pexalo::bench::CompanyDatabaseSize size;
    size.products = 2 * rankedRows;
    size.documents = 4 * rankedRows;
    size.lots = size.documents;
    workbookPath = pexalo::bench::benchRoot() + QStringLiteral("/ranking.xlsx");
    bareWorkbookPath = pexalo::bench::benchRoot() + QStringLiteral("/bare.xlsx");
    pexalo::bench::BenchDatabase company;
    company.size = size;
    company.dataSource = dataSourceName;
    company.connect = true;
    databaseFile = pexalo::bench::setUpDatabase(company);
    if (databaseFile.isEmpty())
        return 1;

    pexalo::bench::registerBenchmarks(benchmark::kMillisecond,
                                      {{"QueryOnly", QueryOnly},
                                       {"BareWorkbook", BareWorkbook},
                                       {"RankingToXlsx", RankingToXlsx},
                                       {"WorkbookOnly", WorkbookOnly}});

    pexalo::bench::GoalReporter reporter;
    pexalo::bench::runBenchmarks(reporter);
    printSummary(reporter);
    benchmark::Shutdown();

    CerrarConexion();
    setMessageSink(nullptr);
    return pexalo::bench::exitStatus(reporter, failingSink.failed);
}

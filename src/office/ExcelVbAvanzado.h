// The spreadsheet automation the rankings use, over a workbook kept in
// memory (LibroCalculo) and written whole as an .xlsx file when it is shown or
// saved; the desktop's default program then opens it, and printing converts
// it to PDF for the print command, as documents are printed.
//
// Addresses are A1 texts ("B5", "B6:D9"). Each operation selects the range it
// is given and leaves it selected for the next one, as a spreadsheet does; the
// first cell of a selection is its active cell. A failing operation throws
// ErrorHojaCalculo and changes nothing; the caller shows it. Opening an
// existing workbook and pivot tables are not offered: nothing here can read
// a workbook back or write a pivot table.
#pragma once

#include "EscrituraLibro.h"
#include "LibroCalculo.h"
#include "SalidaDocumentos.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace pexalo {

class ExcelVbAvanzado {
public:
    // Shows the written workbook; the desktop's default program unless replaced.
    using AbrirLibro = std::function<bool(const QString &path)>;

    ExcelVbAvanzado();
    ~ExcelVbAvanzado();

    // Starts afresh, without a workbook.
    void Crear();
    // Ends the work: the workbook held is dropped, unsaved. Never fails.
    void Quitar();
    // A new workbook of one empty sheet, "Hoja1", which becomes the active one.
    void NewBook();
    // Does nothing, as ever.
    void NewDinamicTableExtern();

    // Names sheet number `indice` (from 1, chart sheets counted) and selects
    // it. The name must be a valid sheet name (at most 31 characters, none of
    // : \ / ? * [ ]) that no other sheet has.
    void RenameSheet(qint16 indice, const QString &nameNew);
    // Selects the sheet of that name (letter case aside).
    void SelSheet(const QString &hoja);
    // A new empty worksheet ("Hoja" and the next number) before the active
    // sheet; it becomes the active one.
    void InsertSheet();
    // Removes sheet number `indice`; the sheet after it becomes the active one
    // when it was. The last sheet, and one a chart draws from, stay.
    void RemoveSheet(qint16 indice);
    // The number of sheets, chart sheets counted.
    qint16 ContarHojas();

    void SelCell(const QString &cellrange);
    // Selects `cell` and writes `dat` into its first cell: numbers as numbers,
    // any other value as the text it is (a text beginning with "=" or made of
    // digits stays text), Null as an empty cell. Bold and centred are set when
    // asked and otherwise left as they were.
    void SetCell(const QVariant &dat, const QString &cell, bool NEGRITA = false,
                 bool CENTRADO = false);
    // Sorts the rows of the selection (of the block of written cells around
    // it, when it is one cell) ascending, letter case aside: first by the
    // active cell's column, then by the column of `celda` counted from the
    // column right of the active cell ("A1" is that column, "B1" the next).
    // A first row of headings stays in place (LibroCalculo::ordenar).
    void SortCell(const QString &celda);
    // Whole rows or columns inserted at, or removed from, the range's rows or
    // columns; the range stays selected. What names the moved cells (sums,
    // names, filters, charts, printed titles) follows them.
    void InsertColumn(const QString &cell);
    void InsertRow(const QString &cell);
    void RemoveRow(const QString &cell);
    void RemoveColumn(const QString &cell);

    // Gives the selection the title font (Arial Black 12, bold, red); `rango`
    // is not read: the range selected last is the one formatted.
    void FormatoTitulo(const QString &rango);
    // Frames the range with medium lines and clears the lines inside it.
    void Encuadrar(const QString &rango);
    // Frames the range and its column separators with thick lines; the lines
    // between its rows are left as they were.
    void ReCuadrar(const QString &rango);
    // Numbers in the range shown with thousands separators and no decimals
    // ("#,##0"), or as percentages ("0%").
    void FormatoNumerico(const QString &rango);
    void FormatoPorcentual(const QString &rango);
    // Puts a filter on the selection's columns, or takes the sheet's filter
    // away when it has one. One cell stands for the block of written cells
    // around it.
    void InsertarAutofiltro(const QString &celda);
    // Selects `rango`, then makes `Columna` followed by `cantidad` ("D", 10:
    // D10) the active cell (selected alone when outside `rango`) and writes
    // into it the sum of the four cells above it.
    void SumarColumna(const QString &rango, qint32 cantidad, const QString &Columna);
    // Names a range of the workbook: `nombre` is the name, `rango` an
    // absolute reference in R1C1 notation ("=Hoja1!R1C1:R5C3"; without a
    // sheet, the active one). A name given again is given to the new range.
    void DefinirNombre(const QString &nombre, const QString &rango);
    // Readies sheet number `hoja` (selected) for printing: rows 1 to 4 atop
    // every page, `pie` the centre footer (in the spreadsheet's header codes:
    // "&P" the page number) and no other header or footer, margins 0, centred
    // both ways, landscape on legal paper, at 100%.
    void ConfigurarPagina(qint16 hoja, const QString &pie);

    // A flat pie of desdecelda:hastacelda on sheet `hoja` (first column the
    // categories, second the values) on a chart sheet of its own, titled, with
    // percentage labels beside their legend keys and leader lines; the
    // workbook opens on it. Without a sheet of that name there is no source
    // and so no chart: a pie sheet without a series makes a workbook that
    // spreadsheet programs refuse.
    void CrearGraficoTorta(const QString &desdecelda, const QString &hastacelda,
                           const QString &hoja, const QString &titulo);
    // Flat stacked bars of desdecelda:hastacelda on sheet `hoja`, one series
    // per row (named by the first column and over the categories of the first
    // row, when those hold no numbers), on a chart sheet of its own, titled,
    // with `pie` as the value axis's title. A failure is shown through
    // MostrarError, and no chart is added.
    void CrearGraficoBarras(const QString &desdecelda, const QString &hastacelda,
                            const QString &hoja, const QString &titulo, const QString &pie);

    // Writes the workbook whole to archivo() (the previous file of that name
    // stays untouched when writing fails) and opens it.
    void Mostrar();
    // Nothing that the desktop's program shows can be taken back; the
    // workbook stays, and Mostrar shows it again.
    void Ocultar();
    // Writes the workbook to archivo(), as Mostrar would, without opening it.
    void SaveBook();
    // Writes the workbook to that path (".xlsx" added when the name lacks it;
    // a relative path is in the user's documents folder), which becomes
    // archivo().
    void SaveAsBook(const QString &PathAndNameBook);

    // One copy through the print path of the documents: the active sheet, the
    // whole workbook, or the selection of the active sheet (after which
    // `cellrange` is selected).
    void PrintSheet();
    void PrintBook();
    void PrintSelCell(const QString &cellrange);

    // Where Mostrar and SaveBook write. When unset: a new file in the user's
    // documents folder named after the first sheet and the time it was first
    // written.
    void setArchivo(const QString &path);
    QString archivo() const;

    AbrirLibro abrirLibro;
    // The converter and print commands; the settings' when unset.
    std::optional<ComandosSalida> comandosImpresion;

private:
    LibroCalculo &libro();
    Hoja &hojaNumero(qint16 indice);
    Rango seleccionar(const QString &rango);
    // The selection made for a change of every cell of it; a range too large
    // to hold cell by cell is refused.
    Rango seleccionarParaFormato(const QString &rango);
    void escribirEnArchivo();
    void imprimir(AlcanceImpresion alcance);
    QString nombreArchivoNuevo() const;

    std::unique_ptr<LibroCalculo> m_libro;
    QString m_archivo;
};

} // namespace pexalo

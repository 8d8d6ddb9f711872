// The spreadsheet the rankings build: one sheet of cells with fonts, alignment
// and borders, and a pie chart on a chart sheet of its own, kept in memory and
// written whole as an .xlsx workbook when it is shown, which the desktop's
// default program then opens.
//
// Addresses are A1 texts ("B5", "B6:D9"). Each operation selects the range it
// is given and leaves it selected for the next one, as a spreadsheet does. A
// failing operation throws ErrorHojaCalculo; the caller shows it.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pexalo {

class ErrorHojaCalculo : public std::runtime_error {
public:
    explicit ErrorHojaCalculo(const QString &description)
        : std::runtime_error(description.toStdString())
    {
    }
};

class ExcelVbAvanzado {
public:
    // Shows the written workbook; the desktop's default program unless replaced.
    using AbrirLibro = std::function<bool(const QString &path)>;

    ExcelVbAvanzado();
    ~ExcelVbAvanzado();

    // Starts afresh, without a workbook.
    void Crear();
    // A new workbook of one empty sheet, "Hoja1", which becomes the active one.
    void NewBook();
    // Names sheet number `indice` (from 1) and selects it. The name must be a
    // valid sheet name (at most 31 characters, none of : \ / ? * [ ]).
    void RenameSheet(qint16 indice, const QString &nameNew);
    // Selects the sheet of that name (letter case aside).
    void SelSheet(const QString &hoja);
    // Selects `cell` and writes `dat` into its first cell: numbers as numbers,
    // any other value as the text it is (a text beginning with "=" or made of
    // digits stays text), Null as an empty cell. Bold and centred are set when
    // asked and otherwise left as they were.
    void SetCell(const QVariant &dat, const QString &cell, bool NEGRITA = false,
                 bool CENTRADO = false);
    // Gives the selection the title font (Arial Black 12, bold, red); `rango`
    // is not read: the range selected last is the one formatted.
    void FormatoTitulo(const QString &rango);
    // Frames the range with medium lines and clears the lines inside it.
    void Encuadrar(const QString &rango);
    // Frames the range and its column separators with thick lines; the lines
    // between its rows are left as they were.
    void ReCuadrar(const QString &rango);
    // A flat pie of desdecelda:hastacelda on sheet `hoja` (first column the
    // categories, second the values) on a chart sheet of its own, titled, with
    // percentage labels beside their legend keys and leader lines; the
    // workbook opens on it. Without a sheet of that name there is no source
    // and so no chart: a pie sheet without a series makes a workbook that
    // spreadsheet programs refuse.
    void CrearGraficoTorta(const QString &desdecelda, const QString &hastacelda,
                           const QString &hoja, const QString &titulo);
    // Writes the workbook whole to archivo() (the previous file of that name
    // stays untouched when writing fails) and opens it. Each column is made
    // wide enough for the cells it holds (titles, which run on over empty
    // cells, aside); text drops the characters a workbook cannot hold.
    void Mostrar();

    // Where Mostrar writes. When unset: a new file in the user's documents
    // folder named after the first sheet and the time it was written.
    void setArchivo(const QString &path);
    QString archivo() const;

    AbrirLibro abrirLibro;

private:
    enum class Linea { Ninguna, Media, Gruesa };
    struct Celda {
        bool usada = false; // written or formatted
        QVariant valor;
        bool negrita = false;
        bool centrado = false;
        bool titulo = false;
        // Left, top, right and bottom.
        Linea bordes[4] = {Linea::Ninguna, Linea::Ninguna, Linea::Ninguna, Linea::Ninguna};
    };
    struct Rango {
        int fila1 = 0;
        int columna1 = 0;
        int fila2 = 0;
        int columna2 = 0;
    };
    struct Grafico {
        QString titulo;
        Rango origen;
    };
    struct Libro {
        QString hoja = QStringLiteral("Hoja1");
        std::vector<std::vector<Celda>> filas; // by row, then column (from 0)
        Rango seleccion;
        std::vector<Grafico> graficos;
    };

    Libro &libro();
    Rango seleccionar(const QString &rango);
    Celda &celda(int fila, int columna);
    QString nombreArchivoNuevo() const;
    void escribir(const QString &path) const;

    std::unique_ptr<Libro> m_libro;
    QString m_archivo;
};

} // namespace pexalo

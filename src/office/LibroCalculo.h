// The workbook the spreadsheet class builds, held in memory until it is
// written: worksheets of cells (values, fonts, borders, number formats, sums)
// and chart sheets over ranges of them, with the defined names, filters and
// page set-ups that point into the cells. What moves cells about (rows and
// columns inserted or removed, a sort) carries every such reference along, as
// a spreadsheet does. A refused change throws ErrorHojaCalculo and changes
// nothing.
#pragma once

#include "Celdas.h"

#include <QString>
#include <QVariant>

#include <optional>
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

enum class Linea { Ninguna, Media, Gruesa };
enum class FormatoNumero { General, Miles, Porcentaje };

struct Celda {
    bool usada = false; // written or formatted
    QVariant valor;
    // A sum of the cells of a range of its own sheet; the range is gone
    // (#REF!) once every one of its cells was removed.
    struct Suma {
        std::optional<Rango> rango;
    };
    std::optional<Suma> suma;
    bool negrita = false;
    bool centrado = false;
    bool titulo = false;
    FormatoNumero formato = FormatoNumero::General;
    // Left, top, right and bottom.
    Linea bordes[4] = {Linea::Ninguna, Linea::Ninguna, Linea::Ninguna, Linea::Ninguna};

    // Neither a value nor a sum: a blank cell, however formatted.
    bool vacia() const { return !suma && valor.isNull(); }
    // The cell's format alone, for a cell inserted beside it.
    Celda soloFormato() const;
};

struct Grafico {
    enum class Tipo { Torta, BarrasApiladas };
    Tipo tipo = Tipo::Torta;
    QString titulo;
    QString tituloEjeValores;
    int hojaOrigen = 0; // the id of a worksheet
    Rango origen;
    // Bars: one series per row of the source, named by its first column and
    // over the categories of its first row, when those hold no numbers.
    bool filaCategorias = false;
    bool columnaNombres = false;
};

// The page set-up of a sheet made ready for printing.
struct Pagina {
    QString pie; // the centre footer, in the spreadsheet's header codes
    std::optional<Rango> titulos; // the rows printed atop every page
};

struct Hoja {
    int id = 0;
    QString nombre;
    std::optional<Grafico> grafico; // a chart sheet, without cells
    std::vector<std::vector<Celda>> filas; // by row, then column
    Rango seleccion;
    Posicion activa;
    std::optional<Rango> autofiltro;
    std::optional<Pagina> pagina;

    bool esGrafico() const { return grafico.has_value(); }
    // The cell as written; nothing when it was never written nor formatted.
    const Celda *celda(Posicion posicion) const;
    Celda &usar(Posicion posicion);
    bool vacia(Posicion posicion) const;
};

// A name given to a range; without a sheet and range it refers to nothing
// (#REF!), as when its cells were removed.
struct NombreDefinido {
    QString nombre;
    int hoja = 0;
    std::optional<Rango> rango;
};

class LibroCalculo {
public:
    // A workbook of one empty worksheet, "Hoja1", the active one.
    LibroCalculo();

    // The sheets in their order; there is always one at least, and one of
    // them is the active one.
    const std::vector<Hoja> &hojas() const { return m_hojas; }
    // The sheet at `indice`, from 0; refused past the last one.
    Hoja &hoja(std::size_t indice);
    // Where the active sheet is among them.
    std::size_t activa() const { return m_activa; }
    // Makes the sheet at `indice` the active one; refused past the last one.
    void activar(std::size_t indice);
    Hoja &hojaActiva() { return m_hojas[m_activa]; }
    const Hoja &hojaActiva() const { return m_hojas[m_activa]; }
    // The active sheet, refused when it is a chart sheet.
    Hoja &hojaDeCeldas();
    // By name, letter case aside.
    Hoja *buscarHoja(const QString &nombre);
    // Where the sheet of that name is, letter case aside; none when no
    // sheet has it.
    std::optional<std::size_t> indiceDe(const QString &nombre) const;
    const Hoja *hojaPorId(int id) const;

    // The names given to ranges.
    const std::vector<NombreDefinido> &nombres() const { return m_nombres; }
    // Gives a name to a range; a name given before (letter case aside) is
    // moved to it.
    void definirNombre(const NombreDefinido &definido);

    // A new empty worksheet at `posicion` ("Hoja" and the next number), the
    // active one.
    Hoja &agregarHoja(std::size_t posicion);
    // A chart sheet at the end ("Gráfico" and the next number), the active one.
    Hoja &agregarGrafico(const Grafico &grafico);
    // Refused for the last sheet and for a sheet a chart draws from; names
    // into the sheet then refer to nothing.
    void eliminarHoja(std::size_t indice);
    // Refused for a name that is not a valid sheet name or that another
    // sheet has (letter case aside).
    void renombrar(Hoja &hoja, const QString &nombre);

    // Inserts or removes whole rows or columns of a worksheet. Inserted lines
    // take the format of the line before them. Refused when a written cell
    // would be pushed off the sheet, or when every cell a chart draws from
    // would be removed.
    void correr(Hoja &hoja, const Corrimiento &corrimiento);
    // Sorts the rows of `rango` ascending by the column `clave1`, then by
    // `clave2`, letter case aside: numbers, then texts, then truth values,
    // blanks last. The first row stays when it looks like a heading (text
    // over the numbers of a key column, or bold over plain cells).
    void ordenar(Hoja &hoja, const Rango &rango, int clave1, int clave2);
    // The block of written cells around a cell, bounded by blank rows and
    // columns; the cell alone when nothing around it is written.
    Rango regionActual(const Hoja &hoja, Posicion celda) const;
    // The sum of the numbers in a range, sums included; texts, truth values
    // and blanks count nothing.
    double sumar(const Hoja &hoja, const Rango &rango) const;

private:
    double sumar(const Hoja &hoja, const Rango &rango, int profundidad) const;
    QString nombreLibre(const QString &base, int &contador) const;

    std::vector<Hoja> m_hojas;
    std::size_t m_activa = 0;
    std::vector<NombreDefinido> m_nombres;
    int m_siguienteId = 1;
    int m_hojasNombradas = 0;
    int m_graficosNombrados = 0;
};

// Excel's rules for a sheet name: 1 to 31 characters, none of : \ / ? * [ ]
// nor a control character, not beginning or ending with an apostrophe.
bool nombreHojaValido(const QString &nombre);
// Excel's rules for a defined name: a letter, "_" or "\" first, then letters,
// digits, "_" and "."; no cell address ("A1", "R1C1", "R", "C") nor one of
// the spreadsheet's own ("_xlnm."); at most 255 characters.
bool nombreDefinidoValido(const QString &nombre);

} // namespace pexalo

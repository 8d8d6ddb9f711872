// Cell addresses of a worksheet as a spreadsheet reads them: A1 texts
// ("B6", "$B$6:D9"), absolute R1C1 references ("=Hoja1!R1C1:R5C3"), and
// how a range follows the cells it names when rows or columns are inserted
// or removed. Rows and columns count from 0 here.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pexalo {

constexpr int maximoFilas = 1048576;
constexpr int maximoColumnas = 16384;

struct Posicion {
    int fila = 0;
    int columna = 0;
    bool operator==(const Posicion &) const = default;
};

// A rectangle of cells, its first corner above and left of the second.
struct Rango {
    int fila1 = 0;
    int columna1 = 0;
    int fila2 = 0;
    int columna2 = 0;

    static Rango entre(Posicion a, Posicion b);
    int filas() const { return fila2 - fila1 + 1; }
    int columnas() const { return columna2 - columna1 + 1; }
    qint64 celdas() const { return qint64(filas()) * columnas(); }
    bool contiene(Posicion celda) const;
    Posicion primera() const { return {fila1, columna1}; }
    bool operator==(const Rango &) const = default;
};

// "B6" or "$B$6"; nothing for any other text.
std::optional<Posicion> leerCelda(QStringView texto);
// "B6", or two cells joined by ":" in either order.
std::optional<Rango> leerRango(QStringView texto);

// "B", "AA"; the column from 0.
QString letrasColumna(int columna);
// "$B$6:$D$9", or "$B$6" for one cell.
QString textoAbsoluto(const Rango &rango);

// An absolute reference in R1C1 notation with its sheet, when it names one:
// "=Hoja1!R1C1:R5C3", "='Hoja de ventas'!R2C4", "R1C1".
struct ReferenciaR1C1 {
    QString hoja;
    Rango rango;
};
std::optional<ReferenciaR1C1> leerReferenciaR1C1(QStringView texto);

// Rows or columns inserted before `desde`, or removed from `desde` on.
struct Corrimiento {
    enum class Eje { Filas, Columnas };
    Eje eje = Eje::Filas;
    bool insertar = true;
    int desde = 0;
    int cantidad = 0;
};

// Where the cells of `rango` are after the change: moved on past inserted
// lines, grown by lines inserted inside it, shrunk by lines removed from it.
// Nothing when every line of it was removed. A range pushed past the sheet's
// end keeps to its last line.
std::optional<Rango> correr(const Rango &rango, const Corrimiento &corrimiento);

} // namespace pexalo

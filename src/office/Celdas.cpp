/*
 * Reads and writes worksheet cell addresses in A1 and R1C1 notation, and shifts a range when rows
 * or columns are inserted or removed. The parsers advance an index through a QStringView and
 * return nothing for leftover text, an empty part or a value outside the sheet. Positions come out
 * counted from 0, while texts count from 1. Rango::entre orders the two corners so that fila1 <=
 * fila2 and columna1 <= columna2, which correr and textoAbsoluto rely on.
 */
#include "Celdas.h"

#include <algorithm>

namespace pexalo {
namespace {

// A whole number of at most `cifras` digits from `i` on; `i` moves past it.
std::optional<int> leerNumero(QStringView texto, qsizetype &i, int cifras)
{
    const qsizetype inicio = i;
    int numero = 0;
    // The digit cap keeps the int from overflowing: 8 digits stay under 100,000,000. Reading
    // "123456789" with a cap of 8 yields 12345678 and leaves i on the "9", which callers then
    // reject as leftover text.
    for (; i < texto.size() && i - inicio < cifras; ++i) {
        if (texto[i] < u'0' || texto[i] > u'9')
            break;
        numero = numero * 10 + (texto[i].unicode() - u'0');
    }
    if (i == inicio)
        return std::nullopt;
    return numero;
}

// "R6C2" from `i` on, both numbers from 1 and within the sheet.
std::optional<Posicion> leerCeldaR1C1(QStringView texto, qsizetype &i)
{
    if (i >= texto.size() || QChar::toUpper(texto[i].unicode()) != u'R')
        return std::nullopt;
    ++i;
    const auto fila = leerNumero(texto, i, 8);
    if (!fila || i >= texto.size() || QChar::toUpper(texto[i].unicode()) != u'C')
        return std::nullopt;
    ++i;
    const auto columna = leerNumero(texto, i, 6);
    // The limits are checked only after both numbers are read: "R6C2" gives {5, 1}, while "R0C1"
    // and "R1C16385" give nothing.
    if (!columna || *fila < 1 || *fila > maximoFilas || *columna < 1 || *columna > maximoColumnas)
        return std::nullopt;
    return Posicion{*fila - 1, *columna - 1};
}

} // namespace

Rango Rango::entre(Posicion a, Posicion b)
{
    return {std::min(a.fila, b.fila), std::min(a.columna, b.columna), std::max(a.fila, b.fila),
            std::max(a.columna, b.columna)};
}

bool Rango::contiene(Posicion celda) const
{
    return celda.fila >= fila1 && celda.fila <= fila2 && celda.columna >= columna1
        && celda.columna <= columna2;
}

// Read by hand: a ranking addresses every one of its cells.
std::optional<Posicion> leerCelda(QStringView texto)
{
    texto = texto.trimmed();
    qsizetype i = 0;
    const auto saltarDolar = [&] {
        if (i < texto.size() && texto[i] == u'$')
            ++i;
    };
    saltarDolar();
    int columna = 0;
    const qsizetype inicioLetras = i;
    // Letters count in base 26 with no zero digit: "AA" is 1*26+1 = 27, which is column 26, and
    // "XFD" is 16384, the last column. A fourth letter stops the loop, and the digit read that
    // follows then fails.
    for (; i < texto.size() && i - inicioLetras < 3; ++i) {
        const char16_t letra = QChar::toUpper(texto[i].unicode());
        if (letra < u'A' || letra > u'Z')
            break;
        columna = columna * 26 + (letra - u'A' + 1);
    }
    if (i == inicioLetras)
        return std::nullopt;
    saltarDolar();
    const auto fila = leerNumero(texto, i, 8);
    // Requiring i to reach the end rejects trailing text such as "B6x" as well as a row of 0.
    if (!fila || i != texto.size() || *fila < 1 || *fila > maximoFilas || columna > maximoColumnas)
        return std::nullopt;
    return Posicion{*fila - 1, columna - 1};
}

std::optional<Rango> leerRango(QStringView texto)
{
    // Only the first colon splits the text, so "B6:D9:E1" fails when "D9:E1" is read as one cell.
    // "D9:B6" is accepted and reordered by entre.
    const qsizetype dosPuntos = texto.indexOf(u':');
    const auto desde = leerCelda(dosPuntos < 0 ? texto : texto.left(dosPuntos));
    const auto hasta = dosPuntos < 0 ? desde : leerCelda(texto.mid(dosPuntos + 1));
    if (!desde || !hasta)
        return std::nullopt;
    return Rango::entre(*desde, *hasta);
}

QString letrasColumna(int columna)
{
    QString letras;
    // This is the inverse of the letter reading above. For column 26, resto 27 gives 'A', then
    // resto 1 gives another 'A', so the result is "AA".
    for (int resto = columna + 1; resto > 0; resto = (resto - 1) / 26)
        letras.prepend(QChar(u'A' + (resto - 1) % 26));
    return letras;
}

QString textoAbsoluto(const Rango &rango)
{
    const auto celda = [](int fila, int columna) {
        return QLatin1Char('$') + letrasColumna(columna) + QLatin1Char('$')
            + QString::number(fila + 1);
    };
    QString texto = celda(rango.fila1, rango.columna1);
    if (rango.celdas() > 1)
        texto += QLatin1Char(':') + celda(rango.fila2, rango.columna2);
    return texto;
}

std::optional<ReferenciaR1C1> leerReferenciaR1C1(QStringView texto)
{
    texto = texto.trimmed();
    if (texto.startsWith(u'='))
        texto = texto.mid(1).trimmed();
    ReferenciaR1C1 referencia;
    // The last "!" is used, so a sheet name that contains "!" stays whole.
    const qsizetype exclamacion = texto.lastIndexOf(u'!');
    if (exclamacion >= 0) {
        QStringView hoja = texto.left(exclamacion);
        // A quoted name doubles the quotes inside it.
        if (hoja.size() >= 2 && hoja.startsWith(u'\'') && hoja.endsWith(u'\''))
            referencia.hoja = hoja.mid(1, hoja.size() - 2).toString().replace(
                QStringLiteral("''"), QStringLiteral("'"));
        else
            referencia.hoja = hoja.toString();
        // "!R1C1" and "''!R1C1" leave an empty sheet name and are refused.
        if (referencia.hoja.isEmpty())
            return std::nullopt;
        texto = texto.mid(exclamacion + 1);
    }
    qsizetype i = 0;
    const auto desde = leerCeldaR1C1(texto, i);
    if (!desde)
        return std::nullopt;
    std::optional<Posicion> hasta = desde;
    if (i < texto.size() && texto[i] == u':') {
        ++i;
        hasta = leerCeldaR1C1(texto, i);
    }
    // Any text after the second corner, or a second corner that does not parse, refuses the whole
    // reference.
    if (!hasta || i != texto.size())
        return std::nullopt;
    referencia.rango = Rango::entre(*desde, *hasta);
    return referencia;
}

std::optional<Rango> correr(const Rango &rango, const Corrimiento &corrimiento)
{
    const bool filas = corrimiento.eje == Corrimiento::Eje::Filas;
    int primera = filas ? rango.fila1 : rango.columna1;
    int ultima = filas ? rango.fila2 : rango.columna2;
    // limite is the last index on the axis. A line pushed past it stops there, so a range pushed
    // to the end can shrink to that one line.
    const int limite = (filas ? maximoFilas : maximoColumnas) - 1;
    const int desde = corrimiento.desde;
    const int cantidad = corrimiento.cantidad;
    if (corrimiento.insertar) {
        // A range that starts at the insertion moves whole; one that spans it grows.
        if (primera >= desde)
            primera = std::min(primera + cantidad, limite);
        if (ultima >= desde)
            ultima = std::min(ultima + cantidad, limite);
    } else {
        // hasta is the last removed line. Removing rows 3..4 turns 2..6 into 2..4 and 4..8 into
        // 3..6. For 3..4 itself, primera becomes 3 and ultima becomes 2, so nothing is returned.
        const int hasta = desde + cantidad - 1;
        const auto despues = [&](int linea, bool esPrimera) {
            if (linea < desde)
                return linea;
            if (linea > hasta)
                return linea - cantidad;
            // Inside the removed lines: the range now starts at the first line
            // after them, or ends at the last one before them.
            return esPrimera ? desde : desde - 1;
        };
        primera = despues(primera, true);
        ultima = despues(ultima, false);
        if (primera > ultima)
            return std::nullopt;
    }
    // Only the shifted axis is written; the other axis keeps the range's original values.
    Rango corrido = rango;
    (filas ? corrido.fila1 : corrido.columna1) = primera;
    (filas ? corrido.fila2 : corrido.columna2) = ultima;
    return corrido;
}

} // namespace pexalo

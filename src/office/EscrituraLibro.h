// Writes a workbook held in memory as an .xlsx file, whole or not at all:
// the previous file of that name stays untouched when writing fails. Each
// column is made wide enough for the cells it holds (titles, which run on
// over empty cells, aside); text drops the characters a workbook cannot hold;
// a sum is written with its value, for programs that do not recalculate.
#pragma once

#include "LibroCalculo.h"

#include <QString>

namespace pexalo {

// What a copy made for printing shows: the whole workbook, the active sheet
// alone, or the active sheet's selection. The other sheets are hidden, and a
// page with a footer gets room for it below the body.
enum class AlcanceImpresion { Libro, Hoja, Seleccion };

// Throws ErrorHojaCalculo when the file cannot be written, or is the
// program's open database (left untouched).
void escribirLibro(const LibroCalculo &libro, const QString &path);
void escribirCopiaImpresion(const LibroCalculo &libro, const QString &path,
                            AlcanceImpresion alcance);

} // namespace pexalo

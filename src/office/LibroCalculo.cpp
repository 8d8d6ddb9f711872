/*
 * Keeps a workbook in memory as a list of sheets, each a grid of rows of cells that grows only as
 * far as cells are used, with the workbook's defined names and its chart sheets. Sheets are found
 * by index, by name (letter case aside) or by a stable id; names and charts point at sheets by id,
 * so inserting or removing sheets does not break them. Inserting or removing rows and columns,
 * sorting rows and finding the block of written cells around a cell all work on one sheet. Any
 * change that could be refused is checked first and throws ErrorHojaCalculo before anything moves.
 */
#include "LibroCalculo.h"

#include "core/Traduccion.h"
#include "data/RowOrder.h"
#include "platform/Numeros.h"

#include <QCollator>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace pexalo {
namespace {

// Sums refer to cells above them, so a chain of sums ends; this bounds it all
// the same.
constexpr int profundidadMaxima = 256;

// Where a value goes in an ascending sort: numbers, texts, truth values, blanks.
int claseOrden(const QVariant &valor)
{
    // Blanks sort last (3), truth values after texts (2). Bool is tested before isNumber, so a
    // Bool is always class 2 whatever isNumber says of it.
    if (valor.isNull())
        return 3;
    if (valor.typeId() == QMetaType::Bool)
        return 2;
    if (isNumber(valor))
        return 0;
    return 1;
}

// A sum cell is never text, even when its stored value holds a text; esNumero counts every sum
// cell as a number, as its computed value is one.
bool esTexto(const Celda *celda)
{
    return celda && !celda->suma && claseOrden(celda->valor) == 1;
}

bool esNumero(const Celda *celda)
{
    return celda && (celda->suma || claseOrden(celda->valor) == 0);
}

} // namespace

// Value and sum are dropped. usada is set only when some format differs from the default, so
// copying the format of an unformatted cell yields a cell that counts as unused rather than as
// written.
Celda Celda::soloFormato() const
{
    Celda formato;
    formato.negrita = negrita;
    formato.centrado = centrado;
    formato.titulo = titulo;
    formato.formato = this->formato;
    std::copy(std::begin(bordes), std::end(bordes), std::begin(formato.bordes));
    formato.usada = negrita || centrado || titulo || this->formato != FormatoNumero::General
        || std::any_of(std::begin(bordes), std::end(bordes),
                       [](Linea linea) { return linea != Linea::Ninguna; });
    return formato;
}

// Null both for positions past the stored rows or columns and for stored but unused cells; callers
// treat null as blank.
const Celda *Hoja::celda(Posicion posicion) const
{
    if (posicion.fila >= int(filas.size()))
        return nullptr;
    const std::vector<Celda> &columnas = filas[posicion.fila];
    if (posicion.columna >= int(columnas.size()) || !columnas[posicion.columna].usada)
        return nullptr;
    return &columnas[posicion.columna];
}

// Grows the row list and that row as needed. Growing a row can reallocate it, so a pointer into
// that row taken earlier from celda() may not outlast this call.
Celda &Hoja::usar(Posicion posicion)
{
    if (filas.size() <= size_t(posicion.fila))
        filas.resize(posicion.fila + 1);
    std::vector<Celda> &columnas = filas[posicion.fila];
    if (columnas.size() <= size_t(posicion.columna))
        columnas.resize(posicion.columna + 1);
    Celda &usada = columnas[posicion.columna];
    usada.usada = true;
    return usada;
}

// Blank when nothing is stored there, the cell is unused, or the cell itself reports empty.
bool Hoja::vacia(Posicion posicion) const
{
    const Celda *escrita = celda(posicion);
    return !escrita || escrita->vacia();
}

bool nombreHojaValido(const QString &nombre)
{
    static const QRegularExpression prohibidos(QStringLiteral("[:\\\\/?*\\[\\]]"));
    // Controls too: a workbook cannot hold them.
    const bool control = std::any_of(nombre.begin(), nombre.end(),
                                     [](QChar letra) { return letra.unicode() < 0x20; });
    return !nombre.isEmpty() && nombre.size() <= 31 && !nombre.contains(prohibidos) && !control
        && !nombre.startsWith(QLatin1Char('\'')) && !nombre.endsWith(QLatin1Char('\''));
}

bool nombreDefinidoValido(const QString &nombre)
{
    // Must begin with a letter, underscore or backslash and go on with letters, digits,
    // underscores, dots or backslashes. Anything that reads as a cell address is refused: "TOT1"
    // (up to three letters and digits), "R", "C", "R2C3", "R5", "C7". "ABCD1" passes, having four
    // letters.
    static const QRegularExpression forma(QStringLiteral("^[\\p{L}_\\\\][\\p{L}\\p{N}_.\\\\]*$"));
    static const QRegularExpression direccionA1(QStringLiteral("^[A-Za-z]{1,3}[0-9]+$"));
    static const QRegularExpression direccionR1C1(
        QStringLiteral("^[RrCc]$|^[Rr][0-9]*[Cc][0-9]*$|^[Rr][0-9]+$|^[Cc][0-9]+$"));
    // The spreadsheet's own names (print area, titles, filter) begin so.
    const bool reservado = nombre.startsWith(QLatin1String("_xlnm."), Qt::CaseInsensitive);
    return nombre.size() <= 255 && !reservado && forma.match(nombre).hasMatch()
        && !direccionA1.match(nombre).hasMatch() && !direccionR1C1.match(nombre).hasMatch();
}

LibroCalculo::LibroCalculo()
{
    // Every workbook starts with one worksheet, and eliminarHoja refuses to remove the last one.
    agregarHoja(0);
}

Hoja &LibroCalculo::hoja(std::size_t indice)
{
    // The message counts sheets from 1, as the user does.
    if (indice >= m_hojas.size())
        throw ErrorHojaCalculo(Traducir(QStringLiteral("El libro no tiene la hoja %1.")).arg(indice + 1));
    return m_hojas[indice];
}

void LibroCalculo::activar(std::size_t indice)
{
    // hoja() is called only to validate, so a bad index throws and leaves the active sheet
    // unchanged.
    hoja(indice);
    m_activa = indice;
}

Hoja &LibroCalculo::hojaDeCeldas()
{
    Hoja &hoja = hojaActiva();
    if (hoja.esGrafico())
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("La hoja \"%1\" es un gráfico: no tiene celdas."))
                .arg(hoja.nombre));
    return hoja;
}

Hoja *LibroCalculo::buscarHoja(const QString &nombre)
{
    // The first sheet whose name matches, letter case aside; renombrar keeps names unique, so
    // there is at most one.
    const std::optional<std::size_t> indice = indiceDe(nombre);
    return indice ? &m_hojas[*indice] : nullptr;
}

std::optional<std::size_t> LibroCalculo::indiceDe(const QString &nombre) const
{
    for (std::size_t indice = 0; indice < m_hojas.size(); ++indice) {
        if (m_hojas[indice].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return indice;
    }
    return std::nullopt;
}

void LibroCalculo::definirNombre(const NombreDefinido &definido)
{
    // Names match letter case aside; a repeated name replaces the whole earlier entry in its
    // place, otherwise the new one is appended.
    const auto mismo = std::find_if(m_nombres.begin(), m_nombres.end(),
                                    [&](const NombreDefinido &existente) {
                                        return existente.nombre.compare(definido.nombre,
                                                                        Qt::CaseInsensitive)
                                            == 0;
                                    });
    if (mismo != m_nombres.end())
        *mismo = definido;
    else
        m_nombres.push_back(definido);
}

// Ids are given once and never reused, so they stay valid through sheet inserts and removals where
// indices shift.
const Hoja *LibroCalculo::hojaPorId(int id) const
{
    for (const Hoja &hoja : m_hojas) {
        if (hoja.id == id)
            return &hoja;
    }
    return nullptr;
}

QString LibroCalculo::nombreLibre(const QString &base, int &contador) const
{
    // Numbered on from the last one given, skipping names in use.
    QString nombre;
    // The counter belongs to the caller and keeps advancing even over skipped names. With contador
    // 2 and "Hoja3" taken, this gives "Hoja4" and leaves contador at 4, so numbers of removed
    // sheets are not given again.
    do
        nombre = base + QString::number(++contador);
    while (std::any_of(m_hojas.begin(), m_hojas.end(), [&](const Hoja &hoja) {
        return hoja.nombre.compare(nombre, Qt::CaseInsensitive) == 0;
    }));
    return nombre;
}

Hoja &LibroCalculo::agregarHoja(std::size_t posicion)
{
    Hoja nueva;
    nueva.id = m_siguienteId++;
    nueva.nombre = nombreLibre(QStringLiteral("Hoja"), m_hojasNombradas);
    // A position past the end appends; the new sheet becomes active, and any sheet at or after the
    // position shifts one place right.
    posicion = std::min(posicion, m_hojas.size());
    m_hojas.insert(m_hojas.begin() + std::ptrdiff_t(posicion), std::move(nueva));
    m_activa = posicion;
    return m_hojas[posicion];
}

Hoja &LibroCalculo::agregarGrafico(const Grafico &grafico)
{
    Hoja nueva;
    nueva.id = m_siguienteId++;
    // Charts are numbered by a counter of their own, apart from worksheets.
    nueva.nombre = nombreLibre(QStringLiteral("Gráfico"), m_graficosNombrados);
    nueva.grafico = grafico;
    m_hojas.push_back(std::move(nueva));
    m_activa = m_hojas.size() - 1;
    return m_hojas.back();
}

void LibroCalculo::eliminarHoja(std::size_t indice)
{
    const Hoja &eliminada = hoja(indice);
    // Checks run in order: the index, the last remaining sheet, then any chart (other than the
    // sheet itself) drawing from it. Only after all of them does anything change.
    if (m_hojas.size() <= 1)
        throw ErrorHojaCalculo(Traducir(QStringLiteral("Un libro debe tener al menos una hoja.")));
    for (const Hoja &hoja : m_hojas) {
        if (hoja.esGrafico() && hoja.id != eliminada.id && hoja.grafico->hojaOrigen == eliminada.id)
            throw ErrorHojaCalculo(
                Traducir(QStringLiteral(
                             "No se puede eliminar la hoja \"%1\": el gráfico \"%2\" toma sus "
                             "datos de ella."))
                    .arg(eliminada.nombre, hoja.nombre));
    }
    // Names on the removed sheet stay defined, but without a range.
    for (NombreDefinido &nombre : m_nombres) {
        if (nombre.rango && nombre.hoja == eliminada.id)
            nombre.rango.reset();
    }
    // With three sheets and the third active and removed, m_activa equals the new size 2 and drops
    // to 1. With the second active and removed, m_activa stays 1, which now holds the former third
    // sheet.
    m_hojas.erase(m_hojas.begin() + std::ptrdiff_t(indice));
    // The sheet after it takes its place; after the last, the one before.
    if (m_activa > indice || m_activa == m_hojas.size())
        --m_activa;
}

void LibroCalculo::renombrar(Hoja &hoja, const QString &nombre)
{
    if (!nombreHojaValido(nombre))
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("\"%1\" no es un nombre válido para una hoja.")).arg(nombre));
    const Hoja *otra = buscarHoja(nombre);
    // Renaming a sheet to its own name, in another letter case too, is allowed since the match is
    // the same id.
    if (otra && otra->id != hoja.id)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("Ya hay una hoja llamada \"%1\" en el libro.")).arg(nombre));
    hoja.nombre = nombre;
}

void LibroCalculo::correr(Hoja &hoja, const Corrimiento &corrimiento)
{
    const bool porFilas = corrimiento.eje == Corrimiento::Eje::Filas;
    const auto lineaDe = [porFilas](Posicion posicion) {
        return porFilas ? posicion.fila : posicion.columna;
    };

    // Refusals first, so that a refused change changes nothing.
    if (corrimiento.insertar) {
        // A written cell on any of the last `cantidad` lines would be pushed past the sheet's end.
        // With cantidad 3, a value on one of the last three rows refuses an insert of rows.
        const int ultimaQueQueda = (porFilas ? maximoFilas : maximoColumnas) - corrimiento.cantidad;
        for (int fila = 0; fila < int(hoja.filas.size()); ++fila) {
            for (int columna = 0; columna < int(hoja.filas[fila].size()); ++columna) {
                const Posicion posicion{fila, columna};
                if (lineaDe(posicion) >= ultimaQueQueda && !hoja.vacia(posicion))
                    throw ErrorHojaCalculo(Traducir(QStringLiteral(
                        "No se puede insertar: las celdas escritas pasarían del final de la "
                        "hoja.")));
            }
        }
    } else {
        for (const Hoja &otra : m_hojas) {
            // pexalo::correr yields nothing when every cell of the chart's source is removed; the
            // refusal here is what lets the later update of chart sources dereference its result
            // unchecked.
            if (otra.esGrafico() && otra.grafico->hojaOrigen == hoja.id
                && !pexalo::correr(otra.grafico->origen, corrimiento))
                throw ErrorHojaCalculo(
                    Traducir(QStringLiteral("No se puede eliminar: el gráfico \"%1\" toma "
                                            "todos sus datos de esas celdas."))
                        .arg(otra.nombre));
        }
    }

    // The cells.
    const auto moverLineas = [&](auto &lineas, auto modeloDe) {
        using Elemento = typename std::decay_t<decltype(lineas)>::value_type;
        const int desde = corrimiento.desde;
        if (desde >= int(lineas.size()))
            return;
        if (corrimiento.insertar) {
            const Elemento modelo = desde > 0 ? modeloDe(lineas[desde - 1]) : Elemento();
            lineas.insert(lineas.begin() + desde, corrimiento.cantidad, modelo);
            const int limite = porFilas ? maximoFilas : maximoColumnas;
            if (int(lineas.size()) > limite)
                lineas.resize(limite);
        } else {
            const int hasta = std::min<int>(desde + corrimiento.cantidad, int(lineas.size()));
            lineas.erase(lineas.begin() + desde, lineas.begin() + hasta);
        }
    };
    if (porFilas) {
        moverLineas(hoja.filas, [](const std::vector<Celda> &fila) {
            std::vector<Celda> formato;
            formato.reserve(fila.size());
            for (const Celda &celda : fila)
                formato.push_back(celda.soloFormato());
            return formato;
        });
    } else {
        // Column changes apply row by row, as each row stores its own columns.
        for (std::vector<Celda> &fila : hoja.filas)
            moverLineas(fila, [](const Celda &celda) { return celda.soloFormato(); });
    }

    // Everything that names cells of the sheet follows them.
    for (std::vector<Celda> &fila : hoja.filas) {
        // Only references into this sheet are moved. A reference whose cells were all removed
        // comes back empty: a sum then counts 0, a filter, title rows or a name lose their range.
        for (Celda &celda : fila) {
            if (celda.suma && celda.suma->rango)
                celda.suma->rango = pexalo::correr(*celda.suma->rango, corrimiento);
        }
    }
    if (hoja.autofiltro)
        hoja.autofiltro = pexalo::correr(*hoja.autofiltro, corrimiento);
    if (hoja.pagina && hoja.pagina->titulos)
        hoja.pagina->titulos = pexalo::correr(*hoja.pagina->titulos, corrimiento);
    for (NombreDefinido &nombre : m_nombres) {
        if (nombre.rango && nombre.hoja == hoja.id)
            nombre.rango = pexalo::correr(*nombre.rango, corrimiento);
    }
    for (Hoja &otra : m_hojas) {
        if (otra.esGrafico() && otra.grafico->hojaOrigen == hoja.id)
            otra.grafico->origen = *pexalo::correr(otra.grafico->origen, corrimiento);
    }
}

void LibroCalculo::ordenar(Hoja &hoja, const Rango &rango, int clave1, int clave2)
{
    const auto celda = [&hoja](int fila, int columna) { return hoja.celda({fila, columna}); };
    // A heading: a first row of texts over a key column's numbers, or bold
    // over plain cells.
    bool encabezado = false;
    // A first row counts as a heading when its written cells are all texts (at least one) and
    // either a key column holds a number just below it, or some cell is bold above a non-bold
    // cell. "Nombre","Puntos" over "Ana",12 with the second column as key is a heading. clave1 and
    // clave2 are sheet column indices, not offsets within the range.
    if (rango.filas() > 1) {
        bool soloTextos = true;
        bool algunTexto = false;
        bool negritaSobreSimple = false;
        for (int columna = rango.columna1; columna <= rango.columna2; ++columna) {
            const Celda *arriba = celda(rango.fila1, columna);
            const Celda *abajo = celda(rango.fila1 + 1, columna);
            if (arriba && !arriba->vacia()) {
                soloTextos = soloTextos && esTexto(arriba);
                algunTexto = algunTexto || esTexto(arriba);
            }
            if (arriba && arriba->negrita && !(abajo && abajo->negrita))
                negritaSobreSimple = true;
        }
        const bool textoSobreNumeros
            = esNumero(celda(rango.fila1 + 1, clave1)) || esNumero(celda(rango.fila1 + 1, clave2));
        encabezado = soloTextos && algunTexto && (textoSobreNumeros || negritaSobreSimple);
    }
    const int primera = rango.fila1 + (encabezado ? 1 : 0);
    // Fewer than two rows left to sort: nothing to do.
    if (primera >= rango.fila2)
        return;

    // Each row's two keys, a sum by its value.
    struct Clave {
        int clase;
        double numero = 0;
        QVariant valor;
    };
    const auto clave = [&](int fila, int columna) {
        const Celda *leida = celda(fila, columna);
        // A sum sorts by its computed value, as a number; a sum without a range counts 0.
        if (leida && leida->suma) {
            const double suma = leida->suma->rango ? sumar(hoja, *leida->suma->rango) : 0.0;
            return Clave{0, suma, {}};
        }
        const QVariant valor = leida ? leida->valor : QVariant();
        const int clase = claseOrden(valor);
        return Clave{clase, clase == 0 || clase == 2 ? valor.toDouble() : 0.0, valor};
    };
    const int cuantas = rango.fila2 - primera + 1;
    std::vector<std::pair<Clave, Clave>> claves;
    claves.reserve(cuantas);
    for (int fila = primera; fila <= rango.fila2; ++fila)
        claves.emplace_back(clave(fila, clave1), clave(fila, clave2));
    const QCollator collator = makeGridCollator();
    // Class decides first (numbers, texts, truth values, blanks); texts compare through the grid
    // collator, the rest by number.
    const auto comparar = [&collator](const Clave &a, const Clave &b) {
        if (a.clase != b.clase)
            return a.clase < b.clase ? -1 : 1;
        if (a.clase == 1)
            return collator.compare(a.valor.toString(), b.valor.toString());
        return a.numero < b.numero ? -1 : (a.numero > b.numero ? 1 : 0);
    };
    std::vector<int> orden(cuantas);
    std::iota(orden.begin(), orden.end(), 0);
    // A stable sort, so rows whose two keys are equal keep their original order.
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const int primeraClave = comparar(claves[a].first, claves[b].first);
        if (primeraClave != 0)
            return primeraClave < 0;
        return comparar(claves[a].second, claves[b].second) < 0;
    });

    // The cells of the range move with their rows, formats included; a sum
    // keeps pointing at the cells beside it, as its relative reference does.
    std::vector<std::vector<Celda>> movidas(cuantas);
    // Rows are copied out first: writing destinations in place would overwrite rows not yet read.
    // Columns outside the range do not move.
    for (int i = 0; i < cuantas; ++i) {
        const int origen = primera + orden[i];
        for (int columna = rango.columna1; columna <= rango.columna2; ++columna) {
            const Celda *leida = celda(origen, columna);
            movidas[i].push_back(leida ? *leida : Celda());
        }
    }
    for (int i = 0; i < cuantas; ++i) {
        const int destino = primera + i;
        // A row moved from 7 up to 4 has salto -3, so its sum over rows 3 to 6 becomes one over
        // rows 0 to 3, keeping the same cells beside it. A range shifted off the sheet leaves the
        // sum without a range.
        const int salto = destino - (primera + orden[i]);
        for (int columna = rango.columna1; columna <= rango.columna2; ++columna) {
            Celda movida = movidas[i][columna - rango.columna1];
            if (movida.suma && movida.suma->rango) {
                Rango &sumado = *movida.suma->rango;
                sumado.fila1 += salto;
                sumado.fila2 += salto;
                if (sumado.fila1 < 0 || sumado.fila2 >= maximoFilas)
                    movida.suma->rango.reset();
            }
            // A blank source clears the destination only where a used cell is there, so sorting
            // blanks never grows the grid.
            if (movida.usada)
                hoja.usar({destino, columna}) = movida;
            else if (hoja.celda({destino, columna}))
                hoja.usar({destino, columna}) = Celda();
        }
    }
}

Rango LibroCalculo::regionActual(const Hoja &hoja, Posicion celda) const
{
    Rango region{celda.fila, celda.columna, celda.fila, celda.columna};
    // Bounds are clipped to the stored cells, so a side scanned at column -1 or beyond the last
    // stored row or column reads nothing there.
    const auto algoEscrito = [&](int fila1, int columna1, int fila2, int columna2) {
        fila1 = std::max(fila1, 0);
        columna1 = std::max(columna1, 0);
        fila2 = std::min<int>(fila2, int(hoja.filas.size()) - 1);
        for (int fila = fila1; fila <= fila2; ++fila) {
            const int ultima = std::min<int>(columna2, int(hoja.filas[fila].size()) - 1);
            for (int columna = columna1; columna <= ultima; ++columna) {
                if (!hoja.vacia({fila, columna}))
                    return true;
            }
        }
        return false;
    };
    // Grown a line at a time, corners included, while a written cell touches
    // it; each side as far as it goes before the next, so that a long block
    // is not scanned again for every row it adds.
    for (bool crecio = true; crecio;) {
        // The outer loop repeats until no side grows, since one side growing widens the border the
        // others scan. With B2:C3 written and B2 given, the region grows to B2:C3; a cell at D4
        // touching only C3's corner is taken too.
        crecio = false;
        while (region.fila1 > 0
               && algoEscrito(region.fila1 - 1, region.columna1 - 1, region.fila1 - 1,
                              region.columna2 + 1)) {
            --region.fila1;
            crecio = true;
        }
        while (region.fila2 < maximoFilas - 1
               && algoEscrito(region.fila2 + 1, region.columna1 - 1, region.fila2 + 1,
                              region.columna2 + 1)) {
            ++region.fila2;
            crecio = true;
        }
        while (region.columna1 > 0
               && algoEscrito(region.fila1 - 1, region.columna1 - 1, region.fila2 + 1,
                              region.columna1 - 1)) {
            --region.columna1;
            crecio = true;
        }
        while (region.columna2 < maximoColumnas - 1
               && algoEscrito(region.fila1 - 1, region.columna2 + 1, region.fila2 + 1,
                              region.columna2 + 1)) {
            ++region.columna2;
            crecio = true;
        }
    }
    return region;
}

double LibroCalculo::sumar(const Hoja &hoja, const Rango &rango) const
{
    return sumar(hoja, rango, 0);
}

double LibroCalculo::sumar(const Hoja &hoja, const Rango &rango, int profundidad) const
{
    // Past 256 nested sums the remaining ones count 0.
    if (profundidad > profundidadMaxima)
        return 0.0;
    double suma = 0.0;
    // Only numbers (class 0) and sums add; texts, truth values and blanks add nothing, and a sum
    // without a range adds 0.
    const int ultimaFila = std::min<int>(rango.fila2, int(hoja.filas.size()) - 1);
    for (int fila = rango.fila1; fila <= ultimaFila; ++fila) {
        const int ultimaColumna = std::min<int>(rango.columna2, int(hoja.filas[fila].size()) - 1);
        for (int columna = rango.columna1; columna <= ultimaColumna; ++columna) {
            const Celda &sumada = hoja.filas[fila][columna];
            if (!sumada.usada)
                continue;
            if (sumada.suma && sumada.suma->rango)
                suma += sumar(hoja, *sumada.suma->rango, profundidad + 1);
            else if (claseOrden(sumada.valor) == 0)
                suma += sumada.valor.toDouble();
        }
    }
    return suma;
}

} // namespace pexalo

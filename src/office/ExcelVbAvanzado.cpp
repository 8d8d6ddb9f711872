/*
 * Keeps one workbook in memory and applies spreadsheet-style commands to it: sheets, selection,
 * cell values, sorting, shifting rows and columns, borders, number formats, autofilter, sums,
 * named ranges, page setup and charts. Nothing reaches disk until Mostrar, SaveBook, SaveAsBook or
 * a print call passes the book to escribirLibro or escribirCopiaImpresion. m_libro stays empty
 * until NewBook, and Crear and Quitar drop it; libro() guards almost every command and throws
 * ErrorHojaCalculo when no book is open. Sheet numbers are 1-based, and the chosen path,
 * m_archivo, is kept between saves. Failures are thrown as ErrorHojaCalculo, except in the two
 * chart commands.
 */
#include "ExcelVbAvanzado.h"

#include "EscrituraLibro.h"

#include "core/FuncionesComunes.h"
#include "core/Traduccion.h"
#include "platform/Carpetas.h"
#include "platform/Numeros.h"
#include "platform/Shell.h"
#include "platform/Reloj.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace pexalo {
namespace {

// Cells formatted one by one: a whole column's worth at most, so that a
// mistaken address cannot take all the machine's memory.
constexpr qint64 maximoCeldasConFormato = maximoFilas;
// The series a chart can hold.
constexpr int maximoSeries = 255;

// Turns an address into a range, throwing a worded error instead of returning an empty value, so
// each command can use the result directly.
Rango leer(const QString &texto)
{
    const auto rango = leerRango(texto);
    if (!rango)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("\"%1\" no es un rango válido.")).arg(texto));
    return *rango;
}

// Guards the loops that mark cells one by one; the message shows the address without its $ signs,
// as a user would type it.
void comprobarTamano(const Rango &rango)
{
    if (rango.celdas() > maximoCeldasConFormato)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("El rango %1 es demasiado grande para darle formato."))
                .arg(textoAbsoluto(rango).remove(QLatin1Char('$'))));
}

// Both bounds are inclusive, and a cell counts as a number when it holds a sum, even though a
// sum's own value is left empty. Cells never used are skipped, and when fila1 is past fila2
// nothing is checked and the answer is false.
bool hayNumero(const Hoja &hoja, int fila1, int columna1, int fila2, int columna2)
{
    for (int fila = fila1; fila <= fila2; ++fila) {
        for (int columna = columna1; columna <= columna2; ++columna) {
            const Celda *celda = hoja.celda({fila, columna});
            if (celda && (celda->suma || isNumber(celda->valor)))
                return true;
        }
    }
    return false;
}

} // namespace

ExcelVbAvanzado::ExcelVbAvanzado()
    : abrirLibro(openWithDesktop)
{
}

ExcelVbAvanzado::~ExcelVbAvanzado() = default;

// Only drops the open book; a command that needs a book fails until NewBook is called.
void ExcelVbAvanzado::Crear()
{
    m_libro.reset();
}

void ExcelVbAvanzado::Quitar()
{
    m_libro.reset();
}

void ExcelVbAvanzado::NewBook()
{
    // Replaces any open book without writing it; m_archivo is left as it is.
    m_libro = std::make_unique<LibroCalculo>();
}

void ExcelVbAvanzado::NewDinamicTableExtern() {}

LibroCalculo &ExcelVbAvanzado::libro()
{
    if (!m_libro)
        throw ErrorHojaCalculo(Traducir(QStringLiteral("No hay un libro abierto.")));
    return *m_libro;
}

// Checks only the lower bound here: indice 1 is the book's sheet at position 0.
Hoja &ExcelVbAvanzado::hojaNumero(qint16 indice)
{
    LibroCalculo &abierto = libro();
    if (indice < 1)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("El libro no tiene la hoja %1.")).arg(indice));
    return abierto.hoja(std::size_t(indice - 1));
}

void ExcelVbAvanzado::RenameSheet(qint16 indice, const QString &nameNew)
{
    // The lookup comes first, so a bad number throws before anything is renamed; the renamed sheet
    // then becomes the active one.
    Hoja &hoja = hojaNumero(indice);
    libro().renombrar(hoja, nameNew);
    libro().activar(std::size_t(indice - 1));
}

void ExcelVbAvanzado::SelSheet(const QString &hoja)
{
    LibroCalculo &abierto = libro();
    const std::optional<std::size_t> elegida = abierto.indiceDe(hoja);
    if (!elegida)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("El libro no tiene la hoja \"%1\".")).arg(hoja));
    abierto.activar(*elegida);
}

void ExcelVbAvanzado::InsertSheet()
{
    LibroCalculo &abierto = libro();
    abierto.agregarHoja(abierto.activa());
}

void ExcelVbAvanzado::RemoveSheet(qint16 indice)
{
    // Called only for its check, so a number below 1 throws a worded error before the removal.
    hojaNumero(indice);
    libro().eliminarHoja(std::size_t(indice - 1));
}

qint16 ExcelVbAvanzado::ContarHojas()
{
    return qint16(libro().hojas().size());
}

// The active cell moves to the first cell of the new selection, as a click on a range does.
Rango ExcelVbAvanzado::seleccionar(const QString &rango)
{
    Hoja &hoja = libro().hojaDeCeldas();
    hoja.seleccion = leer(rango);
    hoja.activa = hoja.seleccion.primera();
    return hoja.seleccion;
}

Rango ExcelVbAvanzado::seleccionarParaFormato(const QString &rango)
{
    // Called first so that its failure is reported before any complaint about the range. The size
    // check then runs before the selection changes, so a range that is too large leaves the old
    // selection as it was.
    libro().hojaDeCeldas();
    comprobarTamano(leer(rango));
    return seleccionar(rango);
}

void ExcelVbAvanzado::SelCell(const QString &cellrange)
{
    seleccionar(cellrange);
}

void ExcelVbAvanzado::SetCell(const QVariant &dat, const QString &cell, bool NEGRITA,
                              bool CENTRADO)
{
    // The value goes only to the first cell of the address, and any sum there is dropped. Bold and
    // centring are only ever switched on: passing false keeps the formatting the cell already had.
    const Rango rango = seleccionar(cell);
    Celda &activa = libro().hojaActiva().usar(rango.primera());
    activa.valor = dat;
    activa.suma.reset();
    if (NEGRITA)
        activa.negrita = true;
    if (CENTRADO)
        activa.centrado = true;
}

void ExcelVbAvanzado::SortCell(const QString &celda)
{
    LibroCalculo &abierto = libro();
    Hoja &hoja = abierto.hojaDeCeldas();
    const Rango desplazamiento = leer(celda);
    // A single selected cell sorts the region around the active cell. The address gives the second
    // key as an offset after the first: with the active cell in column C and "B1" passed, the keys
    // are C and E (2 + 1 + 1 = 4). Both keys must fall inside the range.
    const Rango rango = hoja.seleccion.celdas() == 1 ? abierto.regionActual(hoja, hoja.activa)
                                                     : hoja.seleccion;
    const int clave1 = hoja.activa.columna;
    const int clave2 = clave1 + 1 + desplazamiento.columna1;
    for (const int clave : {clave1, clave2}) {
        if (clave < rango.columna1 || clave > rango.columna2)
            throw ErrorHojaCalculo(
                Traducir(QStringLiteral("No se puede ordenar por la columna %1: está fuera del "
                                        "rango %2."))
                    .arg(clave < maximoColumnas ? letrasColumna(clave) : celda,
                         textoAbsoluto(rango).remove(QLatin1Char('$'))));
    }
    abierto.ordenar(hoja, rango, clave1, clave2);
}

void ExcelVbAvanzado::InsertColumn(const QString &cell)
{
    const Rango rango = leer(cell);
    // true inserts, and the count is the range's width, so "C1:D1" inserts two columns at C. The
    // address is selected after the shift.
    libro().correr(libro().hojaDeCeldas(),
                   {Corrimiento::Eje::Columnas, true, rango.columna1, rango.columnas()});
    seleccionar(cell);
}

void ExcelVbAvanzado::InsertRow(const QString &cell)
{
    const Rango rango = leer(cell);
    libro().correr(libro().hojaDeCeldas(),
                   {Corrimiento::Eje::Filas, true, rango.fila1, rango.filas()});
    seleccionar(cell);
}

void ExcelVbAvanzado::RemoveRow(const QString &cell)
{
    const Rango rango = leer(cell);
    // false removes rows, starting at the address's first row and counting its rows; the address
    // is selected once the rows have gone.
    libro().correr(libro().hojaDeCeldas(),
                   {Corrimiento::Eje::Filas, false, rango.fila1, rango.filas()});
    seleccionar(cell);
}

void ExcelVbAvanzado::RemoveColumn(const QString &cell)
{
    const Rango rango = leer(cell);
    libro().correr(libro().hojaDeCeldas(),
                   {Corrimiento::Eje::Columnas, false, rango.columna1, rango.columnas()});
    seleccionar(cell);
}

// The argument is not used: the current selection is formatted, and each of its cells becomes a
// bold title.
void ExcelVbAvanzado::FormatoTitulo(const QString &)
{
    Hoja &hoja = libro().hojaDeCeldas();
    const Rango rango = hoja.seleccion;
    comprobarTamano(rango);
    for (int fila = rango.fila1; fila <= rango.fila2; ++fila) {
        for (int columna = rango.columna1; columna <= rango.columna2; ++columna) {
            Celda &formateada = hoja.usar({fila, columna});
            formateada.titulo = true;
            formateada.negrita = true;
        }
    }
}

void ExcelVbAvanzado::Encuadrar(const QString &rango)
{
    const Rango r = seleccionarParaFormato(rango);
    Hoja &hoja = libro().hojaActiva();
    for (int fila = r.fila1; fila <= r.fila2; ++fila) {
        for (int columna = r.columna1; columna <= r.columna2; ++columna) {
            Celda &enmarcada = hoja.usar({fila, columna});
            // Draws a medium outline around the range and sets the inner edges to none, so inner
            // borders drawn earlier are erased.
            enmarcada.bordes[0] = columna == r.columna1 ? Linea::Media : Linea::Ninguna;
            enmarcada.bordes[1] = fila == r.fila1 ? Linea::Media : Linea::Ninguna;
            enmarcada.bordes[2] = columna == r.columna2 ? Linea::Media : Linea::Ninguna;
            enmarcada.bordes[3] = fila == r.fila2 ? Linea::Media : Linea::Ninguna;
        }
    }
}

void ExcelVbAvanzado::ReCuadrar(const QString &rango)
{
    const Rango r = seleccionarParaFormato(rango);
    Hoja &hoja = libro().hojaActiva();
    for (int fila = r.fila1; fila <= r.fila2; ++fila) {
        for (int columna = r.columna1; columna <= r.columna2; ++columna) {
            Celda &enmarcada = hoja.usar({fila, columna});
            // Every column edge is either the frame or a separator.
            enmarcada.bordes[0] = Linea::Gruesa;
            enmarcada.bordes[2] = Linea::Gruesa;
            if (fila == r.fila1)
                enmarcada.bordes[1] = Linea::Gruesa;
            if (fila == r.fila2)
                enmarcada.bordes[3] = Linea::Gruesa;
        }
    }
}

void ExcelVbAvanzado::FormatoNumerico(const QString &rango)
{
    const Rango r = seleccionarParaFormato(rango);
    Hoja &hoja = libro().hojaActiva();
    for (int fila = r.fila1; fila <= r.fila2; ++fila) {
        for (int columna = r.columna1; columna <= r.columna2; ++columna)
            hoja.usar({fila, columna}).formato = FormatoNumero::Miles;
    }
}

void ExcelVbAvanzado::FormatoPorcentual(const QString &rango)
{
    const Rango r = seleccionarParaFormato(rango);
    Hoja &hoja = libro().hojaActiva();
    for (int fila = r.fila1; fila <= r.fila2; ++fila) {
        for (int columna = r.columna1; columna <= r.columna2; ++columna)
            hoja.usar({fila, columna}).formato = FormatoNumero::Porcentaje;
    }
}

void ExcelVbAvanzado::InsertarAutofiltro(const QString &celda)
{
    LibroCalculo &abierto = libro();
    Hoja &hoja = abierto.hojaDeCeldas();
    const Rango rango = leer(celda);
    // Toggles the filter: when one exists it is removed whatever address is passed. Otherwise a
    // single cell grows to the region around it, and a lone empty cell is refused.
    if (hoja.autofiltro) {
        hoja.autofiltro.reset();
    } else {
        const Rango filtrado
            = rango.celdas() == 1 ? abierto.regionActual(hoja, rango.primera()) : rango;
        if (filtrado.celdas() == 1 && hoja.vacia(filtrado.primera()))
            throw ErrorHojaCalculo(
                Traducir(QStringLiteral("No hay datos en %1 ni a su alrededor para filtrar."))
                    .arg(textoAbsoluto(rango).remove(QLatin1Char('$'))));
        hoja.autofiltro = filtrado;
    }
    seleccionar(celda);
}

void ExcelVbAvanzado::SumarColumna(const QString &rango, qint32 cantidad, const QString &Columna)
{
    Hoja &hoja = libro().hojaDeCeldas();
    const Rango seleccion = leer(rango);
    // The column letters and the row number form the target cell: "D" and 10 give D10 (row index
    // 9). The sum covers the four cells above it, D6:D9, so the target must be on row 5 or below.
    const QString direccion = Columna + QString::number(cantidad);
    const auto destino = leerCelda(direccion);
    if (!destino)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("\"%1\" no es un rango válido.")).arg(direccion));
    if (destino->fila < 4)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("La suma de %1 tomaría celdas por encima de la fila 1."))
                .arg(direccion));
    // The range given becomes the selection first; the target is then made active, and the
    // selection narrows to the target alone when the target lies outside it.
    seleccionar(rango);
    // Activating a cell outside the selection selects it alone.
    if (!seleccion.contiene(*destino))
        hoja.seleccion = {destino->fila, destino->columna, destino->fila, destino->columna};
    hoja.activa = *destino;
    Celda &suma = hoja.usar(*destino);
    // The value is cleared because the cell now holds a formula; the value is worked out when the
    // book is written.
    suma.valor.clear();
    suma.suma = Celda::Suma{
        Rango{destino->fila - 4, destino->columna, destino->fila - 1, destino->columna}};
}

void ExcelVbAvanzado::DefinirNombre(const QString &nombre, const QString &rango)
{
    LibroCalculo &abierto = libro();
    if (!nombreDefinidoValido(nombre))
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("\"%1\" no es un nombre válido para un rango.")).arg(nombre));
    // A reference without a sheet refers to the active sheet. The name stores the sheet's id, not
    // its name, and a chart sheet is refused because it has no cells.
    const auto referencia = leerReferenciaR1C1(rango);
    if (!referencia)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("\"%1\" no es una referencia R1C1 válida.")).arg(rango));
    const Hoja *hoja = &abierto.hojaActiva();
    if (!referencia->hoja.isEmpty()) {
        hoja = abierto.buscarHoja(referencia->hoja);
        if (!hoja)
            throw ErrorHojaCalculo(
                Traducir(QStringLiteral("El libro no tiene la hoja \"%1\"."))
                    .arg(referencia->hoja));
    }
    if (hoja->esGrafico())
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("La hoja \"%1\" es un gráfico: no tiene celdas."))
                .arg(hoja->nombre));
    abierto.definirNombre({nombre, hoja->id, referencia->rango});
}

void ExcelVbAvanzado::ConfigurarPagina(qint16 hoja, const QString &pie)
{
    Hoja &configurada = hojaNumero(hoja);
    if (configurada.esGrafico())
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("La hoja \"%1\" es un gráfico: no tiene celdas."))
                .arg(configurada.nombre));
    // The spreadsheet's own limit, its section code included.
    if (pie.size() + 2 > 255)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("El pie de página no puede tener más de 253 caracteres.")));
    // Rows 1 to 4, across every column, repeat on each printed page, and the configured sheet
    // becomes active.
    configurada.pagina = Pagina{pie, Rango{0, 0, 3, maximoColumnas - 1}};
    libro().activar(std::size_t(hoja - 1));
}

void ExcelVbAvanzado::CrearGraficoTorta(const QString &desdecelda, const QString &hastacelda,
                                        const QString &hoja, const QString &titulo)
{
    LibroCalculo &abierto = libro();
    const auto desde = leerCelda(desdecelda);
    const auto hasta = leerCelda(hastacelda);
    const Hoja *origen = abierto.buscarHoja(hoja);
    // Bad cells, an unknown sheet or a chart sheet produce no chart and no error.
    if (!desde || !hasta || !origen || origen->esGrafico())
        return;
    Grafico torta;
    torta.tipo = Grafico::Tipo::Torta;
    torta.titulo = titulo;
    torta.hojaOrigen = origen->id;
    torta.origen = Rango::entre(*desde, *hasta);
    abierto.agregarGrafico(torta);
}

void ExcelVbAvanzado::CrearGraficoBarras(const QString &desdecelda, const QString &hastacelda,
                                         const QString &hoja, const QString &titulo,
                                         const QString &pie)
{
    // Errors here are shown through MostrarError instead of thrown, so the caller goes on as if
    // the chart was made.
    try {
        LibroCalculo &abierto = libro();
        const Rango origen = leer(desdecelda + QLatin1Char(':') + hastacelda);
        const Hoja *datos = abierto.buscarHoja(hoja);
        if (!datos)
            throw ErrorHojaCalculo(
                Traducir(QStringLiteral("El libro no tiene la hoja \"%1\".")).arg(hoja));
        if (datos->esGrafico())
            throw ErrorHojaCalculo(
                Traducir(QStringLiteral("La hoja \"%1\" es un gráfico: no tiene celdas."))
                    .arg(datos->nombre));
        Grafico barras;
        barras.tipo = Grafico::Tipo::BarrasApiladas;
        barras.titulo = titulo;
        barras.tituloEjeValores = pie;
        barras.hojaOrigen = datos->id;
        barras.origen = origen;
        // Labels are told from data as a spreadsheet guesses them: a first
        // column or row without numbers (its shared corner aside).
        barras.columnaNombres = origen.columnas() > 1
            && !hayNumero(*datos, origen.fila1 + 1, origen.columna1, origen.fila2, origen.columna1);
        barras.filaCategorias = origen.filas() > 1
            && !hayNumero(*datos, origen.fila1, origen.columna1 + 1, origen.fila1, origen.columna2);
        // Each data row becomes one series, so the limit counts rows without the heading row.
        if (origen.filas() - (barras.filaCategorias ? 1 : 0) > maximoSeries)
            throw ErrorHojaCalculo(
                Traducir(QStringLiteral("Un gráfico no puede tener más de %1 series."))
                    .arg(maximoSeries));
        abierto.agregarGrafico(barras);
    } catch (const ErrorHojaCalculo &error) {
        MostrarError(error);
    }
}

void ExcelVbAvanzado::setArchivo(const QString &path)
{
    m_archivo = path;
}

QString ExcelVbAvanzado::archivo() const
{
    return m_archivo;
}

QString ExcelVbAvanzado::nombreArchivoNuevo() const
{
    // Reads m_libro without a check, so it is called only after libro() has succeeded. The name
    // joins the Documents folder, the first sheet's name and the current time; when that file
    // exists, " (2)", then " (3)" and so on are appended.
    const QString base = ObtenerMisDocumentos() + QLatin1Char('/') + m_libro->hojas().front().nombre
        + QLatin1Char(' ')
        + Reloj::ahora().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString path = base + QStringLiteral(".xlsx");
    for (int numero = 2; QFileInfo::exists(path); ++numero)
        path = base + QStringLiteral(" (%1).xlsx").arg(numero);
    return path;
}

void ExcelVbAvanzado::escribirEnArchivo()
{
    // libro() runs first, so a missing book throws before any name is chosen. The path is chosen
    // once and kept, so later saves overwrite the same file.
    const LibroCalculo &escrito = libro();
    if (m_archivo.isEmpty())
        m_archivo = nombreArchivoNuevo();
    escribirLibro(escrito, m_archivo);
}

void ExcelVbAvanzado::Mostrar()
{
    escribirEnArchivo();
    // The book is already saved when this fails, so the message gives the path where it can be
    // found.
    if (!abrirLibro(m_archivo))
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral(
                         "El libro se guardó en \"%1\", pero no hay un programa que lo abra."))
                .arg(QDir::toNativeSeparators(m_archivo)));
}

void ExcelVbAvanzado::Ocultar() {}

void ExcelVbAvanzado::SaveBook()
{
    escribirEnArchivo();
}

void ExcelVbAvanzado::SaveAsBook(const QString &PathAndNameBook)
{
    const LibroCalculo &escrito = libro();
    // Control characters are looked for in the text as given, before trimming. A relative name is
    // placed in the Documents folder.
    const bool control
        = std::any_of(PathAndNameBook.begin(), PathAndNameBook.end(),
                      [](QChar letra) { return letra.category() == QChar::Other_Control; });
    QString destino = PathAndNameBook.trimmed();
    if (!destino.isEmpty() && QFileInfo(destino).isRelative())
        destino = QDir(ObtenerMisDocumentos()).filePath(destino);
    if (control || destino.isEmpty() || QFileInfo(destino).fileName().isEmpty())
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("\"%1\" no es un nombre de archivo válido."))
                .arg(PathAndNameBook));
    // Compared without regard to case: "informe.XLSX" is kept, and "informe.csv" becomes
    // "informe.csv.xlsx".
    if (QFileInfo(destino).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        destino += QStringLiteral(".xlsx");
    escribirLibro(escrito, destino);
    // Set only after escribirLibro returns, because a failed write throws first and keeps the
    // previous path.
    m_archivo = destino;
}

void ExcelVbAvanzado::imprimir(AlcanceImpresion alcance)
{
    const LibroCalculo &impreso = libro();
    // The copy lives in a folder that is removed when this method returns, so the book's own file
    // is never printed or changed.
    QTemporaryDir carpeta;
    if (!carpeta.isValid())
        throw ErrorHojaCalculo(Traducir(QStringLiteral("No se pudo crear una carpeta temporal.")));
    // The print queue names the job after the file.
    const QString nombre = m_archivo.isEmpty() ? impreso.hojas().front().nombre
                                               : QFileInfo(m_archivo).completeBaseName();
    const QString copia = carpeta.filePath(nombre + QStringLiteral(".xlsx"));
    escribirCopiaImpresion(impreso, copia, alcance);
    // Commands set on this object take precedence; otherwise those in the settings are used.
    const SalidaDocumentos salida(comandosImpresion ? *comandosImpresion
                                                    : ComandosSalida::deAjustes());
    bool incierto = false;
    if (const std::optional<QString> fallo = salida.imprimir(copia, 1, &incierto)) {
        // Perhaps printed: the words say so themselves.
        throw ErrorHojaCalculo(
            incierto ? *fallo
                     : Traducir(QStringLiteral("No se pudo imprimir el libro: %1")).arg(*fallo));
    }
}

void ExcelVbAvanzado::PrintSheet()
{
    imprimir(AlcanceImpresion::Hoja);
}

void ExcelVbAvanzado::PrintBook()
{
    imprimir(AlcanceImpresion::Libro);
}

void ExcelVbAvanzado::PrintSelCell(const QString &cellrange)
{
    // These calls only check that the sheet has cells and that the address is valid, so they can
    // throw before anything is printed.
    libro().hojaDeCeldas();
    leer(cellrange);
    imprimir(AlcanceImpresion::Seleccion);
    seleccionar(cellrange);
}

} // namespace pexalo

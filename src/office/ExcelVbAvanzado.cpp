#include "ExcelVbAvanzado.h"

#include "TextoXml.h"

#include "platform/Carpetas.h"
#include "platform/Numeros.h"
#include "platform/Shell.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringView>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace pexalo {
namespace {

constexpr int maximoFilas = 1048576;
constexpr int maximoColumnas = 16384;

// "B6" -> row 5, column 1 (both from 0); "$B$6" is the same cell. Read by
// hand: a ranking addresses every one of its cells.
std::optional<std::pair<int, int>> leerCelda(QStringView texto)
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
    for (; i < texto.size() && i - inicioLetras < 3; ++i) {
        const char16_t letra = QChar::toUpper(texto[i].unicode());
        if (letra < u'A' || letra > u'Z')
            break;
        columna = columna * 26 + (letra - u'A' + 1);
    }
    if (i == inicioLetras)
        return std::nullopt;
    saltarDolar();
    int fila = 0;
    const qsizetype inicioCifras = i;
    for (; i < texto.size() && i - inicioCifras < 8; ++i) {
        if (texto[i] < u'0' || texto[i] > u'9')
            break;
        fila = fila * 10 + (texto[i].unicode() - u'0');
    }
    if (i == inicioCifras || i != texto.size() || fila < 1 || fila > maximoFilas
        || columna > maximoColumnas)
        return std::nullopt;
    return std::make_pair(fila - 1, columna - 1);
}

uint8_t estiloBorde(int linea)
{
    switch (linea) {
    case 1: return LXW_BORDER_MEDIUM;
    case 2: return LXW_BORDER_THICK;
    default: return LXW_BORDER_NONE;
    }
}

// Excel's rules for a sheet name.
bool nombreHojaValido(const QString &nombre)
{
    static const QRegularExpression prohibidos(QStringLiteral("[:\\\\/?*\\[\\]]"));
    return !nombre.isEmpty() && nombre.size() <= 31 && !nombre.contains(prohibidos)
        && !nombre.startsWith(QLatin1Char('\'')) && !nombre.endsWith(QLatin1Char('\''));
}

// Numbers as numbers; any other value as the text it is, never a formula.
lxw_error escribirCelda(lxw_worksheet *worksheet, int fila, int columna, const QVariant &valor,
                        lxw_format *formato)
{
    if (valor.isNull())
        return worksheet_write_blank(worksheet, fila, columna, formato);
    if (valor.typeId() == QMetaType::Bool)
        return worksheet_write_boolean(worksheet, fila, columna, valor.toBool(), formato);
    if (isNumber(valor))
        return worksheet_write_number(worksheet, fila, columna, valor.toDouble(), formato);
    return worksheet_write_string(worksheet, fila, columna,
                                  textoParaXml(valor.toString()).toUtf8().constData(), formato);
}

// The characters a cell shows, its longest line: a number as a spreadsheet's
// general format shows it (at most 11 characters).
qsizetype caracteresVisibles(const QVariant &valor)
{
    if (valor.isNull())
        return 0;
    if (isNumber(valor)) {
        // Written as printf's %.10g writes it; a ranking measures a number
        // per row, and this is far cheaper than a QString of it.
        char texto[32];
        const auto escrito = std::to_chars(texto, texto + sizeof texto, valor.toDouble(),
                                           std::chars_format::general, 10);
        return std::min<qsizetype>(escrito.ptr - texto, 11);
    }
    // Characters, not UTF-16 units: a surrogate pair is one character.
    const QString texto = valor.toString();
    qsizetype mayor = 0;
    qsizetype linea = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) == u'\n') {
            linea = 0;
            continue;
        }
        if (!texto.at(i).isLowSurrogate())
            mayor = std::max(mayor, ++linea);
    }
    return mayor;
}

// The width (in characters of the default font) that shows a column's
// widest cell whole; bold text is wider. Never narrower than a sheet's
// default, nor wider than a screen.
double anchoColumna(qsizetype caracteres, bool negrita)
{
    constexpr double predeterminado = 8.43;
    constexpr double maximo = 100.0;
    const double ancho = caracteres * (negrita ? 1.25 : 1.15) + 2.0;
    return std::clamp(ancho, predeterminado, maximo);
}

QString descripcion(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

ExcelVbAvanzado::ExcelVbAvanzado()
    : abrirLibro(openWithDesktop)
{
}

ExcelVbAvanzado::~ExcelVbAvanzado() = default;

void ExcelVbAvanzado::Crear()
{
    m_libro.reset();
}

void ExcelVbAvanzado::NewBook()
{
    m_libro = std::make_unique<Libro>();
}

ExcelVbAvanzado::Libro &ExcelVbAvanzado::libro()
{
    if (!m_libro)
        throw ErrorHojaCalculo(QStringLiteral("No hay un libro abierto."));
    return *m_libro;
}

void ExcelVbAvanzado::RenameSheet(qint16 indice, const QString &nameNew)
{
    Libro &abierto = libro();
    if (indice != 1)
        throw ErrorHojaCalculo(QStringLiteral("El libro no tiene la hoja %1.").arg(indice));
    if (!nombreHojaValido(nameNew))
        throw ErrorHojaCalculo(
            QStringLiteral("\"%1\" no es un nombre válido para una hoja.").arg(nameNew));
    abierto.hoja = nameNew;
}

void ExcelVbAvanzado::SelSheet(const QString &hoja)
{
    if (libro().hoja.compare(hoja, Qt::CaseInsensitive) != 0)
        throw ErrorHojaCalculo(QStringLiteral("El libro no tiene la hoja \"%1\".").arg(hoja));
}

ExcelVbAvanzado::Rango ExcelVbAvanzado::seleccionar(const QString &rango)
{
    Libro &abierto = libro();
    const qsizetype dosPuntos = rango.indexOf(u':');
    const QStringView texto(rango);
    const auto desde = leerCelda(dosPuntos < 0 ? texto : texto.left(dosPuntos));
    const auto hasta = dosPuntos < 0 ? desde : leerCelda(texto.mid(dosPuntos + 1));
    if (!desde || !hasta)
        throw ErrorHojaCalculo(QStringLiteral("\"%1\" no es un rango válido.").arg(rango));
    // A range given from its far corner ("B6:D5") is the same range.
    abierto.seleccion = {std::min(desde->first, hasta->first),
                         std::min(desde->second, hasta->second),
                         std::max(desde->first, hasta->first),
                         std::max(desde->second, hasta->second)};
    return abierto.seleccion;
}

ExcelVbAvanzado::Celda &ExcelVbAvanzado::celda(int fila, int columna)
{
    std::vector<std::vector<Celda>> &filas = libro().filas;
    if (filas.size() <= size_t(fila))
        filas.resize(fila + 1);
    std::vector<Celda> &columnas = filas[fila];
    if (columnas.size() <= size_t(columna))
        columnas.resize(columna + 1);
    Celda &encontrada = columnas[columna];
    encontrada.usada = true;
    return encontrada;
}

void ExcelVbAvanzado::SetCell(const QVariant &dat, const QString &cell, bool NEGRITA,
                              bool CENTRADO)
{
    const Rango rango = seleccionar(cell);
    Celda &activa = celda(rango.fila1, rango.columna1);
    activa.valor = dat;
    if (NEGRITA)
        activa.negrita = true;
    if (CENTRADO)
        activa.centrado = true;
}

void ExcelVbAvanzado::FormatoTitulo(const QString &)
{
    const Rango rango = libro().seleccion;
    for (int fila = rango.fila1; fila <= rango.fila2; ++fila) {
        for (int columna = rango.columna1; columna <= rango.columna2; ++columna) {
            Celda &formateada = celda(fila, columna);
            formateada.titulo = true;
            formateada.negrita = true;
        }
    }
}

void ExcelVbAvanzado::Encuadrar(const QString &rango)
{
    const Rango r = seleccionar(rango);
    for (int fila = r.fila1; fila <= r.fila2; ++fila) {
        for (int columna = r.columna1; columna <= r.columna2; ++columna) {
            Celda &enmarcada = celda(fila, columna);
            enmarcada.bordes[0] = columna == r.columna1 ? Linea::Media : Linea::Ninguna;
            enmarcada.bordes[1] = fila == r.fila1 ? Linea::Media : Linea::Ninguna;
            enmarcada.bordes[2] = columna == r.columna2 ? Linea::Media : Linea::Ninguna;
            enmarcada.bordes[3] = fila == r.fila2 ? Linea::Media : Linea::Ninguna;
        }
    }
}

void ExcelVbAvanzado::ReCuadrar(const QString &rango)
{
    const Rango r = seleccionar(rango);
    for (int fila = r.fila1; fila <= r.fila2; ++fila) {
        for (int columna = r.columna1; columna <= r.columna2; ++columna) {
            Celda &enmarcada = celda(fila, columna);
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

void ExcelVbAvanzado::CrearGraficoTorta(const QString &desdecelda, const QString &hastacelda,
                                        const QString &hoja, const QString &titulo)
{
    Libro &abierto = libro();
    const auto desde = leerCelda(desdecelda);
    const auto hasta = leerCelda(hastacelda);
    if (!desde || !hasta || abierto.hoja.compare(hoja, Qt::CaseInsensitive) != 0)
        return;
    const Rango origen = {std::min(desde->first, hasta->first),
                          std::min(desde->second, hasta->second),
                          std::max(desde->first, hasta->first),
                          std::max(desde->second, hasta->second)};
    abierto.graficos.push_back({titulo, origen});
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
    const QString base = ObtenerMisDocumentos() + QLatin1Char('/') + m_libro->hoja + QLatin1Char(' ')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString path = base + QStringLiteral(".xlsx");
    for (int numero = 2; QFileInfo::exists(path); ++numero)
        path = base + QStringLiteral(" (%1).xlsx").arg(numero);
    return path;
}

void ExcelVbAvanzado::Mostrar()
{
    libro();
    if (m_archivo.isEmpty())
        m_archivo = nombreArchivoNuevo();
    escribir(m_archivo);
    if (!abrirLibro(m_archivo))
        throw ErrorHojaCalculo(
            QStringLiteral("El libro se guardó en \"%1\", pero no hay un programa que lo abra.")
                .arg(QDir::toNativeSeparators(m_archivo)));
}

void ExcelVbAvanzado::escribir(const QString &path) const
{
    // The workbook goes to a new file beside the target, which replaces the
    // target only once it is complete.
    QTemporaryFile temporal(QFileInfo(path).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temporal.open())
        throw ErrorHojaCalculo(QStringLiteral("No se puede escribir el archivo \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), temporal.errorString()));
    // Readable by others like any file the user saves; the temporary name
    // itself is removed when this ends, unless it became the target.
    temporal.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                            | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temporal.close();

    const Libro &escrito = *m_libro;
    // The cells go out row by row as they are kept (by row, then column), so
    // the writer need not hold the sheet a second time.
    lxw_workbook_options opciones = {};
    opciones.constant_memory = LXW_TRUE;
    lxw_workbook *workbook
        = workbook_new_opt(QFile::encodeName(temporal.fileName()).constData(), &opciones);
    if (!workbook)
        throw ErrorHojaCalculo(QStringLiteral("No se puede crear el libro."));
    lxw_error primerError = LXW_NO_ERROR;
    const auto anotar = [&primerError](lxw_error error) {
        if (primerError == LXW_NO_ERROR)
            primerError = error;
    };

    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, escrito.hoja.toUtf8().constData());
    if (!worksheet)
        anotar(LXW_ERROR_PARAMETER_VALIDATION);

    // One format per combination of font, alignment and borders in use.
    std::map<int, lxw_format *> formatos;
    const auto formato = [&](const Celda &celda) -> lxw_format * {
        int clave = (celda.negrita ? 1 : 0) | (celda.centrado ? 2 : 0) | (celda.titulo ? 4 : 0);
        for (int lado = 0; lado < 4; ++lado)
            clave |= static_cast<int>(celda.bordes[lado]) << (3 + 2 * lado);
        if (clave == 0)
            return nullptr;
        lxw_format *&nuevo = formatos[clave];
        if (nuevo)
            return nuevo;
        nuevo = workbook_add_format(workbook);
        if (celda.titulo) {
            format_set_font_name(nuevo, "Arial Black");
            format_set_font_size(nuevo, 12);
            format_set_font_color(nuevo, LXW_COLOR_RED);
        }
        if (celda.negrita)
            format_set_bold(nuevo);
        if (celda.centrado)
            format_set_align(nuevo, LXW_ALIGN_CENTER);
        format_set_left(nuevo, estiloBorde(static_cast<int>(celda.bordes[0])));
        format_set_top(nuevo, estiloBorde(static_cast<int>(celda.bordes[1])));
        format_set_right(nuevo, estiloBorde(static_cast<int>(celda.bordes[2])));
        format_set_bottom(nuevo, estiloBorde(static_cast<int>(celda.bordes[3])));
        return nuevo;
    };

    // Columns wide enough for what they hold. A title runs on over the empty
    // cells beside it and widens nothing.
    std::vector<double> anchos;
    for (const std::vector<Celda> &columnas : escrito.filas) {
        for (std::size_t columna = 0; columna < columnas.size(); ++columna) {
            const Celda &medida = columnas[columna];
            if (!medida.usada || medida.titulo)
                continue;
            if (anchos.size() <= columna)
                anchos.resize(columna + 1, 0.0);
            anchos[columna] = std::max(
                anchos[columna], anchoColumna(caracteresVisibles(medida.valor), medida.negrita));
        }
    }
    for (std::size_t columna = 0; worksheet && columna < anchos.size(); ++columna) {
        if (anchos[columna] > 0.0)
            anotar(worksheet_set_column(worksheet, lxw_col_t(columna), lxw_col_t(columna),
                                        anchos[columna], nullptr));
    }

    for (int fila = 0; worksheet && fila < int(escrito.filas.size()); ++fila) {
        const std::vector<Celda> &columnas = escrito.filas[fila];
        for (int columna = 0; columna < int(columnas.size()); ++columna) {
            if (columnas[columna].usada)
                anotar(escribirCelda(worksheet, fila, columna, columnas[columna].valor,
                                     formato(columnas[columna])));
        }
    }

    const QByteArray hoja = escrito.hoja.toUtf8();
    int numeroGrafico = 0;
    for (const Grafico &grafico : escrito.graficos) {
        QString nombre;
        do
            nombre = QStringLiteral("Gráfico%1").arg(++numeroGrafico);
        while (nombre.compare(escrito.hoja, Qt::CaseInsensitive) == 0);
        lxw_chartsheet *chartsheet = workbook_add_chartsheet(workbook, nombre.toUtf8().constData());
        lxw_chart *chart = workbook_add_chart(workbook, LXW_CHART_PIE);
        if (!chartsheet || !chart) {
            anotar(LXW_ERROR_MEMORY_MALLOC_FAILED);
            break;
        }
        const Rango &r = grafico.origen;
        lxw_chart_series *serie = chart_add_series(chart, nullptr, nullptr);
        if (r.columna2 > r.columna1) {
            chart_series_set_categories(serie, hoja.constData(), r.fila1, r.columna1, r.fila2,
                                        r.columna1);
            chart_series_set_values(serie, hoja.constData(), r.fila1, r.columna1 + 1, r.fila2,
                                    r.columna1 + 1);
        } else {
            chart_series_set_values(serie, hoja.constData(), r.fila1, r.columna1, r.fila2,
                                    r.columna1);
        }
        chart_title_set_name(chart, textoParaXml(grafico.titulo).toUtf8().constData());
        chart_series_set_labels_options(serie, LXW_FALSE, LXW_FALSE, LXW_FALSE);
        chart_series_set_labels_percentage(serie);
        chart_series_set_labels_legend(serie);
        chart_series_set_labels_leader_line(serie);
        anotar(chartsheet_set_chart(chartsheet, chart));
        chartsheet_activate(chartsheet);
    }

    const lxw_error cierre = workbook_close(workbook);
    anotar(cierre);
    if (primerError != LXW_NO_ERROR)
        throw ErrorHojaCalculo(QStringLiteral("No se puede escribir el archivo \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), descripcion(primerError)));
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(),
                    QFile::encodeName(path).constData())
        != 0)
        throw ErrorHojaCalculo(QStringLiteral("No se puede reemplazar el archivo \"%1\".")
                                   .arg(QDir::toNativeSeparators(path)));
}

} // namespace pexalo

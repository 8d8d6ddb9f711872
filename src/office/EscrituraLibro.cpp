#include "EscrituraLibro.h"

#include "GraficosTresD.h"
#include "TextoXml.h"
#include "core/Traduccion.h"
#include "data/DatabaseFiles.h"

#include "platform/Numeros.h"
#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace pexalo {
namespace {

// Room a printed footer needs below the body (inches): a converter prints no
// footer on a page whose bottom margin leaves it none.
constexpr double espacioPie = 0.25;
// Paper size 5 of the spreadsheet's list: legal.
constexpr uint8_t papelOficio = 5;

uint8_t estiloBorde(Linea linea)
{
    switch (linea) {
    case Linea::Media: return LXW_BORDER_MEDIUM;
    case Linea::Gruesa: return LXW_BORDER_THICK;
    case Linea::Ninguna: break;
    }
    return LXW_BORDER_NONE;
}

const char *codigoFormato(FormatoNumero formato)
{
    switch (formato) {
    case FormatoNumero::Miles: return "#,##0";
    case FormatoNumero::Porcentaje: return "0%";
    case FormatoNumero::General: break;
    }
    return nullptr;
}

// "D6:D9" as a formula in its own cell reads it.
QString textoRelativo(const Rango &rango)
{
    QString texto = letrasColumna(rango.columna1) + QString::number(rango.fila1 + 1);
    if (rango.celdas() > 1)
        texto += QLatin1Char(':') + letrasColumna(rango.columna2)
            + QString::number(rango.fila2 + 1);
    return texto;
}

// A sheet's name as a formula names it, quoted.
QString hojaEnFormula(const QString &nombre)
{
    return QLatin1Char('\'') + QString(nombre).replace(QLatin1Char('\''), QStringLiteral("''"))
        + QLatin1Char('\'');
}

// Numbers as numbers; any other value as the text it is, never a formula.
lxw_error escribirValor(lxw_worksheet *worksheet, int fila, int columna, const QVariant &valor,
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

// The characters a number shows in its format: the general format shows at
// most 11; thousands take a separator every three digits; a percentage is a
// hundred times the number and its sign.
qsizetype caracteresNumero(double numero, FormatoNumero formato)
{
    if (formato != FormatoNumero::General) {
        const double mostrado
            = std::round(formato == FormatoNumero::Porcentaje ? numero * 100.0 : numero);
        char texto[32];
        const auto escrito = std::to_chars(texto, texto + sizeof texto, std::fabs(mostrado),
                                           std::chars_format::fixed, 0);
        const qsizetype cifras = escrito.ptr - texto;
        const qsizetype signo = mostrado < 0 ? 1 : 0;
        if (formato == FormatoNumero::Porcentaje)
            return signo + cifras + 1;
        return signo + cifras + (cifras - 1) / 3;
    }
    // Written as printf's %.10g writes it; a ranking measures a number per
    // row, and this is far cheaper than a QString of it.
    char texto[32];
    const auto escrito
        = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::general, 10);
    return std::min<qsizetype>(escrito.ptr - texto, 11);
}

// The characters a text shows, its longest line; characters, not UTF-16
// units: a surrogate pair is one character.
qsizetype caracteresTexto(const QString &texto)
{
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

// One workbook being written, and the first failure met on the way.
class Escritura {
public:
    Escritura(const LibroCalculo &libro, lxw_workbook *workbook)
        : m_libro(libro), m_workbook(workbook)
    {
    }

    void anotar(lxw_error error)
    {
        if (m_primerError == LXW_NO_ERROR)
            m_primerError = error;
    }
    lxw_error primerError() const { return m_primerError; }

    void escribir(std::optional<AlcanceImpresion> impresion)
    {
        for (std::size_t indice = 0; indice < m_libro.hojas().size(); ++indice) {
            const Hoja &hoja = m_libro.hojas()[indice];
            const bool activa = indice == m_libro.activa();
            const bool oculta = impresion && *impresion != AlcanceImpresion::Libro && !activa;
            if (hoja.esGrafico())
                escribirGrafico(hoja, activa, oculta);
            else
                escribirHoja(hoja, activa, oculta, impresion);
        }
        for (const NombreDefinido &nombre : m_libro.nombres()) {
            const Hoja *hoja = nombre.rango ? m_libro.hojaPorId(nombre.hoja) : nullptr;
            const QString referencia = hoja
                ? QLatin1Char('=') + hojaEnFormula(hoja->nombre) + QLatin1Char('!')
                    + textoAbsoluto(*nombre.rango)
                : QStringLiteral("=#REF!");
            anotar(workbook_define_name(m_workbook, nombre.nombre.toUtf8().constData(),
                                        referencia.toUtf8().constData()));
        }
    }

private:
    // One format per combination of font, alignment, number format and
    // borders in use.
    lxw_format *formato(const Celda &celda)
    {
        int clave = (celda.negrita ? 1 : 0) | (celda.centrado ? 2 : 0) | (celda.titulo ? 4 : 0);
        for (int lado = 0; lado < 4; ++lado)
            clave |= static_cast<int>(celda.bordes[lado]) << (3 + 2 * lado);
        clave |= static_cast<int>(celda.formato) << 11;
        if (clave == 0)
            return nullptr;
        lxw_format *&nuevo = m_formatos[clave];
        if (nuevo)
            return nuevo;
        nuevo = workbook_add_format(m_workbook);
        if (celda.titulo) {
            format_set_font_name(nuevo, "Arial Black");
            format_set_font_size(nuevo, 12);
            format_set_font_color(nuevo, LXW_COLOR_RED);
        }
        if (celda.negrita)
            format_set_bold(nuevo);
        if (celda.centrado)
            format_set_align(nuevo, LXW_ALIGN_CENTER);
        if (const char *codigo = codigoFormato(celda.formato))
            format_set_num_format(nuevo, codigo);
        format_set_left(nuevo, estiloBorde(celda.bordes[0]));
        format_set_top(nuevo, estiloBorde(celda.bordes[1]));
        format_set_right(nuevo, estiloBorde(celda.bordes[2]));
        format_set_bottom(nuevo, estiloBorde(celda.bordes[3]));
        return nuevo;
    }

    void escribirHoja(const Hoja &hoja, bool activa, bool oculta,
                      std::optional<AlcanceImpresion> impresion)
    {
        lxw_worksheet *worksheet
            = workbook_add_worksheet(m_workbook, hoja.nombre.toUtf8().constData());
        if (!worksheet) {
            anotar(LXW_ERROR_PARAMETER_VALIDATION);
            return;
        }
        // A sum's value, worked out once for its width and its cell.
        const auto valorSuma = [&](const Celda &celda) {
            return celda.suma->rango ? m_libro.sumar(hoja, *celda.suma->rango) : 0.0;
        };

        // Columns wide enough for what they hold. A title runs on over the
        // empty cells beside it and widens nothing.
        std::vector<double> anchos;
        for (const std::vector<Celda> &columnas : hoja.filas) {
            for (std::size_t columna = 0; columna < columnas.size(); ++columna) {
                const Celda &medida = columnas[columna];
                if (!medida.usada || medida.titulo)
                    continue;
                if (anchos.size() <= columna)
                    anchos.resize(columna + 1, 0.0);
                qsizetype caracteres = 0;
                if (medida.suma)
                    caracteres = caracteresNumero(valorSuma(medida), medida.formato);
                else if (isNumber(medida.valor))
                    caracteres = caracteresNumero(medida.valor.toDouble(), medida.formato);
                else if (!medida.valor.isNull())
                    caracteres = caracteresTexto(medida.valor.toString());
                anchos[columna]
                    = std::max(anchos[columna], anchoColumna(caracteres, medida.negrita));
            }
        }
        for (std::size_t columna = 0; columna < anchos.size(); ++columna) {
            if (anchos[columna] > 0.0)
                anotar(worksheet_set_column(worksheet, lxw_col_t(columna), lxw_col_t(columna),
                                            anchos[columna], nullptr));
        }

        // Ranges go before the cells: once a row is written out, the library
        // refuses any range that ends above it.
        if (hoja.autofiltro) {
            const Rango &r = *hoja.autofiltro;
            anotar(worksheet_autofilter(worksheet, r.fila1, r.columna1, r.fila2, r.columna2));
        }
        if (hoja.pagina)
            configurarPagina(worksheet, *hoja.pagina, impresion.has_value());
        if (impresion == AlcanceImpresion::Seleccion && activa) {
            const Rango &r = hoja.seleccion;
            anotar(worksheet_print_area(worksheet, r.fila1, r.columna1, r.fila2, r.columna2));
        }

        // The cells go out row by row as they are kept (by row, then column),
        // so the writer need not hold the sheet a second time.
        for (int fila = 0; fila < int(hoja.filas.size()); ++fila) {
            const std::vector<Celda> &columnas = hoja.filas[fila];
            for (int columna = 0; columna < int(columnas.size()); ++columna) {
                const Celda &celda = columnas[columna];
                if (!celda.usada)
                    continue;
                if (!celda.suma) {
                    anotar(escribirValor(worksheet, fila, columna, celda.valor, formato(celda)));
                } else if (celda.suma->rango) {
                    const QByteArray formula = (QStringLiteral("=SUM(")
                                                + textoRelativo(*celda.suma->rango)
                                                + QLatin1Char(')'))
                                                   .toUtf8();
                    anotar(worksheet_write_formula_num(worksheet, fila, columna,
                                                       formula.constData(), formato(celda),
                                                       valorSuma(celda)));
                } else {
                    anotar(worksheet_write_formula(worksheet, fila, columna, "=SUM(#REF!)",
                                                   formato(celda)));
                }
            }
        }

        if (activa)
            worksheet_activate(worksheet);
        if (oculta)
            worksheet_hide(worksheet);
    }

    void configurarPagina(lxw_worksheet *worksheet, const Pagina &pagina, bool paraImprimir)
    {
        if (pagina.titulos)
            anotar(worksheet_repeat_rows(worksheet, pagina.titulos->fila1, pagina.titulos->fila2));
        if (!pagina.pie.isEmpty())
            anotar(worksheet_set_footer(
                worksheet,
                (QStringLiteral("&C") + textoParaXml(pagina.pie)).toUtf8().constData()));
        const double abajo = paraImprimir && !pagina.pie.isEmpty() ? espacioPie : 0.0;
        worksheet_set_margins(worksheet, 0.0, 0.0, 0.0, abajo);
        // The library takes a header or footer margin of 0 for "the default".
        worksheet->margin_header = 0.0;
        worksheet->margin_footer = 0.0;
        worksheet_center_horizontally(worksheet);
        worksheet_center_vertically(worksheet);
        worksheet_set_landscape(worksheet);
        worksheet_set_paper(worksheet, papelOficio);
        worksheet_set_print_scale(worksheet, 100);
    }

    void escribirGrafico(const Hoja &hoja, bool activa, bool oculta)
    {
        const Grafico &grafico = *hoja.grafico;
        const Hoja *origen = m_libro.hojaPorId(grafico.hojaOrigen);
        lxw_chartsheet *chartsheet
            = workbook_add_chartsheet(m_workbook, hoja.nombre.toUtf8().constData());
        lxw_chart *chart = workbook_add_chart(m_workbook, grafico.tipo == Grafico::Tipo::Torta
                                                              ? LXW_CHART_PIE
                                                              : LXW_CHART_BAR_STACKED);
        if (!chartsheet || !chart || !origen) {
            anotar(LXW_ERROR_MEMORY_MALLOC_FAILED);
            return;
        }
        const QByteArray nombreOrigen = origen->nombre.toUtf8();
        const char *fuente = nombreOrigen.constData();
        const Rango &r = grafico.origen;
        if (grafico.tipo == Grafico::Tipo::Torta) {
            lxw_chart_series *serie = chart_add_series(chart, nullptr, nullptr);
            if (r.columna2 > r.columna1) {
                chart_series_set_categories(serie, fuente, r.fila1, r.columna1, r.fila2,
                                            r.columna1);
                chart_series_set_values(serie, fuente, r.fila1, r.columna1 + 1, r.fila2,
                                        r.columna1 + 1);
            } else {
                chart_series_set_values(serie, fuente, r.fila1, r.columna1, r.fila2, r.columna1);
            }
            chart_series_set_labels_options(serie, LXW_FALSE, LXW_FALSE, LXW_FALSE);
            chart_series_set_labels_percentage(serie);
            chart_series_set_labels_legend(serie);
            chart_series_set_labels_leader_line(serie);
        } else {
            const int primeraFila = r.fila1 + (grafico.filaCategorias ? 1 : 0);
            const int primeraColumna = r.columna1 + (grafico.columnaNombres ? 1 : 0);
            for (int fila = primeraFila; fila <= r.fila2; ++fila) {
                lxw_chart_series *serie = chart_add_series(chart, nullptr, nullptr);
                chart_series_set_values(serie, fuente, fila, primeraColumna, fila, r.columna2);
                if (grafico.filaCategorias)
                    chart_series_set_categories(serie, fuente, r.fila1, primeraColumna, r.fila1,
                                                r.columna2);
                if (grafico.columnaNombres)
                    chart_series_set_name_range(serie, fuente, fila, r.columna1);
            }
            // A bar chart's value axis is the library's x axis.
            chart_axis_set_name(chart->x_axis,
                                textoParaXml(grafico.tituloEjeValores).toUtf8().constData());
        }
        chart_title_set_name(chart, textoParaXml(grafico.titulo).toUtf8().constData());
        anotar(chartsheet_set_chart(chartsheet, chart));
        if (activa)
            chartsheet_activate(chartsheet);
        if (oculta)
            chartsheet_hide(chartsheet);
    }

    const LibroCalculo &m_libro;
    lxw_workbook *m_workbook;
    std::map<int, lxw_format *> m_formatos;
    lxw_error m_primerError = LXW_NO_ERROR;
};

void escribir(const LibroCalculo &libro, const QString &path,
              std::optional<AlcanceImpresion> impresion)
{
    const QString rechazo = databaseFileRefusal(path);
    if (!rechazo.isEmpty())
        throw ErrorHojaCalculo(rechazo);
    // The workbook goes to a new file beside the target, which replaces the
    // target only once it is complete.
    QTemporaryFile temporal(QFileInfo(path).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temporal.open())
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("No se puede escribir el archivo \"%1\": %2"))
                .arg(QDir::toNativeSeparators(path), temporal.errorString()));
    // The mode saving the file in place would give; the temporary name
    // itself is removed when this ends, unless it became the target.
    temporal.setPermissions(savedFilePermissions(path));
    temporal.close();

    lxw_workbook_options opciones = {};
    opciones.constant_memory = LXW_TRUE;
    lxw_workbook *workbook
        = workbook_new_opt(QFile::encodeName(temporal.fileName()).constData(), &opciones);
    if (!workbook)
        throw ErrorHojaCalculo(Traducir(QStringLiteral("No se puede crear el libro.")));
    Escritura escritura(libro, workbook);
    escritura.escribir(impresion);
    escritura.anotar(workbook_close(workbook));
    if (escritura.primerError() != LXW_NO_ERROR)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("No se puede escribir el archivo \"%1\": %2"))
                .arg(QDir::toNativeSeparators(path), descripcion(escritura.primerError())));
    QString tresD;
    if (!graficosEnTresDimensiones(temporal.fileName(), &tresD))
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("No se puede escribir el archivo \"%1\": %2"))
                .arg(QDir::toNativeSeparators(path), tresD));
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(),
                    QFile::encodeName(path).constData())
        != 0)
        throw ErrorHojaCalculo(
            Traducir(QStringLiteral("No se puede reemplazar el archivo \"%1\"."))
                .arg(QDir::toNativeSeparators(path)));
}

} // namespace

void escribirLibro(const LibroCalculo &libro, const QString &path)
{
    escribir(libro, path, std::nullopt);
}

void escribirCopiaImpresion(const LibroCalculo &libro, const QString &path,
                            AlcanceImpresion alcance)
{
    escribir(libro, path, alcance);
}

} // namespace pexalo

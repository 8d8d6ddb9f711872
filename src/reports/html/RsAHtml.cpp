/*
 * Turns the rows of a recordset into an HTML page and writes it to disk. The setters convert
 * colour numbers, sizes and alignments into the attribute strings that pagina (record cards under
 * a company header) and paginaTabla (a plain table) build from. Both pass through publicar. It
 * checks that the recordset is open and refuses database paths, then builds the whole page under a
 * wait cursor. The page is written through QSaveFile and opened with abrirPagina. Progreso is
 * raised as the last step. ExportarCatalogoProductos sets up a writer with fixed styles and
 * publishes the product catalogue to a fixed path in the user's documents.
 */
#include "RsAHtml.h"

#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "core/Formatos.h"
#include "core/Traduccion.h"
#include "data/DatabaseFiles.h"
#include "platform/Carpetas.h"
#include "platform/MessageSink.h"
#include "platform/Shell.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QUrl>

#include <exception>

namespace pexalo {
namespace {

// Every line of the generated page ends in CR LF.
const QString crlf = QStringLiteral("\r\n");

// The hourglass while the page is built and written; gone before any box.
class WaitCursor {
public:
    // Only a QGuiApplication has a cursor to change. Under a plain core application nothing is
    // set, and m_shown makes the destructor restore only what was set.
    WaitCursor()
        : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the override cursor a second time.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_shown;
};

// Text and attribute values alike: the apostrophe too, so that no value can
// end a quoted attribute or open a tag.
QString escape(const QString &text)
{
    // toHtmlEscaped covers &, <, > and the double quote; the apostrophe is added here.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

QString attribute(const QString &value)
{
    // Every attribute value is double-quoted around its escaped text, e.g. #FFFFFF becomes
    // "#FFFFFF".
    return QLatin1Char('"') + escape(value) + QLatin1Char('"');
}

// FullyEncoded: the default form leaves blanks unencoded, which is no valid URL.
QString fileUrl(const QString &path)
{
    // A relative path is made absolute first, so the URL does not depend on the working folder.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// A product without a picture, or whose picture is gone (moved, or a path from
// another computer), shows the placeholder rather than a broken image.
QString pictureSource(const QVariant &value)
{
    // A Null field and an empty path both fall through to the placeholder.
    const QString path = value.isNull() ? QString() : value.toString();
    const bool present = !path.isEmpty() && QFileInfo(path).isFile();
    return fileUrl(present ? path : archivoPrograma(QStringLiteral("producto.gif")));
}

// Maps 0, 1 and 2 to Left, Right and Center. Any other number keeps the current value, so 5 leaves
// "left" as it was.
QString alignment(qint32 value, const QString &current)
{
    switch (value) {
    case 0: return QStringLiteral("Left");
    case 1: return QStringLiteral("Right");
    case 2: return QStringLiteral("Center");
    default: return current;
    }
}

// A write that stops short (the disk filled up) reports no error; writing the
// rest again makes the device say why, and a short page is never committed.
bool writeAll(QSaveFile &file, const QByteArray &bytes)
{
    // Each write resumes at offset done, so a partial write does not resend bytes. A call that
    // writes nothing or returns an error stops the loop.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

void showFailure(const QString &description)
{
    // Failures appear in a Critical box titled with the application's title.
    showMessage(description, applicationTitle(), MessageIcon::Critical);
}

} // namespace

// Defaults used when no setter is called: grey page and header, white cells and table, no table
// border, and the desktop opener for the finished page.
RsAHtml::RsAHtml(QObject *parent)
    : QObject(parent)
    , abrirPagina(openWithDesktop)
    , m_colorFuenteEncabezado(QStringLiteral("#666666"))
    , m_colorFuenteCelda(QStringLiteral("#999999"))
    , m_colorFuenteTitulo(QStringLiteral("#FFFFFF"))
    , m_colorBordeTabla(QStringLiteral("#999999"))
    , m_colorFondoPagina(QStringLiteral("#CCCCCC"))
    , m_colorFondoCelda(QStringLiteral("#FFFFFF"))
    , m_colorFondoEncabezado(QStringLiteral("#CCCCCC"))
    , m_colorFondoTabla(QStringLiteral("#FFFFFF"))
    , m_fontSizeTitulo(QStringLiteral("4"))
    , m_fontSizePie(QStringLiteral("2"))
    , m_fontSizeCelda(QStringLiteral("2"))
    , m_fontSizeEncabezado(QStringLiteral("2"))
    , m_fontNameCeldas(QStringLiteral("Verdana"))
    , m_fontNameEncabezado(QStringLiteral("Arial"))
    , m_alignEncabezado(QStringLiteral("left"))
    , m_alignFuenteCelda(QStringLiteral("left"))
    , m_sizeBordeTabla(QStringLiteral("0"))
{
}

void RsAHtml::COLOR_FUENTE_ENCABEZADO(quint32 Valor)
{
    m_colorFuenteEncabezado = ConvertirColorHtml(Valor);
}

void RsAHtml::COLOR_FUENTE_CELDA(quint32 Valor)
{
    m_colorFuenteCelda = ConvertirColorHtml(Valor);
}

void RsAHtml::COLOR_FUENTE_TITULO(quint32 Valor)
{
    m_colorFuenteTitulo = ConvertirColorHtml(Valor);
}

void RsAHtml::COLOR_BORDE_TABLA(quint32 Valor)
{
    m_colorBordeTabla = ConvertirColorHtml(Valor);
}

void RsAHtml::COLOR_FONDO_PAGINA(quint32 Valor)
{
    m_colorFondoPagina = ConvertirColorHtml(Valor);
}

void RsAHtml::COLOR_FONDO_CELDA(quint32 Valor)
{
    m_colorFondoCelda = ConvertirColorHtml(Valor);
}

void RsAHtml::COLOR_FONDO_ENCABEZADO(quint32 Valor)
{
    m_colorFondoEncabezado = ConvertirColorHtml(Valor);
}

void RsAHtml::COLOR_FONDO_TABLA(quint32 Valor)
{
    m_colorFondoTabla = ConvertirColorHtml(Valor);
}

void RsAHtml::FONT_SIZE_TITULO(qint32 Valor)
{
    m_fontSizeTitulo = QString::number(Valor);
}

void RsAHtml::FONT_SIZE_PIE(qint32 Valor)
{
    m_fontSizePie = QString::number(Valor);
}

void RsAHtml::FONT_SIZE_CELDA(qint32 Valor)
{
    m_fontSizeCelda = QString::number(Valor);
}

void RsAHtml::FONT_SIZE_ENCABEZDO(qint32 Valor)
{
    m_fontSizeEncabezado = QString::number(Valor);
}

void RsAHtml::FONT_NAME_CELDAS(const QString &Valor)
{
    m_fontNameCeldas = Valor;
}

void RsAHtml::FONT_NAME_ENCABEZDO(const QString &Valor)
{
    m_fontNameEncabezado = Valor;
}

void RsAHtml::ALIGN_ENCABEZADO(qint32 Valor)
{
    m_alignEncabezado = alignment(Valor, m_alignEncabezado);
}

void RsAHtml::ALIGN_FUENTE_CELDA(qint32 Valor)
{
    m_alignFuenteCelda = alignment(Valor, m_alignFuenteCelda);
}

void RsAHtml::SIZE_BORDE_TABLA(qint32 Valor)
{
    m_sizeBordeTabla = QString::number(Valor);
}

// Reads the bytes from the low one up, so red comes first. For example, 0xFF0000 gives red 00,
// green 00, blue FF, which is "#0000FF". 0x1000000 drops its high byte and gives "#000000".
QString RsAHtml::ConvertirColorHtml(quint32 color)
{
    // The high byte marks system colours; only the three low bytes are a colour.
    const auto component = [color](int shift) {
        // Each byte is padded to two upper-case hex digits, so 0x0A becomes "0A".
        return QStringLiteral("%1").arg((color >> shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    };
    return QLatin1Char('#') + component(0) + component(8) + component(16);
}

QString RsAHtml::titulo(const QString &TEXTO_ENCABEZADO) const
{
    // The title always uses the verdana face and the title colour, whatever the cell or header
    // font settings. The horizontal rule separates it from the table.
    return QStringLiteral("<p><font face=\"verdana\" size=%1 color=%2>")
               .arg(attribute(m_fontSizeTitulo), attribute(m_colorFuenteTitulo))
        + escape(TEXTO_ENCABEZADO) + QStringLiteral("</font></p><HR>");
}

QString RsAHtml::pie(const QString &TEXTO_PIE) const
{
    // Closes BODY and HTML, so it must be the last thing added to a page. The footer reuses the
    // title colour.
    return QStringLiteral("<HR><font face=\"verdana\" size=") + attribute(m_fontSizePie)
        + QStringLiteral(" color=") + attribute(m_colorFuenteTitulo) + QStringLiteral(">")
        + escape(TEXTO_PIE) + QStringLiteral("</font></BODY></HTML>");
}

QString RsAHtml::pagina(Recordset &rs, const QString &empresa, const QString &logo,
                        const QString &TEXTO_ENCABEZADO, const QString &TEXTO_PIE,
                        const QString &col_imagen) const
{
    // The company name is set in the same font as the title.
    const QString titleFont = QStringLiteral("<font face=\"verdana\" size=%1 color=%2>")
                                  .arg(attribute(m_fontSizeTitulo), attribute(m_colorFuenteTitulo));
    QString page;
    page += QStringLiteral("<HTML><HEAD><meta charset=\"utf-8\"><title>") + escape(TEXTO_ENCABEZADO)
        + QStringLiteral("</title></HEAD><BODY BGCOLOR=") + attribute(m_colorFondoPagina)
        + QStringLiteral(">") + crlf;

    // A logo that is not set or not there leaves its cell empty, not broken.
    const QString logoImage = !logo.isEmpty() && QFileInfo(logo).isFile()
        ? QStringLiteral("<img src=") + attribute(fileUrl(logo)) + QStringLiteral(" />")
        : QString();
    // Company name on the left three quarters and the logo, if any, on the right quarter.
    page += QStringLiteral("<table border=\"0\" width=\"100%\"><tr><td width=\"75%\">") + titleFont
        + escape(empresa) + QStringLiteral("</font></td><td width=\"25%\">") + logoImage
        + QStringLiteral("</td></tr></table>") + crlf;

    page += titulo(TEXTO_ENCABEZADO);
    page += QStringLiteral("<TABLE width=\"100%\" BORDER=") + attribute(m_sizeBordeTabla)
        + QStringLiteral(" Bordercolor=") + attribute(m_colorBordeTabla)
        + QStringLiteral(" bgcolor=") + attribute(m_colorFondoTabla) + QStringLiteral(">") + crlf;

    // These strings depend only on the settings, so they are built once and reused for every
    // record.
    const QString rowStart = QStringLiteral("<TR bgcolor=") + attribute(m_colorFondoCelda)
        + QStringLiteral(">") + crlf;
    const QString textStart = QStringLiteral(" <td><div align=") + attribute(m_alignFuenteCelda)
        + QStringLiteral("><font color=") + attribute(m_colorFuenteCelda) + QStringLiteral(" size=")
        + attribute(m_fontSizeCelda) + QStringLiteral(" face=") + attribute(m_fontNameCeldas)
        + QStringLiteral(">");
    // An empty recordset gives a catalogue with no records rather than an error.
    if (rs.recordCount() > 0)
        rs.moveFirst();
    // Each record becomes one row: a picture cell, then a single cell holding "name: value" lines
    // for the other fields.
    while (!rs.eof()) {
        page += rowStart;
        page += QStringLiteral("<td width=\"30%\"><img src=")
            + attribute(pictureSource(rs.value(col_imagen))) + QStringLiteral(" /></td>") + crlf;
        page += textStart;
        // Fields keep the recordset's order. The picture field is skipped here because it is
        // already shown as the image.
        for (int field = 0; field < rs.fieldCount(); ++field) {
            const QString name = rs.fieldName(field);
            if (name == col_imagen)
                continue;
            const QVariant value = rs.value(field);
            // The value is formatted by celdaGrilla before it is escaped, and the field name is
            // escaped as well.
            page += QStringLiteral("<b>") + escape(name) + QStringLiteral(":</b>&nbsp;")
                + escape(celdaGrilla(value).toString()) + QStringLiteral("<br />")
                + crlf;
        }
        page += QStringLiteral("</font></div></td>") + crlf;
        page += QStringLiteral("</TR>") + crlf;
        rs.moveNext();
    }
    page += QStringLiteral("</table>") + crlf;
    page += pie(TEXTO_PIE);
    return page;
}

// Not const, unlike pagina, because it raises Progreso while it walks the records.
QString RsAHtml::paginaTabla(Recordset &rs, const QString &TEXTO_ENCABEZADO,
                             const QString &TEXTO_PIE, const QString &col_imagen)
{
    QString page;
    page += QStringLiteral("<HTML><HEAD><meta charset=\"utf-8\"><title>") + escape(TEXTO_ENCABEZADO)
        + QStringLiteral("</title></HEAD><BODY BGCOLOR=") + attribute(m_colorFondoPagina)
        + QStringLiteral(">") + crlf;
    page += titulo(TEXTO_ENCABEZADO);
    page += QStringLiteral("<TABLE width=\"100%\" BORDER=") + attribute(m_sizeBordeTabla)
        + QStringLiteral(" Bordercolor=") + attribute(m_colorBordeTabla)
        + QStringLiteral(" bgcolor=") + attribute(m_colorFondoTabla) + QStringLiteral(">") + crlf;

    // The header row: the field names, in the header's own colours and font.
    const QString headerCell = QStringLiteral("<td><div align=") + attribute(m_alignEncabezado)
        + QStringLiteral("><font color=") + attribute(m_colorFuenteEncabezado)
        + QStringLiteral(" size=") + attribute(m_fontSizeEncabezado) + QStringLiteral(" face=")
        + attribute(m_fontNameEncabezado) + QStringLiteral("><b>");
    // The header row lists every field, the picture field included, so each column lines up with
    // the cells below.
    page += QStringLiteral("<TR bgcolor=") + attribute(m_colorFondoEncabezado) + QStringLiteral(">")
        + crlf;
    for (int field = 0; field < rs.fieldCount(); ++field) {
        page += headerCell + escape(rs.fieldName(field)) + QStringLiteral("</b></font></div></td>")
            + crlf;
    }
    page += QStringLiteral("</TR>") + crlf;

    const QString rowStart = QStringLiteral("<TR bgcolor=") + attribute(m_colorFondoCelda)
        + QStringLiteral(">") + crlf;
    const QString textCell = QStringLiteral("<td><div align=") + attribute(m_alignFuenteCelda)
        + QStringLiteral("><font color=") + attribute(m_colorFuenteCelda) + QStringLiteral(" size=")
        + attribute(m_fontSizeCelda) + QStringLiteral(" face=") + attribute(m_fontNameCeldas)
        + QStringLiteral(">");
    // The count is read once before the loop and is the maximum reported in every Progreso.
    const int records = rs.recordCount();
    int done = 0;
    if (records > 0)
        rs.moveFirst();
    while (!rs.eof()) {
        page += rowStart;
        for (int field = 0; field < rs.fieldCount(); ++field) {
            const QVariant value = rs.value(field);
            // The picture field's cell is an image; every other field is text.
            if (rs.fieldName(field) == col_imagen) {
                page += QStringLiteral("<td><img src=") + attribute(pictureSource(value))
                    + QStringLiteral(" /></td>") + crlf;
            } else {
                page += textCell + escape(celdaGrilla(value).toString())
                    + QStringLiteral("</font></div></td>") + crlf;
            }
        }
        page += QStringLiteral("</TR>") + crlf;
        rs.moveNext();
        // Raised after each record. Three records give (3,1), (3,2), (3,3), and publicar then
        // closes with (3,0).
        emit Progreso(records, ++done);
    }
    page += QStringLiteral("</table>") + crlf;
    page += pie(TEXTO_PIE);
    return page;
}

bool RsAHtml::Exportar_Recordset_Html(const QString &Path_Html, Recordset &rs,
                                      const QString &empresa, const QString &logo,
                                      const QString &TEXTO_ENCABEZADO, const QString &TEXTO_PIE,
                                      const QString &col_imagen)
{
    // The lambda captures by reference and runs only inside publicar, after the checks have
    // passed.
    return publicar(Path_Html, rs, [&] {
        return pagina(rs, empresa, logo, TEXTO_ENCABEZADO, TEXTO_PIE, col_imagen);
    });
}

bool RsAHtml::Exportar_Recordset_Html2(const QString &Path_Html, Recordset &rs,
                                       const QString &TEXTO_ENCABEZADO, const QString &TEXTO_PIE,
                                       const QString &col_imagen)
{
    return publicar(Path_Html, rs,
                    [&] { return paginaTabla(rs, TEXTO_ENCABEZADO, TEXTO_PIE, col_imagen); });
}

bool RsAHtml::publicar(const QString &Path_Html, Recordset &rs,
                       const std::function<QString()> &construirPagina)
{
    // An unopened recordset is reported and returns false without any Progreso.
    if (!rs.isOpen()) {
        showMessage(QStringLiteral(" El recordset no ha sido abierto "), applicationTitle());
        return false;
    }
    // Written through a link, the page would replace the file the link leads to.
    const QString refusal = databaseFileRefusal(Path_Html);
    // A refused path ends before anything is built, with a Critical box and Progreso(0, 0).
    if (!refusal.isEmpty()) {
        showFailure(refusal);
        emit Progreso(0, 0);
        return false;
    }

    QString failure;
    int records = 0;
    {
        // The cursor lives only in this block, so it is gone before any box below appears.
        WaitCursor wait;
        try {
            // Read before the page is built, which walks the recordset to its end.
            records = rs.recordCount();
            // The whole page is held in memory as UTF-8 before the file is opened.
            const QByteArray bytes = construirPagina().toUtf8();
            // Into a temporary file renamed over the page: a full disk or a
            // missing folder leaves the previous page as it was.
            QSaveFile file(Path_Html);
            QString reason;
            // Each stage keeps its own errorString. The first one that fails decides the reason,
            // and the later stages do not run.
            if (!file.open(QIODevice::WriteOnly)) {
                reason = file.errorString();
            } else if (!writeAll(file, bytes)) {
                reason = file.errorString();
                // Drops the temporary file, so the page already at the path stays as it was.
                file.cancelWriting();
            } else if (!file.commit()) {
                reason = file.errorString();
            }
            if (!reason.isEmpty()) {
                failure = Traducir(QStringLiteral("No se pudo escribir el archivo %1: %2"))
                              .arg(QDir::toNativeSeparators(Path_Html), reason);
            }
        } catch (const std::exception &error) {
            // An exception from building or writing becomes the failure text; the box shows it
            // like any other failure.
            failure = QString::fromUtf8(error.what());
        }
    }

    if (!failure.isEmpty()) {
        showFailure(failure);
        emit Progreso(0, 0);
        return false;
    }
    // The page is there whether or not a browser shows it: the user can open it.
    if (abrirPagina && !abrirPagina(Path_Html)) {
        showMessage(Traducir(QStringLiteral("La página se guardó en %1, pero no se pudo abrir en "
                                            "el navegador."))
                        .arg(QDir::toNativeSeparators(Path_Html)),
                    applicationTitle(), MessageIcon::Information);
    }
    // Success reports the count with 0 done, the same closing signal for both page kinds.
    emit Progreso(records, 0);
    return true;
}

QString rutaCatalogoProductos()
{
    // The path is the documents folder followed by /Tramvo/productos.html.
    return ObtenerMisDocumentos() + QStringLiteral("/Tramvo/productos.html");
}

bool ExportarCatalogoProductos(Recordset &rs, const RsAHtml::AbrirPagina &abrir)
{
    // A fixed style: white page, left alignment, black cell and title text, and header text from
    // 0xFF0000, which ConvertirColorHtml turns into "#0000FF".
    RsAHtml writer;
    writer.COLOR_FONDO_PAGINA(0xFFFFFF);
    writer.ALIGN_ENCABEZADO(0);
    writer.ALIGN_FUENTE_CELDA(0);
    writer.FONT_NAME_CELDAS(QStringLiteral("Verdana"));
    writer.FONT_NAME_ENCABEZDO(QStringLiteral("Verdana"));
    writer.COLOR_FUENTE_CELDA(0);
    writer.COLOR_FUENTE_ENCABEZADO(0xFF0000);
    writer.COLOR_FUENTE_TITULO(0);
    writer.FONT_SIZE_CELDA(2);
    writer.FONT_SIZE_ENCABEZDO(3);
    writer.FONT_SIZE_TITULO(4);
    writer.FONT_SIZE_PIE(2);
    writer.SIZE_BORDE_TABLA(0);
    // Without a replacement opener the writer keeps the desktop's.
    if (abrir)
        writer.abrirPagina = abrir;

    const QString path = rutaCatalogoProductos();
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists. Only a folder that cannot be created
    // ends the export.
    if (!QDir().mkpath(folder)) {
        showFailure(Traducir(QStringLiteral("No se pudo crear la carpeta %1."))
                        .arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    const QString title = QStringLiteral("Listado de Productos");
    // The same text serves as title and footer. The company name and logo come from the program
    // state, and Foto is the picture field.
    return writer.Exportar_Recordset_Html(path, rs, estado().NombreEmpresa, estado().RutaLogo,
                                          title, title, QStringLiteral("Foto"));
}

} // namespace pexalo

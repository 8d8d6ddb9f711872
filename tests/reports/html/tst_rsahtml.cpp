// The HTML catalogue: what the record-card page and the plain table hold,
// where their pictures point, how the file is replaced, what a failure leaves
// behind, the progress each page reports, and what a browser shows.
#include "support/BaseAbierta.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "platform/Carpetas.h"
#include "reports/html/RsAHtml.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;

namespace {

// The field layout most tests use: the picture field comes first and is named "Foto", the same
// name the writers receive as their picture-field argument; the four text and number fields follow
// it.
const QStringList catalogueFields
    = {QStringLiteral("Foto"), QStringLiteral("Código"), QStringLiteral("Descripción"),
       QStringLiteral("Precio"), QStringLiteral("Moneda")};

// Joins the rows into one flat value list, row after row, and hands it to Recordset with the field
// names. No row boundaries are passed, so each row is expected to hold one value per field, in
// field order.
Recordset records(const QList<QVariantList> &rows, const QStringList &fields = catalogueFields)
{
    QList<QVariant> values;
    for (const QVariantList &row : rows)
        values += row;
    return Recordset(fields, values);
}

// Gives an empty array when the file cannot be opened, so a missing page reads as empty text and
// fails the later checks rather than stopping here.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first. A failed open or a short write aborts the whole run through
// qFatal, because every check after it would rest on a fixture that is not there.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("fixture file not written: %s", qPrintable(path));
}

// writePage, writeTable and the progress and browser-less tests all use this one path, so each
// call overwrites the page the last one wrote.
QString pagePath()
{
    return test::testRoot() + QStringLiteral("/paginas/catalogo.html");
}

// Writes the page with a writer that opens nothing; returns its text.
QString writePage(RsAHtml &writer, Recordset rs, const QString &empresa = QStringLiteral("Empresa"),
                  const QString &heading = QStringLiteral("Título"),
                  const QString &footer = QStringLiteral("Pie"))
{
    QDir().mkpath(QFileInfo(pagePath()).absolutePath());
    // The opener reports success without starting anything, so no browser runs and no "could not
    // open" message reaches the sink.
    writer.abrirPagina = [](const QString &) { return true; };
    // On failure the helper returns an empty string, and every later contains() or cardTexts()
    // check then fails instead of matching a page left by an earlier test.
    if (!writer.Exportar_Recordset_Html(pagePath(), rs, empresa, QString(), heading, footer,
                                        QStringLiteral("Foto")))
        return QString();
    return QString::fromUtf8(readBytes(pagePath()));
}

// The same with the plain table; "" when nothing was written.
QString writeTable(RsAHtml &writer, Recordset rs, const QString &heading = QStringLiteral("Título"),
                   const QString &footer = QStringLiteral("Pie"))
{
    QDir().mkpath(QFileInfo(pagePath()).absolutePath());
    // Removes the previous page first, so a write that fails cannot leave old text to be read back
    // as if it were new.
    QFile::remove(pagePath());
    writer.abrirPagina = [](const QString &) { return true; };
    if (!writer.Exportar_Recordset_Html2(pagePath(), rs, heading, footer, QStringLiteral("Foto")))
        return QString();
    return QString::fromUtf8(readBytes(pagePath()));
}

// The rows of the plain table, each as its cells' texts joined by "|"; a
// picture cell reads "[picture file]".
QStringList tableRows(const QString &page)
{
    // Each table row is found by its bgcolor attribute and ends at the nearest </TR>, because the
    // match is lazy. DotMatchesEverythingOption lets a row span the CRLF line breaks inside it.
    static const QRegularExpression rowPattern(QStringLiteral("<TR bgcolor=[^>]*>(.*?)</TR>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    // A cell is either a picture, with group 1 holding the src, or a text cell wrapped in a div
    // and a font, with group 2 holding the text.
    static const QRegularExpression cellPattern(
        QStringLiteral("<td>(?:<img src=\"([^\"]*)\" />|<div [^>]*><font [^>]*>(.*?)</font>"
                       "</div>)</td>"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList rows;
    for (const QRegularExpressionMatch &row : rowPattern.globalMatch(page)) {
        QStringList cells;
        for (const QRegularExpressionMatch &cell : cellPattern.globalMatch(row.captured(1))) {
            // A non-empty src selects the picture branch. A cell of any other form matched by the
            // text alternative reads as its font text.
            if (cell.capturedLength(1) > 0) {
                QString source = cell.captured(1);
                // The attribute's &amp; is undone before the text is parsed as a URL. Only the
                // file name is kept, so rows compare without test-root paths; the placeholder, for
                // example, reads "[producto.gif]".
                const QUrl url(source.replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                               QUrl::StrictMode);
                cells.append(QLatin1Char('[') + QFileInfo(url.toLocalFile()).fileName()
                             + QLatin1Char(']'));
            } else {
                cells.append(cell.captured(2));
            }
        }
        // Header cells keep their bold tags, so the header row of the catalogue table reads
        // "<b>Foto</b>|<b>Código</b>|<b>Descripción</b>".
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

QString oneProductPage(RsAHtml &writer)
{
    // One card with no picture, code "1" and price 1.5. It serves the tests that check only
    // page-wide attributes such as the colours and the alignment.
    return writePage(writer, records({{QVariant(), "1", "Tornillo", 1.5, "$"}}));
}

// The text of the record cards' cells, one per record.
QStringList cardTexts(const QString &page)
{
    // Matches each card's text cell: a div with an align attribute, then a font element closed by
    // </div></td>. The lazy group stops each card at its own </font>.
    static const QRegularExpression card(
        QStringLiteral("<div align=\"[^\"]*\"><font [^>]*>(.*?)</font></div></td>"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList texts;
    for (const QRegularExpressionMatch &match : card.globalMatch(page))
        texts.append(match.captured(1));
    return texts;
}

QString unescapeAttribute(QString value)
{
    // &amp; is replaced last, so "&amp;lt;" becomes the literal "&lt;" and is not decoded twice
    // into "<".
    return value.replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The local file a picture address of a record card names; "" when the
// address is no valid file URL.
QStringList pictureFiles(const QString &page)
{
    // Only images inside 30%-wide cells are taken. Those are the card pictures; the company logo
    // sits in a 25%-wide cell and is left out.
    static const QRegularExpression picture(
        QStringLiteral("<td width=\"30%\"><img src=\"([^\"]*)\" />"));
    QStringList files;
    for (const QRegularExpressionMatch &match : picture.globalMatch(page)) {
        const QUrl url(unescapeAttribute(match.captured(1)), QUrl::StrictMode);
        // An invalid or non-file URL gives "", which never equals the existing path a test
        // expects.
        files.append(url.isValid() && url.isLocalFile() ? url.toLocalFile() : QString());
    }
    return files;
}

QString defaultPicture()
{
    // The placeholder picture a card should point to when its record has no usable picture. It is
    // resolved through archivoPrograma, and picturesAreFileUrls checks that the file exists.
    return archivoPrograma(QStringLiteral("producto.gif"));
}

QString catalogueFolder()
{
    // The folder of the path rutaCatalogoProductos returns, that is, where
    // ExportarCatalogoProductos writes.
    return QFileInfo(rutaCatalogoProductos()).absolutePath();
}

// Everything at the catalogue's folder path, name by name, to compare before and after.
QMap<QString, QByteArray> folderContents()
{
    // The map is keyed by file name. When a plain file occupies the folder's path, it is stored
    // under its own name, so the "folder is a file" case can be compared before and after too.
    QMap<QString, QByteArray> contents;
    const QFileInfo folder(catalogueFolder());
    if (folder.isFile())
        contents.insert(folder.fileName(), readBytes(folder.filePath()));
    const QStringList names
        = QDir(folder.filePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        contents.insert(name, readBytes(folder.filePath() + QLatin1Char('/') + name));
    return contents;
}

void removeCatalogueFolder()
{
    // Removes either a real folder or a plain file at the folder's path, so each case starts from
    // nothing being there.
    const QFileInfo folder(catalogueFolder());
    if (folder.isDir())
        QDir(folder.filePath()).removeRecursively();
    else if (folder.exists())
        QFile::remove(folder.filePath());
}

// A disk that fills up: writes beyond the size fail as on a full disk.
class FileSizeLimit {
public:
    // Lowers only the soft limit (rlim_cur) and keeps the hard limit, so the destructor can raise
    // it back without privileges.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // process. The previous handler is kept so it can be put back.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the handler, so no write can exceed the limit while the default
    // handler is active again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    // The limits as they were before the constructor changed them; the destructor applies them
    // again.
    rlimit m_saved{};
    // The SIGXFSZ handler that std::signal returned, restored on destruction.
    void (*m_handler)(int) = nullptr;
};

// How the browser's DOM dump writes a text: & < > escaped, quotes as they are.
QString domText(QString text)
{
    // & is replaced first, so the & of the &lt; and &gt; added afterwards is not escaped again.
    // For example, "A&B-2" becomes "A&amp;B-2" and "<PVC>" becomes "&lt;PVC&gt;".
    return text.replace(QStringLiteral("&"), QStringLiteral("&amp;"))
        .replace(QStringLiteral("<"), QStringLiteral("&lt;"))
        .replace(QStringLiteral(">"), QStringLiteral("&gt;"));
}

} // namespace

class TestRsAHtml : public QObject {
    Q_OBJECT

private slots:
    void valuesAreEscapedAndIntact_data()
    {
        // Each row names where the raw text goes and how it must appear on the page. The last five
        // rows share one string that mixes &, ', <, ", Ñ, € and 日.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("escaped");

        const QString value = QStringLiteral("value");
        QTest::newRow("markup in a value") << value << QStringLiteral("<b>Tornillo</b>")
                                           << QStringLiteral("&lt;b&gt;Tornillo&lt;/b&gt;");
        QTest::newRow("ampersand and entity text")
            << value << QStringLiteral("A & B &nbsp;") << QStringLiteral("A &amp; B &amp;nbsp;");
        QTest::newRow("both quotes") << value << QStringLiteral("Caño 1/2\" 'PVC'")
                                     << QStringLiteral("Caño 1/2&quot; &#39;PVC&#39;");
        // Characters beyond Latin-1, including the emoji outside the BMP, are expected unchanged,
        // so the page has to be written as UTF-8 and not as entities.
        QTest::newRow("beyond Latin-1") << value << QStringLiteral("Ñandú – 日本語 € 🙂")
                                        << QStringLiteral("Ñandú – 日本語 € 🙂");
        QTest::newRow("closing tags") << value << QStringLiteral("</td></TR></table>x")
                                      << QStringLiteral("&lt;/td&gt;&lt;/TR&gt;&lt;/table&gt;x");

        const QString mixed = QStringLiteral("M&M's <\"Ñ€日\">");
        const QString mixedEscaped = QStringLiteral("M&amp;M&#39;s &lt;&quot;Ñ€日&quot;&gt;");
        for (const char *place : {"company", "heading", "footer", "field name", "font name"})
            QTest::newRow(place) << QString::fromLatin1(place) << mixed << mixedEscaped;
    }
    // Only the place the row names gets the raw text; every other input keeps its plain default.
    // The expected fragment frames the escaped text with the markup that surrounds that place, so
    // the same text appearing elsewhere on the page cannot satisfy the check.
    void valuesAreEscapedAndIntact()
    {
        QFETCH(QString, place);
        QFETCH(QString, raw);
        QFETCH(QString, escaped);

        RsAHtml writer;
        QStringList fields = catalogueFields;
        QVariantList row = {QVariant(), "1", "Tornillo", 1.5, "$"};
        QString empresa = QStringLiteral("Empresa");
        QString heading = QStringLiteral("Título");
        QString footer = QStringLiteral("Pie");
        QString expected;
        if (place == QLatin1String("value")) {
            // Index 2 is Descripción in catalogueFields, so the value shows on the card's
            // Descripción line.
            row[2] = raw;
            expected
                = QStringLiteral("<b>Descripción:</b>&nbsp;") + escaped + QStringLiteral("<br />");
        } else if (place == QLatin1String("company")) {
            empresa = raw;
            expected = QLatin1Char('>') + escaped + QStringLiteral("</font></td>");
        } else if (place == QLatin1String("heading")) {
            heading = raw;
            expected = QLatin1Char('>') + escaped + QStringLiteral("</font></p><HR>");
        } else if (place == QLatin1String("footer")) {
            footer = raw;
            expected = QLatin1Char('>') + escaped + QStringLiteral("</font></BODY></HTML>");
        } else if (place == QLatin1String("field name")) {
            // Renaming the Descripción field puts the raw text into the label of that card line.
            fields[2] = raw;
            expected
                = QStringLiteral("<b>") + escaped + QStringLiteral(":</b>&nbsp;Tornillo<br />");
        } else {
            // The cells' font name; it should come out escaped inside the face attribute.
            writer.FONT_NAME_CELDAS(raw);
            expected = QStringLiteral(" face=\"") + escaped + QStringLiteral("\">");
        }
        const QString page = writePage(writer, records({row}, fields), empresa, heading, footer);
        QVERIFY2(page.contains(expected), qPrintable(page));
    }

    void coloursAreTurnedIntoHtml_data()
    {
        // Colours are stored with red in the low byte and printed as #RRGGBB. For example,
        // 0x000A0B0C is read as red 0C, green 0B, blue 0A and gives "#0C0B0A".
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QString>("html");
        QTest::newRow("blue lies in the high byte")
            << quint32(16711680) << QStringLiteral("#0000FF");
        QTest::newRow("red lies in the low byte") << quint32(0x0000FF) << QStringLiteral("#FF0000");
        QTest::newRow("black") << quint32(0) << QStringLiteral("#000000");
        QTest::newRow("white") << quint32(16777215) << QStringLiteral("#FFFFFF");
        QTest::newRow("one-digit components padded")
            << quint32(0x000A0B0C) << QStringLiteral("#0C0B0A");
        QTest::newRow("upper-case digits") << quint32(0x00ABCDEF) << QStringLiteral("#EFCDAB");
        // For 0x80000005 the top byte is dropped and the low byte 05 is taken as red, which gives
        // "#050000".
        QTest::newRow("system colour: high byte ignored")
            << quint32(0x80000005) << QStringLiteral("#050000");
    }
    void coloursAreTurnedIntoHtml()
    {
        QFETCH(quint32, colour);
        QFETCH(QString, html);
        RsAHtml writer;
        // Only the page background is set, and the check looks for it on the BODY tag alone.
        writer.COLOR_FONDO_PAGINA(colour);
        QVERIFY(oneProductPage(writer).contains(QStringLiteral("<BODY BGCOLOR=\"%1\">").arg(html)));
    }

    void alignmentKeepsItsLastValidValue_data()
    {
        // The settings are applied in order; any value outside 0..2 leaves the alignment as it
        // was. An untouched writer shows lower-case "left", while setting 0 writes "Left", so the
        // two cases can be told apart.
        QTest::addColumn<QList<int>>("settings");
        QTest::addColumn<QString>("align");
        QTest::newRow("never set") << QList<int>() << QStringLiteral("left");
        QTest::newRow("0 left") << QList<int>{0} << QStringLiteral("Left");
        QTest::newRow("1 right") << QList<int>{1} << QStringLiteral("Right");
        QTest::newRow("2 centre") << QList<int>{2} << QStringLiteral("Center");
        QTest::newRow("3 keeps the previous") << QList<int>{1, 3} << QStringLiteral("Right");
        QTest::newRow("-1 keeps the previous") << QList<int>{2, -1} << QStringLiteral("Center");
    }
    void alignmentKeepsItsLastValidValue()
    {
        QFETCH(QList<int>, settings);
        QFETCH(QString, align);
        RsAHtml writer;
        for (int setting : settings)
            writer.ALIGN_FUENTE_CELDA(setting);
        QVERIFY(oneProductPage(writer).contains(QStringLiteral("<div align=\"%1\">").arg(align)));
    }

    // Figures as the grids show them: whole, in the chosen language.
    void cardListsEveryOtherField_data()
    {
        // idioma is the global current language. Language 1 prints 12.5 as "12,5" and language 2
        // prints 4.25 as "4.25". Each card text lists every field except the one named Foto, as
        // "<b>name:</b>&nbsp;value<br />" lines ending in CRLF.
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("lines");
        QTest::newRow("catalogue card")
            << 1 << catalogueFields << QVariantList{QVariant(), "7790001", "Tornillo", 12.5, "$"}
            << QStringLiteral("<b>Código:</b>&nbsp;7790001<br />\r\n"
                              "<b>Descripción:</b>&nbsp;Tornillo<br />\r\n"
                              "<b>Precio:</b>&nbsp;12,5<br />\r\n<b>Moneda:</b>&nbsp;$<br />\r\n");
        QTest::newRow("Null values leave their lines empty")
            << 1 << catalogueFields << QVariantList{QVariant(), "1", "X", QVariant(), QVariant()}
            << QStringLiteral("<b>Código:</b>&nbsp;1<br />\r\n<b>Descripción:</b>&nbsp;X<br />\r\n"
                              "<b>Precio:</b>&nbsp;<br />\r\n<b>Moneda:</b>&nbsp;<br />\r\n");
        // Figures are printed whole: 0.00001 as "0,00001" rather than in exponent form, and
        // 1234587.25 with no grouping. The text "0.5" stays as given, because only numbers are
        // formatted.
        QTest::newRow("French figures, tiny and of millions, whole")
            << 4 << QStringList{"Foto", "Precio", "Costo", "Código"}
            << QVariantList{QVariant(), 0.00001, 1234587.25, "0.5"}
            << QStringLiteral("<b>Precio:</b>&nbsp;0,00001<br />\r\n"
                              "<b>Costo:</b>&nbsp;1234587,25<br />\r\n"
                              "<b>Código:</b>&nbsp;0.5<br />\r\n");
        QTest::newRow("English figures") << 2 << QStringList{"Foto", "Precio"}
                                         << QVariantList{QVariant(), 4.25}
                                         << QStringLiteral("<b>Precio:</b>&nbsp;4.25<br />\r\n");
        QTest::newRow("picture field between others")
            << 1 << QStringList{"Código", "Foto", "Moneda"} << QVariantList{"1", QVariant(), "U$S"}
            << QStringLiteral("<b>Código:</b>&nbsp;1<br />\r\n<b>Moneda:</b>&nbsp;U$S<br />\r\n");
        // The picture field is matched with its exact letter case, so "foto" becomes an ordinary
        // line that shows its path.
        QTest::newRow("picture field in other letter case is a line too")
            << 1 << QStringList{"foto", "Código"} << QVariantList{"/sin/foto.gif", "1"}
            << QStringLiteral(
                   "<b>foto:</b>&nbsp;/sin/foto.gif<br />\r\n<b>Código:</b>&nbsp;1<br />\r\n");
    }
    void cardListsEveryOtherField()
    {
        QFETCH(int, idioma);
        QFETCH(QStringList, fields);
        QFETCH(QVariantList, row);
        QFETCH(QString, lines);
        // IdiomaActual is shared global state. The scope guard sets it back to 1 even when a
        // QCOMPARE leaves the function early.
        estado().IdiomaActual = idioma;
        const auto spanish = qScopeGuard([] { estado().IdiomaActual = 1; });
        RsAHtml writer;
        QCOMPARE(cardTexts(writePage(writer, records({row}, fields))), QStringList{lines});
    }

    void picturesAreFileUrls_data()
    {
        QTest::addColumn<QVariant>("foto");
        QTest::addColumn<QString>("shown");

        // The folder name contains a blank and an ñ, and the file names contain blanks, #, an
        // apostrophe and %. These must be percent-encoded in the URL and decode back to the same
        // path.
        const QString folder = test::testRoot() + QStringLiteral("/fotos de año");
        const QString blanks = folder + QStringLiteral("/caño de 1 pulgada.gif");
        const QString awkward = folder + QStringLiteral("/codo #2 'PVC' 50%.gif");
        writeBytes(blanks, readBytes(defaultPicture()));
        writeBytes(awkward, readBytes(defaultPicture()));

        QTest::newRow("no picture") << QVariant() << defaultPicture();
        QTest::newRow("empty text") << QVariant(QString()) << defaultPicture();
        // A path that no longer exists, and a Windows path, both fall back to the placeholder, the
        // same as a null or empty value.
        QTest::newRow("file no longer there")
            << QVariant(folder + QStringLiteral("/borrada.gif")) << defaultPicture();
        QTest::newRow("path from another computer")
            << QVariant(QStringLiteral("C:\\Fotos\\codo.jpg")) << defaultPicture();
        QTest::newRow("blanks and ñ") << QVariant(blanks) << blanks;
        QTest::newRow("#, apostrophes and %") << QVariant(awkward) << awkward;
    }
    void picturesAreFileUrls()
    {
        QFETCH(QVariant, foto);
        QFETCH(QString, shown);
        // The shipped placeholder must be where the page points.
        QVERIFY2(QFileInfo(shown).isFile(), qPrintable(shown));
        RsAHtml writer;
        const QString page = writePage(writer, records({{foto, "1", "Tornillo", 1.5, "$"}}));
        // pictureFiles decodes each card's URL back into a local path, so equality proves that the
        // encoding round-trips exactly.
        QCOMPARE(pictureFiles(page), QStringList{shown});
    }

    void emptyListGivesCatalogueWithoutRecords()
    {
        RecordingMessageSink sink;
        RsAHtml writer;
        // No records still gives a complete page ending in </HTML>, with no cards and no message
        // to the user.
        const QString page = writePage(writer, records({}));
        QVERIFY(page.endsWith(QStringLiteral("</HTML>")));
        QVERIFY(cardTexts(page).isEmpty());
        QCOMPARE(sink.texts(), QStringList());
    }

    void catalogueReplacesThePageWhole_data()
    {
        QTest::addColumn<QByteArray>("oldPage");
        QTest::newRow("no folder yet") << QByteArray();
        // The old page is much longer than the new one, so any leftover tail would break the
        // endsWith check on the new page.
        QTest::newRow("longer page from before") << QByteArray(200000, 'x');
        QTest::newRow("shorter page from before") << QByteArray("<HTML>viejo</HTML>");
    }
    void catalogueReplacesThePageWhole()
    {
        QFETCH(QByteArray, oldPage);
        removeCatalogueFolder();
        if (!oldPage.isEmpty())
            writeBytes(rutaCatalogoProductos(), oldPage);
        const QString logo = test::testRoot() + QStringLiteral("/logo de la empresa.gif");
        writeBytes(logo, readBytes(defaultPicture()));
        // A company name with double quotes, &, and accented letters; it must appear escaped in
        // the header cell.
        estado().NombreEmpresa = QStringLiteral("Ferretería \"El Ñandú\" & Cía");
        estado().RutaLogo = logo;

        RecordingMessageSink sink;
        QStringList opened;
        Recordset rs = records(
            {{QVariant(), "1", "Tornillo", 1.5, "$"}, {QVariant(), "2", "Codo", 3.0, "$"}});
        // The opener records every path it is asked to show. Exactly one request, for the
        // catalogue's own path, is expected.
        QVERIFY(ExportarCatalogoProductos(rs, [&opened](const QString &path) {
            opened.append(path);
            return true;
        }));

        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(opened, QStringList{rutaCatalogoProductos()});
        // Only productos.html remains in the folder: no temporary or backup file survives the
        // replacement, hidden ones included.
        QCOMPARE(QDir(catalogueFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("productos.html")});
        const QString page = QString::fromUtf8(readBytes(rutaCatalogoProductos()));
        QVERIFY(page.startsWith(QStringLiteral("<HTML><HEAD><meta charset=\"utf-8\">")));
        QVERIFY(page.endsWith(QStringLiteral(">Listado de Productos</font></BODY></HTML>")));
        QCOMPARE(cardTexts(page).size(), 2);
        // The logo URL is fully encoded, so the blanks in "logo de la empresa.gif" appear as %20
        // in the src attribute.
        QVERIFY(
            page.contains(QStringLiteral(">Ferretería &quot;El Ñandú&quot; &amp; Cía</font></td>"
                                         "<td width=\"25%\"><img src=\"")
                          + QUrl::fromLocalFile(logo).toString(QUrl::FullyEncoded)));
        // With nothing set, the page uses the defaults checked here: a white background, and black
        // Verdana at size 2, aligned Left.
        QVERIFY(page.contains(QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\">")));
        QVERIFY(page.contains(QStringLiteral(
            "<div align=\"Left\"><font color=\"#000000\" size=\"2\" face=\"Verdana\">")));
    }

    void failureLeavesWhatWasThere_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        // Paths in the messages use native separators, so the expected texts are built the same
        // way.
        const QString folder = QDir::toNativeSeparators(catalogueFolder());
        const QString path = QDir::toNativeSeparators(rutaCatalogoProductos());
        const int critical = int(MessageIcon::Critical);
        // The row name stands as given; its failure is a plain file sitting where the catalogue
        // folder should be.
        QTest::newRow("Tramvo is a file")
            << QStringLiteral("folder is a file")
            << QStringLiteral("No se pudo crear la carpeta %1.").arg(folder) << critical;
        // Under the size limit the write fails with EFBIG, so the message carries the system text
        // for EFBIG.
        QTest::newRow("disk full") << QStringLiteral("disk full")
                                   << QStringLiteral("No se pudo escribir el archivo %1: %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG)))
                                   << critical;
        QTest::newRow("no picture field")
            << QStringLiteral("no picture field") << QStringLiteral("No se encontró el campo Foto.")
            << critical;
        // A closed recordset gives a message padded with spaces and no icon, unlike the three
        // critical failures above.
        QTest::newRow("recordset not open")
            << QStringLiteral("closed") << QStringLiteral(" El recordset no ha sido abierto ")
            << int(MessageIcon::None);
    }
    void failureLeavesWhatWasThere()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(int, icon);

        removeCatalogueFolder();
        QList<QVariantList> rows;
        // Each card holds a picture URL and four labelled lines, far more than 4096 / 300, about
        // 14 bytes. So 300 rows are certain to pass the 4096-byte limit partway through the write.
        for (int i = 0; i < 300; ++i)
            rows.append({QVariant(), QString::number(i),
                         QStringLiteral("Producto número %1").arg(i), 1.5, "$"});
        Recordset rs = records(rows);
        if (failure == QLatin1String("folder is a file")) {
            writeBytes(catalogueFolder(), "no es una carpeta");
        } else {
            // An earlier page that every failure except the first must leave unchanged, byte for
            // byte.
            writeBytes(rutaCatalogoProductos(), "<HTML>anterior</HTML>");
            if (failure == QLatin1String("no picture field"))
                rs = records({{"1", "Tornillo"}},
                             {QStringLiteral("Código"), QStringLiteral("Descripción")});
            else if (failure == QLatin1String("closed"))
                rs.close();
        }
        // A snapshot of the folder, compared again at the end: a failure must leave no partial
        // page and no extra file.
        const QMap<QString, QByteArray> before = folderContents();

        RecordingMessageSink sink;
        int opened = 0;
        bool written = true;
        {
            // The block ends the size limit as soon as the export returns, so none of the test's
            // own file work runs under it.
            std::optional<FileSizeLimit> fullDisk;
            if (failure == QLatin1String("disk full"))
                fullDisk.emplace(4096);
            // The opener counts its calls and always returns true. A failed export must never ask
            // for a browser, so the count stays 0.
            written = ExportarCatalogoProductos(
                rs, [&opened](const QString &) { return ++opened > 0; });
        }

        QVERIFY(!written);
        QCOMPARE(sink.texts(), QStringList{message});
        // Only the first message's icon and title are checked, after sink.texts() has shown there
        // is exactly one message.
        QCOMPARE(int(sink.messages.first().icon), icon);
        QCOMPARE(sink.messages.first().title, applicationTitle());
        QCOMPARE(opened, 0);
        QCOMPARE(folderContents(), before);
    }

    // The catalogue's fixed name a link to the open database, its log, its
    // shared memory or a hard link to it: refused before anything is written,
    // the database as it was, its locks still held. A link to an ordinary
    // file is written through.
    void catalogueIsNeverTheDatabase_data() { test::filasDeNombresDados(); }
    // The row data supplies which of the open database's names the catalogue path is linked to,
    // and whether the export must refuse it.
    void catalogueIsNeverTheDatabase()
    {
        QFETCH(test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        removeCatalogueFolder();
        QVERIFY(QDir().mkpath(catalogueFolder()));
        test::BaseAbierta base(test::testRoot() + QStringLiteral("/base-catalogo"));
        QCOMPARE(base.abrir(), QString());
        // A symbolic link at the catalogue's fixed path, pointing at that database name.
        QVERIFY(QFile::link(base.nombre(nombre), rutaCatalogoProductos()));
        RecordingMessageSink sink;
        int opened = 0;
        Recordset rs = records({{QVariant(), "1", "Tornillo", 1.5, "$"}});
        const bool written
            = ExportarCatalogoProductos(rs, [&opened](const QString &) { return ++opened > 0; });
        // When the export is not refused, it writes through the link and asks the opener exactly
        // once.
        QCOMPARE(written, !rechazado);
        QCOMPARE(sink.texts(),
                 rechazado ? QStringList{QStringLiteral("\"%1\" es la base de datos que el "
                                                        "programa está usando, o uno de sus "
                                                        "archivos. Elija otro archivo.")
                                             .arg(rutaCatalogoProductos())}
                           : QStringList());
        QCOMPARE(opened, rechazado ? 0 : 1);
        // Like abrir, sinTocar is expected to return an empty text.
        QCOMPARE(base.sinTocar(), QString());
    }

    // The plain table: a header row of the field names, one row per record
    // with a cell per field, the picture field as its picture.
    void tableHoldsEveryRecord_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<QStringList>("table");
        const QStringList fields{"Foto", "Código", "Descripción"};
        // The records are expected in recordset order (code "2" before "1"), not sorted. Cell text
        // is escaped just as on the cards.
        QTest::newRow("header row, then the records in order")
            << fields
            << QList<QVariantList>{{QVariant(), "2", "Codo <½> & 'PVC'"}, {QVariant(), "1", "Caño"}}
            << QStringList{"<b>Foto</b>|<b>Código</b>|<b>Descripción</b>",
                           "[producto.gif]|2|Codo &lt;½&gt; &amp; &#39;PVC&#39;",
                           "[producto.gif]|1|Caño"};
        QTest::newRow("Null values leave their cells empty")
            << fields << QList<QVariantList>{{QVariant(), QVariant(), "X"}}
            << QStringList{"<b>Foto</b>|<b>Código</b>|<b>Descripción</b>", "[producto.gif]||X"};
        QTest::newRow("no records: the header row alone")
            << fields << QList<QVariantList>{}
            << QStringList{"<b>Foto</b>|<b>Código</b>|<b>Descripción</b>"};
        // The lower-case "foto" is an ordinary text cell that shows the path, not a picture.
        QTest::newRow("picture field in other letter case is text")
            << QStringList{"foto", "Código"} << QList<QVariantList>{{"/sin/foto.gif", "1"}}
            << QStringList{"<b>foto</b>|<b>Código</b>", "/sin/foto.gif|1"};
        // The table formats figures as the cards do; with the language left at 1, the decimals use
        // a comma.
        QTest::newRow("figures whole, in Spanish")
            << QStringList{"Foto", "Precio", "Costo"}
            << QList<QVariantList>{{QVariant(), 0.00001, 1234587.25}}
            << QStringList{"<b>Foto</b>|<b>Precio</b>|<b>Costo</b>",
                           "[producto.gif]|0,00001|1234587,25"};
    }
    void tableHoldsEveryRecord()
    {
        QFETCH(QStringList, fields);
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QStringList, table);
        RecordingMessageSink sink;
        RsAHtml writer;
        // The sink must stay empty: writing the table raises no message, not even for an empty
        // recordset.
        const QString page = writeTable(writer, records(rows, fields));
        QCOMPARE(tableRows(page), table);
        QCOMPARE(sink.texts(), QStringList());
    }

    // The header properties style the table's header row and nothing else;
    // the table has the title and footer but no company header.
    void tableHeaderHasItsOwnStyle()
    {
        estado().NombreEmpresa = QStringLiteral("Empresa Única");
        RsAHtml writer;
        // Header colours follow the same byte order as the rest: 0x0000FF prints as "#FF0000",
        // while 0x00FF00 reads the same both ways, "#00FF00".
        writer.COLOR_FUENTE_ENCABEZADO(0x0000FF);
        writer.COLOR_FONDO_ENCABEZADO(0x00FF00);
        writer.FONT_SIZE_ENCABEZDO(5);
        writer.FONT_NAME_ENCABEZDO(QStringLiteral("Georgia"));
        // Header alignment 2 is written as "Center", matching the cell alignment values.
        writer.ALIGN_ENCABEZADO(2);
        const Recordset rs = records({{QVariant(), "1", "Tornillo", 1.5, "$"}});
        const QString table
            = writeTable(writer, rs, QStringLiteral("Lista"), QStringLiteral("Fin"));
        const QString header = QStringLiteral(
            "<TR bgcolor=\"#00FF00\">\r\n<td><div align=\"Center\"><font color=\"#FF0000\" "
            "size=\"5\" face=\"Georgia\"><b>Foto</b>");
        QVERIFY2(table.contains(header), qPrintable(table));
        QVERIFY(table.contains(QStringLiteral(">Lista</font></p><HR>")));
        QVERIFY(table.endsWith(QStringLiteral(">Fin</font></BODY></HTML>")));
        // The table has no company header, so the company name set in estado() never appears.
        QVERIFY(!table.contains(QStringLiteral("Empresa Única")));
        // The card page from the same writer must use none of the header values, which shows they
        // style the table header alone.
        const QString cards = oneProductPage(writer);
        for (const char *unused : {"#00FF00", "#FF0000", "Georgia", "Center"})
            QVERIFY2(!cards.contains(QLatin1String(unused)), unused);
    }

    // Progreso: the card page once at the end (records, 0); the table after
    // every record (records, done) and at the end (records, 0); a failure
    // ends with (0, 0); a closed recordset raises nothing.
    void progressIsReported_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("failure");
        // Each event is a (records, done) pair taken from one Progreso emission. The expected
        // lists follow the comment above, including the table's per-record events before a failed
        // write.
        QTest::addColumn<QList<QList<int>>>("events");
        using Events = QList<QList<int>>;
        QTest::newRow("cards") << false << 3 << QString() << Events{{3, 0}};
        QTest::newRow("table") << true << 3 << QString()
                               << Events{{3, 1}, {3, 2}, {3, 3}, {3, 0}};
        QTest::newRow("table without records") << true << 0 << QString() << Events{{0, 0}};
        QTest::newRow("cards, no folder") << false << 3 << "no folder" << Events{{0, 0}};
        QTest::newRow("table, no folder")
            << true << 3 << "no folder" << Events{{3, 1}, {3, 2}, {3, 3}, {0, 0}};
        QTest::newRow("cards, closed recordset") << false << 3 << "closed" << Events{};
        QTest::newRow("table, closed recordset") << true << 3 << "closed" << Events{};
    }
    void progressIsReported()
    {
        QFETCH(bool, table);
        QFETCH(int, count);
        QFETCH(QString, failure);
        QFETCH(QList<QList<int>>, events);
        QList<QVariantList> rows;
        for (int i = 0; i < count; ++i)
            rows.append({QVariant(), QString::number(i), QStringLiteral("Producto %1").arg(i)});
        Recordset rs = records(rows, {"Foto", "Código", "Descripción"});
        if (failure == QLatin1String("closed"))
            rs.close();
        // A page path inside a folder that does not exist, so opening the file for writing fails.
        const QString path = failure == QLatin1String("no folder")
            ? test::testRoot() + QStringLiteral("/no existe/pagina.html")
            : pagePath();
        // Only the normal page's folder is created; the "no folder" path is left missing on
        // purpose.
        QDir().mkpath(QFileInfo(pagePath()).absolutePath());
        RecordingMessageSink sink;
        RsAHtml writer;
        writer.abrirPagina = [](const QString &) { return true; };
        // The spy records every Progreso emission, with its two arguments, in the order raised.
        QSignalSpy progress(&writer, &RsAHtml::Progreso);
        const bool written = table
            ? writer.Exportar_Recordset_Html2(path, rs, "T", "P", "Foto")
            : writer.Exportar_Recordset_Html(path, rs, "E", QString(), "T", "P", "Foto");
        QCOMPARE(written, failure.isEmpty());
        QList<QList<int>> raised;
        for (const QList<QVariant> &event : progress)
            raised.append({event.at(0).toInt(), event.at(1).toInt()});
        QCOMPARE(raised, events);
        // Each failure shows exactly one message; a success shows none.
        QCOMPARE(sink.messages.size(), failure.isEmpty() ? 0 : 1);
    }

    // A page that no browser opens is written all the same, and the user is
    // told where to find it.
    void pageNoBrowserOpensIsSaid_data()
    {
        QTest::addColumn<bool>("table");
        QTest::newRow("cards") << false;
        QTest::newRow("table") << true;
    }
    void pageNoBrowserOpensIsSaid()
    {
        QFETCH(bool, table);
        QDir().mkpath(QFileInfo(pagePath()).absolutePath());
        QFile::remove(pagePath());
        Recordset rs = records({{QVariant(), "1", "Tornillo", 1.5, "$"}});
        RecordingMessageSink sink;
        RsAHtml writer;
        QStringList asked;
        // The opener records the path and reports failure, as when no browser can be started.
        writer.abrirPagina = [&asked](const QString &path) {
            asked.append(path);
            return false;
        };
        QVERIFY(table ? writer.Exportar_Recordset_Html2(pagePath(), rs, "T", "P", "Foto")
                      : writer.Exportar_Recordset_Html(pagePath(), rs, "E", QString(), "T", "P",
                                                       "Foto"));
        QCOMPARE(asked, QStringList{pagePath()});
        // The page is complete even though it was never shown, because the export still returns
        // true.
        QVERIFY(readBytes(pagePath()).endsWith("</HTML>"));
        QCOMPARE(sink.texts(),
                 QStringList{QStringLiteral("La página se guardó en %1, pero no se pudo abrir en "
                                            "el navegador.")
                                 .arg(QDir::toNativeSeparators(pagePath()))});
        QCOMPARE(sink.messages.first().title, applicationTitle());
    }

    void browserShowsEveryProductAndPicture()
    {
        // Without chromium the test is skipped on a developer machine, but fails when the CI
        // variable is "true".
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL("chromium is not installed");
            QSKIP("chromium is not installed");
        }

        removeCatalogueFolder();
        // A # in the file name must be percent-encoded, or the browser would read everything after
        // it as a URL fragment.
        const QString picture = test::testRoot() + QStringLiteral("/fotos de año/codo #2.gif");
        writeBytes(picture, readBytes(defaultPicture()));
        estado().NombreEmpresa = QStringLiteral("Ferretería <Ñandú>");
        // The logo path is cleared so it cannot carry over from the earlier catalogue tests.
        estado().RutaLogo.clear();
        struct Product {
            QVariant foto;
            QString codigo;
            QString descripcion;
            QString shown;
        };
        const QList<Product> products = {
            {picture, QStringLiteral("7790001"), QStringLiteral("Codo 90° PVC"), picture},
            {QVariant(), QStringLiteral("A&B-2"), QStringLiteral("Caño 1/2\" <PVC> & 'rosca'"),
             defaultPicture()},
            {QVariant(QString()), QStringLiteral("日本-3"),
             QStringLiteral("Válvula – 日本語 € 🙂"), defaultPicture()},
        };
        QList<QVariantList> rows;
        for (const Product &product : products)
            rows.append({product.foto, product.codigo, product.descripcion, 2.5, "$"});
        Recordset rs = records(rows);
        RecordingMessageSink sink;
        QVERIFY(ExportarCatalogoProductos(rs, [](const QString &) { return true; }));

        // A fresh browser profile under the test root, deleted when the QTemporaryDir goes out of
        // scope.
        QTemporaryDir profile(test::testRoot() + QStringLiteral("/chromium-XXXXXX"));
        QProcess browser;
        browser.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        // --dump-dom makes headless chromium print the document after parsing, so the checks see
        // what a browser actually builds from the page.
        browser.start(
            chromium,
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
             QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"),
             QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
             QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
             QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--dump-dom"),
             QUrl::fromLocalFile(rutaCatalogoProductos()).toString(QUrl::FullyEncoded)});
        // The wait is capped at 60 s; a browser that hangs is killed so it does not outlive the
        // test.
        const bool finished = browser.waitForFinished(60000);
        if (!finished)
            browser.kill();
        qInfo("chromium took %lld ms", clock.elapsed());
        QVERIFY2(finished, "chromium did not finish within 60 s");
        QCOMPARE(browser.exitCode(), 0);
        const QString dom = QString::fromUtf8(browser.readAllStandardOutput());

        QVERIFY2(dom.contains(QStringLiteral(">Ferretería &lt;Ñandú&gt;</font>")), qPrintable(dom));
        // The DOM dump lower-cases tag names, so rows appear as <tr>. Rows with the white bgcolor
        // are taken as the cards, and their count must equal the number of products.
        static const QRegularExpression rowPattern(
            QStringLiteral("<tr bgcolor=\"#FFFFFF\">(.*?)</tr>"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression imagePattern(QStringLiteral("<img src=\"([^\"]*)\""));
        QStringList cards;
        for (const QRegularExpressionMatch &match : rowPattern.globalMatch(dom))
            cards.append(match.captured(1));
        QCOMPARE(cards.size(), products.size());
        for (const Product &product : products) {
            // The DOM writes <br /> as <br>, and domText reproduces its escaping of &, < and >, so
            // the expected lines match the dump exactly.
            const QString code = QStringLiteral("<b>Código:</b>&nbsp;") + domText(product.codigo)
                + QStringLiteral("<br>");
            const QString description = QStringLiteral("<b>Descripción:</b>&nbsp;")
                + domText(product.descripcion) + QStringLiteral("<br>");
            // Each card is located by its code and description together, because the order of the
            // cards is not assumed.
            const auto card = std::find_if(cards.cbegin(), cards.cend(), [&](const QString &text) {
                return text.contains(code) && text.contains(description);
            });
            QVERIFY2(card != cards.cend(),
                     qPrintable(product.codigo + QStringLiteral(" not in ") + dom));
            // The first img in the card is its picture. The attribute is unescaped, then decoded
            // as a URL back to a path and compared with the file expected.
            const QString source = unescapeAttribute(imagePattern.match(*card).captured(1));
            QCOMPARE(QUrl(source, QUrl::StrictMode).toLocalFile(), product.shown);
        }
    }
};

PEXALO_TEST_MAIN(TestRsAHtml)
#include "tst_rsahtml.moc"

// Documents filled from word-processor templates, as a user's word processor
// finds them (read back with an independent reader): bookmarks found by their
// exact name, empty ones and ones around text, in paragraphs, cells and
// between rows; text kept as typed; the table of a bookmark removed; a
// template turned into a document; its mode; and the print path through LibreOffice
// and a print command that records what it was asked, also for two prints at once.
#include "support/BaseAbierta.h"
#include "support/FileModes.h"
#include "support/OwnProcess.h"
#include "support/PlantillasPrueba.h"
#include "support/TestEnvironment.h"

#include "office/DocumentoWord.h"
#include "office/SalidaDocumentos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <optional>

#include <zip.h>

#include <unistd.h>

using namespace pexalo;
using namespace Qt::StringLiterals;

namespace {

// Default template body, with one bookmark per case: txtIVA empty after a bold run, txtIVA1 around
// an italic run and a plain one, txtSubTotal1 and txtSubTotal10 sharing a prefix, enCelda in a
// cell, enFila between the two rows of the first table, tablaQuitar alone in a second table, and
// fueraDeTabla around text outside any table. The one-space paragraph and the empty paragraph
// between the tables are kept as top-level paragraphs, so a reader sees seven of them.
const char *const cuerpo = 
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>\n"
    "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">IVA: </w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"txtIVA\"/><w:bookmarkEnd w:id=\"0\"/></w:p>\n"
    "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"txtIVA1\"/><w:r><w:rPr><w:i/></w:rPr><w:t>viejo</w:t></w:r><w:r><w:t>resto</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>\n"
    "<w:p><w:r><w:t>S1:</w:t></w:r><w:bookmarkStart w:id=\"2\" w:name=\"txtSubTotal1\"/><w:bookmarkEnd w:id=\"2\"/></w:p>\n"
    "<w:p><w:r><w:t>S10:</w:t></w:r><w:bookmarkStart w:id=\"3\" w:name=\"txtSubTotal10\"/><w:bookmarkEnd w:id=\"3\"/></w:p>\n"
    "<w:p><w:r><w:t xml:space=\"preserve\"> </w:t></w:r></w:p>\n"
    "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc><w:p><w:bookmarkStart w:id=\"4\" w:name=\"enCelda\"/><w:bookmarkEnd w:id=\"4\"/></w:p></w:tc><w:tc><w:p><w:r><w:t>fija</w:t></w:r></w:p></w:tc></w:tr>\n"
    "<w:bookmarkStart w:id=\"5\" w:name=\"enFila\"/><w:bookmarkEnd w:id=\"5\"/><w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>\n"
    "<w:p/>\n"
    "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc><w:p><w:bookmarkStart w:id=\"6\" w:name=\"tablaQuitar\"/><w:bookmarkEnd w:id=\"6\"/></w:p></w:tc></w:tr></w:tbl>\n"
    "<w:p><w:bookmarkStart w:id=\"7\" w:name=\"fueraDeTabla\"/><w:r><w:t>Fin</w:t></w:r><w:bookmarkEnd w:id=\"7\"/></w:p>\n"
    "<w:sectPr/></w:body></w:document>";

// Declares word/document.xml with the template's main content type, so the package is a template.
// The reader refuses it until guardar saves it as a document, which plantillaPasaADocumento
// checks.
const char *const tiposPlantilla = 
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/></Types>";

// Root relationship naming word/document.xml as the office document. Together with the content
// types, it is all a reader needs to find the body.
const char *const relaciones = 
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";

// A template of the shape the company's own would have, written by hand:
// the body given, or the one above.
bool escribirPlantilla(const QString &ruta, const QByteArray &documento = cuerpo)
{
    // Receives libzip's error code when opening fails; it is not reported, and the caller only
    // gets false.
    int codigo = 0;
    // ZIP_TRUNCATE empties an existing file. Each data row of formasDeMarcadores can then rewrite
    // forma.dotx from nothing.
    zip_t *zip = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    // An archive that cannot be created or opened gives false before any part is added.
    if (!zip)
        return false;
    // libzip reads the parts when the archive is closed.
    const QList<std::pair<const char *, QByteArray>> partes{
        {"[Content_Types].xml", QByteArray(tiposPlantilla)},
        {"_rels/.rels", QByteArray(relaciones)},
        {"word/document.xml", documento}};
    // Adds the three parts in order under their package names, stored as UTF-8 names.
    for (const auto &[nombre, texto] : partes) {
        // The last argument 0 means libzip does not free the buffer. The QByteArrays in partes
        // stay alive until zip_close below, which is when libzip reads them.
        zip_source_t *fuente = zip_source_buffer(zip, texto.constData(), zip_uint64_t(texto.size()), 0);
        // When zip_file_add fails, the source is not taken by the archive and is freed here.
        // zip_discard then closes the archive without writing the changes.
        if (!fuente || zip_file_add(zip, nombre, fuente, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(fuente);
            zip_discard(zip);
            return false;
        }
    }
    // zip_close is where the archive is actually written, so a write failure appears only in its
    // return value.
    return zip_close(zip) == 0;
}

// A document whose body holds `contenido`, then a closing paragraph.
QByteArray conCuerpo(const QString &contenido)
{
    // Places contenido directly inside w:body and adds an empty paragraph before sectPr. That is
    // why each expected summary in formasDeMarcadores ends in " | " followed by an empty last
    // paragraph, or, when the content is only a table, is " [..]" after that single empty
    // paragraph.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
           "<w:body>"
        + contenido.toUtf8() + "<w:p/><w:sectPr/></w:body></w:document>";
}

// The reader's result. leido is true only when the reader exited with 0; otherwise error holds its
// output. documento has "paragraphs", each an array of runs given as [text, bold, italic], and
// "tables", each an array of rows of cell texts.
struct Lectura {
    bool leido = false;
    QString error;
    QJsonObject documento;

    // The body's paragraphs as text.
    QStringList parrafos() const
    {
        // A missing or non-array "paragraphs" gives an empty array, so the list is empty rather
        // than an error.
        QStringList textos;
        for (const QJsonValue &parrafo : documento.value(u"paragraphs").toArray()) {
            QString texto;
            for (const QJsonValue &run : parrafo.toArray())
                texto += run.toArray().at(0).toString();
            // Every paragraph adds one entry, including empty ones. The empty paragraph between
            // the tables therefore shows up as "".
            textos.append(texto);
        }
        return textos;
    }
    // The runs of one paragraph: text with "*" for bold and "/" for italic.
    QStringList runs(int parrafo) const
    {
        QStringList textos;
        // An index past the end gives an undefined value, so the loop runs zero times and the list
        // is empty.
        for (const QJsonValue &run : documento.value(u"paragraphs").toArray().at(parrafo).toArray()) {
            const QJsonArray partes = run.toArray();
            // Bold adds "*" and italic adds "/" after the text. A bold run "21" becomes "21*", and
            // the first paragraph of the default template reads {"IVA: *", "21*"}.
            textos.append(partes.at(0).toString() + (partes.at(1).toBool() ? u"*"_s : QString())
                          + (partes.at(2).toBool() ? u"/"_s : QString()));
        }
        return textos;
    }
    // Rows of cell texts of table number indice, top-level tables counted from 0. A cell's text
    // comes as a single string from the reader.
    QList<QStringList> tabla(int indice) const
    {
        QList<QStringList> filas;
        for (const QJsonValue &fila : documento.value(u"tables").toArray().at(indice).toArray()) {
            QStringList celdas;
            for (const QJsonValue &celda : fila.toArray())
                celdas.append(celda.toString());
            filas.append(celdas);
        }
        return filas;
    }
    // Number of top-level tables. tablaDeUnMarcadorSeBorra expects 2 in the default template and 1
    // after one is removed.
    int tablas() const { return int(documento.value(u"tables").toArray().size()); }

    // The body's paragraphs, each run's text marked *bold* or /italic/, and
    // the tables' cells, as one line: "p1 | p2 [c1,c2;c3,c4]".
    QString resumen() const
    {
        QStringList parrafos;
        for (const QJsonValue &parrafo : documento.value(u"paragraphs").toArray()) {
            QString texto;
            for (const QJsonValue &run : parrafo.toArray()) {
                const QJsonArray partes = run.toArray();
                QString parte = partes.at(0).toString();
                if (partes.at(1).toBool())
                    parte = u'*' + parte + u'*';
                if (partes.at(2).toBool())
                    parte = u'/' + parte + u'/';
                texto += parte;
            }
            parrafos.append(texto);
        }
        // Paragraphs are joined by " | ". A trailing empty paragraph therefore leaves the summary
        // ending in " | ".
        QString resumen = parrafos.join(u" | "_s);
        // Tables follow all paragraphs, whatever their place in the body. Cells are joined by ","
        // and rows by ";", so two rows of two cells read " [a,b;c,d]". Formatting inside cells is
        // not shown.
        for (int t = 0; t < tablas(); ++t) {
            QStringList filas;
            for (const QStringList &fila : tabla(t))
                filas.append(fila.join(u','));
            resumen += u" ["_s + filas.join(u';') + u']';
        }
        return resumen;
    }
};

// The document as python-docx reads it (the system's python, where the
// Debian package lives).
Lectura leer(const QString &ruta)
{
    // Looks in /usr/bin first so the distribution's python, where python-docx is installed as a
    // package, wins over another python3 earlier in PATH. Otherwise it falls back to PATH.
    QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(u"python3"_s);
    QProcess lector;
    // The reading script's folder is fixed at build time. The script gets the document path as its
    // only argument and prints the JSON on standard output.
    lector.start(python, {QStringLiteral(PEXALO_OFFICE_TEST_DIR "/leer_documento.py"), ruta});
    Lectura lectura;
    // waitForFinished also returns false when the process never started, so a missing python ends
    // up here, as does a reader running past 60 seconds.
    if (!lector.waitForFinished(60000)) {
        lectura.error = u"the reader did not finish"_s;
        return lectura;
    }
    // Standard output is taken before the exit code is checked, so that on failure it can be part
    // of the error text.
    const QByteArray salida = lector.readAllStandardOutput();
    // A non-zero exit, as when the reader refuses a template, leaves leido false. Both output
    // streams go into error, so QVERIFY2 shows why.
    if (lector.exitCode() != 0) {
        lectura.error = QString::fromUtf8(salida + lector.readAllStandardError());
        return lectura;
    }
    // Standard output is parsed as one JSON object, which the accessors above walk.
    lectura.documento = QJsonDocument::fromJson(salida).object();
    lectura.leido = true;
    return lectura;
}

// The user's cache in `carpeta` while it lives; where it was when empty.
class CacheDelUsuario {
public:
    // Saves the current XDG_CACHE_HOME, which QStandardPaths' cache location follows on Linux. An
    // empty carpeta leaves the variable as it is, so "the cache in the home" rows keep the usual
    // place.
    explicit CacheDelUsuario(const QString &carpeta)
        : m_antes(qgetenv("XDG_CACHE_HOME"))
    {
        if (!carpeta.isEmpty())
            qputenv("XDG_CACHE_HOME", QFile::encodeName(carpeta));
    }
    // Puts back the saved value whether or not the constructor changed it.
    ~CacheDelUsuario() { qputenv("XDG_CACHE_HOME", m_antes); }
    // Copying is deleted so that only one destructor restores the variable.
    CacheDelUsuario(const CacheDelUsuario &) = delete;
    CacheDelUsuario &operator=(const CacheDelUsuario &) = delete;

private:
    // XDG_CACHE_HOME as it was at construction.
    QByteArray m_antes;
};

// While it lives, the process's locale variables are these alone: every
// other one (LANG, LANGUAGE, LC_*) unset.
class ConfiguracionRegional {
public:
    // Saves and unsets every LANG, LANGUAGE and LC_* variable, then sets each "NAME=value" given,
    // splitting at the first "=". For example, "LANG=C.UTF-8" sets LANG to "C.UTF-8". Any later
    // "=" stays part of the value.
    explicit ConfiguracionRegional(const QStringList &variables)
    {
        // The name list is taken from the process environment at the moment of construction, so it
        // includes variables set earlier by the test.
        for (const QString &nombre : QProcessEnvironment::systemEnvironment().keys()) {
            if (nombre == u"LANG"_s || nombre == u"LANGUAGE"_s || nombre.startsWith(u"LC_"_s)) {
                m_antes.append({nombre.toLocal8Bit(), qgetenv(qPrintable(nombre))});
                qunsetenv(qPrintable(nombre));
            }
        }
        for (const QString &variable : variables)
            qputenv(qPrintable(variable.section(u'=', 0, 0)), variable.section(u'=', 1).toUtf8());
        // Kept so the destructor can unset exactly the variables it set.
        m_puestas = variables;
    }
    ~ConfiguracionRegional()
    {
        // The variables set here are unset first and the saved ones restored after. A variable
        // both saved and set, such as LANG, therefore ends with its old value; the reverse order
        // would unset it again.
        for (const QString &variable : std::as_const(m_puestas))
            qunsetenv(qPrintable(variable.section(u'=', 0, 0)));
        for (const auto &[nombre, valor] : std::as_const(m_antes))
            qputenv(nombre.constData(), valor);
    }
    ConfiguracionRegional(const ConfiguracionRegional &) = delete;
    ConfiguracionRegional &operator=(const ConfiguracionRegional &) = delete;

private:
    // Name and value of each locale variable that existed before.
    QList<std::pair<QByteArray, QByteArray>> m_antes;
    // The "NAME=value" entries set by the constructor.
    QStringList m_puestas;
};

// Runs pdftotext with "-" as output, so the text comes on standard output. If the tool is missing,
// fails or runs past 60 seconds, the result is empty or partial, and the contains() checks then
// fail.
QString textoDePdf(const QString &pdf)
{
    QProcess texto;
    texto.start(u"pdftotext"_s, {pdf, u"-"_s});
    texto.waitForFinished(60000);
    return QString::fromUtf8(texto.readAllStandardOutput());
}

} // namespace

// Every test shares one temporary folder and the default template made in initTestCase. Output
// files have fixed names in that folder and are overwritten by each row.
class tst_DocumentoWord : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test. A folder that cannot be created, or a template that cannot be
    // written, stops the whole run.
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        // Named .dotx because it is written with the template content type.
        m_plantilla = m_carpeta.filePath(u"plantilla.dotx"_s);
        QVERIFY(escribirPlantilla(m_plantilla));
    }

    // Each bookmark takes its text where the word processor would type it,
    // and no other bookmark whose name only begins the same.
    void marcadoresPorSuNombreExacto()
    {
        // A fresh DocumentoWord per test, so missing-bookmark lists do not carry over between
        // tests.
        DocumentoWord documento;
        QVERIFY2(documento.abrir(m_plantilla), qPrintable(documento.error()));
        // txtIVA is empty and sits after the bold "IVA: " run. The written text is expected as a
        // second bold run.
        QVERIFY(documento.escribirEnMarcador(u"txtIVA"_s, u"21"_s));
        QVERIFY(documento.escribirEnMarcador(u"txtIVA1"_s, u"nuevo"_s));
        // txtSubTotal10 is written before txtSubTotal1. A prefix match for "txtSubTotal1" would
        // then land in the "S10:" paragraph; the expected "S1:1" and "S10:100" show each went to
        // its own bookmark.
        QVERIFY(documento.escribirEnMarcador(u"txtSubTotal10"_s, u"100"_s));
        QVERIFY(documento.escribirEnMarcador(u"txtSubTotal1"_s, u"1"_s));
        // The ampersand, angle brackets and quotes must come back unchanged, so they are escaped
        // in the XML and not read as markup.
        QVERIFY(documento.escribirEnMarcador(u"enCelda"_s, u"A & B <c> \"d\""_s));
        // enFila sits between rows. The expected table shows its text in the first cell of the row
        // after it.
        QVERIFY(documento.escribirEnMarcador(u"enFila"_s, u"fila"_s));
        // A newline stays inside the same paragraph and is read back as "\n", so it is one entry
        // of the list below.
        QVERIFY(documento.escribirEnMarcador(u"fueraDeTabla"_s, u"línea 1\nlínea 2"_s));
        // "txtIv" differs from "txtIVA" in case and length, so it matches no bookmark and false is
        // returned.
        QVERIFY(!documento.escribirEnMarcador(u"txtIv"_s, u"x"_s));
        QVERIFY(!documento.escribirEnMarcador(u"txtTotal"_s, u"x"_s));
        // Each missing name is listed once, in the order it was asked for.
        QCOMPARE(documento.marcadoresFaltantes(), (QStringList{u"txtIv"_s, u"txtTotal"_s}));
        const QString destino = m_carpeta.filePath(u"llena.docx"_s);
        // The output is .docx; guardar is what turns the template into a document the reader
        // accepts.
        QVERIFY2(documento.guardar(destino), qPrintable(documento.error()));

        const Lectura lectura = leer(destino);
        QVERIFY2(lectura.leido, qPrintable(lectura.error));
        // Seven top-level paragraphs: the four filled ones, the one-space paragraph, the empty one
        // between the tables, and fueraDeTabla's, whose "Fin" was replaced. Cell paragraphs are
        // not in this list.
        QCOMPARE(lectura.parrafos(),
                 (QStringList{u"IVA: 21"_s, u"nuevo"_s, u"S1:1"_s, u"S10:100"_s, u" "_s, u""_s,
                              u"línea 1\nlínea 2"_s}));
        // An empty bookmark writes with its neighbour's formatting; one around
        // text keeps the formatting of the text it replaces.
        QCOMPARE(lectura.runs(0), (QStringList{u"IVA: *"_s, u"21*"_s}));
        // "viejo" in italic and "resto" in plain are replaced by one run "nuevo", which keeps the
        // italic of the first replaced run.
        QCOMPARE(lectura.runs(1), (QStringList{u"nuevo/"_s}));
        // The first table is read back with escaped characters restored and the fixed cell "fija"
        // untouched.
        QCOMPARE(lectura.tabla(0),
                 (QList<QStringList>{{u"A & B <c> \"d\""_s, u"fija"_s}, {u"fila"_s, u""_s}}));
    }

    // The shapes word processors write bookmarks in, each filled with
    // "valor" as the word processor would type it over the bookmark.
    void formasDeMarcadores_data()
    {
        // contenido is the body content placed by conCuerpo; leido is the expected
        // Lectura::resumen of the filled document.
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<QString>("leido");
        // The opening of a three-column table. Each row below closes it with </w:tbl>.
        const QString celdas = u"<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/>"
                               u"<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>"_s;
        // One cell holding one plain run.
        const auto celda = [](const QString &texto) {
            return u"<w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc>"_s.arg(texto);
        };
        // A row of cells "a"+n, "b"+n and "c"+n, for rows the bookmark does not touch or only
        // partly touches.
        const auto fila = [&](const QString &n) {
            return u"<w:tr>"_s + celda(u"a"_s + n) + celda(u"b"_s + n) + celda(u"c"_s + n)
                + u"</w:tr>"_s;
        };
        // Two starts named m, with only id 7 ended. The value is written after the bold "Total: "
        // and takes its bold, giving "*Total: **valor*".
        QTest::newRow("LibreOffice: two empty starts, the second with the end")
            << u"<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Total: </w:t></w:r>"
               u"<w:bookmarkStart w:id=\"6\" w:name=\"m\"/><w:bookmarkStart w:id=\"7\" "
               u"w:name=\"m\"/><w:bookmarkEnd w:id=\"7\"/></w:p>"_s
            << u"*Total: **valor* | "_s;
        // A cell whose paragraph mark is italic and which holds an empty run. The value fills that
        // cell and x and y stay, giving " [valor,x,y]".
        QTest::newRow("LibreOffice: two empty starts in an empty cell")
            << celdas
                + u"<w:tr><w:tc><w:p><w:pPr><w:rPr><w:i/></w:rPr></w:pPr><w:r><w:rPr/></w:r>"
                  u"<w:bookmarkStart w:id=\"6\" w:name=\"m\"/><w:bookmarkStart w:id=\"7\" "
                  u"w:name=\"m\"/><w:bookmarkEnd w:id=\"7\"/></w:p></w:tc>"_s
                + celda(u"x"_s) + celda(u"y"_s) + u"</w:tr></w:tbl>"_s
            << u" [valor,x,y]"_s;
        // The start with id 1 has an end and is filled, replacing "viejo". The second start, with
        // id 2, has none and its paragraph "otro" stays.
        QTest::newRow("the start with an end counts, wherever it is")
            << u"<w:p><w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:r><w:t>viejo</w:t></w:r>"
               u"<w:bookmarkEnd w:id=\"1\"/></w:p><w:p><w:bookmarkStart w:id=\"2\" "
               u"w:name=\"m\"/><w:r><w:t>otro</w:t></w:r></w:p>"_s
            << u"valor | otro | "_s;
        // No start has an end. The last start, id 2, is taken as an empty bookmark, so the value
        // goes between B and C: "ABvalorC".
        QTest::newRow("starts without an end: the last, empty")
            << u"<w:p><w:r><w:t>A</w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"m\"/>"
               u"<w:r><w:t>B</w:t></w:r><w:bookmarkStart w:id=\"2\" w:name=\"m\"/>"
               u"<w:r><w:t>C</w:t></w:r></w:p>"_s
            << u"ABvalorC | "_s;
        // m spans from its start, id 2, to its end, id 2, even though the end of "otro" falls
        // between them. "y" and "z" are replaced, "x" and "!" stay.
        QTest::newRow("overlapping bookmarks, paired by id")
            << u"<w:p><w:bookmarkStart w:id=\"1\" w:name=\"otro\"/><w:r><w:t>x</w:t></w:r>"
               u"<w:bookmarkStart w:id=\"2\" w:name=\"m\"/><w:r><w:t>y</w:t></w:r>"
               u"<w:bookmarkEnd w:id=\"1\"/><w:r><w:t>z</w:t></w:r><w:bookmarkEnd w:id=\"2\"/>"
               u"<w:r><w:t>!</w:t></w:r></w:p>"_s
            << u"xvalor! | "_s;
        // The two runs inside the bookmark are replaced by one run with the first one's italic.
        // That gives "/valor/", then the plain ".".
        QTest::newRow("start and end in different runs")
            << u"<w:p><w:r><w:t xml:space=\"preserve\">Sr. </w:t></w:r>"
               u"<w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:r><w:rPr><w:i/></w:rPr>"
               u"<w:t>Nom</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>bre</w:t></w:r>"
               u"<w:bookmarkEnd w:id=\"1\"/><w:r><w:t>.</w:t></w:r></w:p>"_s
            << u"Sr. /valor/. | "_s;
        // The span covers "dos", the whole "tres" paragraph and "cuatro". The first paragraph
        // keeps "Uno " plus the value, the middle paragraph goes, and " cinco" stays as its own
        // paragraph, hence the double space after "|".
        QTest::newRow("start and end in different paragraphs")
            << u"<w:p><w:r><w:t xml:space=\"preserve\">Uno </w:t></w:r>"
               u"<w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:r><w:t>dos</w:t></w:r></w:p>"
               u"<w:p><w:r><w:t>tres</w:t></w:r></w:p><w:p><w:r><w:t>cuatro</w:t></w:r>"
               u"<w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> cinco</w:t></w:r>"
               u"</w:p>"_s
            << u"Uno valor |  cinco | "_s;
        // A body-level bookmark around two paragraphs. Both collapse into one paragraph with the
        // value, and "Fin" after the end stays.
        QTest::newRow("Word: around whole paragraphs")
            << u"<w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:p><w:r><w:t>Primero</w:t></w:r>"
               u"</w:p><w:p><w:r><w:t>Segundo</w:t></w:r></w:p><w:bookmarkEnd w:id=\"1\"/>"
               u"<w:p><w:r><w:t>Fin</w:t></w:r></w:p>"_s
            << u"valor | Fin | "_s;
        // The end at the start of the next paragraph covers only the first paragraph, with its
        // mark. "Párrafo" is replaced and "Sigue" stays.
        QTest::newRow("Word: a paragraph with its mark")
            << u"<w:p><w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:r><w:t>Párrafo</w:t></w:r>"
               u"</w:p><w:p><w:bookmarkEnd w:id=\"1\"/><w:r><w:t>Sigue</w:t></w:r></w:p>"_s
            << u"valor | Sigue | "_s;
        // The only paragraph inside has no runs and a bold paragraph mark. The value takes that
        // bold: "*valor*".
        QTest::newRow("Word: around an empty paragraph")
            << u"<w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:p><w:pPr><w:rPr><w:b/></w:rPr>"
               u"</w:pPr></w:p><w:bookmarkEnd w:id=\"1\"/>"_s
            << u"*valor* | "_s;
        // From the first cell to the third: the first cell gets the value, "b" and "c" are
        // emptied, and "d" after the end stays.
        QTest::newRow("start and end in different cells")
            << celdas
                + u"<w:tr><w:tc><w:p><w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:r><w:t>a</w:t>"
                  u"</w:r></w:p></w:tc>"_s
                + celda(u"b"_s)
                + u"<w:tc><w:p><w:r><w:t>c</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:r>"
                  u"<w:t>d</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"_s
            << u" [valor,,d]"_s;
        // colFirst and colLast of 1 limit the bookmark to the second column, from row 1 through
        // row 2. b1 becomes the value, b2 is emptied, and row 3 and the other columns stay.
        QTest::newRow("table column, colFirst and colLast")
            << celdas
                + u"<w:tr>"_s + celda(u"a1"_s)
                + u"<w:tc><w:bookmarkStart w:id=\"1\" w:name=\"m\" w:colFirst=\"1\" "
                  u"w:colLast=\"1\"/><w:p><w:r><w:t>b1</w:t></w:r></w:p></w:tc>"_s
                + celda(u"c1"_s) + u"</w:tr><w:tr>"_s + celda(u"a2"_s)
                + u"<w:tc><w:p><w:r><w:t>b2</w:t></w:r></w:p><w:bookmarkEnd w:id=\"1\"/></w:tc>"_s
                + celda(u"c2"_s) + u"</w:tr>"_s + fila(u"3"_s) + u"</w:tbl>"_s
            << u" [a1,valor,c1;a2,,c2;a3,b3,c3]"_s;
        // Columns 0 to 1, ending after row 2. a1 gets the value, b1, a2 and b2 are emptied, and
        // column c and row 3 stay.
        QTest::newRow("table columns, the end between rows")
            << celdas
                + u"<w:tr><w:tc><w:p><w:bookmarkStart w:id=\"1\" w:name=\"m\" w:colFirst=\"0\" "
                  u"w:colLast=\"1\"/><w:r><w:t>a1</w:t></w:r></w:p></w:tc>"_s
                + celda(u"b1"_s) + celda(u"c1"_s) + u"</w:tr>"_s + fila(u"2"_s)
                + u"<w:bookmarkEnd w:id=\"1\"/>"_s + fila(u"3"_s) + u"</w:tbl>"_s
            << u" [valor,,c1;,,c2;a3,b3,c3]"_s;
    }
    void formasDeMarcadores()
    {
        QFETCH(QString, contenido);
        QFETCH(QString, leido);
        const QString plantilla = m_carpeta.filePath(u"forma.dotx"_s);
        // The row's body is written as a fresh template in place of the previous row's.
        QVERIFY(escribirPlantilla(plantilla, conCuerpo(contenido)));
        DocumentoWord documento;
        QVERIFY2(documento.abrir(plantilla), qPrintable(documento.error()));
        // Checked before writing, so each shape must first be recognized as holding a bookmark
        // named m.
        QVERIFY(documento.tieneMarcador(u"m"_s));
        QVERIFY(documento.escribirEnMarcador(u"m"_s, u"valor"_s));
        // An empty text means no bookmark was recorded as missing.
        QCOMPARE(documento.errorDeMarcadores(), QString());
        const QString destino = m_carpeta.filePath(u"forma.docx"_s);
        QVERIFY2(documento.guardar(destino), qPrintable(documento.error()));
        const Lectura lectura = leer(destino);
        QVERIFY2(lectura.leido, qPrintable(lectura.error));
        // The whole summary is compared, so text lost or left over anywhere in the body fails the
        // row.
        QCOMPARE(lectura.resumen(), leido);
    }

    // What cannot be filled is named, with the template, once each.
    void marcadoresQueFaltan()
    {
        DocumentoWord documento;
        QVERIFY(documento.abrir(m_plantilla));
        // Only asking with tieneMarcador does not record the name as missing; the empty error two
        // lines below shows this.
        QVERIFY(!documento.tieneMarcador(u"txtTotal"_s));
        QVERIFY(documento.escribirEnMarcador(u"txtIVA"_s, u"1"_s));
        QCOMPARE(documento.errorDeMarcadores(), QString());
        // Asked twice, txtTotal still appears once in the message.
        QVERIFY(!documento.escribirEnMarcador(u"txtTotal"_s, u"1"_s));
        QVERIFY(!documento.escribirEnMarcador(u"txtTotal"_s, u"2"_s));
        QCOMPARE(documento.errorDeMarcadores(),
                 u"La plantilla %1 no tiene el marcador txtTotal."_s.arg(m_plantilla));
        // Twelve more missing names make thirteen with txtTotal. The message names the first ten
        // and sums up the other 13 - 10 = 3 as "y 3 más".
        for (int i = 1; i <= 12; ++i)
            documento.escribirEnMarcador(u"falta%1"_s.arg(i), QString());
        QCOMPARE(documento.errorDeMarcadores(),
                 u"La plantilla %1 no tiene los marcadores txtTotal, falta1, falta2, falta3, "
                 u"falta4, falta5, falta6, falta7, falta8, falta9 y 3 más."_s.arg(m_plantilla));
    }

    // Characters XML 1.0 does not allow would make the document unreadable
    // (the reader refuses it): they are dropped, the rest is kept.
    void caracteresQueXmlNoAdmite_data()
    {
        // Every expected text begins with "IVA: " because txtIVA's paragraph starts with that bold
        // run.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("leido");
        // U+FFFE and U+FFFF are not XML 1.0 characters, so both are dropped.
        QTest::newRow("U+FFFE and U+FFFF") << u"a\uFFFEb\uFFFFc"_s << u"IVA: abc"_s;
        // A lone surrogate is not a character at all and is dropped, keeping "ab".
        QTest::newRow("unpaired high surrogate")
            << u"a"_s + QChar(0xD83D) + u"b"_s << u"IVA: ab"_s;
        QTest::newRow("unpaired low surrogate")
            << u"a"_s + QChar(0xDE00) + u"b"_s << u"IVA: ab"_s;
        // NUL, 0x01 and 0x1F are dropped. 0x7F is allowed in XML 1.0 and is read back.
        QTest::newRow("NUL and other controls")
            << u"a"_s + QChar(0) + u"b\x01\x1f\x7f"_s << u"IVA: ab\x7f"_s;
        // A valid surrogate pair forms one supplementary-plane character, and tab is an allowed
        // control, so both stay.
        QTest::newRow("a pair and a tab kept") << u"\U0001F600\tx"_s << u"IVA: \U0001F600\tx"_s;
        // CR LF and a lone CR each become one line break, read back as "\n".
        QTest::newRow("carriage returns as line breaks")
            << u"uno\r\ndos\rtres"_s << u"IVA: uno\ndos\ntres"_s;
    }
    void caracteresQueXmlNoAdmite()
    {
        QFETCH(QString, texto);
        QFETCH(QString, leido);
        DocumentoWord documento;
        QVERIFY(documento.abrir(m_plantilla));
        QVERIFY(documento.escribirEnMarcador(u"txtIVA"_s, texto));
        const QString destino = m_carpeta.filePath(u"caracteres.docx"_s);
        QVERIFY(documento.guardar(destino));
        const Lectura lectura = leer(destino);
        QVERIFY2(lectura.leido, qPrintable(lectura.error));
        // Only the first paragraph, txtIVA's, is compared.
        QCOMPARE(lectura.parrafos().constFirst(), leido);
    }

    void tablaDeUnMarcadorSeBorra_data()
    {
        QTest::addColumn<QString>("marcador");
        QTest::addColumn<bool>("borrada");
        QTest::addColumn<int>("tablasQuedan");
        // tablaQuitar is in the only cell of the second table. Removing that table leaves the
        // first.
        QTest::newRow("bookmark in a cell") << u"tablaQuitar"_s << true << 1;
        // enFila sits between rows of the first table, which counts as in that table. The second
        // table remains.
        QTest::newRow("bookmark between rows") << u"enFila"_s << true << 1;
        // A bookmark outside every table removes nothing and gives false. Both tables remain.
        QTest::newRow("bookmark outside a table") << u"fueraDeTabla"_s << false << 2;
        // A missing bookmark also gives false rather than an error on save.
        QTest::newRow("missing bookmark") << u"noExiste"_s << false << 2;
    }
    void tablaDeUnMarcadorSeBorra()
    {
        QFETCH(QString, marcador);
        QFETCH(bool, borrada);
        QFETCH(int, tablasQuedan);
        DocumentoWord documento;
        QVERIFY(documento.abrir(m_plantilla));
        QCOMPARE(documento.borrarTablaDeMarcador(marcador), borrada);
        const QString destino = m_carpeta.filePath(u"sin-tabla.docx"_s);
        // Saved and read back, so the removal must still leave a valid document.
        QVERIFY(documento.guardar(destino));
        const Lectura lectura = leer(destino);
        QVERIFY2(lectura.leido, qPrintable(lectura.error));
        QCOMPARE(lectura.tablas(), tablasQuedan);
    }

    // A reader refuses a template as a document: the saved file is a document.
    void plantillaPasaADocumento()
    {
        // The template as written by escribirPlantilla is refused by the reader, which proves the
        // check below means something.
        QVERIFY(!leer(m_plantilla).leido);
        DocumentoWord documento;
        QVERIFY(documento.abrir(m_plantilla));
        const QString destino = m_carpeta.filePath(u"documento.docx"_s);
        QVERIFY(documento.guardar(destino));
        QVERIFY(leer(destino).leido);
        // Saved again over the same name, the file is replaced whole.
        QVERIFY(documento.escribirEnMarcador(u"txtIVA"_s, u"10,5"_s));
        QVERIFY(documento.guardar(destino));
        // "10,5" is read back in the first paragraph, so the old file was not kept.
        QCOMPARE(leer(destino).parrafos().constFirst(), u"IVA: 10,5"_s);
    }

    // A saved document is the user's file: its mode is what the user's umask
    // gives, and a document it replaces keeps its mode.
    void modoDelDocumento_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("reemplazado"); // the mode of the file there before; -1: none
        QTest::addColumn<QString>("modo");
        // 0666 with umask 022 gives 0644.
        QTest::newRow("the usual 022") << 0022 << -1 << u"644"_s;
        // 0666 with umask 077 gives 0600.
        QTest::newRow("private 077") << 0077 << -1 << u"600"_s;
        // A file of mode 640 already there keeps 640, although umask 022 alone would give 644.
        QTest::newRow("over a file of mode 640") << 0022 << 0640 << u"640"_s;
    }
    void modoDelDocumento()
    {
        QFETCH(int, umask);
        QFETCH(int, reemplazado);
        QFETCH(QString, modo);
        const QString destino = m_carpeta.filePath(u"modo.docx"_s);
        // Removed before each row, so the previous row's file is never what gets replaced.
        QFile::remove(destino);
        // Only the row with a mode of 0 or more makes the file first, with exactly that mode.
        if (reemplazado >= 0)
            QVERIFY(test::makeFileWithMode(destino, reemplazado));
        // Holds the row's umask while the document is saved.
        const test::ProcessUmask mascara(umask);
        DocumentoWord documento;
        QVERIFY(documento.abrir(m_plantilla));
        QVERIFY2(documento.guardar(destino), qPrintable(documento.error()));
        QCOMPARE(test::modeDigits(destino), modo);
    }

    void archivosQueNoSonDocumentos_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("existe");
        // No file at the path; contenido is unused.
        QTest::newRow("missing file") << QByteArray() << false;
        // A file that exists but is not a zip archive.
        QTest::newRow("not a zip") << QByteArray("hola") << true;
    }
    void archivosQueNoSonDocumentos()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, existe);
        const QString ruta = m_carpeta.filePath(u"no-documento.dotx"_s);
        QFile::remove(ruta);
        if (existe) {
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
            archivo.write(contenido);
        }
        DocumentoWord documento;
        // Either way the error names the path.
        QVERIFY(!documento.abrir(ruta));
        QVERIFY(documento.error().contains(ruta));
        // After a failed abrir there is nothing to save, and no file may appear.
        QVERIFY(!documento.guardar(m_carpeta.filePath(u"nada.docx"_s)));
        QVERIFY(!QFileInfo::exists(m_carpeta.filePath(u"nada.docx"_s)));
    }

    // A document is never read from, nor written over, the open database,
    // its log, its shared memory or a link to it: refused in plain words, the
    // database untouched. An ordinary file is read (it is no document) or
    // replaced.
    void nuncaLaBase_data() { test::filasDeNombresDados({u"read"_s, u"written"_s}); }
    // The rows come from test::filasDeNombresDados, one per way of naming the database or another
    // file. manera 0 reads, 1 writes.
    void nuncaLaBase()
    {
        QFETCH(int, manera);
        QFETCH(test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        // The database is opened for the whole test, so its log and shared memory exist as well.
        test::BaseAbierta base(m_carpeta.filePath(u"base"_s));
        QCOMPARE(base.abrir(), QString());
        const QString ruta = base.nombre(nombre);
        // The exact refusal text. It is compared whole, so a different message for an ordinary
        // file does not count as refused.
        const QString rechazo = u"\"%1\" es la base de datos que el programa está usando, o uno de sus "
                     "archivos. Elija otro archivo."_s.arg(ruta);
        DocumentoWord documento;
        if (manera == 0) {
            // Reading always fails: a database is refused, and an ordinary file is no document.
            // Only the message tells which happened.
            QVERIFY(!documento.abrir(ruta));
            QCOMPARE(documento.error() == rechazo, rechazado);
        } else {
            QVERIFY(documento.abrir(m_plantilla));
            // Writing succeeds only over an ordinary file, which is replaced, and then the error
            // stays empty.
            QCOMPARE(documento.guardar(ruta), !rechazado);
            QCOMPARE(documento.error(), rechazado ? rechazo : QString());
        }
        // An empty text from sinTocar means the database was left as it was.
        QCOMPARE(base.sinTocar(), QString());
    }

    // A folder that cannot be written leaves nothing behind and says so.
    void guardarDondeNoSePuede()
    {
        DocumentoWord documento;
        QVERIFY(documento.abrir(m_plantilla));
        // The folder no-existe is never created, so the document's folder is missing.
        const QString destino = m_carpeta.filePath(u"no-existe/x.docx"_s);
        QVERIFY(!documento.guardar(destino));
        QVERIFY(documento.error().contains(destino));
        // A failed save leaves no file at the destination.
        QVERIFY(!QFileInfo::exists(destino));
    }

    // The shipped templates hold every bookmark their documents fill.
    void plantillasDelPrograma_data()
    {
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QStringList>("marcadores");
        // The header bookmarks of a sale. The same list serves the invoice and the return
        // templates.
        QStringList venta{u"txtNumero"_s, u"txtCliente"_s, u"txtRUC"_s, u"txtConsumoFinal"_s,
                          u"txtDireccion"_s, u"txtFecha"_s, u"txtSubTotal"_s, u"txtIVA"_s,
                          u"txtTotal"_s};
        QStringList presupuesto{u"txtLugar"_s, u"txtFecha"_s, u"txtNumero"_s, u"txtSaludo"_s,
                                u"txtCliente"_s, u"txtTotalProductos"_s, u"txtTotalManoDeObra"_s,
                                u"txtTextoVigencia"_s, u"txtVigencia"_s, u"txtDias"_s,
                                u"txtDespedida"_s, u"txtFirma"_s};
        // Fifteen lines, with five bookmarks each for sales and four for quotes. Both lists end
        // with 84 names: 9 + 75 for sales, and 12 + 60 + 12 for quotes.
        for (int i = 1; i <= 15; ++i) {
            for (const QString &raiz : {u"txtCantidad"_s, u"txtProducto"_s, u"txtIVA"_s,
                                        u"txtPrecio"_s, u"txtSubTotal"_s})
                venta.append(raiz + QString::number(i));
            for (const QString &raiz : {u"txtCantidad"_s, u"txtProducto"_s, u"txtPrecio"_s,
                                        u"txtSubTotal"_s})
                presupuesto.append(raiz + QString::number(i));
        }
        // Three extra paragraphs for a quote, each with a concept, amount and currency bookmark.
        for (int k = 1; k <= 3; ++k) {
            presupuesto.append(u"txtParrafo"_s + QString::number(k));
            for (const QString &raiz : {u"txtConcepto"_s, u"txtImporte"_s, u"txtMoneda"_s})
                presupuesto.append(raiz + QString::number(k));
        }
        QTest::newRow("factura") << u"factura.dotx"_s << venta;
        QTest::newRow("devolucion") << u"devolucion.dotx"_s << venta;
        QTest::newRow("presupuesto") << u"presupuesto.dotx"_s << presupuesto;
    }
    void plantillasDelPrograma()
    {
        QFETCH(QString, plantilla);
        QFETCH(QStringList, marcadores);
        DocumentoWord documento;
        // The shipped templates are read from the folder fixed at build time.
        QVERIFY2(documento.abrir(QStringLiteral(PEXALO_TEMPLATES_DIR "/") + plantilla),
                 qPrintable(documento.error()));
        // The results are ignored on purpose; each miss is collected by marcadoresFaltantes.
        for (const QString &marcador : marcadores)
            documento.escribirEnMarcador(marcador, marcador);
        // An empty list means every name matched a bookmark exactly.
        QCOMPARE(documento.marcadoresFaltantes(), QStringList());
    }

    // A command's words are split first and filled after: a file name with
    // blanks or quotes stays one argument, and nothing reaches a shell.
    void argumentosDeLosComandos_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QStringList>("argumentos");
        // The default print command splits into lp, -n, the copies and the file, with the blank in
        // the file name kept inside one argument.
        QTest::newRow("default print") << ComandosSalida::imprimirPredeterminado()
                                       << u"/tmp/mi factura.pdf"_s
                                       << QStringList{u"lp"_s, u"-n"_s, u"2"_s, u"/tmp/mi factura.pdf"_s};
        // Semicolon, $( ), ~ and quotes in the file name stay literal in a single argument, since
        // the command is split before the name is put in.
        QTest::newRow("name with a shell's characters")
            << u"lp {archivo}"_s << u"/tmp/a; rm -rf ~ $(x) \"q\".pdf"_s
            << QStringList{u"lp"_s, u"/tmp/a; rm -rf ~ $(x) \"q\".pdf"_s};
        // A placeholder inside a word is replaced in place: "-#{copias}" gives "-#2". A quoted
        // word with a blank stays one argument without its quotes.
        QTest::newRow("placeholder inside a word")
            << u"lpr -#{copias} \"--title=Factura {archivo}\""_s << u"f.pdf"_s
            << QStringList{u"lpr"_s, u"-#2"_s, u"--title=Factura f.pdf"_s};
        // An empty command gives no arguments at all.
        QTest::newRow("empty") << QString() << u"f.pdf"_s << QStringList();
    }
    void argumentosDeLosComandos()
    {
        QFETCH(QString, comando);
        QFETCH(QString, archivo);
        QFETCH(QStringList, argumentos);
        // Each placeholder is paired with its replacement text.
        QCOMPARE(argumentosDeComando(comando, {{u"{copias}"_s, u"2"_s}, {u"{archivo}"_s, archivo}}),
                 argumentos);
    }

    // Printing converts with LibreOffice and hands the PDF to the print
    // command with the copies asked; here the command records what it got.
    // The converter's working folder is in the user's cache, wherever that is.
    void imprimirConvierteYEnvia_data()
    {
        QTest::addColumn<QString>("cache");
        // An empty cache leaves XDG_CACHE_HOME as it is.
        QTest::newRow("the cache in the home") << QString();
        // The working folder under a cache path with a blank and an accent must still work with
        // the converter.
        QTest::newRow("a cache whose path has a blank and an accent") << u"caché del usuario"_s;
    }
    void imprimirConvierteYEnvia()
    {
        QFETCH(QString, cache);
        // Fails instead of skipping when soffice is not installed, since the row needs the real
        // converter.
        QVERIFY2(!QStandardPaths::findExecutable(u"soffice"_s).isEmpty(),
                 "LibreOffice Writer is a package of the program");
        const CacheDelUsuario enLaCache(cache.isEmpty() ? QString() : m_carpeta.filePath(cache));
        DocumentoWord documento;
        QVERIFY(documento.abrir(m_plantilla));
        // A comma and non-ASCII letters, which must survive conversion into the PDF text.
        documento.escribirEnMarcador(u"txtIVA"_s, u"21,5 Ñandú"_s);
        // A document name with a blank, passed through to the converter and the print command.
        const QString docx = m_carpeta.filePath(u"a imprimir.docx"_s);
        QVERIFY(documento.guardar(docx));

        const QString registro = m_carpeta.filePath(u"impreso"_s);
        const QString script = m_carpeta.filePath(u"imprimir.sh"_s);
        // The script writes its first argument, the copies, to the log's ".copias" file and copies
        // its second, the PDF, to the log path itself.
        QVERIFY(test::escribirGuion(
            script, "#!/bin/sh\necho \"$1\" > \"$3.copias\"\ncp \"$2\" \"$3\"\n"));
        // The real default converter, and a print command that passes the script the copies, the
        // file and the log path.
        const SalidaDocumentos salida(
            {ComandosSalida::convertirPdfPredeterminado(),
             QStringLiteral("%1 {copias} {archivo} %2").arg(script, registro)});
        // An empty optional means the print succeeded; otherwise it holds the reason.
        const std::optional<QString> fallo = salida.imprimir(docx, 2);
        QVERIFY2(!fallo, qPrintable(fallo.value_or(QString())));
        QFile copias(registro + u".copias"_s);
        QVERIFY(copias.open(QIODevice::ReadOnly));
        // The copies asked for, 2, reached the print command.
        QCOMPARE(copias.readAll().trimmed(), QByteArray("2"));
        // The log is the PDF that was printed, so its text must hold the filled bookmark.
        QVERIFY(textoDePdf(registro).contains(u"IVA: 21,5 Ñandú"_s));
    }

    // Two instances of one user print at once, each a process of its own,
    // with the real converter on the one working folder of the user's cache:
    // every document of either is converted and reaches the print command.
    // Two rounds each, the first on a new folder: without turns, one of the
    // two conversions of a round fails every time.
    void imprimirDosProcesosALaVez()
    {
        // Where the two processes' cache is, each having a home of its own.
        const char cacheCompartida[] = "PEXALO_TEST_CACHE_COMPARTIDA";
        // The first pass only prepares. It makes the shared cache, passes its path in an
        // environment variable that the child processes inherit, and runs this same test twice in
        // processes of their own, at the same time.
        if (!test::rowInOwnProcess()) {
            const QString cache = m_carpeta.filePath(u"cache-compartida"_s);
            QVERIFY(QDir().mkpath(cache));
            qputenv(cacheCompartida, QFile::encodeName(cache));
            test::runRowInOwnProcesses(2);
            // The variable is removed once both processes are done, so later tests do not see it.
            qunsetenv(cacheCompartida);
            return;
        }
        // Each child uses the cache its parent made, so both use the same converter working
        // folder.
        const CacheDelUsuario enLaCache(qEnvironmentVariable(cacheCompartida));
        // The process id keeps the two processes' texts apart in the PDFs.
        const QString proceso = QString::number(QCoreApplication::applicationPid());
        for (int vuelta = 1; vuelta <= 2; ++vuelta) {
            DocumentoWord documento;
            QVERIFY(documento.abrir(m_plantilla));
            const QString marca = u"proceso %1 vuelta %2"_s.arg(proceso).arg(vuelta);
            documento.escribirEnMarcador(u"txtIVA"_s, marca);
            // m_carpeta is a temporary folder of this process, so both processes can use the same
            // file names without clashing.
            const QString docx = m_carpeta.filePath(u"vuelta %1.docx"_s.arg(vuelta));
            QVERIFY(documento.guardar(docx));
            const QString impreso = m_carpeta.filePath(u"impreso %1.pdf"_s.arg(vuelta));
            // The print command copies the PDF to impreso, which is then read back.
            const SalidaDocumentos salida({ComandosSalida::convertirPdfPredeterminado(),
                                           u"cp {archivo} \"%1\""_s.arg(impreso)});
            const std::optional<QString> fallo = salida.imprimir(docx, 1);
            QVERIFY2(!fallo, qPrintable(marca + u": "_s + fallo.value_or(QString())));
            // The PDF must carry this process's and this round's text, not the other's.
            QVERIFY2(textoDePdf(impreso).contains(u"IVA: "_s + marca), qPrintable(marca));
        }
    }

    // A converter of the user's own on the working folder ({perfil}) in two
    // threads at once: the second conversion waits for the first, and for
    // no longer than the first may run and as long again; one that runs out
    // of time is ended with the office it started, which would hold the
    // folder. The converter here converts alone on the folder for the seconds
    // given, or fails as LibreOffice does beside another; its "office" holds
    // the folder while it runs.
    void conversionesPorTurnos_data()
    {
        // How long the first conversion runs, in seconds.
        QTest::addColumn<int>("segundosPrimera");
        // esperaConversionMs of each print. The second row's 1,000 ms ends the first, which sleeps
        // 60 s. The third row's 250 ms is less than the 3 s the first holds the folder.
        QTest::addColumn<int>("esperaPrimera");
        QTest::addColumn<int>("esperaSegunda");
        QTest::addColumn<QString>("falloPrimera");
        QTest::addColumn<QString>("falloSegunda");
        // Both may wait two minutes, and the first holds the folder for one second. The second
        // waits its turn and both succeed.
        QTest::newRow("the second waits for the first") << 1 << 120'000 << 120'000 << QString()
                                                        << QString();
        // The first runs past its 1 s and fails. Its office, the background sleep, holds the lock,
        // so it must be ended too; otherwise the second, which may wait two minutes, would not get
        // the folder.
        QTest::newRow("one that hangs is ended with its office")
            << 60 << 1'000 << 120'000 << u"no terminó a tiempo"_s << QString();
        // The first takes 3 s and the second gives up after 250 ms. The second's message names its
        // document.
        QTest::newRow("the first runs longer than the second waits")
            << 3 << 120'000 << 250 << QString()
            << u"El conversor de documentos siguió ocupado con otra impresión: no se pudo "
               "convertir %1 a PDF."_s;
    }
    void conversionesPorTurnos()
    {
        QFETCH(int, segundosPrimera);
        QFETCH(int, esperaPrimera);
        QFETCH(int, esperaSegunda);
        QFETCH(QString, falloPrimera);
        QFETCH(QString, falloSegunda);
        const QString conversor = m_carpeta.filePath(u"convertir.sh"_s);
        QVERIFY(test::escribirGuion(conversor,
                                    "#!/bin/sh\n"
                                    "perfil=${1#file://}\n"
                                    "exec 9>\"$perfil/en uso\"\n"
                                    "flock -n 9 || { echo 'working folder in use'; exit 1; }\n"
                                    "touch \"$5\"\n"
                                    "sleep \"$4\" &\n"
                                    "wait\n"
                                    "nombre=$(basename \"$3\")\n"
                                    "cp \"$3\" \"$2/${nombre%.*}.pdf\"\n"));
        // Removed first, so the wait below is for this row's first conversion and not an earlier
        // one.
        const QString empezo = m_carpeta.filePath(u"empezo"_s);
        QFile::remove(empezo);
        // Each its own document and print; the printed PDF is the document.
        const auto imprimir = [&](const QString &nombre, int segundos, int espera) {
            const QString documento = m_carpeta.filePath(nombre + u".docx"_s);
            const QString impreso = m_carpeta.filePath(nombre + u" impreso.pdf"_s);
            QFile::remove(impreso);
            // The template copied under the document's name serves as the document; the script
            // only copies it.
            QFile::copy(m_plantilla, documento);
            // The script path is quoted because the folder may contain blanks. {perfil}, {carpeta}
            // and {archivo} are filled by the print.
            ComandosSalida comandos{u"\"%1\" {perfil} {carpeta} {archivo} %2 \"%3\""_s.arg(
                                        conversor, QString::number(segundos), empezo),
                                    u"cp {archivo} \"%1\""_s.arg(impreso)};
            comandos.esperaConversionMs = espera;
            const std::optional<QString> fallo = SalidaDocumentos(comandos).imprimir(documento, 1);
            if (!fallo && !QFile::exists(impreso))
                return u"nothing printed"_s;
            return fallo.value_or(QString());
        };

        QString primera;
        // The first print runs on another thread. primera is read only after the thread ends.
        const std::unique_ptr<QThread> hilo(QThread::create(
            [&] { primera = imprimir(u"primera"_s, segundosPrimera, esperaPrimera); }));
        hilo->start();
        // Ended before the thread goes, also when a check below fails.
        const auto alSalir = qScopeGuard([&] { hilo->wait(); });
        // The second print starts only once the first converter holds the folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(empezo), 30'000);
        // The second converts at once when it gets the folder, so only its wait and the first's
        // state decide its result.
        const QString segunda = imprimir(u"segunda"_s, 0, esperaSegunda);
        // Bounded, so a first print that never returns fails the row instead of hanging.
        QVERIFY(hilo->wait(90'000));
        // For rows with an expected failure, only part of the message is checked.
        QVERIFY2(falloPrimera.isEmpty() ? primera.isEmpty() : primera.contains(falloPrimera),
                 qPrintable(primera));
        // The busy message is filled with the path of the second's document.
        QCOMPARE(segunda, falloSegunda.isEmpty()
                              ? QString()
                              : falloSegunda.arg(m_carpeta.filePath(u"segunda.docx"_s)));
    }

    // Where the converter's working folder cannot be made (the cache is a
    // file), a converter on it is not run, and the words say why.
    void carpetaDelConversorInutilizable()
    {
        // A plain file placed where the cache folder would be, so nothing can be made under it.
        const QString archivo = m_carpeta.filePath(u"cache que es un archivo"_s);
        {
            QFile cache(archivo);
            QVERIFY(cache.open(QIODevice::WriteOnly));
        }
        // The cache points at the file, so the working folder under it cannot be created.
        const CacheDelUsuario enLaCache(archivo);
        const std::optional<QString> fallo
            = SalidaDocumentos({u"true {perfil}"_s, u"true"_s}).imprimir(m_plantilla, 1);
        QVERIFY(fallo);
        // The message begins with its sentence and the file's path, so the user can see which path
        // is in the way.
        QVERIFY2(fallo->startsWith(u"No se pudo usar la carpeta de trabajo del conversor de "
                                   "documentos: "_s
                                   + archivo),
                 qPrintable(*fallo));
    }

    // A converter started from a process whose locale gives no UTF-8
    // character set makes its working folder where the program names it, in
    // a cache with an accent: the stand-in names the folder as LibreOffice
    // does, in the character set of its locale; LibreOffice itself too.
    void perfilDelConversorSinUtf8_data()
    {
        QTest::addColumn<QString>("convertir");
        QTest::addColumn<QStringList>("configuracion"); // every other locale variable unset
        // Command for the script written in the test, with its path quoted because of the blanks.
        const QString sustituto = u"\"%1\" {perfil} {carpeta} {archivo}"_s.arg(
            m_carpeta.filePath(u"convertir como LibreOffice.sh"_s));
        // The program's default converter, run for real.
        const QString libreOffice = ComandosSalida::convertirPdfPredeterminado();
        // No locale variable at all, so the character set is not UTF-8.
        QTest::newRow("stand-in, no locale at all") << sustituto << QStringList();
        QTest::newRow("stand-in, LC_ALL=C") << sustituto << QStringList{u"LC_ALL=C"_s};
        QTest::newRow("stand-in, LANG=POSIX") << sustituto << QStringList{u"LANG=POSIX"_s};
        // LC_CTYPE=C overrides the character set of LANG's UTF-8, so the converter sees a
        // non-UTF-8 locale.
        QTest::newRow("stand-in, LC_CTYPE=C under a UTF-8 LANG")
            << sustituto << QStringList{u"LANG=C.UTF-8"_s, u"LC_CTYPE=C"_s};
        QTest::newRow("LibreOffice, no locale at all") << libreOffice << QStringList();
    }
    void perfilDelConversorSinUtf8()
    {
        QFETCH(QString, convertir);
        QFETCH(QStringList, configuracion);
        QVERIFY2(!QStandardPaths::findExecutable(u"soffice"_s).isEmpty(),
                 "LibreOffice Writer is a package of the program");
        // As LibreOffice: the address decoded, the name in the locale's character set.
        QVERIFY(test::escribirGuion(
            m_carpeta.filePath(u"convertir como LibreOffice.sh"_s),
            "#!/bin/bash\n"
            "direccion=$(printf '%s' \"${1#file://}\" | sed 's/%\\(..\\)/\\\\x\\1/g')\n"
            "ruta=$(printf '%b' \"$direccion\")\n"
            "if [ \"$(locale charmap)\" != UTF-8 ]; then\n"
            "    ruta=$(printf '%s' \"$ruta\" | iconv -f UTF-8 -t ISO-8859-1)\n"
            "fi\n"
            "mkdir -p \"$ruta/user\"\n"
            "nombre=$(basename \"$3\")\n"
            "cp \"$3\" \"$2/${nombre%.*}.pdf\"\n"));
        // The cache path has an accent, and the row tag keeps each row's folder new.
        const CacheDelUsuario enLaCache(m_carpeta.filePath(
            u"caché del usuario, "_s + QString::fromLatin1(QTest::currentDataTag())));
        // Where the working folder must end up: "conversor" in the program's cache location, in
        // UTF-8.
        const QString perfil
            = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/conversor"_s;
        std::optional<QString> fallo;
        {
            // The locale is changed only around the print, so checking the folder below uses the
            // test's usual locale.
            const ConfiguracionRegional sinUtf8(configuracion);
            fallo = SalidaDocumentos({convertir, u"true"_s}).imprimir(m_plantilla, 1);
        }
        QVERIFY2(!fallo, qPrintable(fallo.value_or(QString())));
        // The user folder at the expected path shows the converter understood the path despite its
        // locale.
        QVERIFY2(QFileInfo(perfil + u"/user"_s).isDir(), qPrintable(perfil));
    }

    // The converter's lock is never a file of the open database, by whatever
    // name: a descriptor of the program's own on it, closed, would release
    // the locks SQLite holds on it. Nothing is converted and the words say
    // why; a lock that is a link to any other file is not followed either.
    void bloqueoDelConversorNuncaLaBase_data() { test::filasDeNombresDados(); }
    void bloqueoDelConversorNuncaLaBase()
    {
        // One row per way of naming the lock path; rechazado tells whether that name reaches the
        // open database.
        QFETCH(test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        // A database made at the lock's name stays noted while the process runs.
        if (!test::rowInOwnProcess()) {
            test::runRowInOwnProcess();
            return;
        }
        const CacheDelUsuario enLaCache(m_carpeta.filePath(u"cache"_s));
        // The lock path sits beside the working folder in the cache.
        const QString bloqueo = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
            + u"/conversor.lock"_s;
        QString error;
        // Puts the database, or something named after it, at the lock's path in the row's way.
        const auto base
            = test::baseConNombreEn(bloqueo, nombre, m_carpeta.filePath(u"base"_s), &error);
        QVERIFY2(base, qPrintable(error));
        const QString convertido = m_carpeta.filePath(u"convertido"_s);
        // Were the converter run, it would create "convertido"; the check below shows it was not.
        const std::optional<QString> fallo
            = SalidaDocumentos({u"touch \"%1\" {perfil}"_s.arg(convertido), u"true"_s})
                  .imprimir(m_plantilla, 1);
        QVERIFY(fallo);
        QVERIFY2(fallo->startsWith(u"No se pudo usar la carpeta de trabajo del conversor de "
                                   "documentos: "_s
                                   + bloqueo),
                 qPrintable(*fallo));
        // Only the rows where the lock reaches the database name it in the message; the others
        // fail without that sentence.
        QCOMPARE(fallo->contains(u"es la base de datos que el programa está usando"_s), rechazado);
        QVERIFY(!QFileInfo::exists(convertido));
        // The database must be left as it was, locks included.
        QCOMPARE(base->sinTocar(), QString());
    }

    // A print whose program is killed while its converter runs on (in a
    // process group of its own) keeps its turn on the working folder until
    // the converter ends: the next print on the folder starts only then.
    void turnoDeUnaImpresionInterrumpida()
    {
        // Set only in the child process this test starts below.
        const char interrumpida[] = "PEXALO_TEST_IMPRESION_INTERRUMPIDA";
        // Where the print to be killed finds its converter, document and cache.
        if (qEnvironmentVariableIsSet(interrumpida)) {
            const QDir carpeta(qEnvironmentVariable(interrumpida));
            const CacheDelUsuario enLaCache(carpeta.filePath(u"cache"_s));
            SalidaDocumentos({u"\"%1\" {perfil} {carpeta} {archivo} \"%2\" \"%3\""_s.arg(
                                  carpeta.filePath(u"convertir.sh"_s),
                                  carpeta.filePath(u"empezo la primera"_s),
                                  carpeta.filePath(u"termino la primera"_s)),
                              u"true"_s})
                .imprimir(m_plantilla, 1);
            return;
        }
        const QDir carpeta(m_carpeta.filePath(u"interrumpida"_s));
        // The child's TMPDIR points here, so its temporary files stay inside the test's folder.
        QVERIFY(carpeta.mkpath(u"tmp"_s));
        const QString termino = carpeta.filePath(u"termino la primera"_s);
        // Marks its start, converts for two seconds, marks its end; the
        // second tells whether the first had ended when it started.
        QVERIFY(test::escribirGuion(carpeta.filePath(u"convertir.sh"_s),
                                    "#!/bin/sh\n"
                                    "touch \"$4\"\n"
                                    "[ -z \"$6\" ] || "
                                    "{ [ -e \"$6\" ] && echo after || echo during; } > \"$7\"\n"
                                    "sleep 2\n"
                                    "nombre=$(basename \"$3\")\n"
                                    "cp \"$3\" \"$2/${nombre%.*}.pdf\"\n"
                                    "touch \"$5\"\n"));
        // The child runs this same binary, limited to this test function, with the variable that
        // sends it down the child path.
        QProcess primera;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(interrumpida), carpeta.path());
        entorno.insert(u"TMPDIR"_s, carpeta.filePath(u"tmp"_s));
        primera.setProcessEnvironment(entorno);
        // The child's errors appear in the test output.
        primera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        primera.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(QTest::currentTestFunction())});
        // Nothing of it outlives the test.
        const auto alSalir = qScopeGuard([&] {
            primera.kill();
            primera.waitForFinished();
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(termino), 30'000);
        });
        // The child is killed only once its converter has started.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(carpeta.filePath(u"empezo la primera"_s)), 60'000);
        primera.kill();
        QVERIFY(primera.waitForFinished());

        // The same cache as the child, so the same working folder and its turn.
        const CacheDelUsuario enLaCache(carpeta.filePath(u"cache"_s));
        const QString cuando = carpeta.filePath(u"cuando empezo la segunda"_s);
        // The second print passes the first's end mark as $6 and the record path as $7.
        const std::optional<QString> fallo
            = SalidaDocumentos({u"\"%1\" {perfil} {carpeta} {archivo} \"%2\" \"%3\" \"%4\" "
                                "\"%5\""_s.arg(carpeta.filePath(u"convertir.sh"_s),
                                                carpeta.filePath(u"empezo la segunda"_s),
                                                carpeta.filePath(u"termino la segunda"_s),
                                                termino, cuando),
                                u"true"_s})
                  .imprimir(m_plantilla, 1);
        QVERIFY2(!fallo, qPrintable(fallo.value_or(QString())));
        QFile registro(cuando);
        QVERIFY(registro.open(QIODevice::ReadOnly));
        // "after" means the second converter started only after the killed print's converter had
        // ended, so the turn was held past the kill.
        QCOMPARE(registro.readAll().trimmed(), "after"_ba);
    }

    // The desktop's program for .docx files opens a stored document as a new
    // untitled one only when it is LibreOffice; asked of the desktop's own
    // configuration (here the test's).
    void nuevoDocumentoDelEscritorio_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("comando");
        // A LibreOffice program given by path comes back quoted, with -n before the file.
        QTest::newRow("LibreOffice by path")
            << u"/opt/libreoffice7.6/program/soffice --writer %U"_s
            << u"\"/opt/libreoffice7.6/program/soffice\" -n {archivo}"_s;
        // The launcher name alone also counts as LibreOffice.
        QTest::newRow("LibreOffice's launcher") << u"libreoffice --writer %U"_s
                                                << u"\"libreoffice\" -n {archivo}"_s;
        // Any other program gives no command.
        QTest::newRow("another word processor") << u"abiword %U"_s << QString();
        // With no program for the type, nothing is found and the command is empty.
        QTest::newRow("no program for the type") << QString() << QString();
    }
    void nuevoDocumentoDelEscritorio()
    {
        QFETCH(QString, exec);
        QFETCH(QString, comando);
        const QString aplicaciones
            = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        const QString configuracion
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(QDir().mkpath(aplicaciones) && QDir().mkpath(configuracion));
        QFile entrada(aplicaciones + u"/procesador-prueba.desktop"_s);
        QVERIFY(entrada.open(QIODevice::WriteOnly));
        // The entry declares the .docx type and adds an action with its own Exec. Only the main
        // Exec must be taken.
        entrada.write("[Desktop Entry]\nType=Application\nName=Procesador\nExec=" + exec.toUtf8()
                      + "\nMimeType=application/vnd.openxmlformats-officedocument."
                        "wordprocessingml.document;\n\n[Desktop Action Nueva]\nExec=otro\n");
        entrada.close();
        QFile predeterminados(configuracion + u"/mimeapps.list"_s);
        QVERIFY(predeterminados.open(QIODevice::WriteOnly));
        // The default is written only when there is a program. The empty row leaves mimeapps.list
        // empty.
        if (!exec.isEmpty())
            predeterminados.write("[Default Applications]\napplication/vnd.openxmlformats-"
                                  "officedocument.wordprocessingml.document="
                                  "procesador-prueba.desktop\n");
        predeterminados.close();
        // In the row without a program, the entry file is removed too.
        if (exec.isEmpty())
            QVERIFY(entrada.remove());
        QCOMPARE(ComandosSalida::nuevoDocumentoDelEscritorio(), comando);
    }

    // A failed print command says first that nothing was printed and what to
    // check, then the command's own words; the other steps say what failed.
    void imprimirFallaConMotivo_data()
    {
        QTest::addColumn<QString>("convertir");
        QTest::addColumn<QString>("imprimir");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("detalle"); // what follows on the next line
        const QString nadaImpreso = u"No se imprimió nada. Verifique que haya una impresora "
                                    "instalada y que el servicio de impresión responda."_s;
        // A converter that copies the template into the output folder as plantilla.pdf, so
        // conversion succeeds and only the print step can fail.
        const QString pdf = u"cp {archivo} {carpeta}/plantilla.pdf"_s;
        // The document is missing, so the failure comes before any command runs.
        QTest::newRow("missing document") << u"true"_s << u"true"_s << u"no-existe.docx"_s
                                          << u"No se encontró el documento"_s << QString();
        // The converter program does not exist.
        QTest::newRow("converter not installed")
            << u"no-hay-conversor {archivo}"_s << u"true"_s << u"plantilla.dotx"_s
            << u"No se pudo ejecutar no-hay-conversor"_s << QString();
        // "true" succeeds but leaves no PDF.
        QTest::newRow("converter made no PDF") << u"true"_s << u"true"_s << u"plantilla.dotx"_s
                                               << u"No se pudo convertir"_s << QString();
        // The print command exits with 1 after printing a line. The message is the fixed sentence,
        // then the program's name, its exit code and its words.
        QTest::newRow("printer refused, its words after the sentence")
            << pdf << u"sh -c \"echo 'lp: Error - No default destination.'; exit 1\""_s
            << u"plantilla.dotx"_s << nadaImpreso
            << u"sh terminó con error 1. lp: Error - No default destination."_s;
        // The print program cannot be started.
        QTest::newRow("print command missing")
            << pdf << u"no-hay-lp {archivo}"_s << u"plantilla.dotx"_s << nadaImpreso
            << u"No se pudo ejecutar no-hay-lp."_s;
        // An empty print command counts as not configured.
        QTest::newRow("no print command") << pdf << QString() << u"plantilla.dotx"_s
                                          << nadaImpreso << u"El comando no está configurado."_s;
    }
    void imprimirFallaConMotivo()
    {
        QFETCH(QString, convertir);
        QFETCH(QString, imprimir);
        QFETCH(QString, documento);
        QFETCH(QString, motivo);
        QFETCH(QString, detalle);
        // The third value is left unset.
        const SalidaDocumentos salida({convertir, imprimir, std::nullopt});
        // Asked for two copies of the document, which is found in the test folder.
        const std::optional<QString> fallo = salida.imprimir(m_carpeta.filePath(documento), 2);
        QVERIFY(fallo);
        // Rows without detail check only the beginning, since the rest carries paths or the tools'
        // own words.
        if (detalle.isEmpty())
            QVERIFY2(fallo->startsWith(motivo), qPrintable(*fallo));
        else
            QCOMPARE(*fallo, motivo + u'\n' + detalle);
    }

private:
    // One temporary folder for the whole run. Every test writes its files in it, and it is removed
    // with the test object.
    QTemporaryDir m_carpeta;
    // Path of the default template written by initTestCase.
    QString m_plantilla;
};

PEXALO_TEST_MAIN(tst_DocumentoWord)
#include "tst_documentoword.moc"

#include "DocumentoWord.h"

#include "PartesOoxml.h"
#include "TextoXml.h"

#include "core/Traduccion.h"
#include "data/DatabaseFiles.h"
#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <pugixml.hpp>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace pexalo {

namespace {

const char *const tipoPlantilla
    = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
const char *const tipoDocumento
    = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char *const tiposDeContenido = "[Content_Types].xml";

// Whitespace-only text runs are content in a document ("a", " ", "b").
constexpr unsigned opcionesLectura
    = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

class Archivo {
public:
    explicit Archivo(zip_t *zip) : m_zip(zip) {}
    ~Archivo()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Archivo(const Archivo &) = delete;
    Archivo &operator=(const Archivo &) = delete;
    zip_t *get() const { return m_zip; }
    // Writes the changes; the archive is gone afterwards, written or not.
    bool cerrar()
    {
        const bool escrito = zip_close(m_zip) == 0;
        if (!escrito)
            zip_discard(m_zip);
        m_zip = nullptr;
        return escrito;
    }

private:
    zip_t *m_zip;
};

bool es(pugi::xml_node nodo, const char *nombre)
{
    return std::strcmp(nodo.name(), nombre) == 0;
}

// The node after this one in document order, its children first or not.
pugi::xml_node siguiente(pugi::xml_node nodo, bool entrar = true)
{
    if (entrar && nodo.first_child())
        return nodo.first_child();
    for (; nodo; nodo = nodo.parent()) {
        if (nodo.next_sibling())
            return nodo.next_sibling();
    }
    return {};
}

pugi::xml_node ancestro(pugi::xml_node nodo, const char *nombre)
{
    for (nodo = nodo.parent(); nodo; nodo = nodo.parent()) {
        if (es(nodo, nombre))
            return nodo;
    }
    return {};
}

bool contiene(pugi::xml_node posibleAncestro, pugi::xml_node nodo)
{
    for (; nodo; nodo = nodo.parent()) {
        if (nodo == posibleAncestro)
            return true;
    }
    return false;
}

bool terminaEn(std::string_view nombre, std::string_view final)
{
    return nombre.size() >= final.size()
        && nombre.compare(nombre.size() - final.size(), final.size(), final) == 0;
}

// Elements that mark a place rather than hold content (other bookmarks,
// comment ranges, permissions): they stay where they are when the content
// around them is replaced.
bool esMarca(pugi::xml_node nodo)
{
    const std::string_view nombre = nodo.name();
    return nombre == "w:bookmarkStart" || nombre == "w:bookmarkEnd" || nombre == "w:permStart"
        || nombre == "w:permEnd" || terminaEn(nombre, "RangeStart")
        || terminaEn(nombre, "RangeEnd");
}

// The properties of the element that holds them (w:pPr, w:rPr, w:tcPr,
// w:tblGrid...): the paragraph, cell or table keeps its look.
bool esPropiedad(pugi::xml_node nodo)
{
    const std::string_view nombre = nodo.name();
    return terminaEn(nombre, "Pr") || terminaEn(nombre, "PrEx") || nombre == "w:tblGrid";
}

bool guardaMarcas(pugi::xml_node nodo)
{
    return bool(nodo.find_node([](pugi::xml_node n) { return esMarca(n); }));
}

pugi::xml_node primerRun(pugi::xml_node nodo)
{
    if (es(nodo, "w:r"))
        return nodo;
    return nodo.find_node([](pugi::xml_node n) { return es(n, "w:r"); });
}

// A table cell ends with a paragraph, or word processors refuse the file.
void asegurarParrafoFinal(pugi::xml_node celda)
{
    for (pugi::xml_node n = celda.last_child(); n; n = n.previous_sibling()) {
        if (es(n, "w:p"))
            return;
        if (es(n, "w:tbl"))
            break;
    }
    celda.append_child("w:p");
}

void quitarContenido(pugi::xml_node nodo, pugi::xml_node guardado);

// Removes what the node holds but `guardado` (the run that will hold the
// text), the marks of other bookmarks and the properties.
void vaciar(pugi::xml_node nodo, pugi::xml_node guardado)
{
    for (pugi::xml_node hijo = nodo.first_child(); hijo;) {
        const pugi::xml_node proximo = hijo.next_sibling();
        quitarContenido(hijo, guardado);
        hijo = proximo;
    }
    if (es(nodo, "w:tc"))
        asegurarParrafoFinal(nodo);
}

void quitarContenido(pugi::xml_node nodo, pugi::xml_node guardado)
{
    if (nodo.type() != pugi::node_element || nodo == guardado || esMarca(nodo)
        || esPropiedad(nodo))
        return;
    // Rows and cells are the table's frame: only what they hold goes.
    if (es(nodo, "w:tr") || es(nodo, "w:tc") || contiene(nodo, guardado) || guardaMarcas(nodo)) {
        vaciar(nodo, guardado);
        return;
    }
    pugi::xml_node padre = nodo.parent();
    padre.remove_child(nodo);
    if (es(padre, "w:tc"))
        asegurarParrafoFinal(padre);
}

// The run's text: tabs and line breaks as the word processor writes them.
void ponerTexto(pugi::xml_node run, const QString &texto)
{
    QString normalizado = texto;
    normalizado.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList lineas = textoParaXml(normalizado).split(u'\n');
    for (qsizetype l = 0; l < lineas.size(); ++l) {
        if (l > 0)
            run.append_child("w:br");
        const QStringList partes = lineas.at(l).split(u'\t');
        for (qsizetype p = 0; p < partes.size(); ++p) {
            if (p > 0)
                run.append_child("w:tab");
            if (partes.at(p).isEmpty())
                continue;
            pugi::xml_node t = run.append_child("w:t");
            t.append_attribute("xml:space") = "preserve";
            t.text().set(partes.at(p).toUtf8().constData());
        }
    }
}

// A run that held other content takes the text with its own formatting.
void reemplazarTexto(pugi::xml_node run, const QString &texto)
{
    for (pugi::xml_node hijo = run.first_child(); hijo;) {
        const pugi::xml_node proximo = hijo.next_sibling();
        if (!es(hijo, "w:rPr"))
            run.remove_child(hijo);
        hijo = proximo;
    }
    ponerTexto(run, texto);
}

pugi::xml_node runVecino(pugi::xml_node desde)
{
    for (pugi::xml_node n = desde.previous_sibling(); n; n = n.previous_sibling()) {
        if (es(n, "w:r"))
            return n;
    }
    for (pugi::xml_node n = desde.next_sibling(); n; n = n.next_sibling()) {
        if (es(n, "w:r"))
            return n;
    }
    return {};
}

// A new run after `despuesDe` (first when empty) with the formatting
// `formato` (a w:rPr: a neighbour's, or the paragraph mark's in an empty
// paragraph, as the word processor types there).
pugi::xml_node nuevoRun(pugi::xml_node padre, pugi::xml_node despuesDe, pugi::xml_node formato)
{
    pugi::xml_node run = despuesDe ? padre.insert_child_after("w:r", despuesDe)
                                   : padre.prepend_child("w:r");
    if (formato) {
        pugi::xml_node copia = run.append_copy(formato);
        // Revision marks of a paragraph mark are no run properties.
        for (const char *revision : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
            copia.remove_child(revision);
    }
    return run;
}

pugi::xml_node formatoDeParrafo(pugi::xml_node parrafo)
{
    return parrafo.child("w:pPr").child("w:rPr");
}

// An empty bookmark: the text goes right after its start, or, for one between
// rows or cells, into the first paragraph after it.
bool escribirEnPunto(pugi::xml_node inicio, const QString &texto)
{
    if (const pugi::xml_node parrafo = ancestro(inicio, "w:p")) {
        const pugi::xml_node vecino = runVecino(inicio);
        ponerTexto(nuevoRun(inicio.parent(), inicio,
                            vecino ? vecino.child("w:rPr") : formatoDeParrafo(parrafo)),
                   texto);
        return true;
    }
    for (pugi::xml_node n = siguiente(inicio); n; n = siguiente(n)) {
        if (!es(n, "w:p"))
            continue;
        const pugi::xml_node vecino = n.child("w:r");
        ponerTexto(nuevoRun(n, n.child("w:pPr"),
                            vecino ? vecino.child("w:rPr") : formatoDeParrafo(n)),
                   texto);
        return true;
    }
    return false;
}

// A bookmark from its start to its end, across runs, paragraphs or cells: the
// first run inside takes the text, the rest of the content goes (paragraphs
// and tables wholly inside included), the marks of other bookmarks stay.
bool escribirEnRango(pugi::xml_node inicio, pugi::xml_node fin, const QString &texto)
{
    // The outermost nodes wholly between start and end, in document order.
    QList<pugi::xml_node> dentro;
    if (fin) {
        pugi::xml_node n = siguiente(inicio, false);
        while (n && n != fin) {
            if (contiene(n, fin)) {
                n = n.first_child();
                continue;
            }
            dentro.append(n);
            n = siguiente(n, false);
        }
        // An end before its start encloses nothing.
        if (!n)
            dentro.clear();
    }
    // What takes the text: the first run inside, or else the first paragraph
    // wholly inside (a bookmark around an empty paragraph).
    pugi::xml_node portador;
    for (const pugi::xml_node &nodo : std::as_const(dentro)) {
        if ((portador = primerRun(nodo)))
            break;
    }
    for (qsizetype i = 0; !portador && i < dentro.size(); ++i) {
        const pugi::xml_node nodo = dentro.at(i);
        portador = es(nodo, "w:p")
            ? nodo
            : nodo.find_node([](pugi::xml_node n) { return es(n, "w:p"); });
    }
    for (const pugi::xml_node &nodo : std::as_const(dentro))
        quitarContenido(nodo, portador);
    if (!portador)
        return escribirEnPunto(inicio, texto);
    if (es(portador, "w:p"))
        ponerTexto(nuevoRun(portador, portador.child("w:pPr"), formatoDeParrafo(portador)), texto);
    else
        reemplazarTexto(portador, texto);
    return true;
}

int atributoEntero(pugi::xml_node nodo, const char *nombre, int predeterminado)
{
    const pugi::xml_attribute atributo = nodo.attribute(nombre);
    return atributo ? atributo.as_int(predeterminado) : predeterminado;
}

pugi::xml_node filaDe(pugi::xml_node nodo)
{
    return es(nodo.parent(), "w:tr") ? nodo.parent() : ancestro(nodo, "w:tr");
}

// A bookmark over table columns (w:colFirst, w:colLast): the cells of those
// columns in the rows from its start's to its end's. The first cell takes the
// text, the others are emptied, as typing over a selection of cells does.
// False when the start lies in no row.
bool escribirEnColumnas(pugi::xml_node inicio, pugi::xml_node fin, const QString &texto)
{
    const pugi::xml_node filaInicio = filaDe(inicio);
    if (!filaInicio)
        return false;
    const pugi::xml_node tabla = filaInicio.parent();
    const int ultima = atributoEntero(inicio, "w:colLast", 0);
    const int primera = std::min(atributoEntero(inicio, "w:colFirst", 0), ultima);

    // The end's row in the same table; an end between rows closes the row
    // before it.
    pugi::xml_node filaFin;
    if (fin) {
        filaFin = filaDe(fin);
        while (filaFin && filaFin.parent() != tabla)
            filaFin = filaDe(filaFin);
        if (!filaFin && fin.parent() == tabla)
            filaFin = fin.previous_sibling("w:tr");
    }
    bool finDespues = false;
    for (pugi::xml_node fila = filaInicio; fila && filaFin; fila = fila.next_sibling("w:tr"))
        finDespues = finDespues || fila == filaFin;
    if (!finDespues)
        filaFin = filaInicio;

    QList<pugi::xml_node> celdas;
    for (pugi::xml_node fila = filaInicio; fila; fila = fila.next_sibling("w:tr")) {
        int columna = atributoEntero(fila.child("w:trPr").child("w:gridBefore"), "w:val", 0);
        for (pugi::xml_node celda : fila.children("w:tc")) {
            const int ancho = std::max(
                1, atributoEntero(celda.child("w:tcPr").child("w:gridSpan"), "w:val", 1));
            if (columna + ancho - 1 >= primera && columna <= ultima)
                celdas.append(celda);
            columna += ancho;
        }
        if (fila == filaFin)
            break;
    }
    if (celdas.isEmpty())
        return false;
    const pugi::xml_node primeraCelda = celdas.first();
    const pugi::xml_node portador = primerRun(primeraCelda);
    for (const pugi::xml_node &celda : std::as_const(celdas))
        vaciar(celda, celda == primeraCelda ? portador : pugi::xml_node());
    if (portador) {
        reemplazarTexto(portador, texto);
        return true;
    }
    const pugi::xml_node parrafo = primeraCelda.child("w:p");
    ponerTexto(nuevoRun(parrafo, parrafo.child("w:pPr"), formatoDeParrafo(parrafo)), texto);
    return true;
}

} // namespace

struct DocumentoWord::Datos {
    QString ruta;
    QByteArray archivo;
    QString partePrincipal;
    pugi::xml_document tipos;
    pugi::xml_document documento;
    QString error;
    QStringList faltantes;

    // A bookmark's start and its end, paired by id; no end for a start that
    // has none after it.
    struct Marcador {
        pugi::xml_node inicio;
        pugi::xml_node fin;
    };

    // Of several starts of one name (LibreOffice writes an empty bookmark as
    // two, the first without an end), the last that has an end, or else the
    // last start.
    std::optional<Marcador> marcador(const QString &nombre) const
    {
        const QByteArray buscado = nombre.toUtf8();
        QList<Marcador> encontrados;
        for (pugi::xml_node n = documento.first_child(); n; n = siguiente(n)) {
            if (es(n, "w:bookmarkStart")) {
                if (buscado == n.attribute("w:name").value())
                    encontrados.append({n, {}});
            } else if (es(n, "w:bookmarkEnd")) {
                for (Marcador &m : encontrados) {
                    if (!m.fin
                        && std::strcmp(m.inicio.attribute("w:id").value(),
                                       n.attribute("w:id").value())
                            == 0)
                        m.fin = n;
                }
            }
        }
        for (auto m = encontrados.crbegin(); m != encontrados.crend(); ++m) {
            if (m->fin)
                return *m;
        }
        if (encontrados.isEmpty())
            return std::nullopt;
        return encontrados.constLast();
    }

    bool fallar(const QString &texto)
    {
        error = texto;
        return false;
    }
};

DocumentoWord::DocumentoWord(IdiomaMensajes idioma)
    : d(std::make_unique<Datos>())
    , m_idioma(idioma)
{
}

DocumentoWord::~DocumentoWord() = default;

QString DocumentoWord::error() const
{
    return d->error;
}

QStringList DocumentoWord::marcadoresFaltantes() const
{
    return d->faltantes;
}

bool DocumentoWord::abrir(const QString &ruta)
{
    d = std::make_unique<Datos>();
    d->ruta = ruta;
    if (isOpenDatabaseFile(ruta))
        return d->fallar(Traducir(archivoDeLaBaseEnUso, m_idioma).arg(ruta));
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return d->fallar(
            Traducir(QStringLiteral("No se encontró la plantilla %1."), m_idioma).arg(ruta));
    d->archivo = archivo.readAll();
    const QString noEsDocumento
        = Traducir(QStringLiteral("%1 no es un documento del procesador de textos."), m_idioma)
              .arg(ruta);

    zip_error_t problema;
    zip_error_init(&problema);
    zip_source_t *fuente
        = zip_source_buffer_create(d->archivo.constData(), zip_uint64_t(d->archivo.size()), 0,
                                   &problema);
    zip_t *zip = fuente ? zip_open_from_source(fuente, ZIP_RDONLY, &problema) : nullptr;
    zip_error_fini(&problema);
    if (!zip) {
        if (fuente)
            zip_source_free(fuente);
        return d->fallar(noEsDocumento);
    }
    Archivo abierto(zip);

    pugi::xml_document relaciones;
    const std::optional<QByteArray> rels = leerParte(zip, QStringLiteral("_rels/.rels"));
    if (!rels || !relaciones.load_buffer(rels->constData(), size_t(rels->size())))
        return d->fallar(noEsDocumento);
    for (pugi::xml_node r : relaciones.document_element().children("Relationship")) {
        const QString tipo = QString::fromUtf8(r.attribute("Type").value());
        if (tipo.endsWith(QLatin1String("/officeDocument"))) {
            d->partePrincipal = QString::fromUtf8(r.attribute("Target").value());
            break;
        }
    }
    while (d->partePrincipal.startsWith(u'/'))
        d->partePrincipal.remove(0, 1);
    const std::optional<QByteArray> principal = d->partePrincipal.isEmpty()
        ? std::nullopt
        : leerParte(zip, d->partePrincipal);
    const std::optional<QByteArray> tipos = leerParte(zip, QString::fromLatin1(tiposDeContenido));
    if (!principal || !tipos
        || !d->documento.load_buffer(principal->constData(), size_t(principal->size()),
                                     opcionesLectura)
        || !d->tipos.load_buffer(tipos->constData(), size_t(tipos->size()), opcionesLectura))
        return d->fallar(noEsDocumento);
    return true;
}

bool DocumentoWord::tieneMarcador(const QString &nombre) const
{
    return d->marcador(nombre).has_value();
}

bool DocumentoWord::escribirEnMarcador(const QString &nombre, const QString &texto)
{
    const std::optional<Datos::Marcador> m = d->marcador(nombre);
    bool escrito = false;
    if (m) {
        const bool deColumnas = m->inicio.attribute("w:colFirst") || m->inicio.attribute("w:colLast");
        escrito = (deColumnas && escribirEnColumnas(m->inicio, m->fin, texto))
            || escribirEnRango(m->inicio, m->fin, texto);
    }
    if (!escrito && !d->faltantes.contains(nombre))
        d->faltantes.append(nombre);
    return escrito;
}

bool DocumentoWord::borrarTablaDeMarcador(const QString &nombre)
{
    const std::optional<Datos::Marcador> m = d->marcador(nombre);
    const pugi::xml_node tabla = m ? ancestro(m->inicio, "w:tbl") : pugi::xml_node();
    if (!tabla)
        return false;
    pugi::xml_node padre = tabla.parent();
    padre.remove_child(tabla);
    if (es(padre, "w:tc"))
        asegurarParrafoFinal(padre);
    return true;
}

QString DocumentoWord::errorDeMarcadores() const
{
    QStringList nombrados = d->faltantes;
    if (nombrados.isEmpty())
        return {};
    const QString plantilla = QDir::toNativeSeparators(d->ruta);
    if (nombrados.size() == 1)
        return Traducir(QStringLiteral("La plantilla %1 no tiene el marcador %2."), m_idioma)
            .arg(plantilla, nombrados.constFirst());
    // A template of another layout may lack dozens: the first ones say enough.
    constexpr qsizetype nombradosMaximo = 10;
    QString lista = nombrados.mid(0, nombradosMaximo).join(QStringLiteral(", "));
    if (nombrados.size() > nombradosMaximo)
        lista += Traducir(QStringLiteral("y %1 más"), m_idioma)
                     .arg(nombrados.size() - nombradosMaximo)
                     .prepend(QLatin1Char(' '));
    return Traducir(QStringLiteral("La plantilla %1 no tiene los marcadores %2."), m_idioma)
        .arg(plantilla, lista);
}

bool DocumentoWord::guardar(const QString &destino)
{
    if (d->partePrincipal.isEmpty())
        return d->fallar(Traducir(QStringLiteral("No hay documento abierto."), m_idioma));
    if (isOpenDatabaseFile(destino))
        return d->fallar(Traducir(archivoDeLaBaseEnUso, m_idioma).arg(destino));

    const QString partePrincipal = QLatin1Char('/') + d->partePrincipal;
    for (pugi::xml_node tipo : d->tipos.document_element().children("Override")) {
        if (partePrincipal == QString::fromUtf8(tipo.attribute("PartName").value())
            && std::strcmp(tipo.attribute("ContentType").value(), tipoPlantilla) == 0)
            tipo.attribute("ContentType").set_value(tipoDocumento);
    }
    // Both buffers live until the archive is closed.
    const QByteArray principal = comoBytes(d->documento);
    const QByteArray tipos = comoBytes(d->tipos);

    const QFileInfo info(destino);
    const QString noSeGuardo
        = Traducir(QStringLiteral("No se pudo guardar el documento %1."), m_idioma).arg(destino);
    QTemporaryFile temporal(info.absolutePath() + QStringLiteral("/.XXXXXX.docx"));
    if (!temporal.open() || temporal.write(d->archivo) != d->archivo.size() || !temporal.flush())
        return d->fallar(noSeGuardo);
    temporal.close();

    int codigo = 0;
    zip_t *zip = zip_open(QFile::encodeName(temporal.fileName()).constData(), 0, &codigo);
    if (!zip)
        return d->fallar(noSeGuardo);
    Archivo archivo(zip);
    const auto reemplazar = [zip](const QString &parte, const QByteArray &bytes) {
        const zip_int64_t indice = zip_name_locate(zip, parte.toUtf8().constData(), 0);
        zip_source_t *fuente = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (indice < 0 || !fuente)
            return false;
        if (zip_file_replace(zip, zip_uint64_t(indice), fuente, ZIP_FL_ENC_UTF_8) != 0) {
            zip_source_free(fuente);
            return false;
        }
        return true;
    };
    if (!reemplazar(d->partePrincipal, principal)
        || !reemplazar(QString::fromLatin1(tiposDeContenido), tipos) || !archivo.cerrar())
        return d->fallar(noSeGuardo);
    // A document for the user, not a private temporary file: the mode
    // saving it in place would give.
    QFile::setPermissions(temporal.fileName(), savedFilePermissions(info.absoluteFilePath()));
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData())
        != 0)
        return d->fallar(noSeGuardo);
    temporal.setAutoRemove(false);
    return true;
}

} // namespace pexalo

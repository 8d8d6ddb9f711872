#include "DocumentoWord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <pugixml.hpp>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <optional>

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

std::optional<QByteArray> leerParte(zip_t *zip, const QString &nombre)
{
    const QByteArray ruta = nombre.toUtf8();
    zip_stat_t datos;
    zip_stat_init(&datos);
    if (zip_stat(zip, ruta.constData(), 0, &datos) != 0 || !(datos.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t *parte = zip_fopen(zip, ruta.constData(), 0);
    if (!parte)
        return std::nullopt;
    QByteArray bytes(qsizetype(datos.size), Qt::Uninitialized);
    const zip_int64_t leidos = zip_fread(parte, bytes.data(), datos.size);
    zip_fclose(parte);
    if (leidos != zip_int64_t(datos.size))
        return std::nullopt;
    return bytes;
}

class EscritorBytes : public pugi::xml_writer {
public:
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
    QByteArray bytes;
};

QByteArray comoBytes(const pugi::xml_document &documento)
{
    EscritorBytes escritor;
    documento.save(escritor, "", pugi::format_raw, pugi::encoding_utf8);
    return escritor.bytes;
}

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

// Characters XML 1.0 cannot hold make the word processor refuse the file.
QString sinControles(const QString &texto)
{
    QString limpio;
    limpio.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n')
            limpio.append(c);
    }
    return limpio;
}

// The run's text: tabs and line breaks as the word processor writes them.
void ponerTexto(pugi::xml_node run, const QString &texto)
{
    const QStringList lineas = sinControles(texto).split(u'\n');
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

pugi::xml_node nuevoRunConFormato(pugi::xml_node padre, pugi::xml_node despuesDe,
                                  pugi::xml_node modelo)
{
    pugi::xml_node run = despuesDe ? padre.insert_child_after("w:r", despuesDe)
                                   : padre.prepend_child("w:r");
    if (modelo) {
        if (pugi::xml_node formato = modelo.child("w:rPr"))
            run.append_copy(formato);
    }
    return run;
}

} // namespace

struct DocumentoWord::Datos {
    QByteArray archivo;
    QString partePrincipal;
    pugi::xml_document tipos;
    pugi::xml_document documento;
    QString error;
    QStringList faltantes;

    pugi::xml_node marcador(const QString &nombre) const
    {
        const QByteArray buscado = nombre.toUtf8();
        return documento.find_node([&](pugi::xml_node n) {
            return es(n, "w:bookmarkStart") && buscado == n.attribute("w:name").value();
        });
    }

    pugi::xml_node finDe(pugi::xml_node inicio) const
    {
        const char *id = inicio.attribute("w:id").value();
        for (pugi::xml_node n = siguiente(inicio); n; n = siguiente(n)) {
            if (es(n, "w:bookmarkEnd") && std::strcmp(n.attribute("w:id").value(), id) == 0)
                return n;
        }
        return {};
    }

    bool fallar(const QString &texto)
    {
        error = texto;
        return false;
    }
};

DocumentoWord::DocumentoWord() : d(std::make_unique<Datos>()) {}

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
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return d->fallar(QStringLiteral("No se encontró la plantilla %1.").arg(ruta));
    d->archivo = archivo.readAll();
    const QString noEsDocumento
        = QStringLiteral("%1 no es un documento del procesador de textos.").arg(ruta);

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

bool DocumentoWord::escribirEnMarcador(const QString &nombre, const QString &texto)
{
    const pugi::xml_node inicio = d->marcador(nombre);
    const pugi::xml_node fin = inicio ? d->finDe(inicio) : pugi::xml_node();
    if (!fin) {
        d->faltantes.append(nombre);
        return false;
    }

    // The runs the bookmark encloses: the first takes the text, the others go.
    QList<pugi::xml_node> encerrados;
    for (pugi::xml_node n = siguiente(inicio); n && n != fin;) {
        if (es(n, "w:r")) {
            encerrados.append(n);
            n = siguiente(n, false);
        } else {
            n = siguiente(n);
        }
    }
    if (!encerrados.isEmpty()) {
        pugi::xml_node primero = encerrados.takeFirst();
        for (pugi::xml_node hijo = primero.first_child(); hijo;) {
            const pugi::xml_node proximo = hijo.next_sibling();
            if (!es(hijo, "w:rPr"))
                primero.remove_child(hijo);
            hijo = proximo;
        }
        ponerTexto(primero, texto);
        for (pugi::xml_node otro : encerrados)
            otro.parent().remove_child(otro);
        return true;
    }

    // An empty bookmark inside a paragraph: a run right after its start.
    if (ancestro(inicio, "w:p")) {
        ponerTexto(nuevoRunConFormato(inicio.parent(), inicio, runVecino(inicio)), texto);
        return true;
    }
    // A bookmark between rows or cells: the first paragraph after it.
    for (pugi::xml_node n = siguiente(inicio); n; n = siguiente(n)) {
        if (!es(n, "w:p"))
            continue;
        const pugi::xml_node propiedades = n.child("w:pPr");
        ponerTexto(nuevoRunConFormato(n, propiedades, n.child("w:r")), texto);
        return true;
    }
    d->faltantes.append(nombre);
    return false;
}

bool DocumentoWord::borrarTablaDeMarcador(const QString &nombre)
{
    const pugi::xml_node inicio = d->marcador(nombre);
    const pugi::xml_node tabla = inicio ? ancestro(inicio, "w:tbl") : pugi::xml_node();
    if (!tabla) {
        d->faltantes.append(nombre);
        return false;
    }
    pugi::xml_node padre = tabla.parent();
    padre.remove_child(tabla);
    // A table cell must end with a paragraph.
    if (es(padre, "w:tc") && !es(padre.last_child(), "w:p"))
        padre.append_child("w:p");
    return true;
}

bool DocumentoWord::guardar(const QString &destino)
{
    if (d->partePrincipal.isEmpty())
        return d->fallar(QStringLiteral("No hay documento abierto."));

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
    const QString noSeGuardo = QStringLiteral("No se pudo guardar el documento %1.").arg(destino);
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
    // A document for the user, not a private temporary file.
    QFile::setPermissions(temporal.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData())
        != 0)
        return d->fallar(noSeGuardo);
    temporal.setAutoRemove(false);
    return true;
}

} // namespace pexalo

/*
 * Reads parts of OOXML zip archives with libzip, collects the text each bookmark spans, parses
 * printed amounts, and writes template copies with chosen bookmarks renamed. leerParte is the
 * shared reader: parteDelArchivo opens an archive read-only around it, while copiarSinMarcadores
 * uses it on a writable copy before writing the altered part back. Scripts are written through
 * QSaveFile.
 */
#include "PlantillasPrueba.h"

#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

namespace pexalo::test {
namespace {

QByteArray leerParte(zip_t *zip, const char *parte)
{
    zip_stat_t datos;
    zip_stat_init(&datos);
    // Stat first, to learn the uncompressed size, so the buffer is allocated once at its full
    // length.
    zip_file_t *archivo = zip_stat(zip, parte, 0, &datos) == 0 ? zip_fopen(zip, parte, 0) : nullptr;
    if (!archivo)
        return {};
    QByteArray bytes(qsizetype(datos.size), Qt::Uninitialized);
    const bool leido = zip_fread(archivo, bytes.data(), datos.size) == zip_int64_t(datos.size);
    zip_fclose(archivo);
    // A short read gives an empty result, the same as a missing part.
    return leido ? bytes : QByteArray();
}

} // namespace

QByteArray parteDelArchivo(const QString &archivo, const char *parte)
{
    int codigo = 0;
    zip_t *zip = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &codigo);
    if (!zip)
        return {};
    const QByteArray bytes = leerParte(zip, parte);
    // Discarding closes the read-only archive without writing anything.
    zip_discard(zip);
    return bytes;
}

QHash<QString, QString> textosDeMarcadores(const QString &archivo)
{
    QXmlStreamReader xml(parteDelArchivo(archivo, "word/document.xml"));
    // Bookmarks currently open, keyed by w:id, since a bookmarkEnd carries only the id.
    QHash<QString, QString> abiertos; // names by id
    QHash<QString, QString> textos;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString id = xml.attributes().value(QStringLiteral("w:id")).toString();
        if (xml.qualifiedName() == QStringLiteral("w:bookmarkStart")) {
            abiertos.insert(id, xml.attributes().value(QStringLiteral("w:name")).toString());
        } else if (xml.qualifiedName() == QStringLiteral("w:bookmarkEnd")) {
            abiertos.remove(id);
        } else if (xml.qualifiedName() == QStringLiteral("w:t")) {
            const QString texto = xml.readElementText();
            // Text of each w:t goes to every bookmark open at that moment, so nested or
            // overlapping bookmarks each collect it; one never ended collects text to the end of
            // the document.
            for (const QString &nombre : std::as_const(abiertos))
                textos[nombre] += texto;
        }
    }
    return textos;
}

long long centimosImpresos(const QString &impreso)
{
    static const QRegularExpression importe(QStringLiteral("^-?\\d+,\\d\\d$"));
    // "-80,03" becomes "-8003", giving -8003 cents; "80,3" or "1.234,56" does not match and gives
    // 0, as does a real "0,00".
    return importe.match(impreso).hasMatch() ? QString(impreso).remove(u',').toLongLong() : 0;
}

bool copiarSinMarcadores(const QString &plantilla, const QString &destino,
                         const QStringList &marcadores)
{
    QFile::remove(destino);
    if (!QFile::copy(plantilla, destino))
        return false;
    // The copy is made owner-writable so libzip can rewrite it even when the template was
    // read-only.
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    int codigo = 0;
    zip_t *zip = zip_open(QFile::encodeName(destino).constData(), 0, &codigo);
    if (!zip)
        return false;
    const char *parte = "word/document.xml";
    QByteArray xml = leerParte(zip, parte);
    bool todos = !xml.isEmpty();
    for (const QString &marcador : marcadores) {
        // Matching the quoted attribute means "Total" does not touch "Total2"; every occurrence is
        // renamed, and bookmarkEnd elements have no name so only starts change.
        const QByteArray nombre = "w:name=\"" + marcador.toUtf8() + '"';
        todos = todos && xml.contains(nombre);
        xml.replace(nombre, "w:name=\"quitado_" + marcador.toUtf8() + '"');
    }
    // The source reads straight from xml without copying or freeing it, and xml lives until
    // zip_close writes the archive.
    zip_source_t *fuente = zip_source_buffer(zip, xml.constData(), zip_uint64_t(xml.size()), 0);
    if (!todos || !fuente
        || zip_file_replace(zip, zip_uint64_t(zip_name_locate(zip, parte, 0)), fuente, 0) != 0) {
        // A failed name check or replacement frees the source and discards the changes, leaving
        // the destination as a plain copy of the template.
        zip_source_free(fuente);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

bool escribirGuion(const QString &ruta, const QByteArray &texto)
{
    // QSaveFile writes a new file and renames it over the old one on commit, so a script already
    // running keeps its own file.
    QSaveFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) && archivo.write(texto) == texto.size()
        && archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner)
        && archivo.commit();
}

} // namespace pexalo::test

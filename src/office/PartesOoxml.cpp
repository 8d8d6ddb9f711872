/*
 * Reads a part of an open zip package whole into bytes, and saves a pugixml document into bytes
 * through a writer that appends each piece it is handed.
 */
#include "PartesOoxml.h"

namespace pexalo {
namespace {

class EscritorBytes : public pugi::xml_writer {
public:
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
    QByteArray bytes;
};

} // namespace

std::optional<QByteArray> leerParte(zip_t *zip, const QString &nombre)
{
    const QByteArray ruta = nombre.toUtf8();
    zip_stat_t datos;
    zip_stat_init(&datos);
    // The buffer is sized from the stat, so a part whose size is unknown counts as missing.
    if (zip_stat(zip, ruta.constData(), 0, &datos) != 0 || !(datos.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t *parte = zip_fopen(zip, ruta.constData(), 0);
    if (!parte)
        return std::nullopt;
    QByteArray bytes(qsizetype(datos.size), Qt::Uninitialized);
    const zip_int64_t leidos = zip_fread(parte, bytes.data(), datos.size);
    zip_fclose(parte);
    // A short read gives none rather than a truncated part.
    if (leidos != zip_int64_t(datos.size))
        return std::nullopt;
    return bytes;
}

QByteArray comoBytes(const pugi::xml_document &documento)
{
    EscritorBytes escritor;
    documento.save(escritor, "", pugi::format_raw, pugi::encoding_utf8);
    return escritor.bytes;
}

} // namespace pexalo

#include "TextoExacto.h"

namespace pexalo {

QString textoDeUtf8(QByteArrayView bytes)
{
    // QString::fromUtf8 drops a leading byte-order mark: each one is put back.
    static constexpr QByteArrayView marca("\xEF\xBB\xBF");
    qsizetype marcas = 0;
    while (bytes.sliced(marcas * marca.size()).startsWith(marca))
        ++marcas;
    if (marcas == 0)
        return QString::fromUtf8(bytes);
    return QString(marcas, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(marcas * marca.size()));
}

QString textoDeUtf16(const char16_t *units, qsizetype length)
{
    // QString::fromUtf16 reads a leading U+FEFF or U+FFFE as a byte-order mark.
    return QString(reinterpret_cast<const QChar *>(units), length);
}

} // namespace pexalo

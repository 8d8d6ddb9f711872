#include "TextoXml.h"

namespace pexalo {

namespace {

// The length of the character at `i` that XML allows (2 for a surrogate
// pair), 0 when XML does not allow it.
qsizetype permitido(const QString &texto, qsizetype i)
{
    const char16_t u = texto.at(i).unicode();
    if (QChar::isHighSurrogate(u))
        return i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate() ? 2 : 0;
    const bool admitido = u == u'\t' || u == u'\n' || u == u'\r'
        || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
    return admitido ? 1 : 0;
}

} // namespace

QString textoParaXml(const QString &texto)
{
    // Nearly every text is clean: it is handed back without a copy.
    qsizetype i = 0;
    for (qsizetype largo; i < texto.size() && (largo = permitido(texto, i)) > 0; i += largo) {
    }
    if (i == texto.size())
        return texto;
    QString limpio = texto.left(i);
    while (i < texto.size()) {
        const qsizetype largo = permitido(texto, i);
        if (largo > 0)
            limpio.append(texto.constData() + i, largo);
        i += largo > 0 ? largo : 1;
    }
    return limpio;
}

} // namespace pexalo

#include "TextoXml.h"

namespace pexalo {

QString textoParaXml(const QString &texto)
{
    QString limpio;
    limpio.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
                limpio.append(c);
                limpio.append(texto.at(++i));
            }
            continue;
        }
        const char16_t u = c.unicode();
        const bool permitido = u == u'\t' || u == u'\n' || u == u'\r'
            || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
        if (permitido)
            limpio.append(c);
    }
    return limpio;
}

} // namespace pexalo

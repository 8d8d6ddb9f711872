/*
 * Derives the numbers of the documents a save of many lines is split into, and the texts that
 * refuse a number that cannot be counted from or report the documents stored.
 */
#include "DivisionDocumentos.h"

#include "core/NumeroDocumento.h"
#include "core/Traduccion.h"

namespace pexalo {

std::optional<QStringList> numerosDeDocumentos(const QString &numeroTipeado, int lineas)
{
    // Ceiling of lines over fifteen, never below one: 31 lines give (31 + 14) / 15 = 3 documents;
    // 0 lines give 1.
    const int documentos = lineas <= 0 ? 1 : (lineas + lineasPorDocumento - 1) / lineasPorDocumento;
    const QString digitos = numeroDocumento(numeroTipeado);
    QStringList numeros{digitos};
    if (documentos == 1)
        return numeros;
    // Only ASCII digits count; an empty or signed number, or one toULongLong cannot hold, leaves
    // entero false.
    bool entero = !digitos.isEmpty();
    for (const QChar c : digitos)
        entero = entero && c >= u'0' && c <= u'9';
    const qulonglong primero = entero ? digitos.toULongLong(&entero) : 0;
    // Refused too when adding the document count to primero would pass the type's maximum.
    if (!entero || primero > std::numeric_limits<qulonglong>::max() - qulonglong(documentos))
        return std::nullopt;
    for (int d = 1; d < documentos; ++d)
        numeros.append(QString::number(primero + qulonglong(d)));
    return numeros;
}

QString numeroNoConsecutivo()
{
    return Traducir(QStringLiteral("El documento tiene más de %1 líneas y se guardará en "
                                   "varios documentos numerados uno tras otro: su número debe "
                                   "ser un número entero."))
        .arg(lineasPorDocumento);
}

QString avisoDocumentosGuardados(const QStringList &numeros)
{
    if (numeros.size() < 2)
        return {};
    return Traducir(QStringLiteral("Se guardaron %1 documentos de hasta 15 líneas, con los "
                                   "números %2."))
        .arg(numeros.size())
        .arg(numeros.join(QStringLiteral(", ")));
}

} // namespace pexalo

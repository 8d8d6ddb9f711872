#include "TextosTraducidos.h"

#include <QRegularExpression>
#include <QStringList>

namespace pexalo::test {
namespace {

// The source with its comments blanked, line breaks kept, so that positions
// and line numbers stay; string and character literals are kept whole.
QString sinComentarios(const QString &fuente)
{
    QString limpia = fuente;
    enum class Estado { Codigo, Texto, Caracter, Linea, Bloque } estado = Estado::Codigo;
    for (qsizetype i = 0; i < limpia.size(); ++i) {
        const QChar c = limpia.at(i);
        const QChar siguiente = i + 1 < limpia.size() ? limpia.at(i + 1) : QChar();
        switch (estado) {
        case Estado::Codigo:
            if (c == u'"')
                estado = Estado::Texto;
            else if (c == u'\'')
                estado = Estado::Caracter;
            else if (c == u'/' && siguiente == u'/')
                estado = Estado::Linea;
            else if (c == u'/' && siguiente == u'*')
                estado = Estado::Bloque;
            break;
        case Estado::Texto:
        case Estado::Caracter:
            if (c == u'\\')
                ++i;
            else if (c == (estado == Estado::Texto ? u'"' : u'\''))
                estado = Estado::Codigo;
            break;
        case Estado::Linea:
            if (c == u'\n')
                estado = Estado::Codigo;
            break;
        case Estado::Bloque:
            if (c == u'*' && siguiente == u'/') {
                limpia[i] = u' ';
                limpia[++i] = u' ';
                estado = Estado::Codigo;
            }
            break;
        }
        if ((estado == Estado::Linea || estado == Estado::Bloque) && limpia.at(i) != u'\n')
            limpia[i] = u' ';
    }
    return limpia;
}

// The text between the parenthesis at `abre` and its partner; literals skipped.
QString argumento(const QString &fuente, qsizetype abre)
{
    int nivel = 0;
    QChar cierre;
    for (qsizetype i = abre; i < fuente.size(); ++i) {
        const QChar c = fuente.at(i);
        if (!cierre.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == cierre)
                cierre = QChar();
        } else if (c == u'"' || c == u'\'') {
            cierre = c;
        } else if (c == u'(') {
            ++nivel;
        } else if (c == u')' && --nivel == 0) {
            return fuente.mid(abre + 1, i - abre - 1);
        }
    }
    return {};
}

QString sinEscapes(const QString &literal)
{
    QString texto;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        QChar c = literal.at(i);
        if (c == u'\\' && i + 1 < literal.size()) {
            c = literal.at(++i);
            if (c == u'n')
                c = u'\n';
            else if (c == u't')
                c = u'\t';
        }
        texto += c;
    }
    return texto;
}

// Each run of adjacent literals of a piece of code, joined.
QStringList literales(const QString &codigo)
{
    static const QRegularExpression literal(QStringLiteral(R"re((?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)")re"));
    QStringList textos;
    qsizetype finAnterior = -1;
    QRegularExpressionMatchIterator encontrados = literal.globalMatch(codigo);
    while (encontrados.hasNext()) {
        const QRegularExpressionMatch uno = encontrados.next();
        QString entre = finAnterior < 0 ? QStringLiteral("x")
                                        : codigo.mid(finAnterior, uno.capturedStart() - finAnterior);
        if (entre.startsWith(QLatin1String("_s")))
            entre.remove(0, 2);
        if (finAnterior >= 0 && entre.trimmed().isEmpty())
            textos.last() += sinEscapes(uno.captured(1));
        else
            textos.append(sinEscapes(uno.captured(1)));
        finAnterior = uno.capturedEnd();
    }
    return textos;
}

// The literals a name of the file is declared with ("const QString nombre = ...;").
QStringList declarado(const QString &fuente, const QString &nombre)
{
    const QRegularExpression declaracion(
        QStringLiteral(R"(\b(?:QString|auto)\s+(?:const\s+)?%1\s*(=|\{))")
            .arg(QRegularExpression::escape(nombre)));
    const QRegularExpressionMatch hallada = declaracion.match(fuente);
    if (!hallada.hasMatch())
        return {};
    const qsizetype fin = fuente.indexOf(u';', hallada.capturedEnd());
    return literales(fuente.mid(hallada.capturedEnd(), fin - hallada.capturedEnd()));
}

} // namespace

QList<TextoTraducido> textosTraducidos(const QString &fuente)
{
    static const QRegularExpression llamada(QStringLiteral(R"((?<![\w])Traducir\s*\()"));
    static const QRegularExpression nombre(QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*$)"));
    const QString codigo = sinComentarios(fuente);
    QList<TextoTraducido> textos;
    QRegularExpressionMatchIterator llamadas = llamada.globalMatch(codigo);
    while (llamadas.hasNext()) {
        const QRegularExpressionMatch una = llamadas.next();
        const QString dado = argumento(codigo, una.capturedEnd() - 1);
        // The function's own declaration and definition.
        if (dado.trimmed().startsWith(QLatin1String("const QString")))
            continue;
        QStringList hallados = literales(dado);
        if (hallados.isEmpty()) {
            const QRegularExpressionMatch solo = nombre.match(dado);
            if (solo.hasMatch())
                hallados = declarado(codigo, solo.captured(1));
        }
        const int linea = int(codigo.left(una.capturedStart()).count(u'\n')) + 1;
        for (const QString &texto : std::as_const(hallados))
            textos.append({texto, linea});
    }
    return textos;
}

} // namespace pexalo::test

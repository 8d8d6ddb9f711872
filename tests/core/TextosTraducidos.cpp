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

// Calls `paso(i, c)` for each character c at i of `texto`, from `desde`, that
// stands outside a string or character literal, until it returns false.
template <typename Paso>
void fueraDeLiterales(const QString &texto, qsizetype desde, Paso paso)
{
    QChar cierre;
    for (qsizetype i = desde; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!cierre.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == cierre)
                cierre = QChar();
        } else if (c == u'"' || c == u'\'') {
            cierre = c;
        } else if (!paso(i, c)) {
            return;
        }
    }
}

// The text between the parenthesis at `abre` and its partner; literals skipped.
QString argumento(const QString &fuente, qsizetype abre)
{
    QString dentro;
    int nivel = 0;
    fueraDeLiterales(fuente, abre, [&](qsizetype i, QChar c) {
        if (c == u'(') {
            ++nivel;
        } else if (c == u')' && --nivel == 0) {
            dentro = fuente.mid(abre + 1, i - abre - 1);
            return false;
        }
        return true;
    });
    return dentro;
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

// What a name of the file is declared with ("const QString nombre = ...;"),
// for the types given as a pattern; empty when the file declares no such name.
QString declaracion(const QString &fuente, const QString &nombre, const QString &tipos)
{
    const QRegularExpression declarada(QStringLiteral(R"(\b(?:%1)\s*(?:const\s+)?%2\s*(=|\{))")
                                           .arg(tipos, QRegularExpression::escape(nombre)));
    const QRegularExpressionMatch hallada = declarada.match(fuente);
    if (!hallada.hasMatch())
        return {};
    const qsizetype fin = fuente.indexOf(u';', hallada.capturedEnd());
    return fuente.mid(hallada.capturedEnd(), fin - hallada.capturedEnd());
}

// The literals a name of the file is declared with.
QStringList declarado(const QString &fuente, const QString &nombre)
{
    return literales(declaracion(fuente, nombre, QStringLiteral(R"(QString\s|auto\s)")));
}

// The end of the statement that starts at `desde`: its ";" outside literals.
qsizetype finDeSentencia(const QString &fuente, qsizetype desde)
{
    qsizetype fin = fuente.size();
    fueraDeLiterales(fuente, desde, [&](qsizetype i, QChar c) {
        if (c != u';')
            return true;
        fin = i;
        return false;
    });
    return fin;
}

// A value given to a name after its declaration ("motivo = ...;", "motivo +=
// ...;", or through a pointer, "*error = ...;"): where it starts, and what it is.
struct Asignacion {
    qsizetype posicion = 0;
    QString valor;
};

QList<Asignacion> asignaciones(const QString &fuente, const QString &nombre, bool porPuntero)
{
    const QRegularExpression asignada(
        QStringLiteral(R"((?<![\w.>*&])%1%2\s*\+?=(?!=))")
            .arg(porPuntero ? QStringLiteral(R"(\*\s*)") : QString(),
                 QRegularExpression::escape(nombre)));
    QList<Asignacion> halladas;
    QRegularExpressionMatchIterator todas = asignada.globalMatch(fuente);
    while (todas.hasNext()) {
        const QRegularExpressionMatch una = todas.next();
        const qsizetype fin = finDeSentencia(fuente, una.capturedEnd());
        halladas.append({una.capturedStart(), fuente.mid(una.capturedEnd(), fin - una.capturedEnd())});
    }
    return halladas;
}

// The names of the file's text parameters given by pointer ("QString *error"):
// what is put into them reaches the caller, who shows it.
QStringList salidasDeTexto(const QString &fuente)
{
    static const QRegularExpression salida(
        QStringLiteral(R"(\bQString\s*\*\s*([A-Za-z_]\w*)\s*(?=[,)=]))"));
    QStringList nombres;
    QRegularExpressionMatchIterator todas = salida.globalMatch(fuente);
    while (todas.hasNext()) {
        const QString nombre = todas.next().captured(1);
        if (!nombres.contains(nombre))
            nombres.append(nombre);
    }
    return nombres;
}

// A call of Traducir, or of the data layer's textoTraducido (the same look-up
// for the layer below the translations).
const QRegularExpression traduccion(QStringLiteral(R"((?<![\w])(?:Traducir|textoTraducido)\s*\()"));

// The code with every Traducir call blanked out, line breaks kept.
QString sinTraducir(const QString &codigo)
{
    static const QRegularExpression llamada(traduccion);
    QString resto = codigo;
    QRegularExpressionMatchIterator llamadas = llamada.globalMatch(codigo);
    while (llamadas.hasNext()) {
        const QRegularExpressionMatch una = llamadas.next();
        const qsizetype fin = una.capturedEnd() + argumento(codigo, una.capturedEnd() - 1).size();
        for (qsizetype i = una.capturedStart(); i <= fin && i < resto.size(); ++i) {
            if (resto.at(i) != u'\n')
                resto[i] = u' ';
        }
    }
    return resto;
}

// A piece of an argument with the arguments of the calls inside it blanked:
// a literal handed to another function (a column's name to a read, a key to
// the settings) is that function's business. The literal's own wrappers and
// the values put into it (arg) stay.
QString sinLlamadasAnidadas(const QString &pieza)
{
    static const QRegularExpression llamada(QStringLiteral(R"(([A-Za-z_]\w*)\s*\()"));
    static const QStringList envoltorios
        = {QStringLiteral("QStringLiteral"), QStringLiteral("QLatin1String"),
           QStringLiteral("QString"),        QStringLiteral("fromUtf8"),
           QStringLiteral("fromLatin1"),     QStringLiteral("arg")};
    // Calls are looked for outside literals: "el punto (.)" is no call.
    QString codigo(pieza.size(), u' ');
    fueraDeLiterales(pieza, 0, [&](qsizetype i, QChar c) {
        codigo[i] = c;
        return true;
    });
    QString resto = pieza;
    QRegularExpressionMatchIterator llamadas = llamada.globalMatch(codigo);
    while (llamadas.hasNext()) {
        const QRegularExpressionMatch una = llamadas.next();
        if (envoltorios.contains(una.captured(1)))
            continue;
        const qsizetype largo = argumento(pieza, una.capturedEnd() - 1).size();
        for (qsizetype i = una.capturedEnd(); i < una.capturedEnd() + largo; ++i) {
            if (resto.at(i) != u'\n')
                resto[i] = u' ';
        }
    }
    return resto;
}

// The pieces of an argument list between its top-level commas.
QStringList argumentos(const QString &lista)
{
    QStringList piezas;
    int nivel = 0;
    qsizetype desde = 0;
    fueraDeLiterales(lista, 0, [&](qsizetype i, QChar c) {
        if (c == u'(' || c == u'{' || c == u'[') {
            ++nivel;
        } else if (c == u')' || c == u'}' || c == u']') {
            --nivel;
        } else if (c == u',' && nivel == 0) {
            piezas.append(lista.mid(desde, i - desde));
            desde = i + 1;
        }
        return true;
    });
    piezas.append(lista.mid(desde));
    return piezas;
}

} // namespace

QList<TextoTraducido> textosTraducidos(const QString &fuente)
{
    static const QRegularExpression llamada(traduccion);
    static const QRegularExpression nombre(QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*$)"));
    const QString codigo = sinComentarios(fuente);
    QList<TextoTraducido> textos;
    QRegularExpressionMatchIterator llamadas = llamada.globalMatch(codigo);
    while (llamadas.hasNext()) {
        const QRegularExpressionMatch una = llamadas.next();
        // The text is the first argument; a second says for whom.
        const QString dado = argumentos(argumento(codigo, una.capturedEnd() - 1)).constFirst();
        // The function's own declarations and definitions.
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

QList<TextoTraducido> textosSinTraducir(const QString &fuente)
{
    // The message box and the forms' own shorthands for it, a save's or a
    // stock movement's refusal or failure, the error box of a handler, a
    // thrown error, and the texts a form sets on itself in code.
    static const QRegularExpression llamada(QStringLiteral(
        R"((?<![\w])(?:(?:showMessage|aviso|avisar|verifique|atencion|showFailure|MostrarError)"
        R"(|rechazar|refuse|fallar|setWindowTitle|setText|setTitle)"
        R"(|setToolTip|setStatusTip|setPlaceholderText|setLabelText|setTabText|setHeaderLabels?)"
        R"(|setHorizontalHeaderLabels)|throw\s+[A-Za-z_][\w:]*)\s*\()"));
    // A parameter's declaration ("const QString &motivo"), not a call's argument.
    static const QRegularExpression parametro(QStringLiteral(
        R"(^\s*(?:const\s+)?[\w:]+(?:<[^>]*>)?(?:\s*[&*]+\s*|\s+)[&*]*[A-Za-z_]\w*\s*(?:=|$))"));
    static const QRegularExpression nombre(QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*$)"));
    static const QRegularExpression palabra(QStringLiteral(R"(\p{L}{2,})"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression marcador(QStringLiteral(R"(%\d+)"));
    const QString codigo = sinComentarios(fuente);
    const QString libre = sinTraducir(codigo);
    const QString tiposConstantes = QStringLiteral(R"(QString\s|auto\s|char\s*\*|QLatin1String\s)");
    const auto lineaDe = [&libre](qsizetype posicion) {
        return int(libre.left(posicion).count(u'\n')) + 1;
    };
    QList<TextoTraducido> textos;
    const auto agregar = [&](const QStringList &hallados, int linea) {
        for (const QString &texto : hallados) {
            if (QString(texto).remove(marcador).contains(palabra))
                textos.append({texto, linea});
        }
    };
    // What a name of the file holds: its declaration's literals and those of
    // every value given to it later, a Traducir call's left out.
    const auto valoresDe = [&](const QString &dado) {
        QStringList hallados
            = literales(sinTraducir(declaracion(codigo, dado, tiposConstantes)));
        for (const Asignacion &asignacion : asignaciones(libre, dado, false))
            hallados += literales(sinLlamadasAnidadas(asignacion.valor));
        hallados.removeDuplicates();
        return hallados;
    };
    QRegularExpressionMatchIterator llamadas = llamada.globalMatch(libre);
    while (llamadas.hasNext()) {
        const QRegularExpressionMatch una = llamadas.next();
        const QStringList piezas = argumentos(argumento(libre, una.capturedEnd() - 1));
        if (parametro.match(piezas.constFirst()).hasMatch())
            continue;
        for (const QString &pieza : piezas) {
            QStringList hallados = literales(sinLlamadasAnidadas(pieza));
            const QRegularExpressionMatch solo = nombre.match(pieza);
            if (hallados.isEmpty() && solo.hasMatch())
                hallados = valoresDe(solo.captured(1));
            agregar(hallados, lineaDe(una.capturedStart()));
        }
    }
    // A text put into a pointer parameter reaches the caller, who shows it.
    for (const QString &salida : salidasDeTexto(libre)) {
        for (const Asignacion &asignacion : asignaciones(libre, salida, true)) {
            QStringList hallados = literales(sinLlamadasAnidadas(asignacion.valor));
            const QRegularExpressionMatch solo = nombre.match(asignacion.valor);
            if (hallados.isEmpty() && solo.hasMatch() && solo.captured(1) != salida)
                hallados = valoresDe(solo.captured(1));
            agregar(hallados, lineaDe(asignacion.posicion));
        }
    }
    return textos;
}

} // namespace pexalo::test

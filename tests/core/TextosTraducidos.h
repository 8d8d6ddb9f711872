// The texts the program's sources hand to Traducir (or to the data layer's
// textoTraducido) as literals: the string
// literals of each call's argument (adjacent literals joined, as the compiler
// joins them), or, for a name, the literals its declaration in the same file
// gives it. An argument built at run time (a variable, a member) is none.
// Also the literals with words in them that reach the user without Traducir:
// those handed to a message box, to a refusal or failure of a save or a stock
// movement, to an error thrown, or set in code as a window title, a label or
// a tool tip; for a name handed over, those it is declared with and those
// given to it later; and those put into a text parameter given by pointer
// ("*error = ..."), which the caller shows.
#pragma once

#include <QList>
#include <QString>

namespace pexalo::test {

struct TextoTraducido {
    QString texto;
    int linea = 0;
};

QList<TextoTraducido> textosTraducidos(const QString &fuente);
QList<TextoTraducido> textosSinTraducir(const QString &fuente);

} // namespace pexalo::test

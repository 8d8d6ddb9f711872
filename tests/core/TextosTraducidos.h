// The texts the program's sources hand to Traducir as literals: the string
// literals of each call's argument (adjacent literals joined, as the compiler
// joins them), or, for a name, the literals its declaration in the same file
// gives it. An argument built at run time (a variable, a member) is none.
#pragma once

#include <QList>
#include <QString>

namespace pexalo::test {

struct TextoTraducido {
    QString texto;
    int linea = 0;
};

QList<TextoTraducido> textosTraducidos(const QString &fuente);

} // namespace pexalo::test

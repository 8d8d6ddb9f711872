// Texts compared as a user expects, by the one rule of Dialect: logins and
// unique descriptions letter case aside, "contains" searches letter case and
// accents aside, a search text matched as the characters typed, so that "%",
// "_" and "'" find themselves. Every text reaches the statement bound.
#pragma once

#include <QString>

namespace pexalo {

class Dialect;

// The condition on a column, with one placeholder for containsPattern(text).
QString containsCondition(const Dialect &dialect, const QString &column);
// The same for the engine of the main connection.
QString containsCondition(const QString &column);

// The value to bind: the text with its wildcards and the escape character
// escaped, between "%" signs.
QString containsPattern(const QString &text);

// Whether a contains-search for the text can find a date shown as its
// "dd/mm/yy" text (Dialect::dateAsText): digits and slashes in that shape. A
// search for anything else leaves its date columns out, which would find
// nothing and cost a conversion per row.
bool mayBeInShortDate(QStringView text);

// The condition on a column, with one placeholder for a text: the same text,
// letter case aside (the login, the administrator confirmation, the checks
// for a repeated login or description).
QString sameTextCondition(const Dialect &dialect, const QString &column);
// The same for the engine of the main connection.
QString sameTextCondition(const QString &column);

} // namespace pexalo

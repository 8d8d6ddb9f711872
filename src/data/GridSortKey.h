// The grids' Spanish order (RowOrder.h) as bytes: a text's collation key,
// which compares byte by byte (memcmp, an SQLite blob) as the grids' collator
// compares the texts, so that an ordinary index can hold a list in that order.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace pexalo {

// The key of a text; texts the collator holds equal (letter case aside) have
// equal keys. Safe on any thread.
QByteArray gridSortKey(QStringView text);

// What makes the keys: ICU's version, the collator's own and the locale it
// was made for, or the text's UTF-8 bytes where the collator cannot be made.
// Keys made by another maker do not order with these.
QString gridSortKeyMaker();

} // namespace pexalo

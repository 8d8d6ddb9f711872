// Text read from a driver or a database file, decoded exactly as stored: a
// leading U+FEFF is a character like any other, never a byte-order mark that
// is dropped or that swaps the bytes of what follows.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace pexalo {

QString textoDeUtf8(QByteArrayView bytes);
QString textoDeUtf16(const char16_t *units, qsizetype length);

} // namespace pexalo

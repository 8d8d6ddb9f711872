// The readable source of the translations (traducciones.tsv) and the lang.db
// it becomes. Shared by the build-time generator and the tests, so that both
// read and write the file the same way.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pexalo::translations {

// One text in one language, as it goes into table traducciones.
struct TranslationRow {
    int grupo = 0;
    int numero = 0;
    QString texto;
    int line = 0; // where it stands in the source, for messages
};

struct ParsedSource {
    QList<TranslationRow> rows;
    // Empty when the source is well-formed; otherwise what is wrong and where.
    QString error;
    int errorLine = 0;

    bool ok() const { return error.isEmpty(); }
};

// The highest language number (Español (México)).
inline constexpr int lastLanguage = 7;

// Reads a whole source. Stops at the first fault it finds.
ParsedSource parseTranslationSource(const QByteArray &utf8);

// Writes the rows as a fresh lang.db at path: table traducciones with its
// look-up indexes. The file is replaced whole or not at all.
bool writeTranslationDatabase(const QList<TranslationRow> &rows, const QString &path,
                              QString *error);

} // namespace pexalo::translations

// The text of an ODBC data-source file (odbc.ini), read as unixODBC reads it,
// and the same text with one data source written anew: every other line of
// the file stays byte for byte, comments and other data sources included.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPair>

namespace pexalo {

// Sections are headed "[name]"; their lines are "key=value". Section and key
// names match without regard to ASCII letter case or surrounding blanks, and
// values without surrounding blanks, as unixODBC compares them; lines
// starting with '#' or ';' are comments.
class DataSourceFileText {
public:
    using Entries = QList<QPair<QByteArray, QByteArray>>;

    explicit DataSourceFileText(const QByteArray &text);

    // True when the section's first copy holds every entry with its value
    // (its first line of that key); other keys it holds do not matter.
    bool holds(const QByteArray &section, const Entries &entries) const;

    // The text with the section holding these entries alone, in the place of
    // its first copy, or at the end when the file has none. Its other copies
    // go; each copy is its header and its lines up to its last "key=value"
    // line, so the blank lines and comments after it stay.
    QByteArray withSection(const QByteArray &section, const Entries &entries) const;

private:
    struct Block {
        qsizetype first = 0;
        qsizetype last = 0; // its last "key=value" line, or its header
    };
    QList<Block> blocksOf(const QByteArray &section) const;

    QByteArrayList m_lines; // each with its own line end, the last one maybe without
};

} // namespace pexalo

/*
 * Splits the file into lines that keep their own line ends and classifies each line by its trimmed
 * start. blocksOf then finds every copy of a named section: its header and the lines up to its
 * last entry before the next header. holds reads only the first copy. withSection rebuilds the
 * text with a freshly written section in place of the first copy, drops the later copies, or
 * appends the section when there is none.
 */
#include "DataSourceFileText.h"

#include <algorithm>
#include <optional>

namespace pexalo {
namespace {

enum class LineKind { Blank, Comment, Header, Entry };

// Trimming first means indented headers, comments and entries are classified like unindented ones.
LineKind kindOf(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        return LineKind::Blank;
    if (text.startsWith('['))
        return LineKind::Header;
    if (text.startsWith('#') || text.startsWith(';'))
        return LineKind::Comment;
    return LineKind::Entry;
}

// "[ name ]": the name ends at the first ']', or with the line.
QByteArray headerName(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    const qsizetype close = text.indexOf(']');
    // "[ odbc ]" gives "odbc", and "[odbc" with no ']' gives "odbc" as well.
    return (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
}

// "key = value": a line without '=' is a key with an empty value.
QByteArray keyOf(const QByteArray &line)
{
    const qsizetype equals = line.indexOf('=');
    // Only the first '=' splits, so "a=b=c" has key "a" and value "b=c".
    return (equals < 0 ? line : line.left(equals)).trimmed();
}

QByteArray valueOf(const QByteArray &line)
{
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : line.mid(equals + 1).trimmed();
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Only A–Z are folded, so bytes outside ASCII letters must match exactly.
bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace

DataSourceFileText::DataSourceFileText(const QByteArray &text)
{
    // Each line keeps its '\n'. A final line without one is kept as it is, and empty text gives no
    // lines.
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype newline = text.indexOf('\n', start);
        const qsizetype end = newline < 0 ? text.size() : newline + 1;
        m_lines.append(text.mid(start, end - start));
        start = end;
    }
}

QList<DataSourceFileText::Block> DataSourceFileText::blocksOf(const QByteArray &section) const
{
    QList<Block> blocks;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QByteArray &line = m_lines.at(i);
        if (kindOf(line) != LineKind::Header || !sameName(headerName(line), section))
            continue;
        // last moves only on entry lines, so blank lines and comments after the last entry fall
        // outside the block.
        Block block{i, i};
        for (qsizetype j = i + 1; j < m_lines.size(); ++j) {
            const LineKind kind = kindOf(m_lines.at(j));
            if (kind == LineKind::Header)
                break;
            if (kind == LineKind::Entry)
                block.last = j;
        }
        blocks.append(block);
        // The search resumes after the block's last entry, and the next header found starts the
        // next copy.
        i = block.last;
    }
    return blocks;
}

bool DataSourceFileText::holds(const QByteArray &section, const Entries &entries) const
{
    const QList<Block> blocks = blocksOf(section);
    if (blocks.isEmpty())
        return false;
    const Block &block = blocks.first();
    const auto valueIn = [&](const QByteArray &key) -> std::optional<QByteArray> {
        // The search starts after the header. The first line with the key wins, and later
        // duplicates are ignored.
        for (qsizetype i = block.first + 1; i <= block.last; ++i) {
            const QByteArray &line = m_lines.at(i);
            if (kindOf(line) == LineKind::Entry && sameName(keyOf(line), key))
                return valueOf(line);
        }
        return std::nullopt;
    };
    return std::all_of(entries.begin(), entries.end(), [&](const auto &entry) {
        // A missing key gives nullopt, which equals no value, so one absent entry makes the result
        // false. An empty entry list is true whenever the section exists.
        return valueIn(entry.first) == entry.second;
    });
}

QByteArray DataSourceFileText::withSection(const QByteArray &section, const Entries &entries) const
{
    // The new section is written with '\n' endings and no blanks around '='.
    QByteArray written = '[' + section + "]\n";
    for (const auto &[key, value] : entries)
        written += key + '=' + value + '\n';

    const QList<Block> blocks = blocksOf(section);
    QByteArray text;
    if (blocks.isEmpty()) {
        text = m_lines.join();
        // The old last line is closed first so the new header does not join it.
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
        // A blank line between data sources, as unixODBC writes them.
        if (!m_lines.isEmpty() && kindOf(m_lines.last()) != LineKind::Blank)
            text += '\n';
        return text + written;
    }
    qsizetype next = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // Blocks come in line order, so a single index next matches them one at a time as the
        // lines pass.
        if (next < blocks.size() && i == blocks.at(next).first) {
            if (next == 0)
                text += written;
            // Only the first copy is replaced by written. Later copies are skipped, with nothing
            // put in their place.
            i = blocks.at(next++).last;
            continue;
        }
        text += m_lines.at(i);
    }
    return text;
}

} // namespace pexalo

// Build-time generator: turns the readable translation source into lang.db.
// Usage: pexalo_make_lang_db <source.tsv>... <lang.db>
// A malformed source fails the build with the file, the line and the fault.
#include "TranslationSource.h"
#include "platform/ProcessLocale.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace pexalo::translations;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    pexalo::restoreCNumericLocale();
    QTextStream errors(stderr);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        errors << "usage: pexalo_make_lang_db <source.tsv>... <lang.db>\n";
        return 2;
    }
    const QStringList sourcePaths = arguments.mid(1, arguments.size() - 2);
    const QString databasePath = arguments.constLast();

    // The sources are read as one text, so that a text given twice in two
    // files is refused like one given twice in the same file; a fault is
    // reported at its own file and line.
    QByteArray combined;
    QList<QPair<QString, int>> firstLines; // file, its first line in the combined text
    int lines = 0;
    for (const QString &sourcePath : sourcePaths) {
        QFile source(sourcePath);
        if (!source.open(QIODevice::ReadOnly)) {
            errors << sourcePath << ": cannot read: " << source.errorString() << '\n';
            return 1;
        }
        QByteArray text = source.readAll();
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
        firstLines.append({sourcePath, lines + 1});
        lines += int(text.count('\n'));
        combined += text;
    }
    const ParsedSource parsed = parseTranslationSource(combined);
    if (!parsed.ok()) {
        QString file = sourcePaths.constFirst();
        int line = parsed.errorLine;
        for (const auto &[path, first] : firstLines) {
            if (parsed.errorLine >= first) {
                file = path;
                line = parsed.errorLine - first + 1;
            }
        }
        // The compiler's format, so that editors jump to the line.
        errors << file << ':' << line << ": error: " << parsed.error << '\n';
        return 1;
    }
    QString error;
    if (!writeTranslationDatabase(parsed.rows, databasePath, &error)) {
        errors << databasePath << ": error: " << error << '\n';
        return 1;
    }
    return 0;
}

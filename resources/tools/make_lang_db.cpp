// Build-time generator: turns the readable translation source into lang.db.
// Usage: pexalo_make_lang_db <traducciones.tsv> <lang.db>
// A malformed source fails the build with the file, the line and the fault.
#include "TranslationSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace pexalo::translations;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream errors(stderr);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        errors << "usage: pexalo_make_lang_db <traducciones.tsv> <lang.db>\n";
        return 2;
    }
    const QString sourcePath = arguments.at(1);
    const QString databasePath = arguments.at(2);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        errors << sourcePath << ": cannot read: " << source.errorString() << '\n';
        return 1;
    }
    const ParsedSource parsed = parseTranslationSource(source.readAll());
    if (!parsed.ok()) {
        // The compiler's format, so that editors jump to the line.
        errors << sourcePath << ':' << parsed.errorLine << ": error: " << parsed.error << '\n';
        return 1;
    }
    QString error;
    if (!writeTranslationDatabase(parsed.rows, databasePath, &error)) {
        errors << databasePath << ": error: " << error << '\n';
        return 1;
    }
    return 0;
}

/*
 * Builds a child's environment with a UTF-8 character set. It finds the locale variable that
 * decides, asks the C library whether that locale exists and uses UTF-8, and only when it does
 * not, overrides LC_CTYPE. When LC_ALL decided, it splits LC_ALL into the other categories so
 * nothing but the character set changes.
 */
#include "ChildEnvironment.h"

#include <QByteArray>
#include <QStringList>

#include <cstring>

#include <langinfo.h>
#include <locale.h>

namespace pexalo {
namespace {

// Whether the C library, given `name` for the character set, reads and
// writes UTF-8. A locale it does not have leaves a program in the C locale.
bool givesUtf8(const QString &name)
{
    if (name.isEmpty())
        return false;
    // newlocale gives null for a locale the system lacks, which counts as not UTF-8, as does an
    // empty name.
    const locale_t locale
        = ::newlocale(LC_CTYPE_MASK, name.toUtf8().constData(), locale_t(nullptr));
    if (!locale)
        return false;
    // The codeset the library reports is compared, not the spelling of the locale name.
    const bool utf8 = std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    ::freelocale(locale);
    return utf8;
}

} // namespace

QProcessEnvironment withUtf8CharacterSet(QProcessEnvironment environment)
{
    const QString all = environment.value(QStringLiteral("LC_ALL"));
    QString deciding = all;
    if (deciding.isEmpty())
        deciding = environment.value(QStringLiteral("LC_CTYPE"));
    if (deciding.isEmpty())
        deciding = environment.value(QStringLiteral("LANG"));
    if (givesUtf8(deciding))
        return environment;
    // LC_ALL would override any LC_CTYPE, so it is removed and its value copied to every other
    // category. For example, LC_ALL=es_AR.ISO-8859-1 ends as LC_TIME, LC_NUMERIC and the rest set
    // to es_AR.ISO-8859-1, with LC_CTYPE=C.UTF-8.
    if (!all.isEmpty()) {
        environment.remove(QStringLiteral("LC_ALL"));
        static const QStringList categories{
            QStringLiteral("LC_COLLATE"),     QStringLiteral("LC_MESSAGES"),
            QStringLiteral("LC_MONETARY"),    QStringLiteral("LC_NUMERIC"),
            QStringLiteral("LC_TIME"),        QStringLiteral("LC_ADDRESS"),
            QStringLiteral("LC_MEASUREMENT"), QStringLiteral("LC_NAME"),
            QStringLiteral("LC_PAPER"),       QStringLiteral("LC_TELEPHONE"),
            QStringLiteral("LC_IDENTIFICATION")};
        for (const QString &category : categories)
            environment.insert(category, all);
    }
    // When LC_ALL was empty, only LC_CTYPE is overwritten and LANG still governs the other
    // categories.
    environment.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
    return environment;
}

} // namespace pexalo

#include "GridSortKey.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/uversion.h>

#include <memory>

namespace pexalo {
namespace {

struct CollatorCloser {
    void operator()(UCollator *collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

// Raised whenever makeCollator() sets the collator up otherwise: its keys
// then differ though ICU's versions do not.
constexpr int collatorSettings = 1;

// Set up as Qt sets up the grids' collator (makeGridCollator(): Spanish,
// letter case aside) on ICU: normalised, secondary strength, digits as
// characters, punctuation counting. The grid-order tests compare the two.
Collator makeCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open("es", &status));
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return U_FAILURE(status) ? nullptr : std::move(collator);
}

QString versionText(const UVersionInfo version)
{
    char text[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(version, text);
    return QString::fromLatin1(text);
}

} // namespace

QString gridSortKeyMaker()
{
    static const QString maker = [] {
        const Collator collator = makeCollator();
        if (!collator)
            return QStringLiteral("UTF-8");
        UVersionInfo icu;
        u_getVersion(icu);
        UVersionInfo rules;
        ucol_getVersion(collator.get(), rules);
        UErrorCode status = U_ZERO_ERROR;
        const char *locale = ucol_getLocaleByType(collator.get(), ULOC_ACTUAL_LOCALE, &status);
        return QStringLiteral("ICU %1, collator %2 %3, settings %4")
            .arg(versionText(icu), versionText(rules),
                 QString::fromLatin1(U_SUCCESS(status) && locale ? locale : "?"))
            .arg(collatorSettings);
    }();
    return maker;
}

QByteArray gridSortKey(QStringView text)
{
    // A collator is not to be used by two threads at once.
    thread_local const Collator collator = makeCollator();
    if (!collator)
        return text.toUtf8();
    const auto *units = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = int32_t(text.size());
    QByteArray key(64 + 4 * text.size(), Qt::Uninitialized);
    int32_t needed = ucol_getSortKey(collator.get(), units, length,
                                     reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    if (needed > key.size()) {
        key.resize(needed);
        needed = ucol_getSortKey(collator.get(), units, length,
                                 reinterpret_cast<uint8_t *>(key.data()), needed);
    }
    // The key ends with a zero byte, which orders nothing.
    key.resize(needed > 0 ? needed - 1 : 0);
    return key;
}

} // namespace pexalo

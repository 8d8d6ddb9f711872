#include "SqliteFunctions.h"

#include "Dialect.h"
#include "GridSortKey.h"
#include "RowOrder.h"
#include "SqliteDirect.h"
#include "platform/TextoExacto.h"

#include <QByteArray>
#include <QCollator>
#include <QString>

#include <sqlite3.h>

#include <mutex>

namespace pexalo {
namespace {

enum class Fold { Case, Search };

bool isAscii(const unsigned char *text, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        if (text[i] >= 0x80)
            return false;
    }
    return true;
}

// Most texts are plain ASCII: they are folded in place, without decoding.
template <Fold fold>
void foldText(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const unsigned char *text = sqlite3_value_text(value);
    const int bytes = sqlite3_value_bytes(value);
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (isAscii(text, bytes)) {
        auto *folded = static_cast<char *>(sqlite3_malloc(bytes + 1));
        if (!folded) {
            sqlite3_result_error_nomem(context);
            return;
        }
        for (int i = 0; i < bytes; ++i) {
            const char c = char(text[i]);
            folded[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
        folded[bytes] = '\0';
        sqlite3_result_text(context, folded, bytes, sqlite3_free);
        return;
    }
    const QString decoded = textoDeUtf8(QByteArrayView(reinterpret_cast<const char *>(text), bytes));
    const QByteArray folded = (fold == Fold::Case ? Dialect::foldCase(decoded)
                                                  : Dialect::foldForSearch(decoded))
                                  .toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// Texts compared by the grids' own collator, so that a statement ordered by
// this collation lists rows exactly as a grid orders them, ties included.
int compareAsGrids(void *, int leftBytes, const void *left, int rightBytes, const void *right)
{
    // The collator is not to be shared between threads; SQLite may compare
    // on any thread that runs a statement.
    thread_local const QCollator collator = makeGridCollator();
    return collator.compare(
        textoDeUtf8(QByteArrayView(static_cast<const char *>(left), leftBytes)),
        textoDeUtf8(QByteArrayView(static_cast<const char *>(right), rightBytes)));
}

// The description's collation key as a blob (GridSortKey.h).
void gridKey(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const QByteArray key = gridSortKey(textoDeUtf8(QByteArrayView(text, sqlite3_value_bytes(value))));
    sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

int registerOn(sqlite3 *database, const char **, const sqlite3_api_routines *)
{
    noteOpenedSqlite(database);
    // Deterministic and harmless, so that an index may be built on them.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(database, "pexalo_casefold", 1, flags, nullptr,
                                        foldText<Fold::Case>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(database, "pexalo_searchfold", 1, flags, nullptr,
                                        foldText<Fold::Search>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(database, "pexalo_clave_grilla", 1, flags, nullptr, gridKey,
                                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(database, "pexalo_grilla", SQLITE_UTF8, nullptr,
                                         compareAsGrids, nullptr);
    return rc;
}

// Anything that links the data layer's connections has them before main()
// starts, so that even a file opened through Qt's own SQLite driver (the
// backup, the build of the empty database) can write the tables they index.
[[maybe_unused]] const bool registeredAtStart = (registerSqliteFunctions(), true);

} // namespace

void registerSqliteFunctions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Lists are read on threads of their own: SQLite's count of the
        // memory it holds, which nothing here reads, would make every
        // allocation of theirs wait for one process-wide lock. It can only be
        // set before SQLite starts, which the registration below does.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(registerOn));
    });
}

} // namespace pexalo

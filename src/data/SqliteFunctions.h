// The functions the program's SQLite statements use that SQLite lacks: letter
// case folded for every letter (its lower() folds A to Z only) and, for
// searches, accents too, by the rule of Dialect; the grids' Spanish order as
// a collation and as a collation key. No schema object calls them: the
// program's connections fill the columns that hold their results.
#pragma once

namespace pexalo {

// Makes pexalo_casefold(text), pexalo_searchfold(text),
// pexalo_clave_grilla(text) (GridSortKey.h) and the collation
// pexalo_grilla (texts compared as the grids compare them, RowOrder.h) part of
// every SQLite database this process opens from now on, whichever driver opens it (the
// ODBC driver and Qt's own both use the system's SQLite library). Once is
// enough; repeated calls do nothing.
void registerSqliteFunctions();

} // namespace pexalo

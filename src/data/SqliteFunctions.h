// The functions the program's SQLite statements and unique indexes use that
// SQLite lacks: letter case folded for every letter (its lower() folds A to Z
// only) and, for searches, accents too, by the rule of Dialect; and the
// grids' Spanish order as a collation, so that an index can hold a list in it.
#pragma once

namespace pexalo {

// Makes pexalo_casefold(text), pexalo_searchfold(text) and the collation
// pexalo_grilla (texts compared as the grids compare them, RowOrder.h) part of
// every SQLite database this process opens from now on, whichever driver opens it (the
// ODBC driver and Qt's own both use the system's SQLite library). Once is
// enough; repeated calls do nothing.
void registerSqliteFunctions();

} // namespace pexalo

// A data combo over rows the form reads itself: each row shown by one field
// and chosen by the text of another, its bound value ("" when nothing is
// chosen). Reloading keeps the choice when its row is still there.
#pragma once

#include "data/Recordset.h"

#include <QString>
#include <QVariantList>

class QComboBox;

namespace pexalo {

namespace ListaDatos {

// Fills the combo with the rows in their order, keeping the bound value chosen.
void llenar(QComboBox *combo, const Recordset &filas, const QString &campoLista,
            const QString &campoLigado);

// Fills the combo from a statement, ordered by what it shows; a statement the
// database refuses (its box has been shown) leaves the combo as it was.
void leer(QComboBox *combo, const QString &sql, const QVariantList &valores,
          const QString &campoLista, const QString &campoLigado);

// The bound column of the chosen row as text; "" when nothing is chosen.
QString valor(const QComboBox *combo);

// Chooses the row whose bound value is the text (numbers by value, texts
// without regard to letter case); nothing is chosen when no row matches.
void elegir(QComboBox *combo, const QString &valor);

} // namespace ListaDatos

} // namespace pexalo

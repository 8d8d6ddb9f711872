/*
 * Fills a combo from rows, showing one field and keeping another's text as each item's data, and
 * chooses rows by that data. llenar reads the chosen value before clearing and chooses it again
 * after refilling. leer opens a statement, sorts its rows by the shown field and hands them to
 * llenar.
 */
#include "ListaDatos.h"

#include "data/Conexiones.h"
#include "data/RowOrder.h"

#include <QComboBox>

namespace pexalo::ListaDatos {
namespace {

QString textoDe(const QVariant &value)
{
    if (value.isNull())
        return {};
    // A whole number read as a double (DepId from some engines) is its digits.
    if (value.metaType().id() == QMetaType::Double) {
        const double number = value.toDouble();
        // For example, 3.0 gives "3", while 3.5 truncates to 3, differs, and falls through to
        // toString.
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
    }
    return value.toString();
}

bool mismoValor(const QString &a, const QString &b)
{
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.trimmed().toDouble(&aNumber);
    const double y = b.trimmed().toDouble(&bNumber);
    // Both texts read as numbers compare by value, so "3" matches "3.0"; otherwise they compare as
    // text ignoring case.
    if (aNumber && bNumber)
        return x == y;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void llenar(QComboBox *combo, const Recordset &filas, const QString &campoLista,
            const QString &campoLigado)
{
    const QString elegido = valor(combo);
    combo->clear();
    if (filas.isOpen()) {
        Recordset cursor = filas;
        for (cursor.moveFirst(); !cursor.eof(); cursor.moveNext())
            combo->addItem(textoDe(cursor.value(campoLista)), textoDe(cursor.value(campoLigado)));
    }
    elegir(combo, elegido);
}

void leer(QComboBox *combo, const QString &sql, const QVariantList &valores,
          const QString &campoLista, const QString &campoLigado)
{
    Recordset filas;
    if (!AbrirRecordset(sql, filas, valores))
        return;
    llenar(combo, sortedRows(filas, campoLista, false), campoLista, campoLigado);
    // The recordset is closed only after llenar has copied its rows into the combo.
    CerrarRecordset(filas);
}

QString valor(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

void elegir(QComboBox *combo, const QString &valor)
{
    int fila = -1;
    if (!valor.isEmpty()) {
        // The first matching row wins; an empty value leaves fila at -1, so nothing is chosen.
        for (int index = 0; index < combo->count() && fila < 0; ++index) {
            if (mismoValor(combo->itemData(index).toString(), valor))
                fila = index;
        }
    }
    combo->setCurrentIndex(fila);
}

} // namespace pexalo::ListaDatos

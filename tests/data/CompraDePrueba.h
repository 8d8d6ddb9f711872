// A supplier, a warehouse and a product with one empty lot, on a database
// emptied of purchases; and the credit purchase the network tests save into
// that lot again and again.
#pragma once

#include <QString>
#include <QStringList>

namespace pexalo {
class DatabaseConnection;
}

namespace pexalo::test {

class CompraDePrueba {
public:
    static constexpr int proveedor = 10;
    static constexpr int central = 1;

    // Empties the purchase tables and `otrasTablas` on the main connection,
    // then inserts the supplier, the warehouse, the product and its lot;
    // false when a statement failed.
    bool preparar(const QStringList &otrasTablas = {});
    // A credit purchase of 5 units at 10, without VAT, saved on `connection`.
    bool comprar(DatabaseConnection &connection, const QString &numero) const;

private:
    int m_producto = 0;
    int m_lote = 0;
};

} // namespace pexalo::test

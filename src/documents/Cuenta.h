#pragma once

namespace pexalo {

// Which side of the accounts a document or view belongs to: customers (sales,
// their receipts, debtors) or suppliers (purchases, their receipts, creditors).
enum class Cuenta { Clientes, Proveedores };

} // namespace pexalo

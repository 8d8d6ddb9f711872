// The one-shot copy of a database of the earlier product into the company's:
// its categories, sectors, suppliers (as contacts) and products. It runs only
// into a company database without products or contacts, in one transaction,
// and gives every row the key the company database hands out, carrying the
// links between them over (a product keeps its category and supplier).
#pragma once

#include <QString>

namespace pexalo {

class DatabaseConnection;

struct CuentaImportacion {
    int categorias = 0;
    int sectores = 0;
    int proveedores = 0;
    int productos = 0;
};

class ImportacionTramvo {
public:
    // The data source of the earlier product's database.
    static QString origenDeDatos() { return QStringLiteral("TRAMVO"); }

    explicit ImportacionTramvo(DatabaseConnection &destino);

    // Opens the source on its data source, read-only, with the database
    // password. False when it cannot: its message, which names what is
    // missing (the data source, the database file it names), has been shown.
    // A data source whose file is the company database, one of its files or a
    // link to it is refused before its driver is loaded.
    static bool abrirOrigen(DatabaseConnection &origen, const QString &clave);

    // Reads the four tables of the source and stores them. False when refused
    // or failed; its message has been shown, and nothing was written.
    bool importar(DatabaseConnection &origen);

    CuentaImportacion cuenta() const { return m_cuenta; }

private:
    DatabaseConnection &m_destino;
    CuentaImportacion m_cuenta;
};

} // namespace pexalo

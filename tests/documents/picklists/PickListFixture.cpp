/*
 * Sets up a test database on each available engine with either contacts or categories and
 * products, and reads a table grid back as text. prepareEngines opens each engine's connection,
 * installs the schema, runs the chosen fill, then closes the connection and records one error
 * string per engine name, empty when the engine is ready. Each fill helper stops at the first
 * failed insert and returns the message built by fail. gridRows turns a grid's model into one
 * string per row so tests can compare rows as plain text.
 */
#include "PickListFixture.h"
#include "support/ConsultasPrueba.h"

#include "data/Conexiones.h"
#include "data/SchemaInstaller.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace pexalo::test {
namespace {

// An invalid QVariant that still carries the QString type, bound wherever a text column of a
// contact is to be left NULL.
const QVariant null = QVariant(QMetaType::fromType<QString>());

// Takes only the first of the main connection's last errors; when there are none, value(0) yields
// a default error, so the result ends in ": " with nothing after it.
QString fail(const QString &what)
{
    return what + QStringLiteral(": ") + ConexionPrincipal()->lastErrors().value(0).message;
}

QString fillContacts()
{
    // Parameter order matches each row below: id, two names, tax number, address, phone, kind,
    // deactivated flag.
    const QString insert = QStringLiteral(
        "INSERT INTO contactos (EmpId, EmpNombreFantasia, EmpRazonSocial, EmpRuc, EmpDireccion, "
        "EmpTelefono1, VinId, EmpDesactivado) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // VinId: 1 customer, 2 supplier, 3 both.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("Almacén Centro"), QStringLiteral("Centro SRL"),
         QStringLiteral("20-11111111-2"), QStringLiteral("Calle 1 234"), QStringLiteral("4411"), 1,
         0},
        {2, QStringLiteral("Droguería Norte"), QStringLiteral("Norte SA"), null, null, null, 2, 0},
        {3, QStringLiteral("Distribuidora Oeste"), QStringLiteral("Oeste Hnos"),
         QStringLiteral("30-2"), QStringLiteral("Ruta 5"), null, 3, 0},
        {4, QStringLiteral("Cliente de Baja"), QStringLiteral("Baja SA"), null, null, null, 1, 1},
        {5, QStringLiteral("Proveedor Inactivo"), QStringLiteral("Inactivo SA"), null, null, null,
         2, 1},
        {6, QStringLiteral("O'Higgins Mayorista"), QStringLiteral("Mayorista SA"), null, null, null,
         1, 0},
        {7, QStringLiteral("Ahorro 100% Natural"), QStringLiteral("Natural SRL"), null, null, null,
         2, 0},
        {8, QStringLiteral("Punto_Venta"), QStringLiteral("Punto SA"), null, null, null, 3, 0},
        {9, QStringLiteral("Polo Verde"), QStringLiteral("Verde SA"), null, null, null, 1, 0},
        {10, QStringLiteral("Ñandú Insumos"), QStringLiteral("Ñandú SRL"), null, null, null, 2, 0},
    };
    // Rows cover active and deactivated contacts of each kind, plus names with a quote, a percent
    // sign, an underscore and a leading Ñ; a failure names the contact by its second column.
    for (const QVariantList &row : rows) {
        if (!ConexionPrincipal()->execute(insert, row).ok)
            return fail(QStringLiteral("contact ") + row.at(1).toString());
    }
    return {};
}

QString fillProducts()
{
    // Categories go in ahead of the products, whose CatId values 1 to 3 refer to them; category 3
    // is deactivated.
    const QString category = QStringLiteral(
        "INSERT INTO categorias (CatId, CatDescripcion, CatDesactivada) VALUES (?, ?, ?)");
    const QList<QVariantList> categories = {
        {1, QStringLiteral("Analgésicos"), 0},
        {2, QStringLiteral("Antibióticos"), 0},
        {3, QStringLiteral("Discontinuada"), 1},
    };
    for (const QVariantList &row : categories) {
        if (!ConexionPrincipal()->execute(category, row).ok)
            return fail(QStringLiteral("category ") + row.at(1).toString());
    }
    const QString product = QStringLiteral(
        "INSERT INTO productos (ProId, ProCodigo, ProDescripcion, CatId, ProUnidadMedida, "
        "ProPrecio, ProCosto, ProMoneda, ProMinimo, ProDesactivado) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A typed int null, used as CatId for products 5, 10 and 11, which belong to no category.
    const QVariant none(QMetaType::fromType<int>());
    // Descriptions mix quote and wildcard characters with near twins (Gasa 10_10 and 10x10, Tubo
    // 3\4 and 34); product 8 is deactivated, while product 6 is active but sits in the deactivated
    // category.
    const QList<QVariantList> products = {
        {1, QStringLiteral("779001"), QStringLiteral("Aspirina 500 mg"), 1, QStringLiteral("caja"),
         10.0, 6.0, QStringLiteral("ARS"), 5, 0},
        {2, QStringLiteral("779002"), QStringLiteral("Amoxicilina 250 mg"), 2,
         QStringLiteral("frasco"), 25.5, 15.0, QStringLiteral("ARS"), 3, 0},
        {3, QStringLiteral("779003"), QStringLiteral("Ibuprofeno 400 mg"), 1,
         QStringLiteral("Caja x 20"), 12.0, 7.25, QStringLiteral("USD"), 5, 0},
        {4, QStringLiteral("880001"), QStringLiteral("Jarabe O'Neill"), 2, QStringLiteral("frasco"),
         30.0, 20.0, QStringLiteral("USD"), 0, 0},
        {5, QStringLiteral("880012"), QStringLiteral("Alcohol 70% etílico"), none,
         QStringLiteral("litro"), 8.0, 4.0, QStringLiteral("ARS"), 10, 0},
        {6, QStringLiteral("880120"), QStringLiteral("Gasa 10_10 estéril"), 3,
         QStringLiteral("unidad"), 3.0, 1.5, QStringLiteral("ARS"), 0, 0},
        {7, QStringLiteral("990012"), QStringLiteral("Gasa 10x10 común"), 1,
         QStringLiteral("unidad"), 2.0, 1.0, QStringLiteral("ARS"), 0, 0},
        {8, QStringLiteral("990013"), QStringLiteral("Aspirina Infantil"), 1,
         QStringLiteral("blíster"), 9.0, 5.0, QStringLiteral("EUR"), 5, 1},
        {9, QStringLiteral("990014"), QStringLiteral("Crema 70 por ciento"), 2,
         QStringLiteral("pomo"), 14.0, 9.0, QStringLiteral("ARS"), 0, 0},
        {10, QStringLiteral("990015"), QStringLiteral("Tubo 3\\4 pulgada"), none,
         QStringLiteral("unidad"), 5.0, 2.0, QStringLiteral("ARS"), 0, 0},
        {11, QStringLiteral("990016"), QStringLiteral("Tubo 34 pulgada"), none,
         QStringLiteral("unidad"), 5.0, 2.0, QStringLiteral("ARS"), 0, 0},
        {12, QStringLiteral("990017"), QStringLiteral("Algodón ¡Oferta!"), 1,
         QStringLiteral("unidad"), 4.0, 2.5, QStringLiteral("ARS"), 0, 0},
    };
    for (const QVariantList &row : products) {
        // A failure names the product by its description, the third column.
        if (!ConexionPrincipal()->execute(product, row).ok)
            return fail(QStringLiteral("product ") + row.at(2).toString());
    }
    return {};
}

} // namespace

QHash<QString, QString> prepareEngines(Fixture fixture)
{
    QHash<QString, QString> errors;
    // Engines whose missing field is set are skipped entirely and get no entry in the returned
    // map.
    for (const TestEngine &engine : testEngines()) {
        if (!engine.missing.isEmpty())
            continue;
        QString error;
        try {
            AbrirConexion(engine.dataSource);
            // installSchema can fail without filling error, so a fixed message is put in to keep
            // the failure from reading as success.
            if (!installSchema(*ConexionPrincipal(), &error) && error.isEmpty())
                error = QStringLiteral("installSchema failed without a word");
            // The fill runs only once the schema went in without an error.
            if (error.isEmpty())
                error = fixture == Fixture::Contacts ? fillContacts() : fillProducts();
        } catch (const std::exception &opening) {
            // Only std::exception is caught here; its text becomes the engine's error.
            error = QString::fromStdString(opening.what());
        }
        // The connection is closed whether or not an error was recorded, before the next engine is
        // opened.
        CerrarConexion();
        errors.insert(engine.name, error);
    }
    return errors;
}

QStringList gridRows(const QWidget *grid)
{
    QStringList rows;
    const auto *view = qobject_cast<const QTableView *>(grid);
    // A widget that is not a QTableView, or a view without a model, gives an empty list.
    if (!view || !view->model())
        return rows;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace pexalo::test

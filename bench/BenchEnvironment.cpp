/*
 * Sets up the benchmarks' surroundings and the tools they measure with. One temporary root is
 * shared through benchRoot and holds a fresh home, XDG and ODBC tree; prepareBenchProgram points
 * the environment at it, and data sources are later appended to its odbc.ini. Company databases
 * are filled with rows derived from their numbers: in SQLite by CompanyFiller through Qt's QSQLITE
 * driver, and in PostgreSQL by INSERT ... SELECT statements that pick the same lots, products and
 * warehouses. setUpDatabase and useEngine then open the program's connections on those databases.
 * SqliteFloorStatement and SqliteFloorWriter call SQLite directly, and the remaining helpers read
 * size flags, read memory use from /proc and register benchmarks with the benchmark library.
 */
#include "BenchEnvironment.h"

#include <QTextStream>

#include "GoalReporter.h"

#include "core/ArchivosPrograma.h"
#include "data/Conexiones.h"
#include "data/DatabaseConnection.h"
#include "data/Dialect.h"
#include "data/SqliteDirect.h"
#include "data/SchemaInstaller.h"
#include "data/ProgramColumns.h"
#include "data/SqlScript.h"
#include "data/StatementCatalogue.h"
#include "platform/OdbcInstaller.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

namespace pexalo::bench {

// Prints the message on stderr, sets failed, and answers Ok so that whatever asked can carry on.
MessageAnswer FailingMessageSink::show(const Message &message)
{
    QTextStream(stderr) << "message: " << message.title << ": " << message.text << '\n';
    failed = true;
    return MessageAnswer::Ok;
}
namespace {

QTemporaryDir *temporaryRoot()
{
    // The lambda runs only on the first call, so every path built from benchRoot shares this one
    // folder for the whole process.
    static QTemporaryDir *root = [] {
        auto *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pexalo-bench-XXXXXX"));
        // Auto-removal is off when PEXALO_KEEP_BENCH_FILES is set to anything non-empty, which
        // leaves the files in place after the run.
        dir->setAutoRemove(qEnvironmentVariableIsEmpty("PEXALO_KEEP_BENCH_FILES"));
        // Deleting the object at exit runs QTemporaryDir's destructor, which removes the folder
        // when auto-remove is on. The call inside the lambda returns the static that already
        // exists; it does not build a second folder.
        std::atexit([] { delete temporaryRoot(); });
        return dir;
    }();
    return root;
}

QString homeFolder()
{
    return benchRoot() + QStringLiteral("/home");
}

QString odbcFolder()
{
    return benchRoot() + QStringLiteral("/odbc");
}

QString userDataSourceFile()
{
    return odbcFolder() + QStringLiteral("/user-odbc.ini");
}

// mkpath also creates missing parents and succeeds when the folder already exists. error is
// written only on failure.
bool makeFolder(const QString &path, QString *error)
{
    if (QDir().mkpath(path))
        return true;
    *error = QStringLiteral("cannot create %1").arg(path);
    return false;
}

// The user's folders, as a fresh account has them.
bool makeUserFolders(QString *error)
{
    // The && chain stops at the first folder that cannot be made, and error keeps that folder's
    // message.
    const QString home = homeFolder();
    return makeFolder(home, error) && makeFolder(home + QStringLiteral("/.config"), error)
        && makeFolder(home + QStringLiteral("/.local/share"), error)
        && makeFolder(home + QStringLiteral("/.cache"), error);
}

// The drivers file is copied so that unixODBC finds its drivers; the
// PostgreSQL driver's per-connection log is switched off.
bool writeOdbcFiles(QString *error)
{
    QFile system(QStringLiteral("/etc/odbcinst.ini"));
    if (!system.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read /etc/odbcinst.ini");
        return false;
    }
    // The copy keeps every driver entry of the system file as it is, apart from the CommLog
    // replacement below.
    QByteArray drivers = system.readAll();
    // Only the exact text "CommLog=1" is turned off; the same setting written with other spacing
    // is left unchanged.
    drivers.replace("CommLog=1", "CommLog=0");
    QFile copy(odbcFolder() + QStringLiteral("/odbcinst.ini"));
    // Opening odbc.ini for writing creates it empty, or truncates it, so addSystemDataSource
    // appends to a file that starts with no sections.
    QFile systemDataSources(odbcFolder() + QStringLiteral("/odbc.ini"));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(drivers) != drivers.size()
        || !systemDataSources.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the ODBC files in %1").arg(odbcFolder());
        return false;
    }
    return true;
}

// Descriptions as a shop has them: words with accents and "ñ", in no order of
// their keys, so that the Spanish ordering of the grids has real work to do.
// A product's description is one of the words and a number of its own.
const QStringList &productWords()
{
    static const QStringList words = {
        QStringLiteral("Aceite de oliva"), QStringLiteral("Ácido bórico"),
        QStringLiteral("Agua mineral"),    QStringLiteral("Azúcar"),
        QStringLiteral("Café molido"),     QStringLiteral("Harina 000"),
        QStringLiteral("Jabón de tocador"), QStringLiteral("leche entera"),
        QStringLiteral("Ñoquis"),          QStringLiteral("Sal fina"),
        QStringLiteral("Té verde"),        QStringLiteral("Yerba mate"),
        QStringLiteral("Champú"),          QStringLiteral("Galletas"),
        QStringLiteral("Óleo calcáreo"),   QStringLiteral("Pañuelos"),
        QStringLiteral("Vino tinto"),      QStringLiteral("Queso rallado"),
        QStringLiteral("Fideos"),          QStringLiteral("Enjuague bucal"),
    };
    return words;
}

QString productDescription(int product)
{
    const QStringList &words = productWords();
    // Worked example: product 3 takes words.at(21 % 20) = "Ácido bórico" and the number 3 * 7919 %
    // 1000003 = 23757, giving "Ácido bórico 23757". Descriptions therefore repeat their word every
    // twenty products.
    return QStringLiteral("%1 %2").arg(words.at((product * 7) % words.size()))
        .arg((product * 7919) % 1000003);
}

// Runs one unprepared statement. On failure error receives the SQL, then ": ", then the driver's
// message.
bool run(QSqlDatabase database, const QString &sql, QString *error)
{
    QSqlQuery query(database);
    if (query.exec(sql))
        return true;
    *error = sql + QStringLiteral(": ") + query.lastError().text();
    return false;
}

// Binds values by position, starting at 0 for the first "?". The query keeps its preparation, so
// the fill loops reuse one prepared query for every row.
bool runPrepared(QSqlQuery &query, const QVariantList &values, QString *error)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (query.exec())
        return true;
    *error = query.lastQuery() + QStringLiteral(": ") + query.lastError().text();
    return false;
}

QString isoDate(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// Where a lot's expiry falls in the spread: a fixed shuffle of the lot
// numbers, so that expiry does not follow the product or the insert order.
double expiryPosition(int lot, int lots)
{
    // qint64 keeps lot * 7919 from overflowing int. Example with 10 lots: lot 3 gives 23757 % 10 =
    // 7, so its position is 0.7. Results lie in [0, 1).
    return double((qint64(lot) * 7919) % lots) / lots;
}

// The other lists' documents, made by the engine from the purchases and
// sales: one of each kind per document, on its date, for its contact. Every
// fourth movement is a receipt's, so that the views join as they do on a
// working database. A purchase order before each purchase, every one still
// pending (the view the order list opens on), one in three authorised; two
// supplier prices each, the first accepted for three orders in four.
QStringList otherListStatements(const Dialect &dialect)
{
    // The dialect name picks between the SQLite spellings and the PostgreSQL spellings used by the
    // statements below.
    const bool sqlite = dialect.name() == QLatin1String("sqlite");
    // A letter and a key in eight digits: "D00000777".
    const auto padded = [sqlite](const QString &letter, const QString &key) -> QString {
        if (sqlite)
            return QStringLiteral("printf('") + letter + QStringLiteral("%08d', ") + key
                + QLatin1Char(')');
        return QLatin1Char('\'') + letter + QStringLiteral("' || lpad(CAST(") + key
            + QStringLiteral(" AS TEXT), 8, '0')");
    };
    // A purchase order is stamped with its purchase's day at 10:00. In SQLite this is text
    // concatenation; in PostgreSQL it is a date plus a time, which gives a timestamp.
    const QString purchaseAtTen = sqlite ? QStringLiteral("F.FacFecha || ' 10:00:00'")
                                         : QStringLiteral("F.FacFecha + TIME '10:00'");
    // Each price runs from its order's date to thirty days later, using the dialect's own date
    // arithmetic.
    const QString priceDates = dialect.datePlusDays(QStringLiteral("OrdFecha"), QStringLiteral("0"))
        + QStringLiteral(", ")
        + dialect.datePlusDays(QStringLiteral("OrdFecha"), QStringLiteral("30"));
    // These statements read facturas, ventas and facturas_productos, so they run after purchases
    // and sales are filled, and each new row reuses its source document's key. Example for
    // cuenta_corriente: VenId 8 has 8 % 4 = 0, so it gets Debe 0 and Haber 18; VenId 5 gets Debe
    // 15 and Haber 0. A CASE without ELSE leaves a receipt's CtaId NULL unless its key is a
    // multiple of four.
    return {
        QStringLiteral("INSERT INTO facturas_devoluciones (DevId, TipDocDescripcion, DevNumero, "
                       "DevFecha, FacNumero, EmpId, UsuLogin, FacId) SELECT FacId, "
                       "'Nota de Crédito', %1, FacFecha, FacNumero, EmpId, UsuLogin, FacId "
                       "FROM facturas")
            .arg(padded(QStringLiteral("D"), QStringLiteral("FacId"))),
        QStringLiteral("INSERT INTO ventas_devoluciones (DevId, TipDocDescripcion, DevNumero, "
                       "DevFecha, VenNumero, EmpId, UsuLogin, VenId) SELECT VenId, "
                       "'Devolución', VenNumero, VenFecha, VenNumero, EmpId, UsuLogin, VenId "
                       "FROM ventas"),
        QStringLiteral("INSERT INTO remitos (RemId, RemNumero, RemFecha, DepIdOrigen, EmpId, "
                       "UsuLogin) SELECT VenId, VenNumero, VenFecha, DepIdOrigen, EmpId, "
                       "UsuLogin FROM ventas"),
        QStringLiteral("INSERT INTO presupuestos (PreId, PreNumero, PreFecha, EmpId, "
                       "PreVigencia, UsuLogin) SELECT VenId, VenNumero, VenFecha, EmpId, 30, "
                       "UsuLogin FROM ventas"),
        QStringLiteral("INSERT INTO cuenta_corriente (CtaId, CtaConcepto, CtaFecha, CtaDebe, "
                       "CtaHaber, VenId, CtaSaldo) SELECT VenId, 'Venta ' || VenNumero, "
                       "VenFecha, CASE WHEN VenId % 4 = 0 THEN 0 ELSE 10 + VenId % 90 END, "
                       "CASE WHEN VenId % 4 = 0 THEN 10 + VenId % 90 ELSE 0 END, VenId, 0 "
                       "FROM ventas"),
        QStringLiteral("INSERT INTO recibos (RecId, RecNumero, RecFecha, EmpId, RecImporte, "
                       "VenNumero, UsuLogin, CtaId) SELECT VenId, VenNumero, VenFecha, EmpId, "
                       "10 + VenId % 90, VenNumero, UsuLogin, CASE WHEN VenId % 4 = 0 THEN "
                       "VenId END FROM ventas"),
        QStringLiteral("INSERT INTO cuenta_corriente_proveedores (CtaId, CtaConcepto, "
                       "CtaFecha, CtaDebe, CtaHaber, FacId) SELECT FacId, 'Compra ' || "
                       "FacNumero, FacFecha, CASE WHEN FacId % 4 = 0 THEN 10 + FacId % 90 "
                       "ELSE 0 END, CASE WHEN FacId % 4 = 0 THEN 0 ELSE 10 + FacId % 90 END, "
                       "FacId FROM facturas"),
        QStringLiteral("INSERT INTO recibos_proveedores (RecId, RecNumero, RecFecha, EmpId, "
                       "RecImporte, FacNumero, UsuLogin, CtaId) SELECT FacId, %1, FacFecha, "
                       "EmpId, 10 + FacId % 90, FacNumero, UsuLogin, CASE WHEN FacId % 4 = 0 "
                       "THEN FacId END FROM facturas")
            .arg(padded(QStringLiteral("R"), QStringLiteral("FacId"))),
        QStringLiteral("INSERT INTO deudores (EmpId, VenId, Importe) SELECT EmpId, VenId, "
                       "10 + VenId % 90 FROM ventas"),
        QStringLiteral("INSERT INTO acreedores (EmpId, FacId, Importe) SELECT EmpId, FacId, "
                       "10 + FacId % 90 FROM facturas"),
        QStringLiteral("INSERT INTO sectores (SecId, SecDescripcion) VALUES (1, 'Compras')"),
        QStringLiteral("INSERT INTO centrosdecosto (CenCosId, CenCosDescripcion) "
                       "VALUES (1, 'Administración')"),
        QStringLiteral("INSERT INTO ordenes (OrdId, OrdFecha, UsuLogin, OrdCantidad, "
                       "OrdUnidadMedida, ProId, OrdPrioridad, SolicitanteId, AutorizanteId, "
                       "SecId, CenCosId, OrdEstado) SELECT F.FacId, %1, 'admin', "
                       "L.FacProCantidad, 'Unidad', L.ProId, 'Normal', 1, "
                       "CASE WHEN F.FacId % 3 = 0 THEN 1 ELSE 0 END, 1, 1, 'Pendiente' "
                       "FROM facturas F JOIN facturas_productos L ON L.FacId = F.FacId")
            .arg(purchaseAtTen),
        QStringLiteral("INSERT INTO precios (OrdId, EmpId, PreContacto, PrePrecio, PreMoneda, "
                       "PreFormaPago, PreFecha, PreFecVigencia, PreAceptado) SELECT OrdId, "
                       "OrdId % 40 + 1, 'Ventas', 5 + OrdId % 200, '$', 'Contado', %1, "
                       "CASE WHEN OrdId % 4 = 0 THEN 0 ELSE 1 END FROM ordenes")
            .arg(priceDates),
        QStringLiteral("INSERT INTO precios (OrdId, EmpId, PreContacto, PrePrecio, PreMoneda, "
                       "PreFormaPago, PreFecha, PreFecVigencia, PreAceptado) SELECT OrdId, "
                       "OrdId % 39 + 2, 'Ventas', 7 + OrdId % 200, '$', 'Contado', %1, 0 "
                       "FROM ordenes")
            .arg(priceDates),
    };
}

// Both fills use this count. CatId p % 12 + 1 always falls within 1..12, the rows that the
// reference fill makes.
constexpr int productCategories = 12;

// Fills a copy of the empty SQLite base through one QSqlDatabase inside a single transaction.
// Every value is derived from its row's number, so two fills of the same size match except for
// dates, which count from m_today.
class CompanyFiller {
public:
    CompanyFiller(QSqlDatabase database, const CompanyDatabaseSize &size)
        : m_database(database)
        , m_size(size)
        , m_today(QDate::currentDate())
    {
    }

    bool fill(QString *error)
    {
        // Setup, not measured: no sync per commit while filling.
        if (!run(m_database, QStringLiteral("PRAGMA synchronous=OFF"), error)
            || !run(m_database, QStringLiteral("BEGIN IMMEDIATE"), error))
            return false;
        // The order follows the keys: products name categories and contacts, lots name products
        // and warehouses, and documents name lots. The per-warehouse stock is summed last, once
        // every lot exists.
        const bool ok = fillReferenceRows(error) && fillProducts(error) && fillLots(error)
            && fillPurchases(error) && fillSales(error)
            && (!m_size.everyList || fillOtherLists(error))
            && run(m_database,
                   QStringLiteral(
                       "INSERT INTO depositos_productos (DepId, ProId, DepCantidad) "
                       "SELECT DepId, ProId, SUM(LotCantidad) FROM lotes GROUP BY DepId, ProId"),
                   error)
            // What the program's connections give every row they write
            // (ProgramColumns.h): a company's file has them, and a start
            // measured on it does not make them for every product, as it
            // would for a file another tool filled.
            && makeProgramColumnsOfNewFile(m_database, error);
        if (!ok) {
            // The rollback's own error is discarded, so error keeps the message of the step that
            // failed first.
            QString ignored;
            run(m_database, QStringLiteral("ROLLBACK"), &ignored);
            return false;
        }
        return run(m_database, QStringLiteral("COMMIT"), error);
    }

private:
    // The product and warehouse of a lot: lots go round the products, and the
    // warehouses independently of them.
    int productOfLot(int lot) const { return (lot - 1) % m_size.products + 1; }
    // Seven consecutive lots share a warehouse. Example with 4 warehouses: lot 13 gives 13 / 7 =
    // 1, then 1 % 4 + 1 = 2.
    int warehouseOfLot(int lot) const { return (lot / 7) % m_size.warehouses + 1; }
    QDate expiryOfLot(int lot) const
    {
        // From two years ago to three years ahead.
        return m_today.addDays(-730 + int(expiryPosition(lot, m_size.lots) * 1826));
    }
    // A lot arrives two years before it expires, but never later than today. Expiry at today + 548
    // gives arrival at today - 182.
    QDate arrivalOfLot(int lot) const { return std::min(m_today, expiryOfLot(lot).addDays(-730)); }
    // A lot for each document, the same one for a purchase as for the sale next to it.
    int lotOfDocument(int document) const { return (document - 1) % m_size.lots + 1; }

    bool fillReferenceRows(QString *error)
    {
        QSqlQuery category(m_database);
        QSqlQuery warehouse(m_database);
        QSqlQuery contact(m_database);
        category.prepare(
            QStringLiteral("INSERT INTO categorias (CatId, CatDescripcion) VALUES (?, ?)"));
        warehouse.prepare(QStringLiteral(
            "INSERT INTO depositos (DepId, DepNombre, DepDireccion) VALUES (?, ?, ?)"));
        contact.prepare(
            QStringLiteral("INSERT INTO contactos (EmpId, EmpNombreFantasia, EmpRazonSocial, "
                           "VinId) VALUES (?, ?, ?, ?)"));
        // Category keys run from 1 to productCategories, the range that fillProducts picks CatId
        // from.
        for (int i = 1; i <= productCategories; ++i) {
            if (!runPrepared(category, {i, QStringLiteral("Categoría %1").arg(i)}, error))
                return false;
        }
        for (int i = 1; i <= m_size.warehouses; ++i) {
            if (!runPrepared(warehouse,
                             {i, QStringLiteral("Depósito %1").arg(i),
                              QStringLiteral("Calle %1").arg(i * 100)},
                             error))
                return false;
        }
        for (int i = 1; i <= m_size.contacts; ++i) {
            if (!runPrepared(contact,
                             {i, QStringLiteral("Contacto %1").arg(i),
                              QStringLiteral("Contacto %1 S.A.").arg(i), i % 3 + 1},
                             error))
                return false;
        }
        return true;
    }

    bool fillProducts(QString *error)
    {
        QSqlQuery product(m_database);
        product.prepare(QStringLiteral(
            "INSERT INTO productos (ProId, ProCodigo, ProDescripcion, CatId, ProUnidadMedida, "
            "ProPrecio, ProCosto, ProMoneda, ProMinimo, ProIVA, EmpId, ProSinVencimiento) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int p = 1; p <= m_size.products; ++p) {
            // One product in ten is kept above its stock, so that the minimum
            // alert has rows; one in ten never expires.
            const int minimum = p % 10 == 0 ? 1000000 : p % 40;
            if (!runPrepared(product,
                             {p, QStringLiteral("P%1").arg(p, 6, 10, QLatin1Char('0')),
                              productDescription(p), p % productCategories + 1,
                              QStringLiteral("Unidad"), 10.0 + p % 500, 6.0 + p % 300,
                              QStringLiteral("$"), minimum, 21.0, p % m_size.contacts + 1,
                              p % 10 == 3 ? 1 : 0},
                             error))
                return false;
        }
        return true;
    }

    bool fillLots(QString *error)
    {
        QSqlQuery lot(m_database);
        lot.prepare(QStringLiteral(
            "INSERT INTO lotes (LotId, ProId, DepId, LotNumero, LotCantidad, LotIngreso, "
            "LotVencimiento, LotUbicacion) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int l = 1; l <= m_size.lots; ++l) {
            // One lot in five is used up.
            const double quantity = l % 5 == 0 ? 0.0 : double(l * 37 % 90 + 1);
            if (!runPrepared(lot,
                             {l, productOfLot(l), warehouseOfLot(l),
                              QStringLiteral("L%1").arg(l, 8, 10, QLatin1Char('0')), quantity,
                              isoDate(arrivalOfLot(l)), isoDate(expiryOfLot(l)),
                              QStringLiteral("Estante %1").arg(l % 30 + 1)},
                             error))
                return false;
        }
        return true;
    }

    bool fillPurchases(QString *error)
    {
        QSqlQuery header(m_database);
        QSqlQuery line(m_database);
        header.prepare(QStringLiteral(
            "INSERT INTO facturas (FacId, TipDocDescripcion, FacNumero, FacFecha, FacDescripcion, "
            "EmpId, DepId, UsuLogin) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        line.prepare(QStringLiteral(
            "INSERT INTO facturas_productos (FacId, ProId, FacProCosto, FacProMoneda, FacProIVA, "
            "FacProCantidad, FacProAltaStock, LotId) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"));
        // Purchases take the smaller half: 11 documents give 5 purchases and 6 sales.
        const int purchases = m_size.documents / 2;
        for (int f = 1; f <= purchases; ++f) {
            // Purchase f uses the lot of odd document 2f - 1 and sale v that of even document 2v,
            // so purchases and sales alternate over the lots.
            const int lot = lotOfDocument(2 * f - 1);
            const int product = productOfLot(lot);
            if (!runPrepared(header,
                             {f, f % 4 == 0 ? QStringLiteral("Crédito") : QStringLiteral("Contado"),
                              QStringLiteral("0001-%1").arg(f, 8, 10, QLatin1Char('0')),
                              isoDate(arrivalOfLot(lot)), QString(), f % m_size.contacts + 1,
                              warehouseOfLot(lot), QStringLiteral("admin")},
                             error)
                || !runPrepared(line,
                                {f, product, 6.0 + product % 300, QStringLiteral("$"), 21.0,
                                 double(f % 90 + 1), lot},
                                error))
                return false;
        }
        return true;
    }

    bool fillSales(QString *error)
    {
        QSqlQuery header(m_database);
        QSqlQuery line(m_database);
        header.prepare(QStringLiteral(
            "INSERT INTO ventas (VenId, TipDocDescripcion, VenNumero, VenFecha, DepIdOrigen, "
            "EmpId, UsuLogin) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        line.prepare(QStringLiteral(
            "INSERT INTO ventas_productos (VenId, ProId, VenProCosto, VenProPrecio, VenProMoneda, "
            "VenProIVA, VenProCantidad, VenProBajaStock, LotId) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)"));
        const int sales = m_size.documents - m_size.documents / 2;
        for (int v = 1; v <= sales; ++v) {
            const int lot = lotOfDocument(2 * v);
            const int product = productOfLot(lot);
            // Sales spread over the last three years.
            const QDate day = m_today.addDays(-(qint64(v) * 1095 / sales));
            if (!runPrepared(header,
                             {v, v % 5 == 0 ? QStringLiteral("Crédito") : QStringLiteral("Contado"),
                              QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0')), isoDate(day),
                              warehouseOfLot(lot), v % m_size.contacts + 1, QStringLiteral("admin")},
                             error)
                || !runPrepared(line,
                                {v, product, 6.0 + product % 300, 10.0 + product % 500,
                                 QStringLiteral("$"), 21.0, double(v % 12 + 1), lot},
                                error))
                return false;
        }
        return true;
    }

    bool fillOtherLists(QString *error)
    {
        // The embedded dialect gives the SQLite forms, such as printf for padded numbers, which
        // suit this QSQLITE connection.
        for (const QString &statement : otherListStatements(*Dialect::embedded())) {
            if (!run(m_database, statement, error))
                return false;
        }
        return true;
    }

    QSqlDatabase m_database;
    // Copied at construction, so the sizes stay fixed for the whole fill.
    CompanyDatabaseSize m_size;
    QDate m_today;
};

// The company's rows made by the PostgreSQL server itself, in the shape
// CompanyFiller gives the SQLite file: reference rows, products, lots, and
// the documents, half purchases and half sales, one line each.
bool fillPostgresCompany(DatabaseConnection &connection, const CompanyDatabaseSize &size,
                         double lotQuantity)
{
    // The split matches CompanyFiller: with 11 documents there are 5 purchases and 6 sales.
    const int purchases = size.documents / 2;
    const int sales = size.documents - purchases;
    // A product's description: its word (bound, one value per word) and its number.
    QStringList wordMarks;
    // Each word is bound as a parameter, so accents need no quoting inside the SQL. The cast gives
    // the array a text type. Unlike the SQLite fill, lots here get only the given lotQuantity and
    // no dates, and purchases are dated by spreadDate rather than by their lot.
    QVariantList words;
    for (const QString &word : productWords()) {
        wordMarks << QStringLiteral("CAST(? AS VARCHAR)");
        words << word;
    }
    // A document's lot, product and warehouse, as CompanyFiller picks them:
    // purchase f takes the lot of document 2f - 1, sale v that of document 2v.
    const QString documentLots
        = QStringLiteral("(SELECT g, l, (l - 1) % %1 + 1 AS product, (l / 7) % %2 + 1 AS warehouse "
                         "FROM (SELECT g, (2 * g - %3) % %4 + 1 AS l "
                         "FROM generate_series(1, %5) g) numbered) d")
              .arg(size.products)
              .arg(size.warehouses);
    // Spread over the last three years, the newest first.
    const auto spreadDate = [](int count) {
        // The BIGINT cast keeps g * 1095 from overflowing integer. Example with 1000 rows: g = 500
        // falls 547 days before current_date, and g = 1 is the newest.
        return QStringLiteral("current_date - CAST(CAST(g AS BIGINT) * 1095 / %1 AS INTEGER)")
            .arg(count);
    };
    struct Statement {
        QString sql;
        QVariantList values;
    };
    // Once products and warehouses fill the first two placeholders of documentLots, the remaining
    // three take an offset, the lot count and the row count. Offset 2 gives (2g - 2) % lots + 1,
    // the lot of document 2g - 1 for purchase g. Offset 1 gives (2g - 1) % lots + 1, the lot of
    // document 2g for sale g. The product and warehouse formulas match productOfLot and
    // warehouseOfLot.
    const Statement statements[] = {
        {QStringLiteral("INSERT INTO categorias (CatId, CatDescripcion) "
                        "SELECT g, 'Categoría ' || g FROM generate_series(1, %1) g")
             .arg(productCategories),
         {}},
        {QStringLiteral("INSERT INTO depositos (DepId, DepNombre, DepDireccion) "
                        "SELECT g, 'Depósito ' || g, 'Calle ' || g * 100 "
                        "FROM generate_series(1, %1) g")
             .arg(size.warehouses),
         {}},
        {QStringLiteral("INSERT INTO contactos (EmpId, EmpNombreFantasia, EmpRazonSocial, VinId) "
                        "SELECT g, 'Contacto ' || g, 'Contacto ' || g || ' S.A.', g % 3 + 1 "
                        "FROM generate_series(1, %1) g")
             .arg(size.contacts),
         {}},
        // One product in ten is kept above its stock, one in ten never expires.
        {QStringLiteral("INSERT INTO productos (ProId, ProCodigo, ProDescripcion, CatId, "
                        "ProUnidadMedida, ProPrecio, ProCosto, ProMoneda, ProMinimo, ProIVA, EmpId, "
                        "ProSinVencimiento) SELECT g, 'P' || lpad(CAST(g AS TEXT), 6, '0'), "
                        "(ARRAY[%1])[(g * 7) % %2 + 1] || ' ' || (CAST(g AS BIGINT) * 7919) % 1000003, "
                        "g % %3 + 1, 'Unidad', 10 + g % 500, 6 + g % 300, '$', "
                        "CASE WHEN g % 10 = 0 THEN 1000000 ELSE g % 40 END, 21, g % %4 + 1, "
                        "CASE WHEN g % 10 = 3 THEN 1 ELSE 0 END FROM generate_series(1, %5) g")
             .arg(wordMarks.join(QStringLiteral(", ")))
             .arg(words.size())
             .arg(productCategories)
             .arg(size.contacts)
             .arg(size.products),
         words},
        {QStringLiteral("INSERT INTO lotes (LotId, ProId, DepId, LotNumero, LotCantidad) "
                        "SELECT g, (g - 1) % %1 + 1, (g / 7) % %2 + 1, 'L' || g, %4 "
                        "FROM generate_series(1, %3) g")
             .arg(size.products)
             .arg(size.warehouses)
             .arg(size.lots)
             .arg(lotQuantity),
         {}},
        {QStringLiteral("INSERT INTO facturas (FacId, TipDocDescripcion, FacNumero, FacFecha, "
                        "EmpId, DepId, UsuLogin) SELECT g, CASE WHEN g % 4 = 0 THEN 'Crédito' "
                        "ELSE 'Contado' END, '0001-' || lpad(CAST(g AS TEXT), 8, '0'), %1, "
                        "g % %2 + 1, warehouse, 'admin' FROM %3")
             .arg(spreadDate(purchases))
             .arg(size.contacts)
             .arg(documentLots.arg(2).arg(size.lots).arg(purchases)),
         {}},
        {QStringLiteral("INSERT INTO facturas_productos (FacId, ProId, FacProCosto, FacProMoneda, "
                        "FacProIVA, FacProCantidad, FacProAltaStock, LotId) SELECT g, product, "
                        "6 + product % 300, '$', 21, g % 90 + 1, 1, l FROM %1")
             .arg(documentLots.arg(2).arg(size.lots).arg(purchases)),
         {}},
        {QStringLiteral("INSERT INTO ventas (VenId, TipDocDescripcion, VenNumero, VenFecha, "
                        "DepIdOrigen, EmpId, UsuLogin) SELECT g, CASE WHEN g % 5 = 0 THEN "
                        "'Crédito' ELSE 'Contado' END, lpad(CAST(g AS TEXT), 8, '0'), %1, "
                        "warehouse, g % %2 + 1, 'admin' FROM %3")
             .arg(spreadDate(sales))
             .arg(size.contacts)
             .arg(documentLots.arg(1).arg(size.lots).arg(sales)),
         {}},
        {QStringLiteral("INSERT INTO ventas_productos (VenId, ProId, VenProCosto, VenProPrecio, "
                        "VenProMoneda, VenProIVA, VenProCantidad, VenProBajaStock, LotId) "
                        "SELECT g, product, 6 + product % 300, 10 + product % 500, '$', 21, "
                        "g % 12 + 1, 1, l FROM %1")
             .arg(documentLots.arg(1).arg(size.lots).arg(sales)),
         {}},
    };
    // Statements run in array order, reference rows first. The first one that fails stops the
    // fill, and its error stays in the connection.
    for (const Statement &statement : statements) {
        if (!connection.execute(statement.sql, statement.values).ok)
            return false;
    }
    return true;
}

bool fillPostgresOtherLists(DatabaseConnection &connection)
{
    // The connection's own dialect makes padded use lpad and makes dates follow PostgreSQL
    // arithmetic.
    for (const QString &statement : otherListStatements(connection.dialect())) {
        if (!connection.execute(statement).ok)
            return false;
    }
    return true;
}

} // namespace

QString keysPastGivenOnes()
{
    // The rows above were inserted with explicit keys, so identity sequences still sit at their
    // start. For each identity column in the current schema, setval with is_called false makes the
    // next generated key MAX + 1: 501 after a largest key of 500, and 1 for an empty table.
    return QStringLiteral(
        "DO $$ DECLARE k record; BEGIN "
        "FOR k IN SELECT table_name, column_name FROM information_schema.columns "
        "WHERE table_schema = current_schema() AND is_identity = 'YES' LOOP "
        "EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, %L), "
        "COALESCE(MAX(%I), 0) + 1, false) FROM %I', "
        "k.table_name, k.column_name, k.column_name, k.table_name); "
        "END LOOP; END $$");
}

QString benchRoot()
{
    // QTemporaryDir::path is empty when the folder could not be created; prepareBenchEnvironment
    // checks isValid for this case first.
    return temporaryRoot()->path();
}

namespace {

bool prepareBenchEnvironment(QString *error)
{
    if (!temporaryRoot()->isValid()) {
        *error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    const QString root = benchRoot();
    const QString home = homeFolder();
    // The ODBC folder must exist before writeOdbcFiles writes into it.
    if (!makeUserFolders(error) || !makeFolder(root + QStringLiteral("/etc-xdg"), error)
        || !makeFolder(root + QStringLiteral("/runtime"), error) || !makeFolder(odbcFolder(), error)
        || !writeOdbcFiles(error))
        return false;
    // Owner-only access, the mode that XDG_RUNTIME_DIR requires.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // From here on, every home, XDG and ODBC lookup in this process lands inside the temporary
    // root instead of the real account. These variables are read when a lookup happens, so this
    // runs before anything else starts.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + QStringLiteral("/etc-xdg")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    // unixODBC reads odbcinst.ini and the system odbc.ini from ODBCSYSINI, and the user's data
    // sources from the file named by ODBCINI.
    qputenv("ODBCSYSINI", QFile::encodeName(odbcFolder()));
    qputenv("ODBCINI", QFile::encodeName(userDataSourceFile()));
    return true;
}

} // namespace

bool prepareBenchProgram(Display display)
{
    QString error;
    if (!prepareBenchEnvironment(&error)) {
        std::fprintf(stderr, "cannot prepare the benchmark's folders: %s\n",
                     error.toStdString().c_str());
        return false;
    }
    // A platform already chosen in the environment is kept; offscreen is only the default.
    if (display == Display::Offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

bool addSystemDataSource(const QString &name, const QString &databaseFile, QString *error)
{
    QFile file(odbcFolder() + QStringLiteral("/odbc.ini"));
    if (!file.open(QIODevice::Append)) {
        *error = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    }
    // Example: name "X" with file "/f.db" appends "[X]", "Driver=SQLite3", "Database=/f.db" and
    // "Timeout=5000", each on its own line, followed by a blank line that separates sections.
    const QString section = QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\nTimeout=5000\n\n")
                                .arg(name, databaseFile);
    const QByteArray bytes = section.toUtf8();
    // True only when the whole section was written.
    return file.write(bytes) == bytes.size();
}

bool forgetUserFiles(QString *error)
{
    const QString home = homeFolder();
    // The removal below must stay inside the temporary root; Q_ASSERT checks this only in debug
    // builds.
    Q_ASSERT(home.startsWith(benchRoot()));
    if (!QDir(home).removeRecursively()
        || (QFile::exists(userDataSourceFile()) && !QFile::remove(userDataSourceFile()))) {
        *error = QStringLiteral("cannot remove the user's files under %1").arg(benchRoot());
        return false;
    }
    // Recreating the empty folders leaves the account as a fresh one, ready for a first start.
    return makeUserFolders(error);
}

const char *testServerPortVariable(ServerEngine engine)
{
    // Any engine other than PostgreSQL reads the MariaDB port.
    return engine == ServerEngine::Postgres ? "PEXALO_TEST_PG_PORT" : "PEXALO_TEST_MARIADB_PORT";
}

namespace {

// Registers the user data source `name` for `database` on ./test's server of
// the engine, as an installation that reaches a server has one.
bool registerServerDataSource(ServerEngine engine, const QString &name, const QString &database,
                              QString *error)
{
    // The port comes from the same variable that createServerDatabase checks for being set before
    // it calls here.
    const QString port = qEnvironmentVariable(testServerPortVariable(engine));
    if (engine == ServerEngine::Postgres)
        return registerUserDataSource(name, QStringLiteral("PostgreSQL Unicode"),
                                      {{QStringLiteral("Servername"), QStringLiteral("127.0.0.1")},
                                       {QStringLiteral("Port"), port},
                                       {QStringLiteral("Database"), database},
                                       {QStringLiteral("Username"), QStringLiteral("pexalo")},
                                       {QStringLiteral("CommLog"), QStringLiteral("0")},
                                       {QStringLiteral("BoolsAsChar"), QStringLiteral("0")}},
                                      error);
    return registerUserDataSource(name, QStringLiteral("MariaDB Unicode"),
                                  {{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                   {QStringLiteral("Port"), port},
                                   {QStringLiteral("Database"), database},
                                   {QStringLiteral("User"), QStringLiteral("pexalo")},
                                   // Rows matched, not rows changed, as the other engines count.
                                   {QStringLiteral("Option"), QStringLiteral("2")}},
                                  error);
}

} // namespace

std::unique_ptr<DatabaseConnection> createServerDatabase(ServerEngine engine, const QString &prefix,
                                                         const QString &dataSource, QString *why)
{
    const bool postgres = engine == ServerEngine::Postgres;
    const char *portVariable = testServerPortVariable(engine);
    const QString port = qEnvironmentVariable(portVariable);
    // Without a port there is no server to reach, so why explains the skip and no database is
    // made.
    if (port.isEmpty()) {
        *why = QStringLiteral("no test server (%1 unset)").arg(QLatin1String(portVariable));
        return nullptr;
    }
    // The millisecond stamp gives each run a database name of its own on the shared server.
    const QString database = prefix + QString::number(QDateTime::currentMSecsSinceEpoch());
    {
        // The admin connection lives only inside this block and is gone before the data source is
        // registered. PostgreSQL needs an existing database to connect to; MariaDB connects
        // without one.
        DatabaseConnection admin;
        const QString server = postgres
            ? QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=%1;UID=pexalo;"
                             "CommLog=0;BoolsAsChar=0;DATABASE=pexalo")
            : QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=%1;UID=pexalo");
        // MariaDB databases get utf8mb4 with a Unicode collation, so accented text is stored and
        // sorted as text rather than as bytes.
        const QString created = postgres
            ? database
            : database + QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
        if (!admin.open(server.arg(port))
            || !admin.execute(QStringLiteral("CREATE DATABASE ") + created).ok) {
            *why = QStringLiteral("cannot create a database on the test server");
            return nullptr;
        }
    }
    if (!registerServerDataSource(engine, dataSource, database, why))
        return nullptr;
    // The new connection goes through the registered data source, the same path the program's own
    // connections take.
    auto connection = std::make_unique<DatabaseConnection>();
    if (!connection->open(dataSource)) {
        *why = connection->openError();
        return nullptr;
    }
    // The schema is installed before the connection is handed back, so callers start from empty
    // tables.
    if (!installSchema(*connection, why))
        return nullptr;
    return connection;
}

std::unique_ptr<DatabaseConnection> buildPostgresCompanyDatabase(const CompanyDatabaseSize &size,
                                                                 const QString &prefix,
                                                                 double lotQuantity, QString *why)
{
    std::unique_ptr<DatabaseConnection> connection
        = createServerDatabase(ServerEngine::Postgres, prefix, prefix + QStringLiteral("fill"), why);
    if (!connection)
        return nullptr;
    // The sequence is fill, other lists when asked for, per-warehouse stock, identity sequences,
    // then vacuum. The first step that fails stops the rest.
    const bool filled = fillPostgresCompany(*connection, size, lotQuantity)
        && (!size.everyList || fillPostgresOtherLists(*connection))
        && connection
               ->execute(QStringLiteral(
                   "INSERT INTO depositos_productos (DepId, ProId, DepCantidad) "
                   "SELECT DepId, ProId, SUM(LotCantidad) FROM lotes GROUP BY DepId, ProId"))
               .ok
        && connection->execute(keysPastGivenOnes()).ok
        // As the server's own vacuuming leaves a company's tables: their
        // pages marked all-visible, so that a read from an index alone
        // (a column's distinct values) need not visit the table.
        && connection->execute(QStringLiteral("VACUUM ANALYZE")).ok;
    if (!filled) {
        *why = connection->lastErrors().value(0).message;
        return nullptr;
    }
    return connection;
}

bool addPostgresDataSource(const QString &name, DatabaseConnection &company, QString *error)
{
    Recordset database;
    // An absolute position below 1 is taken to mean that no row came back.
    if (!company.execute(QStringLiteral("SELECT current_database()"), {}, &database).ok
        || database.absolutePosition() < 1) {
        *error = QStringLiteral("cannot read the PostgreSQL database's name");
        return false;
    }
    return registerServerDataSource(ServerEngine::Postgres, name, database.value(0).toString(),
                                    error);
}

bool postgresRequired(const QString &why)
{
    // True only on CI (CI=true) with a PostgreSQL test port set, where a missing server counts as
    // a failure rather than a skip. Otherwise it returns false without printing anything.
    if (qEnvironmentVariable("CI") != QLatin1String("true")
        || qEnvironmentVariableIsEmpty(testServerPortVariable(ServerEngine::Postgres)))
        return false;
    std::fprintf(stderr, "PostgreSQL: %s\n", why.toStdString().c_str());
    return true;
}

namespace {

// The user data source that preparePostgresEngine registers and useEngine opens for PostgreSQL.
const QString postgresEngineSource = QStringLiteral("PEXALO_BENCH_PG");
// The engine the main connection was last opened on. It changes only after an open succeeds.
Engine connectedEngine = Engine::Sqlite;

} // namespace

std::string keyOf(Engine engine, const std::string &benchmark)
{
    // SQLite keys are the bare benchmark name; PostgreSQL keys gain the "Postgres/" prefix, so
    // results from the two engines never share a key.
    return (engine == Engine::Postgres ? "Postgres/" : "") + benchmark;
}

bool preparePostgresEngine(const CompanyDatabaseSize &size, const QString &prefix,
                           double lotQuantity, QString *why)
{
    QElapsedTimer filling;
    filling.start();
    const std::unique_ptr<DatabaseConnection> company
        = buildPostgresCompanyDatabase(size, prefix, lotQuantity, why);
    // The company connection is used only long enough to read its database name for the data
    // source.
    if (!company || !addPostgresDataSource(postgresEngineSource, *company, why))
        return false;
    std::printf("PostgreSQL company database built in %s\n",
                duration(double(filling.nsecsElapsed()) / 1e9).c_str());
    return true;
}

bool useEngine(Engine engine, const QString &sqliteSource, benchmark::State &state)
{
    // A connection that is already open on the same engine is reused, so benchmarks that follow
    // each other on one engine do not reopen it.
    if (engine == connectedEngine && ConexionPrincipal())
        return true;
    try {
        AbrirConexion(engine == Engine::Postgres ? postgresEngineSource : sqliteSource);
    } catch (const ConnectionError &failure) {
        // Marks only this benchmark as skipped with the connection's message; connectedEngine
        // keeps its old value.
        state.SkipWithError(failure.what());
        return false;
    }
    connectedEngine = engine;
    return true;
}

bool buildCompanyDatabase(const QString &path, const CompanyDatabaseSize &size, QString *error)
{
    // Built anew over whatever a run before left there.
    QFile::remove(path);
    if (!copiarArchivoSiFalta(archivoPrograma(nombreBaseVacia), path, error))
        return false;
    const QString connectionName = QStringLiteral("bench-company-fill");
    bool ok = false;
    {
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        database.setDatabaseName(path);
        if (!database.open())
            *error = database.lastError().text();
        else
            ok = CompanyFiller(database, size).fill(error);
        // Closing the last connection folds the log back into the file.
        database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

bool applySqlFile(const QString &databasePath, const QString &sqlFile, QString *error)
{
    QFile file(sqlFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1").arg(sqlFile);
        return false;
    }
    // The whole file is read and split into statements before any of them runs.
    const QStringList statements = splitSqlScript(QString::fromUtf8(file.readAll()));
    const QString connectionName = QStringLiteral("bench-company-change");
    bool ok = false;
    {
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        database.setDatabaseName(databasePath);
        ok = database.open();
        if (!ok)
            *error = database.lastError().text();
        // Statements run one by one, outside any explicit transaction, and stop at the first
        // failure; error keeps that statement's message.
        for (int i = 0; ok && i < statements.size(); ++i)
            ok = run(database, statements.at(i), error);
        database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

QString savedSql(const DatabaseConnection &connection, const char *name)
{
    // The saved statement is looked up by its name and the connection's dialect.
    const SavedQuery *query
        = StatementCatalogue::program().find(QString::fromLatin1(name), connection.dialect().name());
    // Returns an empty string when no statement of that name exists for the dialect.
    return query ? query->sql : QString();
}

QString setUpDatabase(const BenchDatabase &database)
{
    // With no file given, the database goes into the root's empresa folder under the empty base's
    // name.
    const QString file = database.file.isEmpty()
        ? benchRoot() + QStringLiteral("/empresa/") + nombreBaseVacia
        : database.file;
    QString error;
    QElapsedTimer filling;
    filling.start();
    bool ok = makeFolder(QFileInfo(file).absolutePath(), &error)
        && (!database.size || buildCompanyDatabase(file, *database.size, &error));
    if (ok && database.size) {
        // Size and time are reported only for a file that was just built.
        const double megabytes = double(QFileInfo(file).size()) / (1024 * 1024);
        std::printf("company database of %.0f MB built in %s: %s\n", megabytes,
                    duration(filling.nsecsElapsed() / 1e9).c_str(), file.toStdString().c_str());
    }
    // A null trialScript means no script. A script runs on the file before any data source points
    // at it.
    ok = ok && (database.trialScript.isNull() || applySqlFile(file, database.trialScript, &error))
        && (database.dataSource.isEmpty() || addSystemDataSource(database.dataSource, file, &error))
        && (database.translationSource.isEmpty()
            || addSystemDataSource(database.translationSource,
                                   archivoPrograma(nombreBaseTraducciones), &error));
    if (!ok) {
        std::fprintf(stderr, "cannot set up the database: %s\n", error.toStdString().c_str());
        return {};
    }
    // Without connect, the caller gets only the path.
    if (!database.connect)
        return file;
    try {
        // The secondary connection is opened before the main one.
        if (!database.translationSource.isEmpty())
            AbrirConexionSecundaria(database.translationSource, QString());
        if (!database.dataSource.isEmpty())
            AbrirConexion(database.dataSource);
    } catch (const ConnectionError &failure) {
        std::fprintf(stderr, "cannot open the database: %s\n", failure.what());
        // An empty string tells the caller the set-up failed; the message has already gone to
        // stderr.
        return {};
    }
    return file;
}

SqliteFloorStatement::SqliteFloorStatement(const QString &databaseFile, const QString &sql,
                                           const QVariantList &values)
{
    const QByteArray text = sql.toUtf8();
    // The file is opened read-only, so these reads never change the database.
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &m_database,
                        SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(m_database, text.constData(), int(text.size()), &m_statement,
                              nullptr)
            != SQLITE_OK) {
        // m_error keeps SQLite's message for the open or prepare that failed, and no values are
        // bound.
        m_error = QString::fromUtf8(sqlite3_errmsg(m_database));
        return;
    }
    const std::unique_ptr<Dialect> dialect = Dialect::embedded();
    // SQLite numbers its parameters from 1, hence i + 1. Each value first passes through the
    // embedded dialect's bindable conversion.
    for (int i = 0; i < values.size(); ++i)
        bindSqliteValue(m_statement, i + 1, dialect->bindable(values.at(i)));
}

SqliteFloorStatement::~SqliteFloorStatement()
{
    sqlite3_finalize(m_statement);
    sqlite3_close(m_database);
}

template <typename Row>
int SqliteFloorStatement::readRows(int limit, const Row &row)
{
    // A statement that failed to prepare reads as an error, -1.
    if (!m_statement)
        return -1;
    int rows = 0;
    int rc = SQLITE_ROW;
    // The limit is checked before each step, so no row past the limit is fetched. A limit of 0
    // reads every row. Example: a limit of 2 on three rows steps twice and returns 2.
    while ((limit == 0 || rows < limit) && (rc = sqlite3_step(m_statement)) == SQLITE_ROW) {
        row();
        ++rows;
    }
    // The reset lets the same prepared statement run again on the next call.
    sqlite3_reset(m_statement);
    // Stopping at the limit leaves rc at SQLITE_ROW and stopping at the end leaves SQLITE_DONE;
    // both count as success. Any other code returns -1.
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? rows : -1;
}

int SqliteFloorStatement::read(int limit)
{
    // Reads every column of each row so that the timing includes fetching them.
    const int columns = m_statement ? sqlite3_column_count(m_statement) : 0;
    return readRows(limit, [this, columns] {
        for (int column = 0; column < columns; ++column) {
            switch (sqlite3_column_type(m_statement, column)) {
            case SQLITE_INTEGER:
                // DoNotOptimize keeps the compiler from dropping a read whose value is otherwise
                // unused.
                benchmark::DoNotOptimize(sqlite3_column_int64(m_statement, column));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(m_statement, column));
                break;
            case SQLITE_NULL: break;
            // Text and blob columns are both read as UTF-16 text.
            default: benchmark::DoNotOptimize(sqlite3_column_text16(m_statement, column)); break;
            }
        }
    });
}

int SqliteFloorStatement::read(const std::function<void(sqlite3_stmt *)> &row)
{
    // Reads every row and leaves what to take from each one to the caller's function.
    return readRows(0, [this, &row] { row(m_statement); });
}

bool runSqliteStatement(sqlite3_stmt *statement, std::span<const QVariant> values)
{
    int index = 1;
    for (const QVariant &value : values) {
        // Int values bind as 32-bit integers and Double values as doubles; every other type goes
        // through toString and binds as UTF-8 text.
        if (value.metaType().id() == QMetaType::Int) {
            sqlite3_bind_int(statement, index++, value.toInt());
        } else if (value.metaType().id() == QMetaType::Double) {
            sqlite3_bind_double(statement, index++, value.toDouble());
        } else {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is
            // destroyed at the end of each iteration.
            sqlite3_bind_text(statement, index++, text.constData(), int(text.size()),
                              SQLITE_TRANSIENT);
        }
    }
    int rc = sqlite3_step(statement);
    // Any rows a statement yields are stepped past until it finishes or fails.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    // The reset keeps the statement ready for the next call. The result is true only when the run
    // ended with SQLITE_DONE.
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

SqliteFloorWriter::~SqliteFloorWriter()
{
    // Every cached statement is finalized before the connection closes.
    for (auto &entry : m_prepared)
        sqlite3_finalize(entry.second);
    sqlite3_close(m_database);
}

bool SqliteFloorWriter::open(const QString &databaseFile)
{
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &m_database,
                        SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        return false;
    // Waits up to 5000 ms for another connection's lock instead of failing at once with busy.
    sqlite3_busy_timeout(m_database, 5000);
    // Each commit then writes to the WAL file and syncs it fully.
    return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL");
}

bool SqliteFloorWriter::exec(const char *sql)
{
    ++m_statements;
    return sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteFloorWriter::run(const QString &sql, std::initializer_list<QVariant> values)
{
    return runPrepared(sql, {values.begin(), values.size()});
}

bool SqliteFloorWriter::run(const QString &sql, const QVariantList &values)
{
    return runPrepared(sql, {values.constData(), size_t(values.size())});
}

bool SqliteFloorWriter::runPrepared(const QString &sql, std::span<const QVariant> values)
{
    ++m_statements;
    // The cache is keyed by the SQL text. The first use of a text inserts a null entry, which is
    // prepared here and reused on later calls.
    sqlite3_stmt *&statement = m_prepared[sql];
    if (!statement) {
        const QByteArray text = sql.toUtf8();
        // If preparing fails, SQLite leaves the entry null, so the next call with the same text
        // tries to prepare it again.
        if (sqlite3_prepare_v2(m_database, text.constData(), int(text.size()), &statement,
                               nullptr)
            != SQLITE_OK)
            return false;
    }
    return runSqliteStatement(statement, values);
}

qint64 SqliteFloorWriter::lastKey() const
{
    // The rowid of the last successful INSERT on this connection, whichever statement made it.
    return sqlite3_last_insert_rowid(m_database);
}

double secondsOf(const std::function<bool()> &work, bool *ok)
{
    QElapsedTimer timer;
    timer.start();
    *ok = work() && *ok;
    return double(timer.nsecsElapsed()) / 1e9;
}

QString takeFlag(std::vector<char *> &arguments, const char *prefix)
{
    const size_t length = std::strlen(prefix);
    QString value;
    // Every argument that starts with prefix is erased. When several match, the last one's value
    // is returned. When none matches, value stays a null QString, which takeCount uses to tell an
    // absent flag from an empty one.
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (std::strncmp(*it, prefix, length) != 0) {
            ++it;
            continue;
        }
        value = QString::fromLocal8Bit(*it + length);
        it = arguments.erase(it);
    }
    return value;
}

namespace {

// A positive number, fallback when the flag is absent, -1 when it is not one.
int takeCount(std::vector<char *> &arguments, const char *prefix, int fallback)
{
    const QString value = takeFlag(arguments, prefix);
    if (value.isNull())
        return fallback;
    bool ok = false;
    const int count = value.toInt(&ok);
    // Example: "--documents=abc" and "--documents=0" both give -1, and a missing flag gives
    // fallback.
    return ok && count > 0 ? count : -1;
}

} // namespace

bool takeSizeFlags(std::vector<char *> &arguments, CompanyDatabaseSize &size)
{
    size.documents = takeCount(arguments, "--documents=", size.documents);
    size.products = takeCount(arguments, "--products=", size.products);
    // -1 from takeCount marks a flag given without a positive number.
    if (size.documents < 0 || size.products < 0) {
        std::fprintf(stderr, "--documents and --products need a positive number\n");
        return false;
    }
    // Lots follow documents, so that each document gets a lot of its own.
    size.lots = size.documents;
    return true;
}

namespace {

qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The trailing colon keeps, for example, "VmRSS" from matching a longer field name that begins
    // with it.
    const QByteArray wanted = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line looks like "VmRSS:  12345 kB", so the first word after the colon is in
        // kibibytes: 12345 becomes 12641280 bytes. A missing field or an unreadable file gives -1.
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace

qint64 residentBytes()
{
    return statusBytes("VmRSS");
}

qint64 peakResidentBytes()
{
    return statusBytes("VmHWM");
}

void resetPeakMemory()
{
    // Heap memory already freed goes back to the system first, so the new peak starts from a lower
    // resident size.
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // "5" sets the peak back to the present size (Linux 4.0 and later).
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

namespace {

// Adds a benchmark-library flag unless the command line already gives it.
void addDefaultFlag(std::vector<char *> &arguments, const std::string &flag)
{
    // The library keeps pointers to the arguments for the whole run.
    static std::list<std::string> added;
    // The name is the flag up to '=', or the whole flag when it has no '='. Example:
    // "--benchmark_repetitions=5" compares the first 23 characters.
    const size_t nameLength = std::min(flag.find('='), flag.size());
    // The search starts at 1 to skip the program's name.
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (std::strncmp(arguments[i], flag.c_str(), nameLength) == 0)
            return;
    }
    // std::list never moves its elements, so pointers handed out earlier stay valid while more
    // flags are added.
    arguments.push_back(added.emplace_back(flag).data());
}

} // namespace

bool initializeBenchmarks(std::vector<char *> &arguments, int repetitions,
                          Interleaving interleaving)
{
    // Added only when missing, so a count given on the command line wins.
    addDefaultFlag(arguments, "--benchmark_repetitions=" + std::to_string(repetitions));
    if (interleaving == Interleaving::Random)
        addDefaultFlag(arguments, "--benchmark_enable_random_interleaving=true");
    int argumentCount = int(arguments.size());
    // Initialize removes the flags it recognises and lowers argumentCount to match.
    benchmark::Initialize(&argumentCount, arguments.data());
    // Anything still left besides the program's name is reported, and makes initialisation fail.
    return !benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data());
}

void registerBenchmarks(benchmark::TimeUnit unit,
                        std::initializer_list<std::pair<const char *, BenchmarkFunction>> benchmarks)
{
    // Each benchmark is reported in the given unit and timed by wall-clock time rather than CPU
    // time.
    for (const auto &[name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)->Unit(unit)->UseRealTime();
}

} // namespace pexalo::bench

#include "AlertasPrincipal.h"

#include "data/DataChanges.h"
#include "platform/Reloj.h"

#include <QDate>

#include <functional>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

namespace pexalo {
namespace {

// An alert's statement, and the one for an older database whose view does
// not name the product code first: that one gets the code through the
// product description.
struct AlertStatements {
    QString plain;
    QString withCode;
    QVariantList values;
};

AlertStatements stockStatements()
{
    return {QStringLiteral("SELECT * FROM cantidad_stock WHERE PROMINIMO>CANTIDAD"),
            QStringLiteral("SELECT P.PROCODIGO, C.* FROM cantidad_stock C INNER JOIN productos P "
                           "ON C.PRODESCRIPCION=P.PRODESCRIPCION WHERE C.PROMINIMO>C.CANTIDAD"),
            {}};
}

AlertStatements expiryStatements(int diasAviso)
{
    return {QStringLiteral("SELECT * FROM venc_proximo WHERE LOTVENCIMIENTO <= ?"),
            QStringLiteral("SELECT P.PROCODIGO, V.* FROM venc_proximo V INNER JOIN productos P "
                           "ON V.PRODESCRIPCION=P.PRODESCRIPCION WHERE V.LOTVENCIMIENTO <= ?"),
            {Reloj::hoy().addDays(diasAviso)}};
}

using ListOpener
    = std::function<std::unique_ptr<ListRead>(const QString &sql, const QVariantList &values)>;

std::unique_ptr<ListRead> alertRows(const AlertStatements &alert, const ListOpener &open)
{
    std::unique_ptr<ListRead> rows = open(alert.plain, alert.values);
    if (!rows)
        return rows;
    const Recordset &first = rows->firstRows();
    if (first.fieldCount() > 0 && first.fieldName(0).toUpper() != QLatin1String("PROCODIGO")) {
        rows.reset();
        rows = open(alert.withCode, alert.values);
    }
    return rows;
}

std::unique_ptr<ListRead> throughTheProgram(const AlertStatements &alert)
{
    return alertRows(alert, AbrirLista);
}

// What a thread read: the list, or why it could not, for the window's
// thread to show.
struct ThreadRead {
    std::unique_ptr<ListRead> rows;
    FallaDatos falla;
};

// On the connection opened ahead when there is one (an older database's
// second statement opens its own).
ThreadRead readFromFile(const QString &file, const AlertStatements &alert,
                        ListRead::OwnConnection connection = nullptr)
{
    ThreadRead read;
    read.rows = alertRows(alert, [&](const QString &sql, const QVariantList &values) {
        if (connection)
            return ListRead::start(std::move(connection), sql, values, primerasFilasLista,
                                   &read.falla);
        return ListRead::start(file, sql, values, primerasFilasLista, &read.falla);
    });
    return read;
}

// An alert's statements, or none when its reader is let go.
using ToldStatements = std::optional<AlertStatements>;

ThreadRead readWhenTold(const QString &file, std::future<ToldStatements> told)
{
    // A file that cannot be opened says so when the list is read on it.
    FallaDatos ignored;
    ListRead::OwnConnection connection = ListRead::openOwn(file, &ignored);
    const ToldStatements alert = told.get();
    return alert ? readFromFile(file, *alert, std::move(connection)) : ThreadRead();
}

// The task on a thread of its own; no future when no thread is to be had.
template <typename Task>
auto onItsOwnThread(Task task) -> std::future<decltype(task())>
{
    try {
        return std::async(std::launch::async, std::move(task));
    } catch (const std::system_error &) {
        return {};
    }
}

} // namespace

// A reader waiting on its thread until it is told its alert's statements.
struct LectoresAlertas::Lector {
    std::promise<ToldStatements> statements;
    // Valid until the reading is handed over.
    std::future<ThreadRead> reading;

    ~Lector()
    {
        if (reading.valid())
            statements.set_value(std::nullopt);
    }
};

LectoresAlertas *&LectoresAlertas::enCurso()
{
    static LectoresAlertas *ready = nullptr;
    return ready;
}

LectoresAlertas::LectoresAlertas(int diasAviso)
    : m_archivo(ArchivoListasPropias())
{
    if (m_archivo.isEmpty())
        return;
    const auto ready = [this] {
        auto lector = std::make_unique<Lector>();
        lector->reading = onItsOwnThread(
            [file = m_archivo, told = lector->statements.get_future()]() mutable {
                return readWhenTold(file, std::move(told));
            });
        return lector->reading.valid() ? std::move(lector) : nullptr;
    };
    if (diasAviso > 0)
        m_vencimientos = ready();
    m_stock = ready();
    enCurso() = this;
}

LectoresAlertas::~LectoresAlertas()
{
    if (enCurso() == this)
        enCurso() = nullptr;
}

struct LecturaAlertas::Alerta {
    AlertStatements statements;
    // Valid while the list is read on a thread.
    std::future<ThreadRead> reading;

    std::unique_ptr<ListRead> take()
    {
        if (!reading.valid())
            return throughTheProgram(statements);
        ThreadRead read = reading.get();
        if (!read.rows)
            MostrarErrorBaseDatos(read.falla);
        return std::move(read.rows);
    }
};

std::unique_ptr<ListRead> LeerStockMinimo()
{
    return throughTheProgram(stockStatements());
}

std::unique_ptr<ListRead> LeerVencimientos(int diasAviso)
{
    return throughTheProgram(expiryStatements(diasAviso));
}

LecturaAlertas::LecturaAlertas(int diasAviso)
    : m_cambiosAlEmpezar(dataChangeCount())
{
    const QString file = ArchivoListasPropias();
    LectoresAlertas *ready = LectoresAlertas::enCurso();
    if (ready && ready->m_archivo != file)
        ready = nullptr;
    const auto begin = [&](const AlertStatements &statements,
                           std::unique_ptr<LectoresAlertas::Lector> *lector) {
        auto alerta = std::make_unique<Alerta>();
        alerta->statements = statements;
        if (file.isEmpty())
            return alerta;
        if (ready && *lector) {
            (*lector)->statements.set_value(statements);
            alerta->reading = std::move((*lector)->reading);
            lector->reset();
        } else {
            alerta->reading
                = onItsOwnThread([file, statements] { return readFromFile(file, statements); });
        }
        return alerta;
    };
    // The longer reading first.
    if (diasAviso > 0) {
        m_vencimientos
            = begin(expiryStatements(diasAviso), ready ? &ready->m_vencimientos : nullptr);
    }
    m_stock = begin(stockStatements(), ready ? &ready->m_stock : nullptr);
}

LecturaAlertas::~LecturaAlertas() = default;

bool LecturaAlertas::vigente() const
{
    return dataChangeCount() == m_cambiosAlEmpezar;
}

std::unique_ptr<ListRead> LecturaAlertas::stockMinimo()
{
    return m_stock ? std::exchange(m_stock, nullptr)->take() : nullptr;
}

std::unique_ptr<ListRead> LecturaAlertas::vencimientos()
{
    return m_vencimientos ? std::exchange(m_vencimientos, nullptr)->take() : nullptr;
}

} // namespace pexalo

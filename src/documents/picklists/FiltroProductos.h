// The advanced product search's criteria as one object with typed values, and
// the one builder that narrows a form's own statement on productos by them.
// Typed values only ever reach the database as bound values.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace pexalo {

struct FiltroProductos {
    // Unset criteria do not restrict. Texts match anywhere in the column,
    // letter case aside; numbers and the category match by equality.
    std::optional<QString> codigo;
    std::optional<QString> descripcion;
    std::optional<int> catId;
    std::optional<double> costo;
    std::optional<double> precio;
    std::optional<QString> unidadMedida;
    std::optional<QString> moneda;
    std::optional<double> minimo;

    // True when no criterion is set: the filter lets every product through.
    bool vacio() const;

    bool operator==(const FiltroProductos &) const = default;
};

// Statement text with "?" placeholders and the values they take, in order.
struct SentenciaSql {
    QString sql;
    QVariantList valores;
};

// The filter's criteria joined with " AND ", in the search form's order, each
// column prefixed with alias + "." when an alias is given. Empty text when the
// filter restricts nothing.
SentenciaSql condicionProductos(const FiltroProductos &filtro, const QString &alias = {});

// A form's own statement on productos narrowed by the filter:
//   seleccion [WHERE filter criteria AND condicionesFijas...] [orden]
// condicionesFijas and orden are the form's program text, never typed text.
// The products form:
//   sentenciaProductos("SELECT * FROM productos", filtro, {}, "ORDER BY ProDescripcion ASC")
// the stock document forms:
//   sentenciaProductos("SELECT ProId,ProCodigo,ProDescripcion,ProPrecio,ProCosto,ProIVA "
//                      "FROM productos", filtro, {"ProDesactivado = 0"},
//                      "ORDER BY ProDescripcion ASC")
SentenciaSql sentenciaProductos(const QString &seleccion, const FiltroProductos &filtro,
                                const QStringList &condicionesFijas = {},
                                const QString &orden = {});

} // namespace pexalo

// The save of one record of a maintenance form through its saved query, as
// one transaction: what the write needs is read inside it, so that nothing
// the form reads afterwards belongs to the save, and a failure leaves nothing
// written. The contacts, users and cost centres save this way.
#pragma once

#include "MaintenanceVariant.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <variant>

namespace pexalo {

// What a save writes: its saved query with its values, whether it changes a
// stored record (which must still be there), and whether the form tells a
// repeated unique value itself (the save is then Duplicate).
struct EscrituraRegistro {
    QString consulta;
    QVariantList valores;
    bool actualiza = false;
    bool duplicadoAparte = false;
};

// What a save reads before it writes: the write, or the result that ends the
// save (a refusal it has told).
using PreparacionRegistro = std::function<std::variant<EscrituraRegistro, SaveResult>()>;

// Runs preparar inside the transaction, then the write it gives; a result
// from preparar (a refusal it has told) ends the save with nothing written.
// A record gone meanwhile, or a transaction that cannot begin or commit, is
// told through reportFailure; EjecutarConsulta tells what it refuses, once the
// transaction has ended.
SaveResult guardarRegistro(const PreparacionRegistro &preparar,
                           const std::function<void(const QString &text)> &reportFailure);

} // namespace pexalo

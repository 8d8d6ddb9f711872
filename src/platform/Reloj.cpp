#include "Reloj.h"

#include <atomic>
#include <limits>

namespace pexalo {
namespace {

// The stopped moment in milliseconds since the epoch; this value when the
// clock runs. Read from any thread.
constexpr qint64 enMarcha = std::numeric_limits<qint64>::min();
std::atomic<qint64> detenidoEn{enMarcha};

} // namespace

QDateTime Reloj::ahora()
{
    const qint64 detenido = detenidoEn.load();
    return detenido == enMarcha ? QDateTime::currentDateTime()
                                : QDateTime::fromMSecsSinceEpoch(detenido);
}

QDate Reloj::hoy()
{
    return ahora().date();
}

void Reloj::detener(const QDateTime &momento)
{
    detenidoEn.store(momento.isValid() ? momento.toMSecsSinceEpoch() : enMarcha);
}

} // namespace pexalo

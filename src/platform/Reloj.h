// The one clock the program reads for today's date and the time now: the
// system's, unless a test has stopped it at a moment of its own so that what
// it expects does not move at midnight.
#pragma once

#include <QDate>
#include <QDateTime>

namespace pexalo {

class Reloj {
public:
    // The local date and time now.
    static QDateTime ahora();
    // The local date today.
    static QDate hoy();
    // Stops the clock at `momento` (local time); an invalid moment gives the
    // system's clock back.
    static void detener(const QDateTime &momento);
};

} // namespace pexalo

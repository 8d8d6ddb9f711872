// A test's clock: while one is alive the program's clock stands at the moment
// given, so that what a test expects of "today" holds at any hour it runs.
#pragma once

#include "platform/Reloj.h"

namespace pexalo::test {

class RelojDetenido {
public:
    explicit RelojDetenido(const QDateTime &momento) { Reloj::detener(momento); }
    ~RelojDetenido() { Reloj::detener({}); }
    RelojDetenido(const RelojDetenido &) = delete;
    RelojDetenido &operator=(const RelojDetenido &) = delete;
};

} // namespace pexalo::test

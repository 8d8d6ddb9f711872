// The main window's two alert lists: products under their minimum stock and
// lots close to expiry. Each is read as the long grids are (ListRead.h): the
// first rows at once, the rest on a thread, so that the window does not wait
// for a list of tens of thousands of products each time it is activated.
#pragma once

#include "data/ListRead.h"

#include <QtGlobal>

#include <memory>

namespace pexalo {

// Products whose stock (the sum of their lots) is under their minimum.
std::unique_ptr<ListRead> LeerStockMinimo();
// Lots with stock that expire within the given days from today.
std::unique_ptr<ListRead> LeerVencimientos(int diasAviso);

// The readers of the main window's alerts, made ready while start-up logs
// the user in: each opens its connection to the file on a thread of its own
// (reading the file's schema is what takes the time) and waits there for
// its statement, holding no reading meanwhile, so that no backup or other
// program waits for it. The window built while these live reads its alerts
// on them; unused, they are let go with this.
class LectoresAlertas {
public:
    // On the file the program's connection lists are read from
    // (ArchivoListasPropias); none where there is no such file.
    explicit LectoresAlertas(int diasAviso);
    ~LectoresAlertas();
    LectoresAlertas(const LectoresAlertas &) = delete;
    LectoresAlertas &operator=(const LectoresAlertas &) = delete;

private:
    friend class LecturaAlertas;
    struct Lector;
    // Those of the start-up going on.
    static LectoresAlertas *&enCurso();

    QString m_archivo;
    std::unique_ptr<Lector> m_stock;
    std::unique_ptr<Lector> m_vencimientos;
};

// Both alerts read at once while the caller goes on: on the embedded file
// each list's first rows are read on a thread of their own, a reader
// start-up made ready when there is one (the window starts them as it is
// built and takes them when it shows them); elsewhere they are read when
// taken, as the functions above read them. Dropping the reading waits for
// its threads.
class LecturaAlertas {
public:
    // The expiry alert is read only for warning days above 0.
    explicit LecturaAlertas(int diasAviso);
    ~LecturaAlertas();
    LecturaAlertas(const LecturaAlertas &) = delete;
    LecturaAlertas &operator=(const LecturaAlertas &) = delete;

    // False once this program has changed data since the reading began: its
    // lists may no longer be what a reading now would give.
    bool vigente() const;

    // Each list once, as LeerStockMinimo() and LeerVencimientos() give it: a
    // failure shows its error box now and gives nullptr. No expiry list
    // without warning days.
    std::unique_ptr<ListRead> stockMinimo();
    std::unique_ptr<ListRead> vencimientos();

private:
    struct Alerta;

    std::unique_ptr<Alerta> m_stock;
    std::unique_ptr<Alerta> m_vencimientos;
    quint64 m_cambiosAlEmpezar;
};

} // namespace pexalo

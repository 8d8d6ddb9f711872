// The incremental search of a product grid: the characters typed in the grid
// gather into a search text, and the rows move forward from the current one to
// the first whose description is at or after that text; Backspace starts again
// from the first row. The grid's caption shows what is being searched. The
// maintenance forms and the document forms differ in what Backspace shows and
// in what keys do while no row is current.
#pragma once

#include <QString>

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QLabel;

namespace pexalo {

class Command;
class RecordsetModel;

class BusquedaIncremental {
public:
    // The rows searched, as their grid shows them.
    struct Filas {
        // The current row, 0-based; -1 when there is none.
        std::function<int()> actual;
        std::function<void()> primera;
        // Forward from the current row to the first whose field is at or after
        // the text; when none is, no row is current afterwards.
        std::function<void(const QString &texto)> buscar;
    };

    // The rows of a data-environment command, which its bound grid follows.
    static Filas deComando(Command &command, const QString &campo);
    // A grid over a recordset model, which the form may fill again; the grid's
    // current row is the position.
    static Filas deGrilla(QAbstractItemView *grid, const RecordsetModel *filas,
                          const QString &campo);

    // The caption's own words ("Búsqueda", "BackSapce comienza de nuevo"):
    // as they are, or translated for a translating form.
    enum class Leyenda { EnEspanol, Traducida };

    struct Reglas {
        // The caption Backspace shows; empty: the caption from before the search.
        QString leyendaAlBorrar{};
        // Without a current row (a search that found nothing): true ignores
        // every key until the user picks a row; false lets characters gather
        // and find nothing, and Backspace start again from the first row.
        bool sinFilaIgnora = true;
    };

    BusquedaIncremental(Filas filas, QLabel *leyenda, Leyenda idioma = Leyenda::EnEspanol);
    BusquedaIncremental(Filas filas, QLabel *leyenda, Reglas reglas,
                        Leyenda idioma = Leyenda::EnEspanol);

    // A key pressed in the grid. True when the search took it; moving keys
    // and the like are left to the grid.
    bool teclaPresionada(const QKeyEvent &event);

    const QString &texto() const { return m_texto; }
    // Empties the search text (the rows were read again); the caption stays.
    void vaciar() { m_texto.clear(); }

private:
    Filas m_filas;
    Reglas m_reglas;
    QLabel *m_leyenda;
    Leyenda m_idioma;
    QString m_texto;
    // The caption before the search began, which Backspace brings back.
    QString m_leyendaAnterior;
};

} // namespace pexalo

/*
 * Turns keys pressed in a grid into a growing search text and moves the rows to the first one at
 * or after it, through three callbacks in Filas, built either over a data-environment command or
 * over a grid with a recordset model. teclaPresionada is the only entry point: it decides whether
 * a key belongs to the search, keeps the text and the caption from before the search, and rewrites
 * the caption after each character. The Reglas decide what Backspace shows and whether keys count
 * while no row is current.
 */
#include "BusquedaIncremental.h"

#include "RecordsetModel.h"
#include "core/Traduccion.h"
#include "data/Command.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>

namespace pexalo {
namespace {

// A character the user typed, as opposed to the control codes some keys carry.
bool esTextoTipeado(const QString &text)
{
    // A key that carries no text, such as Shift alone, is not a typed character.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // Enter's "\r" or Escape's code is a control character and stays with the grid.
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

BusquedaIncremental::Filas BusquedaIncremental::deComando(Command &command, const QString &campo)
{
    // The command is captured by reference and campo by copy, so the command must outlive the
    // returned Filas.
    return {
        [&command] { return command.currentRow(); },
        [&command] { command.moveFirst(); },
        [&command, campo](const QString &texto) {
            command.find(campo, Recordset::Comparison::GreaterOrEqual, texto);
        },
    };
}

BusquedaIncremental::Filas BusquedaIncremental::deGrilla(QAbstractItemView *grid,
                                                         const RecordsetModel *filas,
                                                         const QString &campo)
{
    // The grid and the model are held by pointer. A closed recordset counts as no row, whatever
    // index the grid still holds.
    return {
        [grid, filas] { return filas->recordset().isOpen() ? grid->currentIndex().row() : -1; },
        [grid] { grid->setCurrentIndex(grid->model()->index(0, 0)); },
        [grid, filas, campo](const QString &texto) {
            const int found = filas->findForward(grid->currentIndex().row(), campo,
                                                 Recordset::Comparison::GreaterOrEqual, texto);
            // With no current index, actual() gives -1, so the next key meets the no-row rule.
            if (found < 0) {
                grid->setCurrentIndex(QModelIndex());
                return;
            }
            const QModelIndex row = grid->model()->index(found, 0);
            grid->setCurrentIndex(row);
            grid->scrollTo(row);
        },
    };
}

// The default Reglas show the earlier caption on Backspace and ignore keys while no row is
// current.
BusquedaIncremental::BusquedaIncremental(Filas filas, QLabel *leyenda, Leyenda idioma)
    : BusquedaIncremental(std::move(filas), leyenda, Reglas(), idioma)
{
}

BusquedaIncremental::BusquedaIncremental(Filas filas, QLabel *leyenda, Reglas reglas, Leyenda idioma)
    : m_filas(std::move(filas))
    , m_reglas(std::move(reglas))
    , m_leyenda(leyenda)
    , m_idioma(idioma)
{
}

bool BusquedaIncremental::teclaPresionada(const QKeyEvent &event)
{
    // Backspace carries a control code, so it is tested before the text is checked.
    const bool borrar = event.key() == Qt::Key_Backspace;
    if (!borrar && !esTextoTipeado(event.text()))
        return false;
    const bool sinFila = m_filas.actual() < 0;
    // The key is still reported as taken, so the grid does not act on it either.
    if (sinFila && m_reglas.sinFilaIgnora)
        return true;
    if (borrar) {
        // A set caption shows on every Backspace; otherwise the saved caption comes back only
        // while a search text exists, since the saved one may be left over from an earlier search.
        if (!m_reglas.leyendaAlBorrar.isEmpty())
            m_leyenda->setText(m_reglas.leyendaAlBorrar);
        else if (!m_texto.isEmpty())
            m_leyenda->setText(m_leyendaAnterior);
        m_texto.clear();
        m_filas.primera();
        return true;
    }
    // The caption is saved on the first character only; later characters rewrite it and must not
    // overwrite the saved one.
    if (m_texto.isEmpty())
        m_leyendaAnterior = m_leyenda->text();
    m_texto += event.text();
    // The search went past every row: a longer text finds nothing either.
    if (!sinFila)
        m_filas.buscar(m_texto);
    const auto palabras = [this](const QString &spanish) {
        return m_idioma == Leyenda::Traducida ? Traducir(spanish) : spanish;
    };
    // After typing "c" then "a" the caption reads "Búsqueda: ca (BackSapce comienza de nuevo)",
    // with its words translated when the form translates.
    m_leyenda->setText(palabras(QStringLiteral("Búsqueda")) + QStringLiteral(": ") + m_texto
                       + QStringLiteral(" (") + palabras(QStringLiteral("BackSapce comienza de nuevo"))
                       + QStringLiteral(")"));
    return true;
}

} // namespace pexalo

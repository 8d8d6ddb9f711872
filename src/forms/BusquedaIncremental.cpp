#include "BusquedaIncremental.h"

#include "data/Command.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>

namespace pexalo {
namespace {

// A character the user typed, as opposed to the control codes some keys carry.
bool esTextoTipeado(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

BusquedaIncremental::Filas BusquedaIncremental::deComando(Command &command, const QString &campo)
{
    return {
        [&command] { return command.currentRow(); },
        [&command] { command.moveFirst(); },
        [&command, campo](const QString &texto) {
            command.find(campo, Recordset::Comparison::GreaterOrEqual, texto);
        },
    };
}

BusquedaIncremental::Filas BusquedaIncremental::deGrilla(QAbstractItemView *grid,
                                                         std::function<Recordset()> filas,
                                                         const QString &campo)
{
    return {
        [grid, filas] { return filas().isOpen() ? grid->currentIndex().row() : -1; },
        [grid] { grid->setCurrentIndex(grid->model()->index(0, 0)); },
        [grid, filas, campo](const QString &texto) {
            // A copy of the rows, so that the search does not move what the grid reads.
            Recordset cursor = filas();
            cursor.setAbsolutePosition(grid->currentIndex().row() + 1);
            if (cursor.find(campo, Recordset::Comparison::GreaterOrEqual, texto))
                grid->setCurrentIndex(grid->model()->index(cursor.absolutePosition() - 1, 0));
            else
                grid->setCurrentIndex(QModelIndex());
        },
    };
}

BusquedaIncremental::BusquedaIncremental(Filas filas, QLabel *leyenda)
    : BusquedaIncremental(std::move(filas), leyenda, Reglas())
{
}

BusquedaIncremental::BusquedaIncremental(Filas filas, QLabel *leyenda, Reglas reglas)
    : m_filas(std::move(filas))
    , m_reglas(std::move(reglas))
    , m_leyenda(leyenda)
{
}

bool BusquedaIncremental::teclaPresionada(const QKeyEvent &event)
{
    const bool borrar = event.key() == Qt::Key_Backspace;
    if (!borrar && !esTextoTipeado(event.text()))
        return false;
    const bool sinFila = m_filas.actual() < 0;
    if (sinFila && m_reglas.sinFilaIgnora)
        return true;
    if (borrar) {
        if (!m_reglas.leyendaAlBorrar.isEmpty())
            m_leyenda->setText(m_reglas.leyendaAlBorrar);
        else if (!m_texto.isEmpty())
            m_leyenda->setText(m_leyendaAnterior);
        m_texto.clear();
        m_filas.primera();
        return true;
    }
    if (m_texto.isEmpty())
        m_leyendaAnterior = m_leyenda->text();
    m_texto += event.text();
    // The search went past every row: a longer text finds nothing either.
    if (!sinFila)
        m_filas.buscar(m_texto);
    m_leyenda->setText(QStringLiteral("Búsqueda: ") + m_texto
                       + QStringLiteral(" (BackSapce comienza de nuevo)"));
    return true;
}

} // namespace pexalo

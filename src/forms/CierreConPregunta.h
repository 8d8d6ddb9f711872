// How an entry form is left. Its Atras, the Escape key and the window's close
// box all close it the same way; while it holds input that is not stored, it
// first asks "¿Desea guardar los cambios?": Sí stores it (a refused or failed
// save keeps the window open with what was typed), No closes it without
// storing, Cancelar keeps it open. Nothing typed is lost without the question.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

namespace pexalo {

class CierreConPregunta : public QObject {
    Q_OBJECT
public:
    // Watches `window` (which owns this object). `sinGuardar` tells whether
    // the window holds input not stored; `guardar` stores it, false when it
    // was refused or failed (its message shown).
    CierreConPregunta(QWidget *window, std::function<bool()> sinGuardar,
                      std::function<bool()> guardar);

    // What a form's inputs hold (boxes, lists, dates, ticks, line lists),
    // sorted, to be compared with what they held when nothing was typed yet
    // whatever order the form's children have come to. The controls named in
    // `fuera` (a bar-code box, a search) are left out.
    static QStringList contenido(const QWidget *form, const QStringList &fuera = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when the window is to stay open.
    bool puedeCerrar();

    QWidget *m_window;
    std::function<bool()> m_sinGuardar;
    std::function<bool()> m_guardar;
};

} // namespace pexalo

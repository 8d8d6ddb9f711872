/*
 * seleccionarPropuesta gives the box a filter that it owns as its child, so the filter lives as
 * long as the box. On each focus-in the filter selects the whole text: at once for keyboard focus,
 * and deferred for mouse focus.
 */
#include "TextoPropuesto.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace pexalo {
namespace {

class SeleccionAlEnfocar : public QObject {
public:
    explicit SeleccionAlEnfocar(QLineEdit *box)
        : QObject(box)
        , m_box(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::FocusIn)
            return false;
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
            // The click that gave the focus places the cursor after this
            // event: the selection follows it.
            QPointer<QLineEdit> box = m_box;
            // A zero timer runs after the click has placed the cursor; the QPointer and the focus
            // check skip a box that was deleted or left meanwhile.
            QTimer::singleShot(0, m_box, [box] {
                if (box && box->hasFocus())
                    box->selectAll();
            });
        } else {
            m_box->selectAll();
        }
        // Returning false lets the box handle the focus itself.
        return false;
    }

private:
    QLineEdit *m_box;
};

} // namespace

void seleccionarPropuesta(QLineEdit *box)
{
    // Each call adds one more filter to the box.
    new SeleccionAlEnfocar(box);
}

} // namespace pexalo

// Enter moves to the next input control in every entry, list and filter form,
// as Tab does, grids and date pickers included, but it never stops on a push
// or tool button (those open other windows or run commands): from a form's
// last input it presses the window's default button when the window has one,
// else it goes round to the first input. A control the form names as acting on
// Enter (a contact box that opens its pick list, a product grid that adds the
// product) receives the key first, then the focus moves on. A push or tool
// button the user put the focus on presses on Enter; multi-line boxes keep it
// for a new line.
#pragma once

#include <QObject>

class QWidget;

namespace pexalo {

class EnterAsTab : public QObject {
    Q_OBJECT
public:
    // Installs the one shared filter on a form and every control inside it.
    // A form's own filters on those controls, installed later, see each key
    // before this one.
    static void install(QWidget *form);
    // Enter in `control` reaches it (its keyPressEvent, and so its signals:
    // returnPressed, activated) before the focus moves on; the key goes no
    // further, so no default button is pressed by the key itself. The focus
    // stays where the control's handling left it when that moved it or closed
    // the window.
    static void actsOnEnter(QWidget *control);
    // Called by such a control's handling of Enter: this once, the focus
    // stays in it (the pick list it opened was cancelled).
    static void stayOnEnter(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace pexalo

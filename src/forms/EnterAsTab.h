// Enter moves to the next control in every data-entry form, as Tab does;
// buttons, multi-line boxes and grids keep their own Enter.
#pragma once

#include <QObject>

class QWidget;

namespace pexalo {

class EnterAsTab : public QObject {
    Q_OBJECT
public:
    // Installs the one shared filter on a form and every control inside it.
    static void install(QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace pexalo

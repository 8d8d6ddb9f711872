/*
 * Helpers shared by the pick lists: a fixed-size dialog frame with only a title and close box,
 * centring a window on its screen, and a stable sort by the project's compareValues.
 */
#include "PickListSupport.h"

#include "data/RowOrder.h"

#include <QDialog>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace pexalo::picklists {
void setFixedDialogFrame(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setSizeGripEnabled(false);
    // A fixed size constraint makes the dialog take its layout's size and prevents resizing.
    if (QLayout *layout = dialog->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // The frame includes the window decorations, and it is centred on the screen's available area,
    // which leaves out areas such as taskbars.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void sortSpanish(QStringList &texts)
{
    // A stable sort keeps texts that compare equal in their original order.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString &a, const QString &b) { return compareValues(a, b) < 0; });
}


} // namespace pexalo::picklists

// What the pick lists and the product search share as windows: a fixed
// border without minimise or maximise, centred on the screen, and rows shown
// in Spanish alphabetical order.
#pragma once

#include <QStringList>

class QDialog;
class QWidget;

namespace pexalo::picklists {

// Fixed border, title and close box only.
void setFixedDialogFrame(QDialog *dialog);

// Centres a window on the screen it is shown on.
void centreOnScreen(QWidget *window);

// Texts in Spanish alphabetical order, letter case aside ("ñ" after "n").
void sortSpanish(QStringList &texts);

} // namespace pexalo::picklists

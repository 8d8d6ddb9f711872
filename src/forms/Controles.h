// Numbered controls ("cmdMenu_3", "txtFields_0") reached by name and index.
#pragma once

#include <QString>
#include <QWidget>

namespace pexalo {

inline QString nombreControl(const QString &array, int index)
{
    return array + QLatin1Char('_') + QString::number(index);
}

template<class Control>
Control *control(const QWidget *form, const QString &array, int index)
{
    return form->findChild<Control *>(nombreControl(array, index));
}

} // namespace pexalo

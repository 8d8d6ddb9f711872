/*
 * Records what the visible progress window shows at each turn of the event loop and, when built
 * with a stop text, clicks its stop button once. A zero-interval timer drives look(), which finds
 * the window through window(), appends a Seen entry when the label or value has changed, and may
 * click. Tests read seen, or figures() for the parsed counts.
 */
#include "ProgressWatch.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace pexalo::test {

ProgressWatch::ProgressWatch()
{
    // Due at every turn of the event loop, which long work gives only while
    // its window shows.
    connect(&m_timer, &QTimer::timeout, this, &ProgressWatch::look);
    // A zero-interval timer fires once the pending events are handled, so look() runs at every
    // turn the work lets the loop take.
    m_timer.start(0);
}

ProgressWatch::ProgressWatch(QString stopAt)
    : ProgressWatch()
{
    m_stopAt = std::move(stopAt);
    m_stops = true;
}

QProgressDialog *ProgressWatch::window()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Matched by object name and visibility, so a hidden dialog of that name is passed over.
        if (widget->objectName() == QLatin1String("frmProgreso") && widget->isVisible())
            return qobject_cast<QProgressDialog *>(widget);
    }
    return nullptr;
}

QList<std::pair<int, int>> ProgressWatch::figures(const QString &prefix) const
{
    QList<std::pair<int, int>> found;
    for (const Seen &each : seen) {
        if (!each.label.startsWith(prefix))
            continue;
        const QStringList words = each.label.mid(prefix.size()).split(QLatin1Char(' '));
        // With prefix "Cliente " and label "Cliente 3 de 10", the rest splits into "3", "de",
        // "10", giving {3, 10}; a missing word reads as 0.
        found.append({words.value(0).toInt(), words.value(2).toInt()});
    }
    return found;
}

void ProgressWatch::look()
{
    QProgressDialog *shown = window();
    if (!shown)
        return;
    const Seen now{shown->windowTitle(), shown->labelText(), shown->value(), shown->maximum()};
    // A change of title or maximum alone adds no entry.
    if (seen.isEmpty() || seen.last().label != now.label || seen.last().value != now.value)
        seen.append(now);
    if (clicked || !m_stops || !now.label.startsWith(m_stopAt))
        return;
    // Set before the click, so no later turn clicks a second time.
    clicked = true;
    QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("cmdDetener")),
                      Qt::LeftButton);
}

} // namespace pexalo::test

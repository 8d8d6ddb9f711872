// What the progress window of long work showed while the work ran, looked at
// each time the work let the program answer; and, when asked, a click on its
// "Detener" as soon as the window shows a text that begins so. For tests of
// the forms and reports that do long work (ProgresoTrabajo).
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <utility>

class QProgressDialog;

namespace pexalo::test {

class ProgressWatch : public QObject {
public:
    struct Seen {
        QString title;
        QString label;
        int value = 0;
        int maximum = 0;
    };

    // Only looks.
    ProgressWatch();
    // Stops the work at the first text that begins with `stopAt` (an empty
    // one: as soon as the window shows).
    explicit ProgressWatch(QString stopAt);

    // The progress window while it shows; nullptr when none does.
    static QProgressDialog *window();

    // The labels seen that begin with `prefix`, as their "%1 de %2" figures.
    QList<std::pair<int, int>> figures(const QString &prefix) const;

    QList<Seen> seen;
    bool clicked = false;

private:
    void look();

    QString m_stopAt;
    bool m_stops = false;
    QTimer m_timer;
};

} // namespace pexalo::test

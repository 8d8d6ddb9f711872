// What the pick-list tests share: the same contacts, categories and products
// on every engine (the dialogs only read them), and a way to act on a modal
// dialog while its caller waits in exec().
#pragma once

#include "support/TestEngines.h"
#include "support/ConsultasPrueba.h"

#include <QApplication>
#include <QHash>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QWidget>

#include <functional>

namespace pexalo::test {

enum class Fixture { Contacts, Products };

// Installs the schema and the fixture's rows on every engine that is there.
// The error by engine name; empty when the engine is ready.
QHash<QString, QString> prepareEngines(Fixture fixture);

// Runs the action on the next modal dialog of that class once it is up. A
// dialog the action leaves open is cancelled with a warning, so that a faulty
// test fails instead of hanging.
template<class Dialog>
void whenModal(std::function<void(Dialog *)> action)
{
    QTimer::singleShot(0, qApp, [action] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("Modal dialog not shown");
            return;
        }
        action(dialog);
        if (dialog->isVisible()) {
            qWarning("Modal dialog left open");
            dialog->reject();
        }
    });
}

// The texts a grid shows, one string per row with its cells joined by "|".
QStringList gridRows(const QWidget *grid);

} // namespace pexalo::test

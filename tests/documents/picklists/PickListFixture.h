// What the pick-list tests share: the same contacts, categories and products
// on every engine (the dialogs only read them), and a way to act on a modal
// dialog while its caller waits in exec().
#pragma once

#include "support/TestEngines.h"
#include "support/ConsultasPrueba.h"
#include "support/ModalDialogs.h"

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


// The texts a grid shows, one string per row with its cells joined by "|".
QStringList gridRows(const QWidget *grid);

} // namespace pexalo::test

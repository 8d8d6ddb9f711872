// What the users and permissions tests share: the schema on every engine,
// users stored as another workstation stores them, the password and login as
// the program checks them, and a way to act on a modal dialog while its
// caller waits in exec().
#pragma once

#include "support/TestEngines.h"
#include "support/ConsultasPrueba.h"
#include "support/ModalDialogs.h"

#include <QApplication>
#include <QHash>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QWidget;

namespace pexalo::test {

// Installs the schema on every engine that is there and opens the shipped
// translations. The error by engine name; empty when the engine is ready.
QHash<QString, QString> prepareUsuariosEngines();

// For the current data row: the engine's connection, with no users and no
// granted permissions (the modules and permissions of the schema stay).
void startUsuariosRow(const TestEngine &engine, const QHash<QString, QString> &installErrors);

// Stores a user and returns its UsuId.
int insertUser(const QString &login, const QVariant &password, const QString &name,
               bool deactivated = false);
int userId(const QString &login);
QVariant storedPassword(int usuId);
// "login|name|deactivated" of every user, by UsuId.
QStringList storedUsers();
// "UsuId|ModId|PerId" of every granted permission, in that order.
QStringList storedGrants();

// What frmLogin answers to a login and password: "" when the user gets in,
// else the message it shows.
QString loginRefusal(const QString &login, const QString &password);


// The texts a grid shows, one string per row with its cells joined by "|".
QStringList gridRows(const QWidget *grid);

} // namespace pexalo::test

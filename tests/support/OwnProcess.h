// A test row run again in a program of its own: for what a process keeps
// once done (an ODBC driver manager's look-ups) or cannot change (the user it
// runs as); or in several at once, as the user's programs run side by side.
#pragma once

#include <QString>
#include <QStringList>

namespace pexalo::test {

// Runs the running test row again in a program of its own, which makes its
// own test environment, and fails unless the row passed there. `program` is
// this test program unless given; `launcher` (a command and its arguments)
// starts it when given. Inside that program rowInOwnProcess() is true.
// What that program wrote, its output and its errors, until it ended.
QString runRowInOwnProcess(const QString &program = {}, const QStringList &launcher = {});
// The running test row run again in `count` programs of its own at once, as
// runRowInOwnProcess() runs it in one; fails unless it passed in each.
void runRowInOwnProcesses(int count);
bool rowInOwnProcess();

} // namespace pexalo::test

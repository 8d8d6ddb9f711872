// What every test program does before anything else runs: its own temporary
// home, settings scopes, documents folder and ODBC files, so that no test
// ever reads or writes the real user's, and no print queue. The folder goes
// when the program ends, also when it aborts.
#pragma once

#include "data/Conexiones.h"
#include "RecordingMessageSink.h"

#include <QApplication>
#include <QString>
#include <QTest>

#include <functional>

namespace pexalo::test {

// Creates the process's temporary folder and points the environment at it.
void prepareTestEnvironment();
// The process's temporary folder.
QString testRoot();

// The main of every test program: its own environment, and a message box
// that no test expected fails the test that was running. `run` runs the
// program's tests with the application made and returns their result. The
// application takes its own arguments (e.g. "-platform") out of argc and argv,
// so that QtTest reads only its own.
int runTestProgram(int &argc, char *argv[], const std::function<int(QApplication &)> &run);

} // namespace pexalo::test

#define PEXALO_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        return pexalo::test::runTestProgram(argc, argv, [&](QApplication &) {                      \
            TestObject test;                                                                       \
            return QTest::qExec(&test, argc, argv);                                                \
        });                                                                                        \
    }

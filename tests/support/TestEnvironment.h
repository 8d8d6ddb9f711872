// What every test program does before anything else runs: its own temporary
// home, settings scopes, documents folder and ODBC files, so that no test
// ever reads or writes the real user's.
#pragma once

#include "data/Conexiones.h"
#include "RecordingMessageSink.h"

#include <QApplication>
#include <QString>
#include <QTest>

namespace pexalo::test {

// Creates the process's temporary folder and points the environment at it.
void prepareTestEnvironment();
// The process's temporary folder.
QString testRoot();

} // namespace pexalo::test

// The main of every test program: its own environment, and a message box
// that no test expected fails the test that was running.
#define PEXALO_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        pexalo::test::prepareTestEnvironment();                                                    \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        pexalo::test::UnexpectedMessageSink unexpectedMessages;                                    \
        pexalo::setMessageSink(&unexpectedMessages);                                               \
        TestObject test;                                                                           \
        const int result = QTest::qExec(&test, argc, argv);                                        \
        pexalo::CerrarConexion();                                                                  \
        pexalo::CerrarConexionSecundaria();                                                        \
        return result;                                                                             \
    }

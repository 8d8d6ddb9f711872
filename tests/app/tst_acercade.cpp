// The About box and the welcome window: what they show, in which language,
// and the system-information button.
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "core/ArchivosPrograma.h"
#include "data/Conexiones.h"
#include "core/Estado.h"
#include "app/frmAcercaDe.h"
#include "app/frmPresentacion.h"
#include "platform/cQueryReg.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;

// Qt Test runs these private slots in order: initTestCase once before the rest, and each test with
// a matching _data slot once per row of that slot.
class TestAcercaDe : public QObject {
    Q_OBJECT

private slots:
    // The translations the build ships.
    void initTestCase()
    {
        // The test stops here unless registering lang.db as an SQLite data source returns an empty
        // error string.
        QCOMPARE(test::registerSqliteDataSource(QStringLiteral("PEXALO_LANG_PRUEBA"),
                                                archivoPrograma(QStringLiteral("lang.db"))),
                 QString());
        AbrirConexionSecundaria(QStringLiteral("PEXALO_LANG_PRUEBA"), QString());
        // The support address is stored in the LocalMachine hive so that lblSoporte has something
        // to show; both rows of aboutBoxInEachLanguage expect exactly this address after their
        // prefix.
        cQueryReg().SetReg(claveConfiguracion, QStringLiteral("CorreoSoporte"), QStringLiteral("ayuda@empresa.test"),
                           Hive::LocalMachine);
    }

    void aboutBoxInEachLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("versionWord");
        QTest::addColumn<QString>("support");
        // Language 1 is Spanish and 2 is English; each row gives the localised caption, the word
        // before the version number, and the support line.
        QTest::newRow("Spanish") << 1 << "Acerca de Pexalo" << "Versión" << "Soporte técnico: ayuda@empresa.test";
        QTest::newRow("English") << 2 << "About Pexalo" << "Version" << "Technical support: ayuda@empresa.test";
    }
    void aboutBoxInEachLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QString, versionWord);
        QFETCH(QString, support);
        // The language is set before the form is built, because the test expects the texts the
        // form picks when it is constructed.
        estado().IdiomaActual = language;
        frmAcercaDe about;
        QCOMPARE(about.windowTitle(), caption);
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
                 versionWord + QLatin1Char(' ') + numeroVersion());
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblSoporte"))->text(), support);
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Pexalo"));
        QVERIFY(numeroVersion().count(QLatin1Char('.')) == 2);
        // Later slots get language 1 back, but only if every QCOMPARE above passed: a failed one
        // returns before this line.
        estado().IdiomaActual = 1;
    }

    void systemInformationWithoutACommandSaysSo()
    {
        // While the sink lives it records message boxes instead of showing them.
        RecordingMessageSink sink;
        frmAcercaDe about;
        about.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->click();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("System Information Is Unavailable At This Time")});
        // The box has no icon and carries the application title.
        QCOMPARE(sink.messages.constFirst().icon, MessageIcon::None);
        QCOMPARE(sink.messages.constFirst().title, applicationTitle());
    }

    void welcomeShowsVersionButNoLegalNotice()
    {
        frmPresentacion welcome;
        QCOMPARE(welcome.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("Version ") + numeroVersion());
        QVERIFY(welcome.findChild<QLabel *>(QStringLiteral("lblCopyright"))->text().isEmpty());
        QCOMPARE(welcome.findChild<QLabel *>(QStringLiteral("lblProductName"))->text(), QStringLiteral("Pexalo"));
    }

    void welcomeClosesOnATypedKeyOnly_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closes");
        // A letter that carries text closes the window; Shift alone, with empty text, must leave
        // it open.
        QTest::newRow("a letter") << int(Qt::Key_A) << "a" << true;
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << "" << false;
    }
    void welcomeClosesOnATypedKeyOnly()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, closes);
        frmPresentacion welcome;
        // Shown first, so isVisible afterwards tells only whether the key closed it.
        welcome.show();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent delivers the event before it returns, so visibility can be checked at once.
        QCoreApplication::sendEvent(&welcome, &press);
        QCOMPARE(welcome.isVisible(), !closes);
    }
};

// Q_OBJECT is declared in this .cpp, so the moc output must be included here.
PEXALO_TEST_MAIN(TestAcercaDe)
#include "tst_acercade.moc"

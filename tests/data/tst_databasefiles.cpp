// Which names the program refuses as its own open database: the database, its
// log and its shared memory by any path, link or spelling, and a name that
// would create one of them; never an ordinary file, a copy, or a file of the
// same name elsewhere. Where a database to open is asked for, only the log
// and the shared memory are refused.
#include "support/BaseAbierta.h"
#include "support/TestEnvironment.h"

#include "data/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace pexalo;
using namespace Qt::StringLiterals;

class TestDatabaseFiles : public QObject {
    Q_OBJECT

    QString m_folder;

private slots:
    void init() { m_folder = test::testRoot() + u"/base"_s; }

    void namesTheUserGives_data() { test::filasDeNombresDados(); }
    void namesTheUserGives()
    {
        QFETCH(test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        test::BaseAbierta base(m_folder);
        QCOMPARE(base.abrir(), QString());
        const QString path = base.nombre(nombre);
        QCOMPARE(isOpenDatabaseFile(path), rechazado);
        const QString refusal = databaseFileRefusal(path);
        QCOMPARE(refusal.contains(u'"' + path + u'"'), rechazado);
        QCOMPARE(refusal.isEmpty(), !rechazado);
        // Where a database to open is asked for, the database itself is a fit answer.
        const bool companion
            = nombre == test::NombreDado::Registro || nombre == test::NombreDado::MemoriaCompartida;
        QCOMPARE(isOpenDatabaseCompanion(path), companion);
        QCOMPARE(databaseCompanionRefusal(path), companion ? refusal : QString());
        QCOMPARE(base.sinTocar(), QString());
    }

    // Names written otherwise, or of files not made yet. "@" stands for the
    // database's folder, "#" for a link to that folder.
    void otherSpellings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("companion"); // the database's log or shared memory
        QTest::newRow("dots and doubled separators") << u"@/./sub/..//bd2000.db"_s << true << false;
        QTest::newRow("through a linked folder") << u"#/bd2000.db-shm"_s << true << true;
        QTest::newRow("relative to the working folder") << u"bd2000.db"_s << true << false;
        QTest::newRow("relative, its log") << u"bd2000.db-wal"_s << true << true;
        QTest::newRow("a link to where a log would be made") << u"@/enlace-futuro"_s << true << true;
        QTest::newRow("a log not made yet") << u"@/nueva.db-wal"_s << true << true;
        QTest::newRow("a new name beside it") << u"@/bd2000.db.txt"_s << false << false;
        QTest::newRow("another letter case") << u"@/BD2000.DB"_s << false << false;
        QTest::newRow("another letter case, its log") << u"@/bd2000.db-WAL"_s << false << false;
        QTest::newRow("the same name in another folder") << u"@/sub/bd2000.db"_s << false << false;
        QTest::newRow("a copy of it") << u"@/copia.db"_s << false << false;
        QTest::newRow("the folder") << u"@"_s << false << false;
        QTest::newRow("no name") << QString() << false << false;
    }
    void otherSpellings()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QFETCH(bool, companion);
        test::BaseAbierta base(m_folder);
        QCOMPARE(base.abrir(), QString());
        QVERIFY(QDir().mkpath(m_folder + u"/sub"_s));
        // Copied from the database by another program: this one reading it would drop its locks.
        QFile copy(m_folder + u"/copia.db"_s);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(QByteArray("SQLite format 3\0", 16));
        copy.close();
        const QString linkedFolder = test::testRoot() + u"/enlace-carpeta"_s;
        QFile::remove(linkedFolder);
        QVERIFY(QFile::link(m_folder, linkedFolder));
        // A database the program has open whose log is not there at the moment.
        const QString quiet = m_folder + u"/nueva.db"_s;
        QFile::remove(quiet + u"-wal"_s);
        noteOpenDatabaseFile(quiet);
        QFile::remove(m_folder + u"/enlace-futuro"_s);
        QVERIFY(QFile::link(quiet + u"-wal"_s, m_folder + u"/enlace-futuro"_s));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder));
        const QString path = QString(name).replace(u'@', m_folder).replace(u'#', linkedFolder);
        const bool found = isOpenDatabaseFile(path);
        const bool foundCompanion = isOpenDatabaseCompanion(path);
        QDir::setCurrent(previous);
        QCOMPARE(found, refused);
        QCOMPARE(foundCompanion, companion);
        QCOMPARE(base.sinTocar(), QString());
    }
};

PEXALO_TEST_MAIN(TestDatabaseFiles)
#include "tst_databasefiles.moc"

// Moving through a recordset, reading its fields and finding rows.
#include "support/TestEnvironment.h"

#include "data/Recordset.h"

using namespace pexalo;

namespace {

// Products in description order, as the pick lists show them.
Recordset products()
{
    return Recordset({QStringLiteral("ProId"), QStringLiteral("ProDescripcion")},
                     {1, QStringLiteral("Aceite"), 2, QStringLiteral("azúcar"), 3,
                      QStringLiteral("Café"), 4, QStringLiteral("Harina"), 5, QStringLiteral("O'Higgins")});
}

} // namespace

class TestRecordset : public QObject {
    Q_OBJECT

private slots:
    void newRecordsetStandsOnItsFirstRow()
    {
        Recordset rs = products();
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.value(QStringLiteral("prodescripcion")).toString(), QStringLiteral("Aceite"));
        QCOMPARE(rs.value(0).toInt(), 1);
    }

    void emptyRecordsetHasNoPosition()
    {
        Recordset rs({QStringLiteral("ProId")}, {});
        QVERIFY(rs.eof());
        QCOMPARE(rs.absolutePosition(), -1);
        QVERIFY_THROWS_EXCEPTION(RecordsetError, rs.value(0));
    }

    void unopenedRecordsetFailsInTheCaller()
    {
        Recordset rs;
        QVERIFY(!rs.isOpen());
        QVERIFY_THROWS_EXCEPTION(RecordsetError, rs.absolutePosition());
        rs.close(); // closing what was never opened is silent
        rs.close();
    }

    void movesToTheEndAndAbsolutePositions()
    {
        Recordset rs = products();
        int seen = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            ++seen;
        QCOMPARE(seen, 5);
        QCOMPARE(rs.absolutePosition(), -1);
        rs.setAbsolutePosition(3);
        QCOMPARE(rs.value(QStringLiteral("ProId")).toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(RecordsetError, rs.setAbsolutePosition(6));
    }

    void unknownFieldFails()
    {
        Recordset rs = products();
        QCOMPARE(rs.fieldIndex(QStringLiteral("PROID")), 0);
        QCOMPARE(rs.fieldIndex(QStringLiteral("Nada")), -1);
        QVERIFY_THROWS_EXCEPTION(RecordsetError, rs.value(QStringLiteral("Nada")));
    }

    void find_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("comparison");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("found"); // ProId, 0 for none
        const int equal = int(Recordset::Comparison::Equal);
        const int atOrAfter = int(Recordset::Comparison::GreaterOrEqual);
        QTest::newRow("number equal") << 1 << "ProId" << equal << QVariant(4) << 4;
        QTest::newRow("text equal ignores case") << 1 << "ProDescripcion" << equal << QVariant("HARINA") << 4;
        QTest::newRow("text with apostrophe") << 1 << "ProDescripcion" << equal << QVariant("o'higgins") << 5;
        QTest::newRow("at or after a prefix") << 1 << "ProDescripcion" << atOrAfter << QVariant("ca") << 3;
        QTest::newRow("accent sorts with its letter") << 1 << "ProDescripcion" << atOrAfter << QVariant("az") << 2;
        QTest::newRow("starts at the current row") << 4 << "ProDescripcion" << atOrAfter << QVariant("a") << 4;
        QTest::newRow("nothing after the last") << 1 << "ProDescripcion" << atOrAfter << QVariant("zz") << 0;
        QTest::newRow("equal not found") << 1 << "ProId" << equal << QVariant(9) << 0;
    }
    void find()
    {
        QFETCH(int, start);
        QFETCH(QString, field);
        QFETCH(int, comparison);
        QFETCH(QVariant, value);
        QFETCH(int, found);
        Recordset rs = products();
        rs.setAbsolutePosition(start);
        const bool hit = rs.find(field, Recordset::Comparison(comparison), value);
        QCOMPARE(hit ? rs.value(QStringLiteral("ProId")).toInt() : 0, found);
        QCOMPARE(rs.eof(), !hit);
    }

    void copiesMoveApart()
    {
        Recordset first = products();
        Recordset second = first;
        second.moveNext();
        QCOMPARE(first.absolutePosition(), 1);
        QCOMPARE(second.absolutePosition(), 2);
    }
};

PEXALO_TEST_MAIN(TestRecordset)
#include "tst_recordset.moc"

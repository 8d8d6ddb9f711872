// Moving through a recordset, reading its fields and finding rows, the
// order the grids give rows, and child rows related to their parents.
#include "support/TestEnvironment.h"

#include "data/RecordTree.h"
#include "data/Recordset.h"
#include "data/RowOrder.h"

#include <QDate>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace pexalo;

namespace {

// Products in description order, as the pick lists show them.
Recordset products()
{
    // The constructor takes the field names, then one flat list read row by row, so these ten
    // values make five rows. Each ProId equals its row's 1-based position, which lets the tests
    // tell the current row by reading ProId.
    return Recordset({QStringLiteral("ProId"), QStringLiteral("ProDescripcion")},
                     {1, QStringLiteral("Aceite"), 2, QStringLiteral("azúcar"), 3,
                      QStringLiteral("Café"), 4, QStringLiteral("Harina"), 5, QStringLiteral("O'Higgins")});
}

// Lines as "document:product", read from a related level.
QStringList linesOf(const RecordTree &documents)
{
    QStringList lines;
    for (int row = 0; row < documents.rowCount(); ++row) {
        // A document with no related lines still gets a level, an empty one, so it is listed with
        // nothing after the colon. For example, document B comes out as "B:".
        const RecordTree level = documents.child(row, QStringLiteral("Lineas"));
        QStringList products;
        for (int line = 0; line < level.rowCount(); ++line)
            products.append(level.value(line, QStringLiteral("Producto")).toString());
        // Document A with products p1 and p2 becomes "A:p1,p2". Lines are joined in the order the
        // level holds them, so that order is part of what is compared.
        lines.append(documents.value(row, QStringLiteral("Numero")).toString() + u':'
                     + products.join(u','));
    }
    return lines;
}

} // namespace

// Each private slot is a QtTest test function. Each *_data slot fills the rows that its same-named
// test fetches with QFETCH, and the test runs once per row.
class TestRecordset : public QObject {
    Q_OBJECT

private slots:
    void newRecordsetStandsOnItsFirstRow()
    {
        Recordset rs = products();
        // Positions count from 1. Field names are matched without regard to case, so
        // "prodescripcion" finds ProDescripcion.
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.value(QStringLiteral("prodescripcion")).toString(), QStringLiteral("Aceite"));
        QCOMPARE(rs.value(0).toInt(), 1);
    }

    void emptyRecordsetHasNoPosition()
    {
        Recordset rs({QStringLiteral("ProId")}, {});
        QVERIFY(rs.eof());
        // An open but empty recordset reports -1, the same value shown after moving past the last
        // row. Reading a field with no current row throws.
        QCOMPARE(rs.absolutePosition(), -1);
        QVERIFY_THROWS_EXCEPTION(RecordsetError, rs.value(0));
    }

    void unopenedRecordsetFailsInTheCaller()
    {
        Recordset rs;
        QVERIFY(!rs.isOpen());
        // Unlike an empty open recordset, which answers -1, one never opened throws even for its
        // position.
        QVERIFY_THROWS_EXCEPTION(RecordsetError, rs.absolutePosition());
        rs.close(); // closing what was never opened is silent
        rs.close();
    }

    void movesToTheEndAndAbsolutePositions()
    {
        Recordset rs = products();
        int seen = 0;
        // The loop visits all five rows. The final moveNext steps past the last row, where eof
        // holds and the position reads -1.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            ++seen;
        QCOMPARE(seen, 5);
        QCOMPARE(rs.absolutePosition(), -1);
        // setAbsolutePosition is 1-based like absolutePosition, so 3 lands on ProId 3. With five
        // rows, 6 is out of range and throws.
        rs.setAbsolutePosition(3);
        QCOMPARE(rs.value(QStringLiteral("ProId")).toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(RecordsetError, rs.setAbsolutePosition(6));
    }

    void unknownFieldFails()
    {
        Recordset rs = products();
        // fieldIndex is 0-based and ignores case. An unknown name answers -1, while value() given
        // that name throws instead.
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
        // The comparison travels through the data table as an int and is cast back to
        // Recordset::Comparison in find().
        const int equal = int(Recordset::Comparison::Equal);
        const int atOrAfter = int(Recordset::Comparison::GreaterOrEqual);
        QTest::newRow("number equal") << 1 << "ProId" << equal << QVariant(4) << 4;
        QTest::newRow("text equal ignores case") << 1 << "ProDescripcion" << equal << QVariant("HARINA") << 4;
        QTest::newRow("text with apostrophe") << 1 << "ProDescripcion" << equal << QVariant("o'higgins") << 5;
        // The rows are in description order. Aceite and azúcar come before "ca", and Café is the
        // first at or after it, so ProId 3 is found.
        QTest::newRow("at or after a prefix") << 1 << "ProDescripcion" << atOrAfter << QVariant("ca") << 3;
        // If the accent sorted apart from its letter, "azúcar" might fall elsewhere. Sorted with
        // its "a", it is the first row at or after "az", giving ProId 2.
        QTest::newRow("accent sorts with its letter") << 1 << "ProDescripcion" << atOrAfter << QVariant("az") << 2;
        // Every description is at or after "a", but the search begins at the current row. Starting
        // at row 4 therefore finds Harina rather than Aceite.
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
        // A miss is recorded as 0, which no ProId is. A miss must also leave the recordset at eof,
        // while a hit leaves it standing on the matched row.
        QCOMPARE(hit ? rs.value(QStringLiteral("ProId")).toInt() : 0, found);
        QCOMPARE(rs.eof(), !hit);
    }

    // A column keeps each value as given, type and Null's type included,
    // whatever the other values of the column.
    void valuesReadBackAsGiven_data()
    {
        QTest::addColumn<QVariantList>("column");
        // A QVariant built from a metatype alone is a Null of that type. The test requires that
        // type to come back, not an untyped QVariant.
        const QVariant nullText(QMetaType::fromType<QString>());
        const QVariant nullNumber(QMetaType::fromType<int>());
        QTest::newRow("whole numbers and their Null")
            << QVariantList{1, nullNumber, -7, 0};
        // 1 shifted left by 40 is 1099511627776, beyond int's range, so the column must keep
        // 64-bit values whole.
        QTest::newRow("big numbers") << QVariantList{qlonglong(1) << 40, qlonglong(-3)};
        QTest::newRow("reals") << QVariantList{1.5, QVariant(QMetaType::fromType<double>()), -0.25};
        QTest::newRow("texts, empty and Null")
            << QVariantList{QStringLiteral("Ñandú"), QStringLiteral(""), nullText,
                            QStringLiteral("O'Higgins")};
        QTest::newRow("Nulls first, then texts")
            << QVariantList{nullText, nullText, QStringLiteral("a")};
        QTest::newRow("only Nulls") << QVariantList{nullText, nullText};
        QTest::newRow("a number among texts")
            << QVariantList{QStringLiteral("a"), 5, QStringLiteral("b")};
        QTest::newRow("Nulls of two types") << QVariantList{nullText, nullNumber, 3};
        QTest::newRow("dates and untyped Nulls")
            << QVariantList{QDate(2024, 2, 29), QVariant(), QDate(1999, 12, 31)};
        // The test compares isNull() with that of the QVariant given. Whatever Qt reports for a
        // null QString must therefore survive storage unchanged.
        QTest::newRow("a null QString that is a value")
            << QVariantList{QStringLiteral("x"), QVariant(QString())};
        QTest::newRow("plain texts, then accents")
            << QVariantList{QStringLiteral("abc"), QStringLiteral("Ñandú"), QStringLiteral("xyz")};
        QTest::newRow("texts beyond the first plane")
            << QVariantList{QStringLiteral("a"), QString::fromUtf8("\xF0\x9F\x98\x80 sí"),
                            QString::fromUtf8("\xE6\xB1\x89\xE5\xAD\x97")};
        QTest::newRow("a lone surrogate kept as given")
            << QVariantList{QStringLiteral("a"), QString(QChar(0xD800)) + QStringLiteral("b")};
    }
    void valuesReadBackAsGiven()
    {
        QFETCH(QVariantList, column);
        // Two columns, so that rows are told apart: the values and their row.
        QVariantList values;
        // Each row is the pair (index, value). Column 0 then shows whether any value drifted to
        // another row.
        for (int row = 0; row < column.size(); ++row)
            values << row << column.at(row);
        const Recordset rs({QStringLiteral("Fila"), QStringLiteral("Valor")}, values);
        QCOMPARE(rs.recordCount(), column.size());
        for (int row = 0; row < column.size(); ++row) {
            // valueAt counts rows and columns from 0, unlike absolutePosition, which counts from
            // 1.
            const QVariant read = rs.valueAt(row, 1);
            // The types are compared separately because an int Null and a QString Null are both
            // null. Only the metatype tells them apart.
            QCOMPARE(read.metaType(), column.at(row).metaType());
            QCOMPARE(read.isNull(), column.at(row).isNull());
            QCOMPARE(read, column.at(row));
            QCOMPARE(rs.valueAt(row, 0).toInt(), row);
        }
    }

    // The rows a builder holds so far stay as they were while it goes on,
    // whatever a later value turns the column into.
    void rowsSoFarStayAsTheyWere_data() { valuesReadBackAsGiven_data(); }
    void rowsSoFarStayAsTheyWere()
    {
        QFETCH(QVariantList, column);
        Recordset::Builder builder({QStringLiteral("Valor")});
        for (const QVariant &value : column)
            builder.append(value);
        // The snapshot is taken before the bytes turn the column into one of QVariants. It must
        // keep its own row count and typed values, untouched by the later append.
        const Recordset soFar = builder.rowsSoFar();
        // Bytes are of no column's own kind: the column becomes one of QVariants.
        builder.append(QByteArray("bytes"));
        const Recordset whole = builder.finish();
        QCOMPARE(soFar.recordCount(), column.size());
        QCOMPARE(whole.recordCount(), column.size() + 1);
        for (int row = 0; row < column.size(); ++row) {
            QCOMPARE(soFar.valueAt(row, 0).metaType(), column.at(row).metaType());
            QCOMPARE(soFar.valueAt(row, 0), column.at(row));
            QCOMPARE(whole.valueAt(row, 0), column.at(row));
        }
        // The appended bytes are the last row, whose 0-based index is column.size(). It is cast to
        // int for valueAt.
        QCOMPARE(whole.valueAt(int(column.size()), 0), QVariant(QByteArray("bytes")));
    }

    // The rows' positions in the grids' order: Spanish collation without
    // regard to case, numbers by value, Nulls first, equal values in their
    // own order.
    void rowOrderOrdersAsTheGrids_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("order");
        const QVariant nullText(QMetaType::fromType<QString>());
        const QVariantList names{QStringLiteral("Oso"), QStringLiteral("Ñandú"),
                                 QStringLiteral("ácido"), QStringLiteral("Nube"),
                                 QStringLiteral("Azúcar"), nullText};
        // Ascending: the Null (5) first, then ácido (2), Azúcar (4), Nube (3), Ñandú (1), and Oso
        // (0). ñ sorts after n, and accents sort with their letter.
        QTest::newRow("accents and ñ") << names << false << QList<int>{5, 2, 4, 3, 1, 0};
        // Descending reverses the named values, but the Null moves to the end rather than staying
        // first.
        QTest::newRow("descending, Null last") << names << true << QList<int>{0, 1, 3, 4, 2, 5};
        QTest::newRow("letter case aside, equal keep their order")
            << QVariantList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("B"),
                            QStringLiteral("a")}
            << false << QList<int>{1, 3, 0, 2};
        QTest::newRow("numbers by value")
            << QVariantList{10, 9.5, QVariant(QMetaType::fromType<int>()), -1, 10} << false
            << QList<int>{2, 3, 1, 0, 4};
        QTest::newRow("numbers beside texts compare as texts")
            << QVariantList{QStringLiteral("b"), 10, QStringLiteral("a"), 9} << false
            << QList<int>{3, 1, 2, 0};
        // Long enough to be ordered in parts on several threads: the parts'
        // merges must give the one order a single pass gives, ties included.
        const QStringList words{QStringLiteral("ñu"), QStringLiteral("Nube"),
                                QStringLiteral("ácido"), QStringLiteral("acido"),
                                QStringLiteral("Azúcar"), QStringLiteral("AZUCAR"),
                                QStringLiteral("oso")};
        QVariantList many;
        for (int i = 0; i < 40000; ++i) {
            // Every 97th value is a Null. The others repeat seven words with suffixes 0 to 12, so
            // ties are frequent across the 40000 rows.
            many.append(i % 97 == 0 ? nullText
                                    : QVariant(words.at(i % words.size())
                                               + QString::number(i % 13)));
        }
        for (const bool descending : {false, true}) {
            QList<int> expected(many.size());
            std::iota(expected.begin(), expected.end(), 0);
            // The expected order comes from a stable_sort over row indices using compareValues.
            // Equal values therefore stay in index order in both directions.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int compared = compareValues(many.at(a), many.at(b));
                return descending ? compared > 0 : compared < 0;
            });
            QTest::newRow(descending ? "a long list, descending" : "a long list")
                << many << descending << expected;
        }
    }
    void rowOrderOrdersAsTheGrids()
    {
        QFETCH(QVariantList, values);
        QFETCH(bool, descending);
        QFETCH(QList<int>, order);
        const Recordset rs({QStringLiteral("Valor")}, values);
        // The lowercase field name also checks that rowOrder matches field names without regard to
        // case.
        QCOMPARE(rowOrder(rs, QStringLiteral("valor"), descending), order);
        // The same order, pair by pair, as compareValues gives it.
        const Recordset sorted = sortedRows(rs, QStringLiteral("Valor"), descending);
        for (int row = 1; row < sorted.recordCount(); ++row) {
            const int compared = compareValues(sorted.valueAt(row - 1, 0), sorted.valueAt(row, 0));
            QVERIFY(descending ? compared >= 0 : compared <= 0);
        }
    }

    // A slice is a recordset of its own over some of the rows: it counts,
    // moves, finds and reads only them, a slice of a slice included, and a
    // range outside the rows is refused.
    void sliceReadsOnlyItsRows_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("ids"); // ProId of each row, in order
        QTest::newRow("the middle") << 1 << 3 << QList<int>{2, 3, 4};
        QTest::newRow("the first row") << 0 << 1 << QList<int>{1};
        QTest::newRow("up to the last") << 3 << 2 << QList<int>{4, 5};
        QTest::newRow("every row") << 0 << 5 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("none") << 2 << 0 << QList<int>{};
    }
    void sliceReadsOnlyItsRows()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(QList<int>, ids);
        // Slice positions are 0-based. slice(1, 3) takes the second to fourth rows, ProIds 2, 3
        // and 4.
        Recordset slice = products().slice(first, count);
        QCOMPARE(slice.recordCount(), count);
        QCOMPARE(slice.fieldCount(), 2);
        QList<int> seen;
        for (slice.moveFirst(); !slice.eof(); slice.moveNext())
            seen.append(slice.value(QStringLiteral("ProId")).toInt());
        QCOMPARE(seen, ids);
        // Row count is one past the slice's end. It is refused even where the full recordset has
        // that row, for example the fifth product under slice(1, 3).
        QVERIFY_THROWS_EXCEPTION(RecordsetError, slice.valueAt(count, 0));
        slice.moveFirst();
        // ProId 1 is found only when the slice includes row 0. Rows outside the slice are never
        // searched.
        QCOMPARE(slice.find(QStringLiteral("ProId"), Recordset::Comparison::Equal, 1),
                 ids.contains(1));
        if (count > 1) {
            const Recordset inner = slice.slice(1, count - 1);
            // The inner slice counts from the outer slice's own row 1, not from the full
            // recordset's rows. Its first value is therefore ids.at(1).
            QCOMPARE(inner.valueAt(0, 0).toInt(), ids.at(1));
            QCOMPARE(inner.recordCount(), count - 1);
        }
        // One row more than the slice holds is refused even when the full recordset has enough
        // rows. For example, "the middle" asks for rows 1 to 4 of a 5-row recordset.
        QVERIFY_THROWS_EXCEPTION(RecordsetError, slice.slice(0, count + 1));
        QVERIFY_THROWS_EXCEPTION(RecordsetError, slice.slice(-1, 1));
    }

    // Every document takes its own lines in their order, however the lines
    // come: each document's together or mixed, keyed by numbers of another
    // type, or without lines; lines of no listed document are left out.
    void relatedRowsHangUnderTheirParent_data()
    {
        QTest::addColumn<QVariantList>("lines"); // document key, product
        QTest::addColumn<QStringList>("expected");
        // Documents 1, 2 and 3 are A, B and C. Lines point at 1 and 3 only, so B always ends up
        // empty.
        const QStringList expected{"A:p1,p2", "B:", "C:p3"};
        QTest::newRow("each document's lines together")
            << QVariantList{3, "p3", 1, "p1", 1, "p2"} << expected;
        QTest::newRow("lines mixed") << QVariantList{1, "p1", 3, "p3", 1, "p2"} << expected;
        // Keys held as reals still match the integer Ids, so 1.0 finds document 1.
        QTest::newRow("keys as reals") << QVariantList{1.0, "p1", 3.0, "p3", 1.0, "p2"}
                                       << expected;
        QTest::newRow("a line of no listed document")
            << QVariantList{9, "p9", 1, "p1", 1, "p2", 3, "p3"} << expected;
        QTest::newRow("no lines") << QVariantList{} << QStringList{"A:", "B:", "C:"};
    }

    void relatedRowsHangUnderTheirParent()
    {
        QFETCH(QVariantList, lines);
        QFETCH(QStringList, expected);
        RecordTree documents(QStringLiteral("Documentos"),
                             Recordset({QStringLiteral("Id"), QStringLiteral("Numero")},
                                       {1, QStringLiteral("A"), 2, QStringLiteral("B"), 3,
                                        QStringLiteral("C")}));
        // Each line's Documento value is matched against the documents' Id. The matching lines are
        // hung under the name "Lineas", which child() then uses.
        documents.relate(Recordset({QStringLiteral("Documento"), QStringLiteral("Producto")},
                                   lines),
                         QStringLiteral("Id"), QStringLiteral("Documento"),
                         QStringLiteral("Lineas"));
        QCOMPARE(linesOf(documents), expected);
    }

    void copiesMoveApart()
    {
        Recordset first = products();
        // A copy keeps its own current row: moving the second leaves the first still on row 1.
        Recordset second = first;
        second.moveNext();
        QCOMPARE(first.absolutePosition(), 1);
        QCOMPARE(second.absolutePosition(), 2);
    }
};

PEXALO_TEST_MAIN(TestRecordset)
#include "tst_recordset.moc"

// The print dialog of the reports: printing to a file that is the open
// database, its log, its shared memory or a link to it is refused at "Print"
// in plain words, before Qt opens the file to see whether it may write there;
// an ordinary file goes on to Qt's own question about replacing it.
#include "support/BaseAbierta.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEnvironment.h"

#include "reports/PrintDialog.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

using namespace pexalo;
using namespace Qt::StringLiterals;

class TestPrintDialog : public QObject {
    Q_OBJECT

private slots:
    void fileToPrintTo_data() { test::filasDeNombresDados(); }
    void fileToPrintTo()
    {
        QFETCH(test::NombreDado, nombre);
        QFETCH(bool, rechazado);
        test::BaseAbierta base(test::testRoot() + u"/imprimir"_s);
        QCOMPARE(base.abrir(), QString());
        const QString path = base.nombre(nombre);

        QPrinter printer;
        printer.setOutputFileName(path);
        QPrintDialog dialog(&printer);
        reports::preparePrintDialog(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *name = dialog.findChild<QLineEdit *>(u"filename"_s);
        QVERIFY(name && name->isEnabled());
        QCOMPARE(name->text(), path);
        // Qt asks before replacing a file; answered yes.
        QStringList asked;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&asked] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked.append(box->text());
                box->button(QMessageBox::Yes)->click();
            }
        });
        answer.start(20);
        test::RecordingMessageSink sink;
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QTest::qWait(200);
        answer.stop();
        QCOMPARE(sink.texts(),
                 rechazado ? QStringList{u"\"%1\" es la base de datos que el programa está usando, "
                                         "o uno de sus archivos. Elija otro archivo."_s.arg(path)}
                           : QStringList());
        QCOMPARE(asked.size(), rechazado ? 0 : 1);
        QCOMPARE(dialog.isVisible(), rechazado);
        QCOMPARE(dialog.result(), rechazado ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QCOMPARE(base.sinTocar(), QString());
    }
};

PEXALO_TEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"

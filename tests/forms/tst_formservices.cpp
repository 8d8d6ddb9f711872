// The services every form shares, on windows of their own: where Enter takes
// the focus and which controls still act on it, when coming back to a window
// reads its lists again, the desktop's input box, and the date picker with a
// check box.
#include "support/RecordingMessageSink.h"
#include "support/RelojDetenido.h"
#include "support/TestEnvironment.h"

#include "core/Estado.h"
#include "forms/CheckableDateEdit.h"
#include "forms/EnterAsTab.h"
#include "forms/PedirTexto.h"
#include "forms/ReloadOnActivation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<QString>)

using namespace pexalo;
using namespace Qt::StringLiterals;

namespace {

// The moment the date picker's tests stop the clock at: what it shows as it
// starts must not depend on when they run.
const QDateTime hoyDetenido(QDate(2026, 3, 14), QTime(23, 59, 59));

// An entry form with one control of each kind, in tab order, recording what
// each control does besides taking or giving up the focus.
class EntryForm : public QDialog {
public:
    EntryForm()
    {
        auto *layout = new QVBoxLayout(this);
        const auto add = [&](QWidget *control, const QString &name) {
            control->setObjectName(name);
            layout->addWidget(control);
        };
        add(text, u"txtNumero"_s);
        list->setEditable(true);
        list->addItems({u"Caja"_s, u"Unidad"_s});
        add(list, u"dtcUnidades"_s);
        add(grid, u"dtgLista"_s);
        add(picker, u"dtpFecha"_s);
        add(check, u"chkFiltro"_s);
        add(range, u"dtpDesde"_s);
        add(contact, u"txtCliente"_s);
        add(products, u"dtgProductos"_s);
        add(notes, u"txtObservaciones"_s);
        add(command, u"cmdMenu_0"_s);
        add(accept, u"cmdAceptar"_s);
        for (QTableView *view : {grid, products}) {
            auto *rows = new QStandardItemModel(3, 2, view);
            view->setModel(rows);
            view->setCurrentIndex(rows->index(0, 0));
        }
        // The default button Enter in a dialog would otherwise press.
        accept->setDefault(true);

        connect(list->model(), &QAbstractItemModel::rowsInserted, this,
                [this] { done << u"list grew"_s; });
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { done << u"cell moved"_s; });
        connect(picker, &QDateEdit::dateChanged, this, [this] { done << u"date changed"_s; });
        connect(check, &QCheckBox::toggled, this, [this] { done << u"check toggled"_s; });
        connect(notes, &QPlainTextEdit::blockCountChanged, this,
                [this] { done << u"new line"_s; });
        connect(command, &QToolButton::clicked, this, [this] { done << u"cmdMenu_0"_s; });
        connect(accept, &QPushButton::clicked, this, [this] { done << u"Aceptar"_s; });
        connect(contact, &QLineEdit::returnPressed, this, [this] {
            done << u"pick list"_s;
            if (pickList)
                pickList();
        });
        connect(products, &QAbstractItemView::activated, this,
                [this] { done << u"add product"_s; });

        EnterAsTab::install(this);
        EnterAsTab::actsOnEnter(contact);
        EnterAsTab::actsOnEnter(products);
    }

    QLineEdit *text = new QLineEdit;
    QComboBox *list = new QComboBox;
    QTableView *grid = new QTableView;
    QDateEdit *picker = new QDateEdit(QDate(2025, 2, 3));
    QCheckBox *check = new QCheckBox;
    CheckableDateEdit *range = new CheckableDateEdit;
    QLineEdit *contact = new QLineEdit;
    QTableView *products = new QTableView;
    QPlainTextEdit *notes = new QPlainTextEdit;
    QToolButton *command = new QToolButton;
    QPushButton *accept = new QPushButton;
    QStringList done;
    // What the contact box's pick list does besides being recorded.
    std::function<void()> pickList;
};

// A dialog whose inputs have side buttons between them (one opening another
// window, one searching), then its Aceptar and Cancelar.
class QuantityDialog : public QDialog {
public:
    explicit QuantityDialog(bool withDefault)
    {
        auto *layout = new QVBoxLayout(this);
        const auto add = [&](QWidget *control, const QString &name) {
            control->setObjectName(name);
            layout->addWidget(control);
        };
        add(quantity, u"txtCantidad"_s);
        add(newLot, u"cmdNuevoLote"_s);
        add(lot, u"txtLote"_s);
        add(search, u"cmdBuscar"_s);
        add(hidden, u"txtOculto"_s);
        add(accept, u"cmdAceptar"_s);
        add(cancel, u"cmdCancelar"_s);
        hidden->hide();
        accept->setDefault(withDefault);
        accept->setAutoDefault(false);
        cancel->setAutoDefault(false);
        search->setAutoDefault(false);
        connect(newLot, &QToolButton::clicked, this, [this] { done << u"Nuevo Lote"_s; });
        connect(search, &QPushButton::clicked, this, [this] { done << u"Buscar"_s; });
        connect(accept, &QPushButton::clicked, this, [this] { done << u"Aceptar"_s; });
        connect(cancel, &QPushButton::clicked, this, [this] { done << u"Cancelar"_s; });
        EnterAsTab::install(this);
    }

    QLineEdit *quantity = new QLineEdit;
    QToolButton *newLot = new QToolButton;
    QLineEdit *lot = new QLineEdit;
    QPushButton *search = new QPushButton(u"Buscar"_s);
    QLineEdit *hidden = new QLineEdit;
    QPushButton *accept = new QPushButton(u"Aceptar"_s);
    QPushButton *cancel = new QPushButton(u"Cancelar"_s);
    QStringList done;
};

QString focused()
{
    const QWidget *widget = QApplication::focusWidget();
    if (!widget)
        return {};
    // The parts of the checkable picker stand for it, named by their role.
    if (qobject_cast<const CheckableDateEdit *>(widget->parentWidget()))
        return widget->parentWidget()->objectName() + u"."_s + widget->objectName();
    // An editable list's own line edit stands for the list.
    if (qobject_cast<const QComboBox *>(widget->parentWidget()))
        return widget->parentWidget()->objectName();
    return widget->objectName();
}

void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// A message box as the desktop shows it: a window of its own that takes the
// activation while it is open.
class DesktopLikeMessageSink : public MessageSink {
public:
    DesktopLikeMessageSink() { m_previous = setMessageSink(this); }
    ~DesktopLikeMessageSink() override { setMessageSink(m_previous); }

    MessageAnswer show(const Message &) override
    {
        QDialog box;
        showActive(&box);
        box.close();
        return MessageAnswer::Ok;
    }

private:
    MessageSink *m_previous = nullptr;
};

// A window whose lists are "read" by counting; reading may show a message.
struct ReloadingWindow {
    ReloadingWindow()
    {
        reload = new ReloadOnActivation(
            &window,
            [this] {
                ++reads;
                if (readingFails)
                    showMessage(u"No se pudo leer"_s, applicationTitle());
            },
            [this] { return needed; });
    }

    QWidget window;
    ReloadOnActivation *reload = nullptr;
    int reads = 0;
    bool needed = true;
    bool readingFails = false;
};

} // namespace

class TestFormServices : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ Enter

    // Enter takes the focus to the next control; only the controls the form
    // names as acting on Enter see the key, and no default button is pressed
    // by a key a control did not take.
    void enterMovesOn_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("done");
        const int none = Qt::NoModifier;
        QTest::newRow("text box") << u"txtNumero"_s << none << u"dtcUnidades"_s << QStringList();
        QTest::newRow("keypad Enter") << u"txtNumero"_s << int(Qt::KeypadModifier)
                                      << u"dtcUnidades"_s << QStringList();
        QTest::newRow("editable list: nothing added to it")
            << u"dtcUnidades"_s << none << u"dtgLista"_s << QStringList();
        QTest::newRow("grid: leaves it on the same cell")
            << u"dtgLista"_s << none << u"dtpFecha"_s << QStringList();
        QTest::newRow("date picker: leaves it on the same date")
            << u"dtpFecha"_s << none << u"chkFiltro"_s << QStringList();
        QTest::newRow("check box: not toggled")
            << u"chkFiltro"_s << none << u"dtpDesde.chk"_s << QStringList();
        QTest::newRow("checkable date: from its box to its date")
            << u"dtpDesde.chk"_s << none << u"dtpDesde.dtp"_s << QStringList();
        QTest::newRow("checkable date: from its date on")
            << u"dtpDesde.dtp"_s << none << u"txtCliente"_s << QStringList();
        QTest::newRow("contact box acting on Enter: opens its pick list")
            << u"txtCliente"_s << none << u"dtgProductos"_s << QStringList{u"pick list"_s};
        QTest::newRow("product grid acting on Enter: adds the product")
            << u"dtgProductos"_s << none << u"txtObservaciones"_s
            << QStringList{u"add product"_s};
        QTest::newRow("multi-line box: a new line")
            << u"txtObservaciones"_s << none << u"txtObservaciones"_s
            << QStringList{u"new line"_s};
        QTest::newRow("tool button: pressed")
            << u"cmdMenu_0"_s << none << u"cmdMenu_0"_s << QStringList{u"cmdMenu_0"_s};
        QTest::newRow("push button: pressed")
            << u"cmdAceptar"_s << none << u"cmdAceptar"_s << QStringList{u"Aceptar"_s};
    }
    void enterMovesOn()
    {
        QFETCH(QString, from);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        QFETCH(QStringList, done);
        EntryForm form;
        showActive(&form);
        const QStringList path = from.split(u'.');
        QWidget *start = form.findChild<QWidget *>(path.constFirst());
        if (path.size() > 1)
            start = start->findChild<QWidget *>(path.constLast());
        start->setFocus();
        QCOMPARE(focused(), from);
        form.done.clear();

        QTest::keyClick(QApplication::focusWidget(),
                        modifiers ? Qt::Key_Enter : Qt::Key_Return,
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(focused(), to);
        QCOMPARE(form.done.join(u","), done.join(u","));
    }

    // A control acting on Enter may take the focus elsewhere, or close the
    // window (a pick list chosen): Enter then moves nothing more.
    void enterLeavesTheFocusWhereTheControlPutIt_data()
    {
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("to");
        QTest::newRow("focus taken to the notes") << false << u"txtObservaciones"_s;
        QTest::newRow("window closed") << true << QString();
    }
    void enterLeavesTheFocusWhereTheControlPutIt()
    {
        QFETCH(bool, closes);
        QFETCH(QString, to);
        EntryForm form;
        form.pickList = [&form, closes] {
            if (closes)
                form.close();
            else
                form.notes->setFocus();
        };
        showActive(&form);
        form.contact->setFocus();
        QTest::keyClick(form.contact, Qt::Key_Return);
        QCOMPARE(form.isVisible() ? focused() : QString(), to);
        QCOMPARE(form.done.join(u","), u"pick list"_s);
    }

    // Enter goes from input to input past the buttons beside them, and from
    // the last input presses the dialog's default button, or goes round to
    // the first input when there is none to press.
    void enterSkipsButtons_data()
    {
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<bool>("defaultEnabled");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("done");
        QTest::newRow("past a tool button")
            << true << true << u"txtCantidad"_s << u"txtLote"_s << QStringList();
        QTest::newRow("last input: the default button")
            << true << true << u"txtLote"_s << u"txtLote"_s << QStringList{u"Aceptar"_s};
        QTest::newRow("last input, no default button: round to the first")
            << false << true << u"txtLote"_s << u"txtCantidad"_s << QStringList();
        QTest::newRow("last input, the default button disabled: round to the first")
            << true << false << u"txtLote"_s << u"txtCantidad"_s << QStringList();
        QTest::newRow("a button the user went to still presses")
            << true << true << u"cmdBuscar"_s << u"cmdBuscar"_s << QStringList{u"Buscar"_s};
    }
    void enterSkipsButtons()
    {
        QFETCH(bool, withDefault);
        QFETCH(bool, defaultEnabled);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, done);
        QuantityDialog dialog(withDefault);
        dialog.accept->setEnabled(defaultEnabled);
        showActive(&dialog);
        dialog.findChild<QWidget *>(from)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), to);
        QCOMPARE(dialog.done, done);
    }

    // ------------------------------------------------------------ activation

    // Coming back to a window reads its lists again, except when the
    // activation only follows a box or a dialog of the window's own.
    void activationReadsAgain_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("reads");
        QTest::newRow("back from another window") << QStringList{u"other"_s, u"back"_s} << 1;
        QTest::newRow("back after its own message box")
            << QStringList{u"message"_s, u"back"_s} << 0;
        QTest::newRow("a message box of another window")
            << QStringList{u"other"_s, u"message"_s, u"back"_s} << 1;
        QTest::newRow("a message the window system did not report")
            << QStringList{u"quiet message"_s, u"activation"_s} << 0;
        QTest::newRow("a dialog of its own")
            << QStringList{u"skip"_s, u"other"_s, u"back"_s} << 0;
        QTest::newRow("only the next activation is skipped")
            << QStringList{u"skip"_s, u"other"_s, u"back"_s, u"other"_s, u"back"_s} << 1;
        QTest::newRow("nothing needs reading")
            << QStringList{u"not needed"_s, u"other"_s, u"back"_s} << 0;
        // A reading that shows an error is not repeated by the activation
        // that closing its box brings, only by the one after.
        QTest::newRow("a reading's own error box")
            << QStringList{u"failing"_s, u"other"_s, u"back"_s, u"activation"_s,
                           u"activation"_s}
            << 2;
    }
    void activationReadsAgain()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, reads);
        DesktopLikeMessageSink desktop;
        // The reading's error boxes show no window: one shown while the
        // window becomes active is not activated on this platform.
        std::optional<test::RecordingMessageSink> readingErrors;
        ReloadingWindow subject;
        QWidget other;
        showActive(&subject.window);
        subject.reads = 0;
        for (const QString &step : std::as_const(steps)) {
            if (step == u"other") {
                showActive(&other);
            } else if (step == u"back") {
                showActive(&subject.window);
            } else if (step == u"message") {
                showMessage(u"Aviso"_s, applicationTitle());
            } else if (step == u"quiet message") {
                test::RecordingMessageSink quiet;
                showMessage(u"Aviso"_s, applicationTitle());
            } else if (step == u"activation") {
                QEvent activation(QEvent::ActivationChange);
                QCoreApplication::sendEvent(&subject.window, &activation);
            } else if (step == u"skip") {
                subject.reload->skipNextActivation();
            } else if (step == u"not needed") {
                subject.needed = false;
            } else if (step == u"failing") {
                subject.readingFails = true;
                readingErrors.emplace();
            }
        }
        QCOMPARE(subject.reads, reads);
    }

    // ------------------------------------------------------------ input box

    void inputBoxAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("typed and accepted") << u"Aceptar"_s << std::optional(u"Ñandú 10%"_s);
        QTest::newRow("accepted empty") << u"Aceptar vacío"_s << std::optional(QString());
        QTest::newRow("cancelled") << u"Cancelar"_s << std::optional<QString>();
        QTest::newRow("closed by its close box") << u"cerrar"_s << std::optional<QString>();
    }
    void inputBoxAnswers()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<QString>, answer);
        QWidget owner;
        showActive(&owner);
        QString asked;
        QTimer::singleShot(0, &owner, [&] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            QVERIFY(box);
            asked = box->windowTitle() + u" | "_s + box->labelText();
            if (how == u"Aceptar")
                box->setTextValue(u"Ñandú 10%"_s);
            if (how.startsWith(u"Aceptar"))
                box->accept();
            else if (how == u"Cancelar")
                box->reject();
            else
                box->close();
        });
        const std::optional<QString> got
            = cuadroDeTexto(&owner, u"Ingrese el texto a buscar:"_s, u"Buscar"_s);
        QCOMPARE(asked, u"Buscar | Ingrese el texto a buscar:"_s);
        QCOMPARE(got, answer);
    }

    // ------------------------------------------------------------ checkable date

    // Ticked it holds a date, cleared it holds none; a date given by the
    // program ticks it, and what each change leaves is told.
    void checkableDateHoldsADateOrNone_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<bool>("pickerEnabled");
        QTest::addColumn<QList<QDate>>("told");
        const QDate today = hoyDetenido.date();
        const QDate day(2025, 2, 3);
        QTest::newRow("as it starts: ticked, today") << QStringList() << today << true
                                                     << QList<QDate>();
        QTest::newRow("cleared by the user") << QStringList{u"click"_s} << QDate() << false
                                             << QList<QDate>{QDate()};
        QTest::newRow("ticked again: the date shown before")
            << QStringList{u"set"_s, u"click"_s, u"click"_s} << day << true
            << QList<QDate>{day, QDate(), day};
        QTest::newRow("a date given ticks it")
            << QStringList{u"click"_s, u"set"_s} << day << true << QList<QDate>{QDate(), day};
        QTest::newRow("no date given clears it")
            << QStringList{u"set"_s, u"none"_s} << QDate() << false
            << QList<QDate>{day, QDate()};
        QTest::newRow("the same date again tells nothing")
            << QStringList{u"set"_s, u"set"_s} << day << true << QList<QDate>{day};
        QTest::newRow("a date typed while ticked") << QStringList{u"type"_s} << day << true
                                                   << QList<QDate>{day};
    }
    void checkableDateHoldsADateOrNone()
    {
        QFETCH(QStringList, steps);
        QFETCH(QDate, fecha);
        QFETCH(bool, pickerEnabled);
        QFETCH(QList<QDate>, told);
        const test::RelojDetenido reloj(hoyDetenido);
        CheckableDateEdit picker;
        QList<QDate> changes;
        connect(&picker, &CheckableDateEdit::fechaChanged, this,
                [&changes](const QDate &date) { changes << date; });
        for (const QString &step : std::as_const(steps)) {
            if (step == u"click")
                picker.checkBox()->click();
            else if (step == u"set")
                picker.setFecha(QDate(2025, 2, 3));
            else if (step == u"none")
                picker.setFecha(QDate());
            else if (step == u"type")
                picker.dateEdit()->setDate(QDate(2025, 2, 3));
        }
        QCOMPARE(picker.fecha(), fecha);
        QCOMPARE(picker.isChecked(), fecha.isValid());
        QCOMPARE(picker.dateEdit()->isEnabled(), pickerEnabled);
        QCOMPARE(changes, told);
    }

    // The date reads as the grids show it, in the chosen language.
    void checkableDateShowsTheShortDate_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English") << 2 << u"3-Feb-25"_s;
        QTest::newRow("Español") << 1 << u"3-feb-25"_s;
        QTest::newRow("Português") << 3 << u"3-fev.-25"_s;
    }
    void checkableDateShowsTheShortDate()
    {
        QFETCH(int, language);
        QFETCH(QString, shown);
        estado().IdiomaActual = language;
        CheckableDateEdit picker;
        picker.setFecha(QDate(2025, 2, 3));
        QCOMPARE(picker.dateEdit()->text(), shown);
        estado().IdiomaActual = 1;
    }
};

PEXALO_TEST_MAIN(TestFormServices)
#include "tst_formservices.moc"

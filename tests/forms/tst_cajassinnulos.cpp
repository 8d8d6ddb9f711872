// Text boxes of every kind lose the characters no database stores as they
// are (NUL, half of a surrogate pair alone, U+FFFE, U+FFFF) that a user brings
// in, by every way text comes in (paste, input method, a key's text), through
// the one filter the program installs; one undo takes back the whole edit, and
// a box's typing limit still holds afterwards.
#include "support/TestEnvironment.h"

#include "forms/CajasSinNulos.h"
#include "forms/LimiteTecleo.h"
#include "forms/frmVerificaUsuario.h"

#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace pexalo;
using namespace Qt::StringLiterals;

namespace {

enum class Caja { Linea, Combo, Texto, TextoPlano };
enum class Entrada { Pegar, MetodoDeEntrada, Tecla };

const QChar alta(0xD83D);  // the first half of U+1F600
const QChar baja(0xDE00);  // its second half
const QString cara = QString(alta) + baja;

// One of each, and a whole pair that stays.
const QString conExcluidos = u"a"_s + QChar(0) + u"b"_s + QChar(0) + QChar(0) + alta + u"c"_s
    + baja + QChar(0xFFFE) + cara + QChar(0xFFFF) + alta;

// The box that receives input, and how to read, undo and paste in it.
struct Prueba {
    std::unique_ptr<QWidget> ventana;
    QWidget *receptor = nullptr;
    std::function<QString()> texto;
    std::function<void()> deshacer;
    std::function<void()> pegar;
};

// A one-line box holding "x", the cursor at its end; `ventana` is what is
// shown, `caja` where the text goes.
Prueba deUnaLinea(QWidget *ventana, QLineEdit *caja)
{
    caja->setText(u"x"_s);
    caja->end(false);
    Prueba prueba;
    prueba.ventana.reset(ventana);
    prueba.receptor = caja;
    prueba.texto = [caja] { return caja->text(); };
    prueba.deshacer = [caja] { caja->undo(); };
    prueba.pegar = [caja] { caja->paste(); };
    return prueba;
}

// A multi-line box (QTextEdit or QPlainTextEdit, alike but unrelated).
template <class Multilinea>
Prueba deVariasLineas()
{
    auto *caja = new Multilinea;
    caja->setPlainText(u"x"_s);
    caja->moveCursor(QTextCursor::End);
    Prueba prueba;
    prueba.ventana.reset(caja);
    prueba.receptor = caja;
    prueba.texto = [caja] { return caja->toPlainText(); };
    prueba.deshacer = [caja] { caja->undo(); };
    prueba.pegar = [caja] { caja->paste(); };
    return prueba;
}

Prueba crear(Caja caja)
{
    switch (caja) {
    case Caja::Linea: {
        auto *linea = new QLineEdit;
        return deUnaLinea(linea, linea);
    }
    case Caja::Combo: {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        return deUnaLinea(combo, combo->lineEdit());
    }
    case Caja::Texto: return deVariasLineas<QTextEdit>();
    case Caja::TextoPlano: return deVariasLineas<QPlainTextEdit>();
    }
    Q_UNREACHABLE();
}

} // namespace

Q_DECLARE_METATYPE(Caja)
Q_DECLARE_METATYPE(Entrada)

class TestCajasSinNulos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CajasSinNulos::instalar(); }

    void sinNulos_data()
    {
        QTest::addColumn<Caja>("caja");
        QTest::addColumn<Entrada>("entrada");
        const std::pair<Caja, const char *> cajas[] = {{Caja::Linea, "line edit"},
                                                       {Caja::Combo, "editable combo"},
                                                       {Caja::Texto, "text box"},
                                                       {Caja::TextoPlano, "plain text box"}};
        const std::pair<Entrada, const char *> entradas[] = {
            {Entrada::Pegar, "paste"},
            {Entrada::MetodoDeEntrada, "input method"},
            {Entrada::Tecla, "a key's text"}};
        for (const auto &[caja, nombreCaja] : cajas) {
            for (const auto &[entrada, nombreEntrada] : entradas)
                QTest::addRow("%s, %s", nombreCaja, nombreEntrada) << caja << entrada;
        }
    }
    void sinNulos()
    {
        QFETCH(Caja, caja);
        QFETCH(Entrada, entrada);
        Prueba prueba = crear(caja);
        prueba.ventana->show();
        switch (entrada) {
        case Entrada::Pegar:
            QGuiApplication::clipboard()->setText(conExcluidos);
            prueba.pegar();
            break;
        case Entrada::MetodoDeEntrada: {
            QInputMethodEvent evento;
            evento.setCommitString(conExcluidos);
            QCoreApplication::sendEvent(prueba.receptor, &evento);
            break;
        }
        case Entrada::Tecla: {
            QKeyEvent evento(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, conExcluidos);
            QCoreApplication::sendEvent(prueba.receptor, &evento);
            break;
        }
        }
        QCOMPARE(prueba.texto(), u"xabc"_s + cara);
        prueba.deshacer();
        QCOMPARE(prueba.texto(), u"x"_s);
    }

    // Each half of a pair is judged with its neighbours, also across the
    // place where the pasted text meets what the box held.
    void mitadesDePares_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("queda");
        QTest::newRow("a whole pair") << u"x"_s << cara << u"x"_s + cara;
        QTest::newRow("first half at the end") << u"x"_s << u"a"_s + alta << u"xa"_s;
        QTest::newRow("second half at the start") << u"x"_s << baja + u"a"_s << u"xa"_s;
        QTest::newRow("two first halves, then the second")
            << u"x"_s << QString(alta) + alta + baja << u"x"_s + cara;
        QTest::newRow("two second halves after the first")
            << u"x"_s << QString(alta) + baja + baja << u"x"_s + cara;
        QTest::newRow("second half after a first half in the box")
            << u"x"_s + alta << QString(baja) << u"x"_s + cara;
        QTest::newRow("U+FFFE and U+FFFF") << u"x"_s << QString(QChar(0xFFFE)) + u"a"_s + QChar(0xFFFF)
                                           << u"xa"_s;
        QTest::newRow("U+FEFF stays") << u"x"_s << QString(QChar(0xFEFF)) << u"x"_s + QChar(0xFEFF);
    }
    void mitadesDePares()
    {
        QFETCH(QString, antes);
        QFETCH(QString, pegado);
        QFETCH(QString, queda);
        QLineEdit caja;
        caja.show();
        caja.setText(antes);
        caja.end(false);
        QGuiApplication::clipboard()->setText(pegado);
        caja.paste();
        QCOMPARE(caja.text(), queda);
    }

    // The typing limit still tells typed text from the program's: after a
    // NUL went, a paste is still cut at the limit.
    void limiteDeTecleo()
    {
        QLineEdit caja;
        limitarTecleo(&caja, 5);
        caja.show();
        QGuiApplication::clipboard()->setText(u"ab"_s + QChar(0) + u"c"_s);
        caja.paste();
        QCOMPARE(caja.text(), u"abc"_s);
        QGuiApplication::clipboard()->setText(u"defgh"_s);
        caja.paste();
        QCOMPARE(caja.text(), u"abcde"_s);
    }

    // A form's own boxes, made after the filter was installed, are served too.
    void cajasDeUnFormulario()
    {
        frmVerificaUsuario formulario;
        formulario.show();
        auto *login = formulario.findChild<QLineEdit *>(u"txtLogin"_s);
        QVERIFY(login);
        login->setFocus();
        QGuiApplication::clipboard()->setText(u"ad"_s + QChar(0) + u"min"_s);
        login->paste();
        QCOMPARE(login->text(), u"admin"_s);
    }
};

PEXALO_TEST_MAIN(TestCajasSinNulos)
#include "tst_cajassinnulos.moc"

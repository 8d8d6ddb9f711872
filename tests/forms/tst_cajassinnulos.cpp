// Text boxes of every kind lose the NUL characters a user brings in, by
// every way text comes in (paste, input method, a key's text), through the
// one filter the program installs; one undo takes back the whole edit, and a
// box's typing limit still holds afterwards.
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

const QString conNulos = u"a"_s + QChar(0) + u"b"_s + QChar(0) + QChar(0) + u"c"_s;

// The box that receives input, and how to read, undo and paste in it.
struct Prueba {
    std::unique_ptr<QWidget> ventana;
    QWidget *receptor = nullptr;
    std::function<QString()> texto;
    std::function<void()> deshacer;
    std::function<void()> pegar;
};

Prueba crear(Caja caja)
{
    Prueba prueba;
    switch (caja) {
    case Caja::Linea: {
        auto *linea = new QLineEdit(u"x"_s);
        linea->end(false);
        prueba.ventana.reset(linea);
        prueba.texto = [linea] { return linea->text(); };
        prueba.deshacer = [linea] { linea->undo(); };
        prueba.pegar = [linea] { linea->paste(); };
        break;
    }
    case Caja::Combo: {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->setEditText(u"x"_s);
        QLineEdit *linea = combo->lineEdit();
        linea->end(false);
        prueba.ventana.reset(combo);
        prueba.texto = [combo] { return combo->currentText(); };
        prueba.deshacer = [linea] { linea->undo(); };
        prueba.pegar = [linea] { linea->paste(); };
        break;
    }
    case Caja::Texto: {
        auto *texto = new QTextEdit;
        texto->setPlainText(u"x"_s);
        texto->moveCursor(QTextCursor::End);
        prueba.ventana.reset(texto);
        prueba.texto = [texto] { return texto->toPlainText(); };
        prueba.deshacer = [texto] { texto->undo(); };
        prueba.pegar = [texto] { texto->paste(); };
        break;
    }
    case Caja::TextoPlano: {
        auto *texto = new QPlainTextEdit;
        texto->setPlainText(u"x"_s);
        texto->moveCursor(QTextCursor::End);
        prueba.ventana.reset(texto);
        prueba.texto = [texto] { return texto->toPlainText(); };
        prueba.deshacer = [texto] { texto->undo(); };
        prueba.pegar = [texto] { texto->paste(); };
        break;
    }
    }
    prueba.receptor = caja == Caja::Combo ? static_cast<QComboBox *>(prueba.ventana.get())->lineEdit()
                                          : prueba.ventana.get();
    return prueba;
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
            QGuiApplication::clipboard()->setText(conNulos);
            prueba.pegar();
            break;
        case Entrada::MetodoDeEntrada: {
            QInputMethodEvent evento;
            evento.setCommitString(conNulos);
            QCoreApplication::sendEvent(prueba.receptor, &evento);
            break;
        }
        case Entrada::Tecla: {
            QKeyEvent evento(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, conNulos);
            QCoreApplication::sendEvent(prueba.receptor, &evento);
            break;
        }
        }
        QCOMPARE(prueba.texto(), u"xabc"_s);
        prueba.deshacer();
        QCOMPARE(prueba.texto(), u"x"_s);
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

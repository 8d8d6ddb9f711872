#include "CajasSinNulos.h"

#include "platform/TextoAlmacenable.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace pexalo {
namespace {

// The removal edits the box, which tells of it again.
bool quitando = false;

bool esCaja(QObject *objeto)
{
    return qobject_cast<QLineEdit *>(objeto) || qobject_cast<QTextEdit *>(objeto)
        || qobject_cast<QPlainTextEdit *>(objeto);
}

// The user's edit is taken back and made again without its NULs, so that
// the box's undo history holds it as one edit (removing them as edits of
// their own would have each undo bring one back, and the box take it away
// again) and a typing limit still tells typed text from the program's.
void quitarNulos(QLineEdit *caja)
{
    const QString editado = caja->text();
    if (quitando || !tieneNoAlmacenables(editado))
        return;
    quitando = true;
    const int cursor = caja->cursorPosition();
    const int nulosAntes = cursor - int(sinNoAlmacenables(editado, 0, cursor).size());
    caja->undo();
    const QString antes = caja->text();
    if (antes != editado) {
        qsizetype inicio = 0;
        while (inicio < antes.size() && inicio < editado.size()
               && antes.at(inicio) == editado.at(inicio))
            ++inicio;
        qsizetype fin = 0;
        while (fin < antes.size() - inicio && fin < editado.size() - inicio
               && antes.at(antes.size() - 1 - fin) == editado.at(editado.size() - 1 - fin))
            ++fin;
        if (antes.size() - inicio - fin > 0)
            caja->setSelection(int(inicio), int(antes.size() - inicio - fin));
        else
            caja->setCursorPosition(int(inicio));
        caja->insert(sinNoAlmacenables(editado, inicio, editado.size() - fin));
    }
    // Nothing to take back (the box's history was cleared), or characters the
    // program had put there: the text without them.
    if (tieneNoAlmacenables(caja->text()) || antes == editado)
        caja->setText(sinNoAlmacenables(editado));
    caja->setCursorPosition(std::min(cursor - nulosAntes, int(caja->text().size())));
    quitando = false;
}

// The removal joins the edit that brought the NULs (a paste, a drop), so
// one undo takes back both.
void quitarNulos(QTextDocument *documento)
{
    if (quitando)
        return;
    // Each character of the document is one position, as in its plain text.
    const QString texto = documento->toPlainText();
    if (!tieneNoAlmacenables(texto))
        return;
    quitando = true;
    QTextCursor edicion(documento);
    edicion.joinPreviousEditBlock();
    // From the end, so that the positions still to visit stay where they were.
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        if (!noAlmacenable(texto, i))
            continue;
        edicion.setPosition(int(i));
        edicion.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
        edicion.removeSelectedText();
    }
    edicion.endEditBlock();
    quitando = false;
}

} // namespace

void CajasSinNulos::instalar()
{
    static CajasSinNulos *filtro = nullptr;
    if (filtro || !qApp)
        return;
    filtro = new CajasSinNulos;
    filtro->setParent(qApp);
    qApp->installEventFilter(filtro);
}

bool CajasSinNulos::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Once per widget, before it is first shown: no box takes input before.
        if (auto *linea = qobject_cast<QLineEdit *>(watched)) {
            connect(linea, &QLineEdit::textEdited, linea, [linea] { quitarNulos(linea); });
        } else if (auto *texto = qobject_cast<QTextEdit *>(watched)) {
            connect(texto, &QTextEdit::textChanged, texto,
                    [texto] { quitarNulos(texto->document()); });
        } else if (auto *plano = qobject_cast<QPlainTextEdit *>(watched)) {
            connect(plano, &QPlainTextEdit::textChanged, plano,
                    [plano] { quitarNulos(plano->document()); });
        }
        return false;
    case QEvent::InputMethod: {
        // What an input method commits arrives without them.
        auto *metodo = static_cast<QInputMethodEvent *>(event);
        if (esCaja(watched) && tieneNoAlmacenables(metodo->commitString()))
            metodo->setCommitString(sinNoAlmacenables(metodo->commitString()),
                                    metodo->replacementStart(), metodo->replacementLength());
        return false;
    }
    case QEvent::KeyPress: {
        // A key whose text holds them among other characters arrives without
        // them; one of them alone is no text a box takes.
        const auto *tecla = static_cast<QKeyEvent *>(event);
        if (!esCaja(watched) || tecla->text().size() < 2 || !tieneNoAlmacenables(tecla->text()))
            return false;
        const QString texto = sinNoAlmacenables(tecla->text());
        if (!texto.isEmpty()) {
            QKeyEvent limpia(tecla->type(), tecla->key(), tecla->modifiers(), texto,
                             tecla->isAutoRepeat(), tecla->count());
            QCoreApplication::sendEvent(watched, &limpia);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace pexalo

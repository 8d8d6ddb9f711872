/*
 * Gives an entry window a single way out. An event filter on the window turns an Escape that no
 * control took into close(), and lets a close go ahead only when puedeCerrar agrees. puedeCerrar
 * relies on two callbacks: sinGuardar reports unstored input, and guardar stores it after Yes.
 * contenido builds a sorted list of name=value pairs of the inputs, to be compared with an earlier
 * list.
 */
#include "CierreConPregunta.h"

#include "core/Traduccion.h"
#include "platform/MessageSink.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include <utility>

namespace pexalo {
namespace {

bool esEscape(const QKeyEvent &key)
{
    // Only a bare Escape closes the window; Escape with any modifier passes on.
    return key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier;
}

// Controls that are not inputs, or that hold nothing, give an empty text, and contenido leaves
// them out.
QString textoDe(const QWidget *control)
{
    if (const auto *box = qobject_cast<const QLineEdit *>(control)) {
        // An editable list's own box is the list's text, taken with the list.
        return qobject_cast<const QComboBox *>(box->parentWidget()) ? QString() : box->text();
    }
    if (const auto *list = qobject_cast<const QComboBox *>(control))
        return list->currentText();
    if (const auto *date = qobject_cast<const QDateTimeEdit *>(control))
        return date->dateTime().toString(Qt::ISODate);
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(control))
        return text->toPlainText();
    if (const auto *text = qobject_cast<const QTextEdit *>(control))
        return text->toPlainText();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->isCheckable() && button->isChecked() ? QStringLiteral("x") : QString();
    // Only top-level rows are read, every column of each, joined by tabs: two rows of two columns
    // give "a\tb\tc\td".
    if (const auto *lines = qobject_cast<const QTreeWidget *>(control)) {
        QStringList rows;
        for (int row = 0; row < lines->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = lines->topLevelItem(row);
            for (int column = 0; column < lines->columnCount(); ++column)
                rows.append(item->text(column));
        }
        return rows.join(QLatin1Char('\t'));
    }
    return {};
}

} // namespace

CierreConPregunta::CierreConPregunta(QWidget *window, std::function<bool()> sinGuardar,
                                     std::function<bool()> guardar)
    : QObject(window)
    , m_window(window)
    , m_sinGuardar(std::move(sinGuardar))
    , m_guardar(std::move(guardar))
{
    // The filter is on the window alone, and the window owns this object, so both go away
    // together.
    window->installEventFilter(this);
}

QStringList CierreConPregunta::contenido(const QWidget *form, const QStringList &fuera)
{
    QStringList valores;
    // findChildren searches recursively, so inputs on tab pages and inside group boxes are
    // included.
    for (const QWidget *control : form->findChildren<QWidget *>()) {
        if (fuera.contains(control->objectName()))
            continue;
        const QString texto = textoDe(control);
        // Empty values leave no entry, so a box that was cleared matches one that was never
        // filled.
        if (!texto.isEmpty())
            valores.append(control->objectName() + QLatin1Char('=') + texto);
    }
    // In one order whatever the children's: showing a tab's page raises it
    // among its siblings, which changes nothing the user typed.
    valores.sort();
    return valores;
}

bool CierreConPregunta::eventFilter(QObject *watched, QEvent *event)
{
    // Events sent to children are ignored here; a key reaches the window only when the focused
    // control did not accept it.
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::KeyPress && esEscape(*static_cast<QKeyEvent *>(event))) {
        // An Escape no control took for itself: the window's way out.
        m_window->close();
        return true;
    }
    // A window that is not shown closes without the question.
    if (event->type() == QEvent::Close && m_window->isVisible() && !puedeCerrar()) {
        // Ignoring the event keeps the window open, and returning true keeps the window's own
        // close handling from seeing the event.
        event->ignore();
        return true;
    }
    return false;
}

bool CierreConPregunta::puedeCerrar()
{
    // With nothing unstored, the window closes without asking.
    if (!m_sinGuardar())
        return true;
    switch (showMessage(Traducir(QStringLiteral("¿Desea guardar los cambios?")),
                        Traducir(QStringLiteral("Guardar")), MessageIcon::Question,
                        MessageButtons::YesNoCancel)) {
    // The window closes only if storing succeeded; a refused or failed save leaves what was typed
    // on screen.
    case MessageAnswer::Yes: return m_guardar();
    case MessageAnswer::No: return true;
    // Cancelar, or the question dismissed in any other way, keeps the window open.
    default: return false;
    }
}

} // namespace pexalo

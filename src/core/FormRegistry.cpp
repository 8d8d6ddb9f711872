#include "FormRegistry.h"

#include "Ventanas.h"
#include "platform/MessageSink.h"

#include <QDialog>

namespace pexalo {

FormRegistry &FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

void FormRegistry::registerForm(const QString &name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

bool FormRegistry::isRegistered(const QString &name) const
{
    return m_factories.contains(name);
}

QWidget *FormRegistry::openForm(const QString &name) const
{
    return m_open.value(name);
}

QWidget *FormRegistry::instanceOf(const QString &name)
{
    if (QWidget *open = m_open.value(name))
        return open;
    const auto factory = m_factories.constFind(name);
    if (factory == m_factories.cend())
        return nullptr;
    // A form that reads several lists as it loads tells a failure they share once.
    const ShowRepeatedOnce onceEach;
    QWidget *form = (*factory)();
    if (!form)
        return nullptr;
    // A closed form is unloaded; the next showing loads it afresh.
    form->setAttribute(Qt::WA_DeleteOnClose);
    m_open.insert(name, form);
    return form;
}

void FormRegistry::setMainWindow(QWidget *window)
{
    m_main = window;
}

QWidget *FormRegistry::show(const QString &name)
{
    // Made and shown (a list reads its rows as it shows) as one opening.
    const ShowRepeatedOnce onceEach;
    QWidget *form = instanceOf(name);
    if (!form)
        return nullptr;
    // Placed once, when it first shows, unless it places itself (a window of
    // its own would otherwise open in the corner of the screen), and wide
    // enough for its caption.
    constexpr char colocada[] = "pexaloColocada";
    if (!form->isVisible() && !form->property(colocada).toBool()) {
        form->setProperty(colocada, true);
        if (form->isWindow())
            ajustarAnchoAlTitulo(form);
        if (form->isWindow() && !form->parentWidget() && m_main && m_main != form
            && !form->testAttribute(Qt::WA_Moved))
            centrarSobre(form, m_main);
    }
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

int FormRegistry::exec(const QString &name)
{
    auto *dialog = qobject_cast<QDialog *>(instanceOf(name));
    if (!dialog)
        return 0;
    return dialog->exec();
}

} // namespace pexalo

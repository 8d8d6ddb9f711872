#include "FormRegistry.h"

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
    QWidget *form = (*factory)();
    if (!form)
        return nullptr;
    // A closed form is unloaded; the next showing loads it afresh.
    form->setAttribute(Qt::WA_DeleteOnClose);
    m_open.insert(name, form);
    return form;
}

QWidget *FormRegistry::show(const QString &name)
{
    QWidget *form = instanceOf(name);
    if (!form)
        return nullptr;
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

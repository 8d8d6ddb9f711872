// One instance per form for the whole run: showing a form that is open
// brings it to the front instead of loading it again. Each subsystem
// registers how its forms are made; a menu item whose form is not
// registered stays disabled.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace pexalo {

class FormRegistry {
public:
    using Factory = std::function<QWidget *()>;

    static FormRegistry &instance();

    void registerForm(const QString &name, Factory factory);
    bool isRegistered(const QString &name) const;

    // The open instance, or nullptr.
    QWidget *openForm(const QString &name) const;
    // Shows the form (made on first use, or again after it was closed), modeless
    // and in front; a window of its own opens over the main window. Returns
    // it, or nullptr when the form is not registered.
    QWidget *show(const QString &name);
    // The window the forms open over.
    void setMainWindow(QWidget *window);
    // Shows it modally; returns the dialog's result (0 when not registered).
    int exec(const QString &name);

    // Typed access for callers that set a form's members before showing it.
    template<class Form>
    Form *form(const QString &name)
    {
        return qobject_cast<Form *>(instanceOf(name));
    }

private:
    QWidget *instanceOf(const QString &name);

    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_open;
    QPointer<QWidget> m_main;
};

} // namespace pexalo

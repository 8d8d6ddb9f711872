// The input box a form asks one line of text with. A form keeps one in a
// public member, set to the desktop's box, so that a test can answer it.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace pexalo {

// The typed text, or nothing when the user cancels.
using PedirTexto = std::function<std::optional<QString>(QWidget *owner, const QString &prompt,
                                                         const QString &title)>;

// The same box with an answer proposed in it.
using PedirTextoPropuesto = std::function<std::optional<QString>(
    QWidget *owner, const QString &prompt, const QString &title, const QString &propuesto)>;

// The desktop's input box, modal over `owner`.
std::optional<QString> cuadroDeTexto(QWidget *owner, const QString &prompt, const QString &title);
std::optional<QString> cuadroDeTextoPropuesto(QWidget *owner, const QString &prompt,
                                              const QString &title, const QString &propuesto);

} // namespace pexalo

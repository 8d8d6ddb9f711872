/*
 * Text prompts built on QInputDialog; the plain box is the proposed-text box with nothing
 * proposed.
 */
#include "PedirTexto.h"

#include <QInputDialog>
#include <QLineEdit>

namespace pexalo {

std::optional<QString> cuadroDeTexto(QWidget *owner, const QString &prompt, const QString &title)
{
    return cuadroDeTextoPropuesto(owner, prompt, title, {});
}

std::optional<QString> cuadroDeTextoPropuesto(QWidget *owner, const QString &prompt,
                                              const QString &title, const QString &propuesto)
{
    bool ok = false;
    const QString text
        = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, propuesto, &ok);
    // Cancel gives nullopt, while OK on an empty box gives an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace pexalo

#include "PedirTexto.h"

#include <QInputDialog>
#include <QLineEdit>

namespace pexalo {

std::optional<QString> cuadroDeTexto(QWidget *owner, const QString &prompt, const QString &title)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, {}, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace pexalo

#include "LimiteTipeo.h"

#include <QLineEdit>
#include <QVariant>

namespace pexalo {
namespace {

// The limit as the form set it. QLineEdit's own maxLength, which also cuts
// text set by the program, is raised while a longer text of the program's is
// shown, and comes down again as the user shortens it.
constexpr char propiedadLimite[] = "limiteTipeo";
constexpr int sinLimite = 32767;

int limiteDe(const QLineEdit *box)
{
    return box->property(propiedadLimite).toInt();
}

void ajustarAlTexto(QLineEdit *box)
{
    const int limite = limiteDe(box);
    const int permitido = limite > 0 ? std::max(limite, int(box->text().size())) : sinLimite;
    if (box->maxLength() == permitido)
        return;
    // Setting the length puts the text in again, which moves the cursor.
    const int cursor = box->cursorPosition();
    box->setMaxLength(permitido);
    box->setCursorPosition(cursor);
}

} // namespace

void limitarTipeo(QLineEdit *box, int largo)
{
    const bool conectado = box->property(propiedadLimite).isValid();
    box->setProperty(propiedadLimite, largo);
    ajustarAlTexto(box);
    if (!conectado)
        QObject::connect(box, &QLineEdit::textEdited, box, [box] { ajustarAlTexto(box); });
}

void ponerTexto(QLineEdit *box, const QString &text)
{
    const int limite = limiteDe(box);
    if (limite > 0)
        box->setMaxLength(std::max(limite, int(text.size())));
    box->setText(text);
}

} // namespace pexalo

#include "LimiteTecleo.h"

#include "platform/TextoAlmacenable.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace pexalo {
namespace {

// Sees every change of the box's text. A text set by the program arrives with
// an empty undo history (setText clears it) and passes whole; what the user
// types or pastes is cut at the limit, or at the length of a longer text the
// program put in the box.
class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit *box, int characters)
        : QValidator(box)
        , m_box(box)
        , m_limit(characters)
        , m_before(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }

    State validate(QString &input, int &position) const override
    {
        if (!m_box->isUndoAvailable())
            return Acceptable;
        qsizetype excess = caracteres(input)
            - std::max<qsizetype>(m_limit, caracteres(m_before));
        // What was typed or pasted ends at the cursor: its last characters go.
        int start = position;
        for (; excess > 0 && start > 0; --excess) {
            --start;
            if (start > 0 && input.at(start).isLowSurrogate()
                && input.at(start - 1).isHighSurrogate())
                --start;
        }
        if (excess > 0)
            return Invalid;
        if (start == position)
            return Acceptable;
        QString cut = input;
        cut.remove(start, position - start);
        // Nothing of it fits: refused as a whole, which keeps the undo history.
        if (cut == m_before)
            return Invalid;
        input = cut;
        position = start;
        return Acceptable;
    }

private:
    QLineEdit *m_box;
    qsizetype m_limit;
    QString m_before;
};

} // namespace

void limitarTecleo(QLineEdit *box, int characters)
{
    box->setValidator(new TypingLimit(box, characters));
}

} // namespace pexalo

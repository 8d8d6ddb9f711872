/*
 * Pairs a check box with a date edit in one row; the box decides whether the widget holds a date
 * at all. Both children feed a single fechaChanged signal: user edits go through changed(), while
 * setFecha silences both children and emits once, only when fecha() really changed.
 */
#include "CheckableDateEdit.h"

#include "core/Formatos.h"
#include "platform/Reloj.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace pexalo {

CheckableDateEdit::CheckableDateEdit(QWidget *parent)
    : QWidget(parent)
    , m_check(new QCheckBox(this))
    , m_date(new QDateEdit(Reloj::hoy(), this))
{
    m_check->setObjectName(QStringLiteral("chk"));
    m_date->setObjectName(QStringLiteral("dtp"));
    // The locale gives the "MMM" month name in the chosen language.
    m_date->setLocale(localeActual());
    m_date->setDisplayFormat(QStringLiteral("d-MMM-yy"));
    m_date->setCalendarPopup(true);
    m_check->setChecked(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_check);
    layout->addWidget(m_date, 1);
    // Tab and Enter go from the box to the date, and from the date on.
    setFocusProxy(m_check);
    setTabOrder(m_check, m_date);
    // Clearing the box greys out the date it keeps and emits a null date; ticking it again emits
    // that kept date.
    connect(m_check, &QCheckBox::toggled, this, [this](bool checked) {
        m_date->setEnabled(checked);
        changed();
    });
    // While the box is cleared fecha() stays null, so a date change is no change at all.
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        if (isChecked())
            changed();
    });
}

QDate CheckableDateEdit::fecha() const
{
    return isChecked() ? m_date->date() : QDate();
}

void CheckableDateEdit::setFecha(const QDate &fecha)
{
    // Silenced children cannot report, so the value before and the value after are compared once
    // here.
    const QDate before = this->fecha();
    {
        const QSignalBlocker checkQuiet(m_check);
        const QSignalBlocker dateQuiet(m_date);
        if (fecha.isValid())
            m_date->setDate(fecha);
        // A null date leaves the date shown as it was and only clears the box.
        m_check->setChecked(fecha.isValid());
        m_date->setEnabled(fecha.isValid());
    }
    // Setting the date that is already shown and ticked emits nothing.
    if (this->fecha() != before)
        emit fechaChanged(this->fecha());
}

bool CheckableDateEdit::isChecked() const
{
    return m_check->isChecked();
}

void CheckableDateEdit::setChecked(bool checked)
{
    // Not silenced: the toggled handler enables the date and emits.
    m_check->setChecked(checked);
}

void CheckableDateEdit::changed()
{
    emit fechaChanged(fecha());
}

} // namespace pexalo

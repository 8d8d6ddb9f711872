// A date picker with a check box, for the report filters and rankings: ticked
// it holds a date, cleared it holds none (its bound is open). The date shows
// as "d-MMM-yy" in the chosen language. Designer forms promote a plain
// QWidget to it, keeping the picker's name (`dtpDesde`).
#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace pexalo {

class CheckableDateEdit : public QWidget {
    Q_OBJECT
public:
    // Starts ticked, on today's date.
    explicit CheckableDateEdit(QWidget *parent = nullptr);

    // The date while ticked; a null QDate while cleared.
    QDate fecha() const;
    // A valid date ticks the box and shows it; a null date clears the box and
    // keeps the date shown, so that ticking it again brings that date back.
    void setFecha(const QDate &fecha);

    bool isChecked() const;
    void setChecked(bool checked);

    QCheckBox *checkBox() const { return m_check; }
    QDateEdit *dateEdit() const { return m_date; }

signals:
    // The value of fecha() after a change by the user or the program.
    void fechaChanged(const QDate &fecha);

private:
    void changed();

    QCheckBox *m_check;
    QDateEdit *m_date;
};

} // namespace pexalo

// Binds widgets to a data-environment command. Grids and fields show the
// command's one current row: a click in any bound grid, or a move of the
// command, changes what every grid and field bound to it shows. A list shows
// the command's rows and keeps its own choice.
#pragma once

#include "RecordsetModel.h"
#include "data/Command.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;
class QWidget;

namespace pexalo {

// What every binding shares: it lives as a child of its widget and ends with
// it or with unbind().
class ControlBinding : public QObject {
    Q_OBJECT

public:
    Command *command() const { return m_command; }
    // Takes the command's rows away from the widget (unbind() does, before it
    // deletes the binding; a widget being destroyed needs nothing).
    virtual void detach() {}

protected:
    ControlBinding(QWidget *control, Command &command);
    QPointer<Command> m_command;
};

class GridBinding : public ControlBinding {
    Q_OBJECT

public:
    GridBinding(QTableView *grid, Command &command, QList<GridColumn> columns);
    void detach() override;

private:
    void showColumns();
    void showRow(int row);
    void viewRowChanged(int row);

    QPointer<QTableView> m_grid;
    QPointer<QAbstractItemModel> m_rows;
    QAbstractItemModel *m_captions = nullptr;
    QList<GridColumn> m_columns;
    // Set while the rows change or the view is being moved to the command's
    // row, when the view's own current-row changes are not the user's.
    bool m_following = false;
};

class ListBinding : public ControlBinding {
    Q_OBJECT

public:
    ListBinding(QComboBox *list, Command &command, QString listField, QString boundField);
    void detach() override;

    // The bound column of the chosen row; in a list that takes typing, what
    // was typed when it is no row's text. Invalid when nothing is chosen.
    QVariant boundValue() const;
    QString boundText() const;
    // Chooses the row whose bound column holds the text (letter case aside,
    // numbers by value); none when no row does.
    void setBoundText(const QString &text);

private:
    int boundColumn() const;

    QPointer<QComboBox> m_list;
    QPointer<QAbstractItemModel> m_rows;
    QString m_listField;
    QString m_boundField;
    QVariant m_kept;
    int m_indexBeforeInsert = -1;
};

class FieldBinding : public ControlBinding {
    Q_OBJECT

public:
    FieldBinding(QLineEdit *box, Command &command, QString field);
    FieldBinding(QCheckBox *box, Command &command, QString field);

private:
    void follow();
    void refresh();
    void write(const QVariant &value);

    QPointer<QLineEdit> m_box;
    QPointer<QCheckBox> m_check;
    QString m_field;
    bool m_writing = false;
};

// Binding a widget replaces the binding it had. A grid given columns shows
// those fields in that order with their headers and formats (an empty header
// keeps the field's name); given none, every field. Typing in a bound box or
// clicking a bound check box changes the current row of an updatable command
// (Command::setValue); text set by the program is only shown. An emptied box
// gives Null, a check box 1 or 0. A box shows a number as it is typed (".",
// every digit, never an exponent); a read-only box as the grids show it, in
// the chosen language.
GridBinding *bind(QTableView *grid, Command &command, QList<GridColumn> columns = {});
ListBinding *bind(QComboBox *list, Command &command, const QString &listField,
                  const QString &boundField);
FieldBinding *bind(QLineEdit *box, Command &command, const QString &field);
FieldBinding *bind(QCheckBox *box, Command &command, const QString &field);
// Detaches a widget from its command: a grid or list then shows nothing, a
// field keeps what it shows.
void unbind(QWidget *control);

} // namespace pexalo

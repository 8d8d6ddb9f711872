// What the pick lists ("Coincidencias") share: the rows read when the list is
// shown, the first one current; the current row taken by Seleccionar, a double
// click or the list's own keys; Cancelar, Escape and the close box taking
// nothing; the rows let go after each use; and the one list of each kind the
// run shares, over its caller only while in use. Each list says which rows it
// reads, what a row gives and which keys pick.
#pragma once

#include "forms/RecordsetModel.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QKeyEvent;
class QTableView;

namespace pexalo {

class ListaParaElegir : public QDialog {
    Q_OBJECT

public:
    // True until Seleccionar closes the list on a row.
    bool cancelado = true;

    // Closes the rows; the members keep their values.
    void descargar();

    // Cancelar, the close box, and Escape unless the list's keys pick with it.
    void reject() override;

protected:
    explicit ListaParaElegir(QWidget *parent);

    // The list's grid and buttons, its columns, and what Seleccionar says
    // when no row is current.
    void iniciar(QTableView *grilla, QAbstractButton *seleccionar, QAbstractButton *cancelar,
                 const QList<GridColumn> &columnas, const QString &sinFila);

    // The rows the list offers, read into the model.
    virtual void leerFilas(RecordsetModel &filas) = 0;
    // A row's values into the list's members.
    virtual void tomarFila(const RecordsetModel &filas, int row) = 0;
    // A key pressed anywhere in the list that picks the current row.
    virtual bool eligeConTecla(const QKeyEvent &tecla) const = 0;

    // Shows the list modally over the caller and lets its rows go after;
    // true when a row was picked.
    bool mostrarSobre(QWidget *parent);

    // The list of that kind the whole run shares, made on first use; its
    // members keep their values from one use to the next.
    template<class Lista>
    static Lista *compartida()
    {
        static QPointer<Lista> shared;
        if (!shared) {
            shared = new Lista;
            qAddPostRoutine([] { delete shared.data(); });
        }
        return shared;
    }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cargar();
    void cmdSeleccionar_Click();

    QTableView *m_grilla = nullptr;
    RecordsetModel *m_filas = nullptr;
    QString m_sinFila;
    bool m_cargado = false;
};

} // namespace pexalo

/*
 * Base dialog for the pick lists. iniciar binds the grid to a RecordsetModel and connects the
 * buttons. showEvent reads the rows once through leerFilas, and each change of current row or each
 * Seleccionar hands the row to tomarFila. mostrarSobre runs the dialog modally and drops the rows
 * afterwards. cancelado records whether the last use ended with Seleccionar.
 */
#include "ListaParaElegir.h"

#include "PickListSupport.h"
#include "platform/MessageSink.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace pexalo {

ListaParaElegir::ListaParaElegir(QWidget *parent)
    : QDialog(parent)
{
}

void ListaParaElegir::iniciar(QTableView *grilla, QAbstractButton *seleccionar,
                              QAbstractButton *cancelar, const QList<GridColumn> &columnas,
                              const QString &sinFila)
{
    picklists::setFixedDialogFrame(this);
    m_grilla = grilla;
    m_sinFila = sinFila;
    m_filas = new RecordsetModel(columnas, this);
    grilla->setModel(m_filas);
    grilla->verticalHeader()->hide();
    grilla->horizontalHeader()->setStretchLastSection(true);
    // The members follow the current row as it moves; Seleccionar takes the row again before
    // accepting.
    connect(grilla->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    tomarFila(*m_filas, current.row());
            });
    connect(grilla, &QAbstractItemView::doubleClicked, this,
            &ListaParaElegir::cmdSeleccionar_Click);
    connect(seleccionar, &QAbstractButton::clicked, this, &ListaParaElegir::cmdSeleccionar_Click);
    connect(cancelar, &QAbstractButton::clicked, this, &ListaParaElegir::reject);
    // The list's keys pick whichever control has the focus.
    installEventFilter(this);
    // Only controls that exist when iniciar runs get the filter.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

// Parenting to the caller makes the list modal over it. Detaching afterwards keeps the shared list
// alive when the caller is deleted. descargar releases the rows so the next use reads fresh ones.
bool ListaParaElegir::mostrarSobre(QWidget *parent)
{
    // A caller that closes must not take the shared list along.
    setParent(parent, windowFlags());
    exec();
    setParent(nullptr, windowFlags());
    descargar();
    return !cancelado;
}

void ListaParaElegir::showEvent(QShowEvent *event)
{
    // m_cargado prevents a second read while the rows are still loaded; descargar clears it after
    // each use.
    if (!m_cargado)
        cargar();
    picklists::centreOnScreen(this);
    QDialog::showEvent(event);
}

void ListaParaElegir::cargar()
{
    // Only Seleccionar answers; any other way out is Cancel.
    cancelado = true;
    leerFilas(*m_filas);
    m_grilla->resizeColumnsToContents();
    // The first row becomes current. An empty list leaves none, so Seleccionar shows the sinFila
    // message instead of closing.
    if (m_filas->rowCount() > 0)
        m_grilla->setCurrentIndex(m_filas->index(0, 0));
    m_grilla->setFocus();
    m_cargado = true;
}

void ListaParaElegir::descargar()
{
    m_filas->setRecordset(Recordset());
    m_cargado = false;
}

void ListaParaElegir::cmdSeleccionar_Click()
{
    const QModelIndex current = m_grilla->currentIndex();
    if (!current.isValid()) {
        showMessage(m_sinFila, QStringLiteral("Seleccionar"), MessageIcon::Information);
        return;
    }
    tomarFila(*m_filas, current.row());
    cancelado = false;
    accept();
}

void ListaParaElegir::reject()
{
    cancelado = true;
    QDialog::reject();
}

bool ListaParaElegir::eventFilter(QObject *watched, QEvent *event)
{
    // A picking key is consumed, so it does not also reach the control that had the focus.
    if (event->type() == QEvent::KeyPress && eligeConTecla(*static_cast<QKeyEvent *>(event))) {
        cmdSeleccionar_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pexalo

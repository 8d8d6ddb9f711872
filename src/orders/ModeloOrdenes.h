// The rows of the purchase-order list as its grid shows them: a tick in the
// first column, the order's date, quantity, unit, product, accepted price
// (0 without one), sector and cost centre, drawn blue or red as coloresFila
// says for the view they were read for. A long view shows its first rows at
// once and takes the rest as they are read (RecordsetModel); the ticks are
// kept by order and dropped when the view is read again.
#pragma once

#include "forms/RecordsetModel.h"

#include <QDate>
#include <QList>
#include <QSet>

namespace pexalo {

class ModeloOrdenes : public RecordsetModel {
    Q_OBJECT

public:
    enum Columna { Marca, Fecha, Cantidad, Medida, Descripcion, Importe, Sector, CentroDeCosto };

    // The headers as given (the caller translates them).
    explicit ModeloOrdenes(QObject *parent = nullptr);

    // The view being read and the day and threshold its red dates count from.
    void colorearPara(const QString &vista, const QDate &hoy, int umbralDias);

    // The order shown at a row; 0 outside the rows.
    int ordId(int fila) const;
    // The ticked orders, in list order.
    QList<int> marcadas() const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QSet<int> m_marcadas;
    QString m_vista;
    QDate m_hoy;
    int m_umbral = 0;
};

} // namespace pexalo

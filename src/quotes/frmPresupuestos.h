// The quote list: the list pattern over every quote with its customer, and
// a status-bar panel that tells how many quotes are about to expire and,
// clicked, lists them. A header click orders a search or the warning's
// list as it stands.
#pragma once

#include "forms/ListaDocumentos.h"

#include <QDate>

#include <optional>
#include <utility>

class QPushButton;

namespace pexalo {

DescriptorLista listaPresupuestos();

class frmPresupuestos : public ListaDocumentos {
    Q_OBJECT

public:
    explicit frmPresupuestos(QWidget *parent = nullptr);

    // The day the validity window starts from; today unless a test sets it.
    QDate hoy;

    // Counts the quotes about to expire into the panel "avisos".
    void ContarAvisos();
    // The panel's click: the list shows the quotes about to expire.
    void sbAvisos_PanelClick();

    // "Hay n próximos a vencer. Clic para verlos." or "No hay avisos.".
    static QString textoAvisos(int cuenta);

private:
    QDate dia() const;

    QPushButton *m_avisos = nullptr;
    // The data-change count and the day the warning was counted for.
    std::optional<std::pair<quint64, QDate>> m_avisosContados;
};

} // namespace pexalo

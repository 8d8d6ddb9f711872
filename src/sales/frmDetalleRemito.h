// The delivery-note entry form: goods leaving an origin warehouse, out of the
// company or into another warehouse (optionally into another lot), for a
// sector and a requester, optionally for a customer and taken from a quote,
// with observations, a file number and a serial-number sheet. A stored note
// opens for the user who entered it to edit; an annulled one only to look at.
#pragma once

#include "documents/picklists/frmGrillaContactos.h"
#include "forms/DocumentoBase.h"
#include "forms/LineasDocumento.h"

#include <functional>
#include <memory>

namespace Ui {
class frmDetalleRemito;
}

namespace pexalo {

class frmFicha;

class frmDetalleRemito : public DocumentoBase {
    Q_OBJECT

public:
    explicit frmDetalleRemito(QWidget *parent = nullptr);
    ~frmDetalleRemito() override;

    // The requesters named before, the sectors, the active warehouses (each
    // keeping what it shows) and every active product.
    void Actualizar() override;
    // The note with that RemId, or a new one (0) when agregando is set.
    Q_INVOKABLE void CargarRem(int remid);

    // The note's lines (lvRemPro).
    LineasDocumento &lineas() { return *m_lineas; }
    // The serial sheet this form owns, made on its first use.
    frmFicha &fichaRemito();
    // The customer pick list; the shared contact list unless replaced.
    std::function<SeleccionContacto(QWidget *owner, const QString &nombre)> elegirCliente;

protected:
    void llenarCabecera(const Recordset &fila) override;
    void CargarLineas() override;
    bool GuardarDocumento() override;
    void alIniciarNuevo() override;
    void imprimir() override;
    std::optional<QString> soloConsulta() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CargarPresupuesto(const QString &numero);
    void CargarLineasReferencia(int preId);
    void buscarCliente();
    void origenElegido();
    void optTipos_Click(int index);

    std::unique_ptr<Ui::frmDetalleRemito> ui;
    LineasDocumento *m_lineas = nullptr;
    frmFicha *m_ficha = nullptr;
    // The origin the user last accepted (a DepId as text).
    QString m_origenAceptado;
    // The quote number the lines were last taken from (or the stored note's).
    QString m_presupuestoTomado;
    bool m_anulado = false;
};

} // namespace pexalo

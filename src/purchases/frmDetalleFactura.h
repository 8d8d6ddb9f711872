// The purchase entry form: a purchase from a supplier, its document type,
// number, date, description and destination warehouse, and its lines. A new
// purchase is typed here; a stored one opens for the user who entered it to
// edit, keeping the warehouse its lines entered.
#pragma once

#include "forms/DocumentoBase.h"
#include "forms/LineasDocumento.h"

#include <memory>

namespace Ui {
class frmDetalleFactura;
}

namespace pexalo {

class frmDetalleFactura : public DocumentoBase {
    Q_OBJECT

public:
    explicit frmDetalleFactura(QWidget *parent = nullptr);
    ~frmDetalleFactura() override;

    // The document types of purchases, the suppliers (contacts that are
    // suppliers or both), the active warehouses, each keeping its choice,
    // and every active product.
    void Actualizar() override;
    // The purchase with that FacId, or a new one (0) when agregando is set.
    Q_INVOKABLE void CargarFac(int facid);

    // The warehouse that the lines added now enter: the one chosen for a new
    // purchase, the stored one's own while it is edited. 0 when none.
    int depositoDeLineas() const;

    // The purchase's lines (lvFacPro).
    LineasDocumento &lineas() { return *m_lineas; }

protected:
    void llenarCabecera(const Recordset &fila) override;
    void CargarLineas() override;
    bool GuardarDocumento() override;
    void alIniciarNuevo() override;

private:
    // The product current in the grid, as a line takes it.

    std::unique_ptr<Ui::frmDetalleFactura> ui;
    LineasDocumento *m_lineas = nullptr;
    // The DepId stored on the purchase shown; 0 for a new one.
    int m_depIdGuardado = 0;
};

} // namespace pexalo

// The sale entry form: a sale to a customer, its document type, number, date,
// the warehouse its goods leave and its lines, or the goods of a delivery
// note named in "Remito:". A new sale is typed here; a stored one is only
// shown. The customer's tax id and address can be corrected and written back.
#pragma once

#include "GuardadoVenta.h"

#include "forms/DocumentoBase.h"
#include "forms/LineasDocumento.h"

#include <functional>
#include <memory>

namespace Ui {
class frmDetalleVenta;
}

namespace pexalo {

class EdicionContacto;

class frmDetalleVenta : public DocumentoBase {
    Q_OBJECT

public:
    explicit frmDetalleVenta(QWidget *parent = nullptr);
    ~frmDetalleVenta() override;

    // The document types of sales and the active warehouses, each keeping its
    // choice, and every active product.
    void Actualizar() override;
    // The sale with that VenId, shown locked, or a new one (0) when agregando is set.
    Q_INVOKABLE void CargarVen(int venid);
    // Takes the customer and the lines of the live delivery note with that
    // number; nothing changes when there is none (or it has no customer).
    void CargarRem(const QString &remnumero);

    // Prints one stored document; called after the save's commit, once per
    // document, when printing of sales is switched on: the company's invoice
    // template, then the questions that may annul it and start a new sale.
    std::function<void(const DocumentoImpreso &documento)> imprimirDocumento;
    // The administrator's confirmation of that annulment; the desktop's unless replaced.
    std::function<bool(QWidget *owner)> confirmarAdministrador;

    // The user typed over the customer's data since the form last filled them.
    bool datosClienteModificados() const;

    LineasDocumento &lineas() { return *m_lineas; }

protected:
    void llenarCabecera(const Recordset &fila) override;
    void CargarLineas() override;
    bool GuardarDocumento() override;
    void alIniciarNuevo() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CargarLineasReferencia(int remId);
    // False when the list was cancelled: nothing changed.
    bool elegirCliente();

    std::unique_ptr<Ui::frmDetalleVenta> ui;
    LineasDocumento *m_lineas = nullptr;
    EdicionContacto *m_edicion = nullptr;
    // The delivery note whose lines the form took; 0 for none.
    int m_remId = 0;
};

} // namespace pexalo

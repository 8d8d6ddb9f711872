// The receipt entry forms: frmDetalleRecibo records a payment received from a
// customer, frmDetalleReciboProveedor one made to a supplier, each against
// one credit document chosen from the contact's pending list. One class for
// both sides, on the document-entry pattern; the save is ServicioRecibos'.
#pragma once

#include "documents/VinculoRecibos.h"
#include "forms/DocumentoBase.h"

#include <memory>

namespace Ui {
class frmDetalleRecibo;
}

namespace pexalo {

class RecordsetModel;

class frmDetalleRecibo : public DocumentoBase {
    Q_OBJECT

public:
    explicit frmDetalleRecibo(Cuenta lado, QWidget *parent = nullptr);
    ~frmDetalleRecibo() override;

    // Reads the pending list of the contact in txtCliente's Tag again.
    void Actualizar() override;
    // A new receipt when agregando is set; otherwise the receipt whose
    // movement is ctaid, shown locked.
    Q_INVOKABLE void CargarRec(int ctaid);

    void cmdMenu_Click(int index) override;

    // The contact pick list (Enter in txtCliente, cmdBuscarProveedor).
    // False when the list was cancelled: nothing changed.
    bool elegirContacto();
    // Chooses the pending list's row (0-based): its balance becomes the
    // amount, its number and type the paid document.
    void elegirFila(int fila);

    Cuenta lado() const { return m_lado; }

protected:
    void llenarCabecera(const Recordset &fila) override;
    void CargarLineas() override {}
    bool GuardarDocumento() override;
    void alIniciarNuevo() override;

private:
    struct Contacto {
        QString nombre;
        QString tag;
        QString ruc;
        QString direccion;
    };
    Contacto contacto() const;
    void ponerContacto(const Contacto &contacto);
    // Forgets the chosen document and the amount proposed for it.
    void soltarDocumento();

    std::unique_ptr<Ui::frmDetalleRecibo> ui;
    Cuenta m_lado;
    RecordsetModel *m_pendientes = nullptr;
    // The document chosen in the pending list (VenId or FacId); 0 for none.
    int m_docId = 0;
    // The supplier kept by G+N for the next receipt.
    std::optional<Contacto> m_conservado;
};

} // namespace pexalo

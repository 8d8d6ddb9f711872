// The quote entry form: a quote for a customer, its header, three paragraphs,
// its product lines, up to three other costs, farewell, signature and
// validity. A stored quote opens for its author to edit; every save writes
// the quote document, which Imprimir, Modificar and Enviar then print, open
// and mail. Nothing on it is translated but its caption.
#pragma once

#include "documents/picklists/frmGrillaContactos.h"
#include "forms/DocumentoBase.h"
#include "forms/LineasDocumento.h"
#include "office/SalidaDocumentos.h"

#include <functional>
#include <memory>

namespace Ui {
class frmDetallePresupuesto;
}

namespace pexalo {

class frmDetallePresupuesto : public DocumentoBase {
    Q_OBJECT

public:
    explicit frmDetallePresupuesto(QWidget *parent = nullptr);
    ~frmDetallePresupuesto() override;

    // The eight suggestion lists, each keeping what it shows, and every
    // active product.
    void Actualizar() override;
    // A new quote when agregando is set; otherwise the quote with that
    // PreId, opened for editing after the owner check.
    Q_INVOKABLE void CargarPre(int preid);

    // The customer pick list (of kind "Clientes"); frmGrillaContactos unless replaced.
    std::function<SeleccionContacto(QWidget *owner, const QString &nombre)> elegirCliente;
    // Where the quote document goes once written; the settings' commands unless replaced.
    ComandosSalida comandosSalida = ComandosSalida::deAjustes();

    LineasDocumento &lineas() { return *m_lineas; }

protected:
    void llenarCabecera(const Recordset &fila) override;
    void CargarLineas() override;
    bool GuardarDocumento() override;
    void alIniciarNuevo() override;
    QString proponerNumero(const std::optional<QVariant> &ultimo) const override;
    void imprimir() override;
    void modificar() override;
    void enviar() override;

private:
    void txtCliente_Pick();
    void chkVigencia_Click();
    // The validity as stored: the box ticked only for some days and a text.
    void mostrarVigencia(const QString &texto, int dias);
    void GenerarDocumentoPresupuesto();
    // The stored document of the number the form shows; nothing, with the
    // reason shown, when there is none.
    std::optional<QString> documentoGuardado();
    void aviso(const QString &texto);
    // The output with its reasons in Spanish, as every message of this form.
    SalidaDocumentos salida() const;

    std::unique_ptr<Ui::frmDetallePresupuesto> ui;
    LineasDocumento *m_lineas = nullptr;
};

} // namespace pexalo

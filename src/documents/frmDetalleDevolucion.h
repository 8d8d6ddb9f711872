// The return entry form, for purchase returns and sales returns alike (its
// descriptor says which): the document returned is named by its number and,
// when several share it, chosen by the user; leaving the number box takes over
// its contact and all its lines at full quantity, which the user trims to what
// goes back. A stored return is only shown, never changed.
#pragma once

#include "DescriptorDevolucion.h"
#include "GuardadoDevolucion.h"

#include "documents/picklists/frmGrillaContactos.h"
#include "forms/DocumentoBase.h"
#include "forms/LineasDocumento.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmDetalleDevolucion;
}

namespace pexalo {

class EdicionContacto;

class frmDetalleDevolucion : public DocumentoBase {
    Q_OBJECT

public:
    explicit frmDetalleDevolucion(DescriptorDevolucion descriptor, QWidget *parent = nullptr);
    ~frmDetalleDevolucion() override;

    // The pick list of contacts of the descriptor's kind, and the choice
    // among several documents with the typed number (the index chosen, or
    // nothing when cancelled); the desktop's dialogs unless replaced.
    std::function<SeleccionContacto(const QString &tipo, const QString &texto, QWidget *owner)>
        elegirContacto;
    std::function<std::optional<int>(QWidget *owner, const QString &pregunta,
                                     const QStringList &opciones)>
        elegirReferido;

    // Prints the documents a save stored, after its commit, once each; the
    // contact as the form showed it. Nothing when unset: a purchase return
    // prints nothing.
    std::function<void(const Devolucion &devolucion, const DatosContacto &contacto)>
        imprimirDocumentos;

    // The return document types and every active product.
    void Actualizar() override;
    // The return with that DevId, shown locked, or a new one (0) when
    // agregando is set.
    Q_INVOKABLE void CargarDev(int devid);
    // Takes over the document with that number (blanks around it dropped):
    // its contact and all its lines. Nothing changes when none has it or the
    // user cancels the choice among several; an annulled document is never
    // offered, and a number that only annulled ones have says so.
    void CargarVen(const QString &numero);

    // The document returned, as chosen (0 for none), and its warehouse,
    // which the lot dialog offers.
    int idReferido() const { return m_idReferido; }
    int depositoReferido() const { return m_depIdReferido; }
    // The user typed over the contact's data since the form last filled it.
    bool datosClienteModificados() const;
    // The DevIds of the documents the last save stored, in order (what a
    // sales return prints once the save has committed).
    const QList<int> &documentosGuardados() const { return m_guardados; }

    LineasDocumento &lineas() { return *m_lineas; }

    // A click on the command bar takes over a number typed in the number
    // box first, as leaving the box does.
    void cmdMenu_Click(int index) override;

protected:
    void llenarCabecera(const Recordset &fila) override;
    void CargarLineas() override;
    bool GuardarDocumento() override;
    void alIniciarNuevo() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What taking over a number found.
    enum class Toma { Tomado, Ninguno, Anulado };
    Toma tomarDocumento(const QString &numero);
    // True when the number belongs to annulled documents only (remembered
    // for the save's refusal).
    bool soloAnulados(const QString &numero);
    void avisarAnulado(const QString &numero);
    void CargarLineasReferencia(int id);
    void tomarReferido(int id);
    // False when the list was cancelled: nothing changed.
    bool buscarContacto();

    DescriptorDevolucion m_d;
    std::unique_ptr<Ui::frmDetalleDevolucion> ui;
    LineasDocumento *m_lineas = nullptr;
    int m_idReferido = 0;
    int m_depIdReferido = 0;
    // The number box's text when the document was taken over, and the last
    // number found to belong to annulled documents only.
    QString m_numeroTomado;
    QString m_numeroAnulado;
    EdicionContacto *m_edicion = nullptr;
    QList<int> m_guardados;
};

} // namespace pexalo

// The document-entry pattern: the window in which one document (of stock,
// or a quote) is typed, stored, edited by the user who entered it or only shown. A document
// form gives it its configuration (ConfiguracionDocumento) and supplies its
// lists, its header, its lines and its save; the frame runs the command bar,
// the two states, the owner check, the required-data message, the number
// proposal and the reload of the lists when the window becomes active after
// this program changed data.
#pragma once

#include "ConfiguracionDocumento.h"

#include "data/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QComboBox;

namespace pexalo {

class ReloadOnActivation;

class DocumentoBase : public QWidget {
    Q_OBJECT

public:
    using Comando = ConfiguracionDocumento::Comando;
    enum class EstadoFormulario {
        Diseno,         // loaded, before any command
        EstadoConsulta, // stored or shown: the header locked
        EstadoEdicion,  // a new document, or a stored one being edited
    };

    ~DocumentoBase() override;

    // True while a new document is entered. Callers set it before the load member.
    bool agregando = false;

    // Reloads the form's lists, keeping what each combo has chosen, and the
    // product grid with every active product.
    virtual void Actualizar() = 0;

    // The main window's toolbar: a new document, whatever the form showed.
    Q_INVOKABLE void nuevoDocumento();

    // The command bar's click handler, by button index.
    virtual void cmdMenu_Click(int index);
    EstadoFormulario estadoFormulario() const { return m_estado; }

    // The next activation of the window reads nothing: a modal dialog of the
    // form's own (advanced search, the purchase's lot dialog) is coming back.
    void omitirProximaRecarga();

    // The number proposed after the newest stored one: "1" when there is none
    // or it is empty, its value plus one when it is a number, itself otherwise.
    static QString numeroPropuesto(const QVariant &ultimo);
    // The required-data message for the items that failed, in their order.
    static QString mensajeRequeridos(const QStringList &faltantes);

    // The identifier txtFields(0) shows; 0 for a new document.
    int idDocumento() const;
    // The stored login of the document; "" when there is none; nothing when
    // the look-up failed (its error has been shown).
    std::optional<QString> ObtenerLoginDocumento(int id);

protected:
    explicit DocumentoBase(QWidget *parent = nullptr);
    // Called once by the form's constructor, after its controls exist.
    void iniciar(ConfiguracionDocumento configuracion);
    const ConfiguracionDocumento &configuracion() const { return m_config; }

    // The load member: a new document when agregando is set; otherwise the
    // stored document with that identifier is shown, then opened for editing
    // (forms with Editar) or locked.
    void cargarDocumento(int id);

    // The form's part of loading: the header from the document's row, and
    // the line list from the document whose identifier txtFields(0) shows.
    virtual void llenarCabecera(const Recordset &fila) = 0;
    virtual void CargarLineas() = 0;
    // Stores the document. A new one's identifier goes into txtFields(0) and
    // agregando becomes false. False, with its message shown, when nothing
    // was stored: the form then stays as it was, still editing.
    virtual bool GuardarDocumento() = 0;
    // What a form clears on a new document besides the configured controls.
    virtual void alIniciarNuevo() {}
    // Imprimir, Modificar and Enviar, in the forms that have them.
    virtual void imprimir() {}
    virtual void modificar() {}
    virtual void enviar() {}
    // The number a new document is proposed after the newest stored one's
    // (nothing when there is none); numeroPropuesto() unless a form differs.
    virtual QString proponerNumero(const std::optional<QVariant> &ultimo) const;
    // Why the stored document shown can only be looked at (an annulled one);
    // nothing when its owner may edit it.
    virtual std::optional<QString> soloConsulta() const { return std::nullopt; }

    // The document types of one operation ("Compra", "Venta", "Devolución")
    // read into the form's list, which keeps its choice.
    static void leerTiposDocumento(QComboBox *lista, const QString &operacion);

    void IniciarNuevoDocumento();
    void HabilitarEdicion();
    bool ValidarDatos();
    // What the form shows now counts as nothing typed: the document was just
    // started, loaded for editing or stored. A form that fills its inputs
    // further after those (a document taken over) calls it again.
    void marcarGuardado();
    // Editing, with input typed since the last marcarGuardado().
    bool sinGuardar() const;

    void showEvent(QShowEvent *event) override;

private:
    // Actualizar, noting the data it shows.
    void recargar();
    QAbstractButton *boton(Comando comando) const;
    void habilitarComandos(bool editando, bool guardado);
    void habilitar(const QStringList &controles, bool habilitado);
    QList<QWidget *> camposCabecera() const;
    void editar();
    // False when the save was refused or failed: the document stays as typed.
    bool guardar(bool yNuevo);
    void bloquear(bool imprimir);
    void cancelar();
    // The items of the required data that the form lacks, in order;
    // nothing when a look-up failed (its error has been shown).
    std::optional<QStringList> faltantes();

    ConfiguracionDocumento m_config{};
    EstadoFormulario m_estado = EstadoFormulario::Diseno;
    QList<QAbstractButton *> m_botones;
    ReloadOnActivation *m_recarga = nullptr;
    bool m_mostrado = false;
    QStringList m_guardado;
    // The data-change count the lists show; none before a reading succeeded.
    std::optional<quint64> m_cambiosLeidos;
};

} // namespace pexalo

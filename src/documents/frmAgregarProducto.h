// The lot-quantity dialog: every product added to a stock document gets its
// quantity and its lot here, entering a lot (incoming) or leaving one, out of
// the company or into another lot (outgoing). It moves no stock itself; the
// document's save does.
#pragma once

#include "data/Recordset.h"
#include "forms/LineasDocumento.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLineEdit;
class QRadioButton;

namespace Ui {
class frmAgregarProducto;
}

namespace pexalo {

class RecordsetModel;

class frmAgregarProducto : public QDialog {
    Q_OBJECT

public:
    // What a caller reads back once the dialog has closed.
    struct Resultado {
        bool cancelado = true;
        QString cantidad; // as typed: a number with "." as the decimal separator
        int lote = 0;
        // "Otro Lote:" was chosen (delivery notes); otroLote is then its lot.
        bool conOtroLote = false;
        int otroLote = 0;

        double cantidadNumero() const;
    };

    // How the document lets its line leave the lot.
    enum class Egreso {
        Libre,      // the user chooses "Salida / Venta" or "Otro Lote:" (delivery notes)
        SoloSalida, // "Salida / Venta" chosen and "Otro Lote:" disabled (sales, purchase returns)
    };

    // The callers' entry: a new dialog loaded with these inputs, shown
    // modally, read and released. Purchases and sales returns come in
    // (agregando true); delivery notes, sales and purchase returns go out.
    // depid is the warehouse of the document, or of the document a return
    // refers to.
    static Resultado pedir(bool agregando, int proid, int depid, Egreso egreso = Egreso::Libre,
                           QWidget *parent = nullptr);
    // The document forms' line dialog (LineasDocumento::pedirLinea): the
    // request asked through pedir, its answer as the line list takes it.
    static RespuestaLinea pedirLinea(QWidget *owner, const PedidoLinea &pedido);

    // The inputs are read when the dialog loads: on its first showing or the
    // first use of one of its controls below, whichever comes first.
    explicit frmAgregarProducto(QWidget *parent = nullptr);
    ~frmAgregarProducto() override;

    bool agregando = false;
    bool cancelado = false;
    int proid = 0;
    int depid = 0;

    // The controls callers set and read; each loads the dialog first.
    QLineEdit *txtCantidad();
    QLineEdit *txtLoteDestino();
    QRadioButton *optTipos(int index);
    QLineEdit *txtOtroLote();

    Resultado resultado() const;

    // Cancelar, Esc and the close box: the document stays as it was.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cargar();
    void cargarUbicaciones();
    void cargarLotes();
    void aplicarLoteUnico();
    void traducir();

    void seleccionarDestino(QLineEdit *box);
    // Makes the box the one a row picked in the grid fills.
    void marcar(QLineEdit *box);
    QLineEdit *cajaMarcada() const;
    void ocultarGrilla();
    void mostrarGrilla(bool visible);
    void dtgLotes_FilaActual();
    void optTipos_Click();
    void cmdNuevoLote_Click();
    void cmdGuardarLote_Click();
    void cmdCancelarLote_Click();
    void cmdAceptar_Click();
    bool ValidarDatos();
    // The lot of a box: nullopt when the text is not numeric; 0 when it names no lot.
    std::optional<int> loteDeCaja(const QLineEdit *box) const;
    bool loteExiste(int lotId) const;

    std::unique_ptr<Ui::frmAgregarProducto> ui;
    RecordsetModel *m_lotesModel = nullptr;
    Recordset m_lotes;
    Recordset m_ubicaciones;
    bool m_cargado = false;
    bool m_mostrado = false;
    bool m_llenandoGrilla = false;
};

} // namespace pexalo

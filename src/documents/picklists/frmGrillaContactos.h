// The contact pick list ("Coincidencias"): the contacts whose trade or legal
// name contains a text, of the kind the caller asks for, for the user to pick
// one. Document forms, report filters and the current-account filter share
// one instance for the whole run; the purchase-order form makes its own.
#pragma once

#include "ListaParaElegir.h"

#include <QString>

#include <memory>

class QLineEdit;

namespace Ui {
class frmGrillaContactos;
}

namespace pexalo {

// What the caller gets back. Cancelled (Cancelar, Esc, the close box) carries
// nothing else, whatever an earlier use picked.
struct SeleccionContacto {
    bool cancelado = true;
    int empid = 0;
    QString nombrefantasia;
    QString ruc;       // "" when the contact has none
    QString direccion; // "" when the contact has none
};

// Shows what the list gave in a form's contact box: the trade name, and the
// EmpId in the box's "Tag" property; the tax-id and address boxes, where the
// form has them, take the contact's. A cancelled list empties a box that
// stands alone and leaves "0" (a filter then names no contact); where the
// form shows the contact's tax id and address too, it leaves the three boxes
// as they were, so that they never show two contacts at once. False when
// nothing changed.
bool mostrarEleccion(const SeleccionContacto &eleccion, QLineEdit *contacto,
                     QLineEdit *ruc = nullptr, QLineEdit *direccion = nullptr);
// Whether the box shows the contact last picked for it, not typed over
// since: Enter there goes on to the next input instead of opening the list.
bool contactoElegido(const QLineEdit *contacto);

class frmGrillaContactos : public ListaParaElegir {
    Q_OBJECT

public:
    enum class Instancia {
        Compartida, // the one list every form shares
        Nueva,      // a list of its own for this use (the purchase-order form)
    };

    explicit frmGrillaContactos(QWidget *parent = nullptr);
    ~frmGrillaContactos() override;

    // Callers' entry: lists the contacts of that kind ("Proveedores",
    // "Clientes", "Todos") whose names contain the text, shown modally over
    // the parent, and returns the one picked.
    static SeleccionContacto elegir(const QString &tipo, const QString &nombrefantasia,
                                    QWidget *parent = nullptr,
                                    Instancia instancia = Instancia::Compartida);
    // The shared list, made on first use; its members keep their values
    // from one use to the next.
    static frmGrillaContactos *instancia();

    // Set before the list is shown; the outputs follow the current row and
    // are final once Seleccionar closes the list.
    QString tipo;
    QString nombrefantasia; // in: the text looked for; out: the picked trade name
    int empid = 0;
    QString ruc;
    QString direccion;

protected:
    void leerFilas(RecordsetModel &filas) override;
    void tomarFila(const RecordsetModel &filas, int row) override;
    // Enter picks.
    bool eligeConTecla(const QKeyEvent &tecla) const override;

private:
    SeleccionContacto usar(const QString &tipoPedido, const QString &texto, QWidget *parent);

    std::unique_ptr<Ui::frmGrillaContactos> ui;
};

} // namespace pexalo

// The four current-account views, twins on one form: the customer and the
// supplier movements (frmCuentaCorriente, frmCuentaCorrienteProveedores) with
// their figure, and the debtors and creditors (frmDeudores, frmAcreedores)
// with their balance. Each lists everything when opened, narrows through a
// new filter dialog on Buscar, goes back to everything on Actualizar and
// prints what it lists. The grid only shows: no sorting, no opening.
#pragma once

#include "ConsultasCuenta.h"

#include "data/Recordset.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmCuentaCorriente;
}

namespace pexalo {

class RecordsetModel;

class frmCuentaCorriente : public QDialog {
    Q_OBJECT

public:
    enum class Vista { Movimientos, Pendientes };

    frmCuentaCorriente(Vista vista, Cuenta cuenta, QWidget *parent = nullptr);
    ~frmCuentaCorriente() override;

    // The form's name in the registry and its report layout.
    static QString nombre(Vista vista, Cuenta cuenta);
    static QString reporte(Vista vista, Cuenta cuenta);

    // Lists the rows of the filter (everything for nullopt) and computes the
    // figure over them. The debtors and creditors views also publish the
    // filter for their report, so that it always prints the list shown.
    void Actualizar(const std::optional<FiltroCuentaCorriente> &filtro);

    // The filter of the rows shown; nullopt while everything is listed.
    const std::optional<FiltroCuentaCorriente> &filtro() const { return m_filtro; }
    // The contact of the last accepted search of the debtors (creditors)
    // view, 0 when none.
    int deudor() const { return m_filtro ? m_filtro->empId : 0; }
    int acreedor() const { return deudor(); }

    // The rows listed, once all are read.
    const Recordset &lista() const;
    // The figure's text as shown.
    QString cifra() const;

    // The filter dialog, replaceable by tests: nullopt when it was cancelled.
    std::function<std::optional<FiltroCuentaCorriente>(QWidget *)> pedirFiltro;

    void cmdMenu_Click(int index);

private:
    void mostrarCifra();

    std::unique_ptr<Ui::frmCuentaCorriente> ui;
    Vista m_vista;
    Cuenta m_cuenta;
    std::optional<FiltroCuentaCorriente> m_filtro;
    RecordsetModel *m_modelo = nullptr;
};

} // namespace pexalo

// The main window: menus and toolbar that open every other form, and the two
// alert grids (stock under its minimum, lots close to expiry), read while the
// window is built, shown at its first showing, and read again when the window
// becomes active after this program has changed data. The tabs and the grids'
// headings are in the chosen language, and follow a change of it.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace Ui {
class frmPrincipal;
}

namespace pexalo {

class LecturaAlertas;
class RecordsetModel;

class frmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit frmPrincipal(QWidget *parent = nullptr);
    ~frmPrincipal() override;

    // Re-reads both alert grids (what activation does when data changed).
    void refrescarAlertas();

    // What ending the program closes besides the main connection (the data
    // environment's connection, once it exists).
    static void setCierreEntornoDatos(std::function<void()> close);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The tabs' captions and the grids' headings in the current language.
    void traducirEncabezados();
    void aplicarPermisos();
    void conectarMenus();
    void abrir(const QString &form, bool modal);
    void abrirDocumentoNuevo(const QString &form);
    void abrirDireccion(const QString &setting);
    void cerrarConexiones();
    void salir();
    // Closes every other window; false when one stayed open.
    bool cerrarVentanas();

    // Begun as the window is built, taken by the first reading unless data
    // changed meanwhile.
    std::unique_ptr<LecturaAlertas> m_alertasAnticipadas;
    std::unique_ptr<Ui::frmPrincipal> ui;
    RecordsetModel *m_stockMinimo = nullptr;
    RecordsetModel *m_vencidos = nullptr;
    bool m_conexionesCerradas = false;
    bool m_mostrada = false;
    bool m_alertasLeidas = false;
    // The data-change count the grids show the data of; none while a reading
    // has not yet succeeded.
    std::optional<quint64> m_cambiosLeidos;
};

} // namespace pexalo

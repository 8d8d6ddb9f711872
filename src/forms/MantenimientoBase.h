// The maintenance form pattern: one window of master data with the command
// bar cmdMenu dispatched by index, the browse and edit states, the required
// checks, search, reload, print and close. A maintenance form configures it
// with its buttons, fields, checks, grid, report and messages, and chooses the
// bound or the unbound variant for its data.
#pragma once

#include "MaintenanceVariant.h"

#include "PedirTexto.h"
#include "RecordsetModel.h"
#include "core/Traduccion.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QKeyEvent;
class QStyle;
class QTableView;

namespace pexalo {

class MantenimientoBase : public QDialog {
    Q_OBJECT

public:
    // What a button of the command bar does.
    enum class Comando {
        Nuevo,
        Editar,
        Guardar,
        Imprimir,
        Buscar,
        Actualizar,
        Cancelar,
        Eliminar,
        Atras,
    };
    enum class EstadoFormulario { EstadoConsulta, EstadoEdicion };

    // The input box of Buscar.
    PedirTexto pedirTexto = cuadroDeTexto;

    // A command button's picture: the desktop theme's, else Qt's own.
    static QIcon dibujoDe(Comando comando, const QStyle *style);

    ~MantenimientoBase() override;

    // The command bar's click handler, by button index.
    virtual void cmdMenu_Click(int index);
    EstadoFormulario estadoFormulario() const { return m_estado; }

protected:
    // One edited column with its control and its checks, which Guardar runs
    // in the order of the fields. Texts are Spanish; a translating form shows
    // them translated.
    struct Campo {
        QString control{};     // object name: "txtFields_1", "chkDesactivado"
        QString columna{};
        bool enNuevo = false;  // enabled by Nuevo
        bool enEditar = false; // enabled by Editar
        bool numerico = false; // digits only
        int largo = 0;         // characters the column holds (and typing stops at); 0: unchecked
        QString siVacio{};     // refused when blank (or, numeric, not digits)
        QString siCero{};      // numeric: refused when 0
        QString siLargo{};     // refused when longer than `largo`
    };

    struct Configuracion {
        QList<Comando> botones; // cmdMenu_0, cmdMenu_1, ... in order
        QList<Campo> campos;
        QList<GridColumn> columnas;
        // Header sorting: the field each grid column sorts by; none when empty.
        QStringList ordenPorColumna;
        // The report layout Imprimir shows.
        QString reporte;
        // Shown titled "Verifique" when the database refuses a repeated value.
        QString siDuplicado;
        // A translating form: the controls whose texts pass through Traducir
        // at load (and its messages with them) and what becomes of its caption.
        QStringList traducidos;
        CaptionRule titulo = CaptionRule::WithApplicationTitle;
    };

    explicit MantenimientoBase(QWidget *parent = nullptr);
    // Called once by the form's constructor, after its controls exist.
    void iniciar(Configuracion configuracion, std::unique_ptr<MaintenanceVariant> variante);

    // The default list again, dropping any search.
    void mostrarTodo();
    // A text as the form shows it: translated when the form translates.
    QString texto(const QString &spanish) const;
    // The form's messages in the chosen language when it translates its texts.
    IdiomaMensajes idiomaMensajes() const;

    // Eliminar: the form's own command.
    virtual void eliminar() {}

    // Every way out (Atras, the close box, Escape) unloads the data side.
    void done(int result) override;
    // A form whose list could not be read at load (the server away) has said
    // so and does not open: it closes as soon as it is asked to show.
    void setVisible(bool visible) override;
    // Escape in the middle of an entry cancels it only when the user agrees,
    // and leaves the window open; while browsing it closes the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setEstado(EstadoFormulario estado, bool nuevo = false);
    // The grid stands on a row that Editar can change.
    bool hayFilaActual() const;
    // Editar needs a current row.
    void actualizarEditar();
    void nuevo();
    void editar();
    void guardar();
    void imprimir();
    void buscar();
    void cancelar();
    void ordenarPorColumna(int columna);
    // The message of the first check that fails; empty when all pass.
    QString verificar() const;
    QWidget *campo(const Campo &definicion) const;

    Configuracion m_config;
    std::unique_ptr<MaintenanceVariant> m_variante;
    QList<QAbstractButton *> m_botones;
    QTableView *m_grilla = nullptr;
    EstadoFormulario m_estado = EstadoFormulario::EstadoConsulta;
    bool m_traduce = false;
    bool m_sinDatos = false;
    // Header sorting: the last clicked column and its direction.
    int m_ultimaColumna = 0;
    enum class Direccion { Ninguna, Asc, Desc } m_direccion = Direccion::Ninguna;
};

} // namespace pexalo

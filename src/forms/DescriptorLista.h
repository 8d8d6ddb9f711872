// What one document list makes of the list pattern (ListaDocumentos), as
// data: its statements, grid, search columns, the entry form it opens, its
// report, its messages and its delete or annul step.
#pragma once

#include "RecordsetModel.h"

#include "data/Command.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace pexalo {

class Dialect;

// What a button of a list's command bar does.
enum class ComandoLista { Nuevo, Editar, Imprimir, Buscar, Actualizar, Anular, Eliminar, Atras };

struct DescriptorLista {
    struct CampoBusqueda {
        QString columna;
        // A date: searched as its "dd/mm/yy" text, for a text that may be
        // part of one.
        bool fecha = false;
    };

    // The window's object name (its registry name) and designed caption.
    QString nombre;
    QString titulo;
    QString tituloGrilla;
    // Captions and tool tips pass through Traducir at load.
    bool traduce = false;
    // cmdMenu_0 to cmdMenu_6: Nuevo, Editar, Imprimir, Buscar, Actualizar,
    // Eliminar or Anular, Atras, unless a list has other commands.
    QStringList botones;
    QStringList toolTips;
    QList<ComandoLista> comandos = {ComandoLista::Nuevo,      ComandoLista::Editar,
                                    ComandoLista::Imprimir,   ComandoLista::Buscar,
                                    ComandoLista::Actualizar, ComandoLista::Eliminar,
                                    ComandoLista::Atras};
    // What a double click on a row runs.
    ComandoLista dobleClic = ComandoLista::Editar;

    // The columns read (the grid's, the id, number and login) and the tables
    // they come from; the search adds its own joins. Never an ORDER BY:
    // rows are ordered after they are fetched.
    QString seleccion;
    QString origen;
    QString unionesBusqueda;
    QList<CampoBusqueda> busqueda;

    // The grid; a header click orders by its column's field.
    QList<GridColumn> columnas;
    // The field "Actualizar" orders by, ascending.
    QString ordenInicial;
    // The window opens in that order too, rather than in the database's own.
    bool abreEnSuOrden = false;
    // A header click orders a search result (or another filtered reading)
    // as it stands, rather than showing the whole list again.
    bool ordenConservaFiltro = false;
    QString campoId;
    QString campoNumero;
    QString campoLogin;

    // The entry form by its registry name (a DocumentoBase) and its load
    // member, an invokable taking the document's id (0: a new document).
    QString formularioEntrada;
    QString miembroCarga;
    // The report layout Imprimir shows by name.
    QString reporte;

    // Messages, exactly as the user sees them. The confirmations hold "%1"
    // for the number, or for the id of a document without number.
    QString rechazoDueno;
    QString sinResultados;
    QString nadaParaBorrar;
    QString confirmaNumero;
    QString confirmaSinNumero;

    // The delete or annul of the document with that id, in one transaction;
    // it shows its own refusal or failure. True when done: the list reloads.
    std::function<bool(int id)> accion;
    // The check of accion once the row is chosen, before its confirmation:
    // false when the document must stay (its reason shown), and nothing is
    // asked. None: every document may be asked about.
    std::function<bool(int id)> admite;
    // The annul of the lists that have both Anular and Eliminar (accion is
    // then the delete), with its own confirmations.
    std::function<bool(int id)> anular;
    QString confirmaAnularNumero;
    QString confirmaAnularSinNumero;

    // "SELECT seleccion FROM origen".
    CommandStatement sentenciaBase() const;
    // The rows where at least one search column contains the text (letter
    // case aside, the text bound and matched as typed).
    CommandStatement sentenciaBusqueda(const Dialect &dialect, const QString &texto) const;
};

// The header-click order of a list: the first click on a column sorts it
// ascending, the same column again turns the order over, another column
// starts ascending.
class OrdenLista {
public:
    // The column clicked; true when it now sorts descending.
    bool clic(int columna);
    int columna() const { return m_columna; }

private:
    int m_columna = 0;
    // Unset until the first click, so that it sorts ascending.
    bool m_descendente = true;
};

} // namespace pexalo

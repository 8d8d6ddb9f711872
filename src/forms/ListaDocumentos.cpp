#include "ListaDocumentos.h"

#include "CierreConPregunta.h"
#include "ColumnasGrilla.h"
#include "DocumentoBase.h"
#include "EnterAsTab.h"
#include "MantenimientoBase.h"
#include "ReloadOnActivation.h"
#include "frmVerificaUsuario.h"

#include "core/Estado.h"
#include "core/FuncionesComunes.h"
#include "core/FormRegistry.h"
#include "core/Traduccion.h"
#include "data/Conexiones.h"
#include "data/DataChanges.h"
#include "data/ListRead.h"
#include "platform/MessageSink.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pexalo {
namespace {

using Comando = MantenimientoBase::Comando;

// A list command's picture, as the maintenance forms show the same command.
Comando dibujo(ComandoLista comando)
{
    switch (comando) {
    case ComandoLista::Nuevo: return Comando::Nuevo;
    case ComandoLista::Editar: return Comando::Editar;
    case ComandoLista::Imprimir: return Comando::Imprimir;
    case ComandoLista::Buscar: return Comando::Buscar;
    case ComandoLista::Actualizar: return Comando::Actualizar;
    case ComandoLista::Anular: return Comando::Cancelar;
    case ComandoLista::Eliminar: return Comando::Eliminar;
    case ComandoLista::Atras: return Comando::Atras;
    }
    return Comando::Atras;
}

// The hourglass while the list reads, when there is a screen to show it on.
auto relojDeArena()
{
    const bool mostrar = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (mostrar)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([mostrar] {
        if (mostrar)
            QGuiApplication::restoreOverrideCursor();
    });
}

QString textoDe(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

// About two screens of rows.
constexpr int filasMedidas = 40;

} // namespace

ListaDocumentos::ListaDocumentos(DescriptorLista descriptor, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_d(std::move(descriptor))
{
    confirmarAdministrador = [](QWidget *owner) { return frmVerificaUsuario::confirmar(owner); };
    setObjectName(m_d.nombre);
    const auto texto = [this](const QString &spanish) {
        return m_d.traduce ? Traducir(spanish) : spanish;
    };
    setWindowTitle(texto(m_d.titulo) + QStringLiteral(" - ") + applicationTitle());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // A list holds nothing typed: Escape leaves it as Atras does.
    new CierreConPregunta(this, [] { return false; }, [] { return true; });

    auto *barra = new QHBoxLayout;
    const int cantidadBotones = int(m_d.comandos.size());
    for (int index = 0; index < cantidadBotones; ++index) {
        auto *boton = new QToolButton(this);
        boton->setObjectName(QStringLiteral("cmdMenu_%1").arg(index));
        boton->setText(texto(m_d.botones.value(index)));
        boton->setToolTip(texto(m_d.toolTips.value(index)));
        boton->setIcon(MantenimientoBase::dibujoDe(dibujo(m_d.comandos.at(index)), style()));
        boton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The designed width, or more where a language's caption needs it.
        boton->setFixedSize(std::max(64, boton->sizeHint().width()), 56);
        connect(boton, &QToolButton::clicked, this, [this, index] { cmdMenu_Click(index); });
        // Atras stands apart at the right.
        if (index == cantidadBotones - 1)
            barra->addStretch();
        barra->addWidget(boton);
    }
    auto *linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("Line1"));
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    linea->setLineWidth(2);
    auto *titulo = new QLabel(texto(m_d.tituloGrilla), this);
    titulo->setObjectName(QStringLiteral("lblTituloGrilla"));
    titulo->setAlignment(Qt::AlignCenter);

    QList<GridColumn> columnas = m_d.columnas;
    for (GridColumn &columna : columnas) {
        columna.header = texto(columna.header);
        columna.idioma = m_d.traduce ? IdiomaMensajes::Elegido : IdiomaMensajes::Espanol;
    }
    m_modelo = new RecordsetModel(columnas, this);
    m_grilla = new QTableView(this);
    m_grilla->setObjectName(QStringLiteral("dtgLista"));
    m_grilla->setModel(m_modelo);
    m_grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grilla->horizontalHeader()->setStretchLastSection(true);
    m_grilla->horizontalHeader()->setSectionsClickable(true);
    // Columns are sized by their heading and the first rows: a long list is
    // not measured row by row.
    m_grilla->horizontalHeader()->setResizeContentsPrecision(filasMedidas);
    m_grilla->verticalHeader()->setDefaultSectionSize(m_grilla->fontMetrics().height() + 6);
    connect(m_grilla->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ListaDocumentos::ordenarPorColumna);
    connect(m_grilla, &QTableView::doubleClicked, this, [this] {
        const int index = int(m_d.comandos.indexOf(m_d.dobleClic));
        if (index >= 0)
            cmdMenu_Click(index);
    });

    auto *diseno = new QVBoxLayout(this);
    diseno->addLayout(barra);
    diseno->addWidget(linea);
    diseno->addWidget(titulo);
    diseno->addWidget(m_grilla, 1);
    // The designed window: fixed in size, centred.
    setFixedSize(794, 608);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    EnterAsTab::install(this);

    // The first reading comes in the database's own order, unless the list
    // opens in its own; "Actualizar" then applies the list's order.
    m_campoOrden = m_d.ordenInicial;
    leer(m_d.sentenciaBase(), m_d.abreEnSuOrden ? Orden::Actual : Orden::DeLaBase);
    // Back from an entry form that saved: what the list shows is read again.
    // The list's own dialogs change nothing, or read the list themselves.
    auto *recarga = new ReloadOnActivation(
        this, [this] { leer(m_sentencia, m_orden); },
        [this] { return m_cambiosLeidos != dataChangeCount(); });
    // The first activation is the first showing, which follows the reading
    // just made: a reading that failed has said so once already.
    recarga->skipNextActivation();
}

ListaDocumentos::~ListaDocumentos() = default;

void ListaDocumentos::cmdMenu_Click(int index)
{
    if (index < 0 || index >= m_d.comandos.size())
        return;
    try {
        switch (m_d.comandos.at(index)) {
        case ComandoLista::Nuevo: abrir(0); break;
        case ComandoLista::Editar: editar(); break;
        case ComandoLista::Imprimir: FormRegistry::instance().show(m_d.reporte); break;
        case ComandoLista::Buscar: buscar(); break;
        case ComandoLista::Actualizar: {
            const auto reloj = relojDeArena();
            Actualizar();
            break;
        }
        case ComandoLista::Anular:
        case ComandoLista::Eliminar: eliminar(m_d.comandos.at(index)); break;
        case ComandoLista::Atras: close(); break;
        }
    } catch (const std::exception &error) {
        MostrarError(error);
    }
}

QString ListaDocumentos::ordenSql() const
{
    // The list's own order, its date, which an index holds, is read in that
    // order; a column the user clicked is ordered once read, as the click did.
    if (m_campoOrden != m_d.ordenInicial)
        return {};
    return OrdenDeGrillaPorValor(m_campoOrden, m_d.campoId);
}

void ListaDocumentos::leer(const CommandStatement &sentencia, Orden orden)
{
    m_sentencia = sentencia;
    m_orden = orden;
    const int mensajesAntes = messageCount();
    const quint64 cambios = dataChangeCount();
    // A statement the database refuses has shown its error: no rows.
    if (orden == Orden::DeLaBase)
        m_modelo->setOrderedList(AbrirLista(sentencia.sql, sentencia.values), {});
    else
        m_modelo->readList(sentencia.sql, sentencia.values, m_campoOrden, ordenSql(),
                           m_descendente);
    if (m_modelo->rowCount() > 0)
        m_grilla->setCurrentIndex(m_modelo->index(0, 0));
    // Each column as wide as its heading, in the language shown, and as what
    // the rows read hold; the last one takes the room left.
    ajustarColumnas(m_grilla);
    // A reading that showed an error is tried again on coming back.
    if (messageCount() == mensajesAntes)
        m_cambiosLeidos = cambios;
    else
        m_cambiosLeidos.reset();
}

void ListaDocumentos::Actualizar()
{
    m_esBusqueda = false;
    leer(m_d.sentenciaBase(), Orden::Actual);
}

void ListaDocumentos::mostrarFiltrado(const CommandStatement &sentencia)
{
    m_esBusqueda = true;
    leer(sentencia, Orden::Actual);
}

void ListaDocumentos::ordenarPorColumna(int columna)
{
    if (columna < 0 || columna >= m_d.columnas.size())
        return;
    const bool descendente = m_clics.clic(columna);
    m_campoOrden = m_d.columnas.at(columna).field;
    m_descendente = descendente;
    m_grilla->horizontalHeader()->setSortIndicatorShown(true);
    m_grilla->horizontalHeader()->setSortIndicator(columna, descendente ? Qt::DescendingOrder
                                                                        : Qt::AscendingOrder);
    const auto reloj = relojDeArena();
    if (m_esBusqueda && !m_d.ordenConservaFiltro) {
        // A header click shows the whole list.
        Actualizar();
        return;
    }
    m_modelo->setRecordset(m_modelo->recordset(), m_campoOrden, m_descendente);
    if (m_modelo->rowCount() > 0)
        m_grilla->setCurrentIndex(m_modelo->index(0, 0));
}

int ListaDocumentos::filaActual() const
{
    const QModelIndex actual = m_grilla->currentIndex();
    return actual.isValid() && actual.row() < m_modelo->rowCount() ? actual.row() : -1;
}

QVariant ListaDocumentos::valor(int fila, const QString &campo) const
{
    return m_modelo->value(fila, campo);
}

void ListaDocumentos::abrir(int id)
{
    FormRegistry &formularios = FormRegistry::instance();
    auto *entrada = formularios.form<DocumentoBase>(m_d.formularioEntrada);
    if (!entrada)
        return;
    entrada->agregando = id == 0;
    if (id != 0)
        entrada->Actualizar();
    QMetaObject::invokeMethod(entrada, m_d.miembroCarga.toLatin1().constData(),
                              Qt::DirectConnection, Q_ARG(int, id));
    formularios.show(m_d.formularioEntrada);
}

void ListaDocumentos::editar()
{
    const int fila = filaActual();
    if (fila < 0)
        return;
    // Only the user who entered a document opens it; one without a stored
    // login opens for nobody.
    const QString login = textoDe(valor(fila, m_d.campoLogin));
    if (login.isEmpty() || login.toUpper() != estado().LoginActual.trimmed().toUpper()) {
        showMessage(m_d.rechazoDueno, QStringLiteral("Atención"), MessageIcon::Information);
        return;
    }
    abrir(valor(fila, m_d.campoId).toInt());
}

void ListaDocumentos::buscar()
{
    const std::optional<QString> escrito
        = pedirTexto(this, QStringLiteral("Si busca por fecha utilice el formato: dd/mm/yy"),
                     QStringLiteral("Ingrese el texto a buscar:"));
    const QString texto = escrito.value_or(QString()).trimmed();
    if (texto.isEmpty())
        return;
    DatabaseConnection *conexion = ConexionPrincipal();
    if (!conexion)
        return;
    {
        const auto reloj = relojDeArena();
        mostrarFiltrado(m_d.sentenciaBusqueda(conexion->dialect(), texto));
    }
    if (m_modelo->rowCount() > 0)
        return;
    showMessage(m_d.sinResultados, QStringLiteral("Resultados de la búsqueda"));
    const auto reloj = relojDeArena();
    Actualizar();
}

void ListaDocumentos::eliminar(ComandoLista comando)
{
    const bool anula = comando == ComandoLista::Anular;
    if (!confirmarAdministrador(this))
        return;
    const int fila = filaActual();
    if (fila < 0) {
        showMessage(m_d.nadaParaBorrar, applicationTitle());
        return;
    }
    const int id = valor(fila, m_d.campoId).toInt();
    // Refused before the question, so that nobody confirms what cannot be done.
    if (!anula && m_d.admite && !m_d.admite(id))
        return;
    const QString numero = textoDe(valor(fila, m_d.campoNumero));
    const QString pregunta = numero.isEmpty()
        ? (anula ? m_d.confirmaAnularSinNumero : m_d.confirmaSinNumero).arg(id)
        : (anula ? m_d.confirmaAnularNumero : m_d.confirmaNumero).arg(numero);
    if (showMessage(pregunta, QStringLiteral("Confirme que desea hacer"), MessageIcon::None,
                    MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    const std::function<bool(int)> &accion = anula ? m_d.anular : m_d.accion;
    if (accion && accion(id))
        Actualizar();
}

} // namespace pexalo

// Every window of the program in every language it speaks, as the main window
// opens it on a screen of 1366×768: each label, button, frame, option and list item shows its whole
// text, each window is wide enough for its caption and fits the screen with a
// desktop's panel and title bar, the windows open over the main window, the
// document lists' columns show their headings and ordinary contents whole,
// and the current-account grid needs no sideways scroll bar.
#include "support/ConsultasPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"

#include "app/FormularioRegistro.h"
#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "core/Ventanas.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "forms/DocumentoBase.h"
#include "quotes/frmAgregarProductoPresupuesto.h"
#include "documents/frmAgregarProducto.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

// The names abrir takes, each also naming its test rows; the last three are not registry names but
// choices abrir makes by prefix, and "(incoming)" or "(outgoing)" sets whether the line dialog is
// adding, so that both of its layouts are measured. With 46 names and seven languages,
// textosCompletos runs 322 rows.
const QStringList formularios{
    u"frmAcercaDe"_s, u"frmOpciones"_s, u"frmBusquedaStock"_s, u"frmBusquedaLotes"_s,
    u"frmMantContactos"_s, u"frmMantProductos"_s, u"frmMantSectores"_s, u"frmMantCategorias"_s,
    u"frmMantCentrosDeCosto"_s, u"frmMantLotes"_s, u"frmMantDepositos"_s, u"frmMantUsuarios"_s,
    u"frmOrdenes"_s, u"frmOrden"_s, u"frmExportar"_s, u"frmImportar"_s,
    u"frmFacturas"_s, u"frmFacturasDevoluciones"_s, u"frmRemitos"_s, u"frmVentas"_s,
    u"frmVentasDevoluciones"_s, u"frmRecibos"_s, u"frmRecibosProveedores"_s,
    u"frmPresupuestos"_s, u"frmDetalleFactura"_s, u"frmDetalleFacturaDevolucion"_s,
    u"frmDetalleRemito"_s, u"frmDetalleVenta"_s, u"frmDetalleVentaDevolucion"_s,
    u"frmDetalleRecibo"_s, u"frmDetalleReciboProveedor"_s, u"frmDetallePresupuesto"_s,
    u"frmCuentaCorriente"_s, u"frmCuentaCorrienteProveedores"_s, u"frmDeudores"_s,
    u"frmAcreedores"_s, u"frmBusquedaFacturas"_s, u"frmBusquedaRemitos"_s,
    u"frmBusquedaVentas"_s, u"frmBusquedaRankingProductos"_s, u"frmBusquedaRankingClientes"_s,
    u"frmBusquedaRankingSectores"_s, u"frmBusquedaRankingCentrosDeCosto"_s,
    // The dialogs documents open for a line.
    u"frmAgregarProducto (incoming)"_s, u"frmAgregarProducto (outgoing)"_s,
    u"frmAgregarProductoPresupuesto"_s};

// The document lists, each with the documents a small company enters.
const QStringList listas{u"frmFacturas"_s, u"frmFacturasDevoluciones"_s, u"frmRemitos"_s,
                         u"frmVentas"_s, u"frmVentasDevoluciones"_s, u"frmRecibos"_s,
                         u"frmRecibosProveedores"_s, u"frmPresupuestos"_s};

// What a desktop takes of a 1366×768 screen: a panel (the taller ones, at the
// top or the bottom) and the title bar it draws over each window.
constexpr int panelDelEscritorio = 44;
// dentroDeLaPantalla adds this to the window's height and takes the panel off the available
// height; on an available area 768 high, a window may be at most 768 − 44 − 37 = 687 high.
constexpr int tituloDelEscritorio = 37;

// A language's position here, counting from 1, is the number put in estado().IdiomaActual, so the
// order must stay as the program numbers its languages: 1 is Español and 4 is Français.
const QStringList idiomas{u"Español"_s, u"English"_s, u"Português"_s, u"Français"_s,
                          u"Italiano"_s, u"Español (España)"_s, u"Español (México)"_s};

// A control counts as in view when it would show whenever its window does, so controls on hidden
// pages or hidden frames are left out, even if the window itself is not yet visible.
bool enVista(const QWidget *control)
{
    return control->isVisibleTo(control->window());
}

// Every '&' is removed before measuring, so a mnemonic marker takes no width: "&Guardar" is
// measured as "Guardar", in the control's own font.
int anchoDe(const QWidget *control, const QString &texto)
{
    return control->fontMetrics().horizontalAdvance(QString(texto).remove(u'&'));
}

// What a window shows cut: "kind name 'text' needed>has" for each text that
// does not fit the room its control has.
QStringList cortados(QWidget *window)
{
    // One entry per cut text; an empty list means the window shows everything whole.
    QStringList cortes;
    // A text that needs exactly the room it has is not a cut; only needed > has is recorded.
    const auto corte = [&cortes](const char *clase, const QWidget *control, const QString &texto,
                                 int necesita, int tiene) {
        if (necesita > tiene)
            cortes << u"%1 %2 '%3' %4>%5"_s.arg(QLatin1String(clase), control->objectName(),
                                                 texto)
                          .arg(necesita)
                          .arg(tiene);
    };
    // Every QLabel under the window, however deeply nested, is measured.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QString texto = label->text();
        // Wrapped labels grow in height instead of cutting, pixmap labels show no text, and rich
        // text measured as plain text would count its markup, so all of these are skipped.
        if (!enVista(label) || texto.isEmpty() || label->wordWrap() || !label->pixmap().isNull()
            || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(texto)))
            continue;
        // Room is the contents width less the margin on both sides and any positive indent:
        // contentsRect 120, margin 2 and indent -1 give 120 − 4 − 0 = 116.
        corte("label", label, texto, anchoDe(label, texto),
              label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent()));
    }
    // Check boxes, radio buttons, tool buttons and push buttons are all QAbstractButton; each kind
    // adds its own decoration to the text width below.
    for (QAbstractButton *boton : window->findChildren<QAbstractButton *>()) {
        const QString texto = boton->text();
        // A button whose parent is a combo box belongs to the combo box and is skipped here.
        if (!enVista(boton) || texto.isEmpty() || qobject_cast<QComboBox *>(boton->parentWidget()))
            continue;
        int necesita = anchoDe(boton, texto);
        // A check box or radio button draws its indicator and a gap before the text, both taken
        // from the style.
        if (qobject_cast<QCheckBox *>(boton) || qobject_cast<QRadioButton *>(boton)) {
            necesita += boton->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                + boton->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        } else if (auto *herramienta = qobject_cast<QToolButton *>(boton)) {
            // An icon-only tool button shows no text, so there is nothing to cut.
            if (herramienta->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            // Tool buttons get 4 pixels of padding, plus the icon and a 4-pixel gap when text sits
            // beside it.
            necesita += 4;
            if (herramienta->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
                necesita += herramienta->iconSize().width() + 4;
        } else {
            // A push button needs its text, its icon and a 4-pixel gap if it has an icon, and 8
            // pixels of frame: text 60 wide with a 16-pixel icon needs 60 + 20 + 8 = 88.
            necesita += (boton->icon().isNull() ? 0 : boton->iconSize().width() + 4) + 8;
        }
        // Needed width is compared with the whole button width.
        corte("button", boton, texto, necesita, boton->width());
    }
    // A frame's title needs its text plus 8 pixels beside it; frames without a title are skipped.
    for (QGroupBox *marco : window->findChildren<QGroupBox *>()) {
        if (enVista(marco) && !marco->title().isEmpty())
            corte("frame", marco, marco->title(), anchoDe(marco, marco->title()) + 8,
                  marco->width());
    }
    for (QComboBox *lista : window->findChildren<QComboBox *>()) {
        if (!enVista(lista))
            continue;
        // The style option is built from the combo box itself, so the style returns the edit field
        // alone, without the arrow, as the room each item has.
        QStyleOptionComboBox opcion;
        opcion.initFrom(lista);
        opcion.editable = lista->isEditable();
        const int tiene = lista->style()
                              ->subControlRect(QStyle::CC_ComboBox, &opcion,
                                               QStyle::SC_ComboBoxEditField, lista)
                              .width();
        // Every item is checked, not only the current one, since any of them can be chosen and
        // shown.
        for (int fila = 0; fila < lista->count(); ++fila)
            corte("list", lista, lista->itemText(fila), anchoDe(lista, lista->itemText(fila)),
                  tiene);
    }
    // The window itself must be at least as wide as anchoParaTitulo reports for its caption.
    corte("window", window, window->windowTitle(), anchoParaTitulo(window), window->width());
    // Cuts from every kind of control come back in one list for a single failure message.
    return cortes;
}

// The columns of a window's grids that cut their heading or a cell in view:
// "grid column 'text' needed>has".
QStringList columnasCortadas(QWidget *window)
{
    // Each entry names the grid and the column number.
    QStringList cortes;
    for (QTableView *grilla : window->findChildren<QTableView *>()) {
        // Grids out of view or without a model have nothing to measure.
        if (!enVista(grilla) || !grilla->model())
            continue;
        const QHeaderView *cabecera = grilla->horizontalHeader();
        const QAbstractItemModel *modelo = grilla->model();
        // At most the first 20 rows are checked.
        const int filas = std::min(modelo->rowCount(), 20);
        for (int columna = 0; columna < modelo->columnCount(); ++columna) {
            if (grilla->isColumnHidden(columna))
                continue;
            // The column's current width is the room that both its heading and its cells have.
            const int tiene = cabecera->sectionSize(columna);
            // Captures the column and its width so each check below only gives a text and the
            // width it needs.
            const auto corte = [&](const QString &texto, int necesita) {
                if (necesita > tiene)
                    cortes << u"%1 %2 '%3' %4>%5"_s.arg(grilla->objectName()).arg(columna)
                                  .arg(texto).arg(necesita).arg(tiene);
            };
            // The heading needs the header's size hint for that section, which includes the
            // style's padding around the text.
            corte(modelo->headerData(columna, Qt::Horizontal).toString(),
                  cabecera->sectionSizeHint(columna));
            for (int fila = 0; fila < filas; ++fila) {
                const QModelIndex celda = modelo->index(fila, columna);
                // A cell needs the width the grid's delegate asks for that index.
                corte(celda.data().toString(), grilla->sizeHintForIndex(celda).width());
            }
        }
    }
    return cortes;
}

} // namespace

class TestTextosCompletos : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;
    // A plain widget stands as the main window: initTestCase places it at 0,0 at 1366×740, and the
    // line dialogs take it as their parent.
    QWidget principal;

    // The window as the program opens it: a registered form through the
    // registry, a document on a new document, a line's dialog as a document
    // form asks it.
    std::unique_ptr<QWidget> m_dialogo;
    // Order matters: "frmAgregarProductoPresupuesto" also starts with "frmAgregarProducto", so it
    // has to be tested first or it would open the document line dialog.
    QWidget *abrir(const QString &nombre)
    {
        if (nombre.startsWith(u"frmAgregarProductoPresupuesto")) {
            m_dialogo = std::make_unique<frmAgregarProductoPresupuesto>(&principal);
        } else if (nombre.startsWith(u"frmAgregarProducto")) {
            auto dialogo = std::make_unique<frmAgregarProducto>(&principal);
            // Only a name containing "incoming" sets agregando.
            dialogo->agregando = nombre.contains(u"incoming");
            // Product and deposit 1 are set before showing, so the dialog opens on a product;
            // deposit 1 is the one initTestCase inserts.
            dialogo->proid = 1;
            dialogo->depid = 1;
            m_dialogo = std::move(dialogo);
        } else {
            // Registry forms are not owned by m_dialogo; cerrar closes them along with every other
            // top-level window.
            QWidget *form = FormRegistry::instance().show(nombre);
            // A document form is put on a new document by invoking nuevoDocumento by name, which
            // only works if it is a slot or invokable.
            if (qobject_cast<DocumentoBase *>(form))
                QMetaObject::invokeMethod(form, "nuevoDocumento");
            return form;
        }
        // Dialogs are shown here; registry forms come back from show already shown.
        m_dialogo->show();
        return m_dialogo.get();
    }

    // Leaves only the main window open and the sink empty, so that each row starts alike.
    void cerrar()
    {
        // Two No answers are queued before closing, for whatever the closing windows ask through
        // the sink.
        sink.answers = {MessageAnswer::No, MessageAnswer::No};
        // The line dialog is destroyed before the loop, so the loop does not close it a second
        // time.
        m_dialogo.reset();
        // Every other visible top-level window is closed, including the forms the registry showed.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != &principal && window->isVisible())
                window->close();
        }
        // Windows deleted later are deleted now, before the next row opens its windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Clears what the closing windows recorded and any answers they did not use.
        sink.messages.clear();
        sink.answers.clear();
    }

private slots:
    void initTestCase()
    {
        // Laid out for the smallest screen it is used on.
        QCOMPARE(principal.screen()->size(), QSize(1366, 768));
        // Each run works on a new copy of the program's database, so the rows inserted below never
        // reach the program's own file.
        const QString file = testRoot() + u"/textos.db"_s;
        // QFile::copy does not overwrite, so the copy from an earlier run is removed first.
        QFile::remove(file);
        QVERIFY(QFile::copy(archivoPrograma(u"bd2000.db"_s), file));
        // Makes the copy readable and writable by its owner, whatever permissions it got, so the
        // inserts below can write to it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        // An empty string means the source was registered.
        QCOMPARE(registerSqliteDataSource(u"PEXALO_TEXTOS"_s, file), QString());
        AbrirConexion(u"PEXALO_TEXTOS"_s);
        dtrAdedi().setDataSource(u"PEXALO_TEXTOS"_s, QString());
        // The second source is the lang.db found beside the test executable.
        const QString langDb = QCoreApplication::applicationDirPath() + u"/lang.db"_s;
        QCOMPARE(registerSqliteDataSource(u"PEXALO_LANG_TEXTOS"_s, langDb), QString());
        AbrirConexionSecundaria(u"PEXALO_LANG_TEXTOS"_s, {});
        // Logged in as admin, the login every inserted document names in UsuLogin.
        estado().LoginActual = u"admin"_s;
        // Forms must be registered before FormRegistry::instance().show can open them by name.
        registrarFormularios();
        // What a small company's lists hold: descriptions of the length
        // users give them.
        QVERIFY(ejecutar(u"INSERT INTO sectores (SecDescripcion, SecDesactivado) "
                         u"VALUES ('Ventas mostrador', 0)"_s));
        QVERIFY(ejecutar(u"INSERT INTO centrosdecosto (CenCosDescripcion, CenCosDesactivado) "
                         u"VALUES ('Administración central', 0)"_s));
        QVERIFY(ejecutar(u"INSERT INTO depositos (DepId, DepNombre, DepDesactivado) "
                         u"VALUES (1, 'Depósito central', 0)"_s));
        QVERIFY(ejecutar(u"INSERT INTO productos (ProCodigo, ProDescripcion, ProUnidadMedida, "
                         u"ProPrecio, ProCosto, ProDesactivado) "
                         u"VALUES ('A-0001', 'Aspirina 500 mg x 20 comprimidos', 'Caja', "
                         u"12345.5, 8250.25, 0)"_s));
        // The id insertar returns links the client to its current-account movements and documents
        // below.
        const int cliente = insertar(u"INSERT INTO contactos (EmpNombreFantasia, VinId) "
                                     u"VALUES ('Clínica San Martín del Este', 1)"_s, {});
        // Three movements for the client; cuentaSinBarraLateral expects exactly these three rows.
        for (int n = 1; n <= 3; ++n)
            QVERIFY(ejecutar(u"INSERT INTO cuenta_corriente (CtaConcepto, CtaFecha, CtaDebe, "
                             u"CtaHaber, EmpId) VALUES (?, ?, 123456.78, 0, ?)"_s,
                             {u"Recibo sobre Crédito - Con tarjeta número 10%1"_s.arg(n),
                              QDate(2025, 3, n), cliente}));
        // A document of each list, numbered and described as users do.
        const int proveedor = insertar(u"INSERT INTO contactos (EmpNombreFantasia, VinId) "
                                       u"VALUES ('Droguería del Sur S.A.', 2)"_s, {});
        // Documents refer to one another: the sale names the delivery note, the receipt names the
        // sale, and the supplier's receipt names the invoice.
        QVERIFY(ejecutar(u"INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, "
                         u"FacDescripcion, EmpId, DepId, UsuLogin) VALUES ('Crédito', "
                         u"'0001-00001234', ?, 'Primera compra del mes', ?, 1, 'admin')"_s,
                         {QDate(2025, 3, 3), proveedor}));
        QVERIFY(ejecutar(u"INSERT INTO facturas_devoluciones (TipDocDescripcion, DevNumero, "
                         u"DevFecha, EmpId, UsuLogin) VALUES ('Devolución', '0001-0000077', ?, ?, "
                         u"'admin')"_s,
                         {QDate(2025, 3, 4), proveedor}));
        QVERIFY(ejecutar(u"INSERT INTO remitos (RemNumero, RemFecha, EmpId, DepIdOrigen, "
                         u"RemNomSolicitante, UsuLogin) VALUES ('0001-0000458', ?, ?, 1, "
                         u"'Administración', 'admin')"_s,
                         {QDate(2025, 3, 5), cliente}));
        QVERIFY(ejecutar(u"INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, RemNumero, "
                         u"EmpId, DepIdOrigen, UsuLogin) VALUES ('Crédito - Con tarjeta', "
                         u"'0001-0000459', ?, '0001-0000458', ?, 1, 'admin')"_s,
                         {QDate(2025, 3, 5), cliente}));
        QVERIFY(ejecutar(u"INSERT INTO ventas_devoluciones (TipDocDescripcion, DevNumero, "
                         u"DevFecha, EmpId, UsuLogin) VALUES ('Devolución', '0001-0000078', ?, "
                         u"?, 'admin')"_s,
                         {QDate(2025, 3, 6), cliente}));
        QVERIFY(ejecutar(u"INSERT INTO presupuestos (PreNumero, PreFecha, EmpId, PreLugar, "
                         u"UsuLogin) VALUES ('0001-0000460', ?, ?, 'Montevideo', 'admin')"_s,
                         {QDate(2025, 3, 7), cliente}));
        QVERIFY(ejecutar(u"INSERT INTO recibos (RecNumero, RecFecha, EmpId, RecImporte, "
                         u"VenNumero, UsuLogin) VALUES ('0001-0000461', ?, ?, 123456.78, "
                         u"'0001-0000459', 'admin')"_s,
                         {QDate(2025, 3, 8), cliente}));
        QVERIFY(ejecutar(u"INSERT INTO recibos_proveedores (RecNumero, RecFecha, EmpId, "
                         u"RecImporte, FacNumero, UsuLogin) VALUES ('0001-0000462', ?, ?, "
                         u"123456.78, '0001-00001234', 'admin')"_s,
                         {QDate(2025, 3, 8), proveedor}));
        // The main window spans the screen's width, and setMainWindow makes the registry open
        // windows over it.
        principal.setGeometry(0, 0, 1366, 740);
        principal.show();
        FormRegistry::instance().setMainWindow(&principal);
    }

    // Runs after each row, so a window left open or a language set in one row does not reach the
    // next.
    void cleanup()
    {
        cerrar();
        // Language 1, Español, is what the tests that set no language see.
        estado().IdiomaActual = 1;
    }

    void cleanupTestCase() { CerrarConexion(); }

    // Each text of each window fits the room its control gives it, in
    // every language.
    void textosCompletos_data()
    {
        QTest::addColumn<QString>("formulario");
        QTest::addColumn<int>("idioma");
        for (const QString &formulario : formularios) {
            // Language numbers run from 1, so the row name takes the entry one place before.
            for (int idioma = 1; idioma <= idiomas.size(); ++idioma)
                QTest::addRow("%s, %s", qPrintable(formulario),
                              qPrintable(idiomas.at(idioma - 1)))
                    << formulario << idioma;
        }
    }
    void textosCompletos()
    {
        QFETCH(QString, formulario);
        QFETCH(int, idioma);
        // The language is set before opening, so the window loads its texts in it.
        estado().IdiomaActual = idioma;
        QWidget *window = abrir(formulario);
        QVERIFY(window);
        // Pending events run so layouts settle before sizes are measured.
        QCoreApplication::processEvents();
        const QStringList cortes = cortados(window);
        QVERIFY2(cortes.isEmpty(), qPrintable(cortes.join(u" | "_s)));
    }

    // The windows of the program open over the main window, wholly on the
    // screen, not in its corner.
    void sobreLaPrincipal_data()
    {
        QTest::addColumn<QString>("formulario");
        // A few details, a list and a report window stand for the windows the registry places.
        for (const char *formulario :
             {"frmDetalleFactura", "frmDetalleRemito", "frmDetalleVenta", "frmDetalleRecibo",
              "frmDetallePresupuesto", "frmDetalleVentaDevolucion", "frmFacturas", "frmDeudores"})
            QTest::newRow(formulario) << QString::fromLatin1(formulario);
    }
    void sobreLaPrincipal()
    {
        QFETCH(QString, formulario);
        QWidget *window = abrir(formulario);
        QVERIFY(window);
        // The screen's available area, without whatever a desktop reserves on it.
        const QRect area = window->screen()->availableGeometry();
        const QPoint centro = principal.frameGeometry().center();
        QVERIFY2(area.contains(window->frameGeometry()),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(window->x()).arg(window->y())
                                .arg(window->width()).arg(window->height())));
        // Over the main window's middle, as near as the screen lets it be.
        const QRect enPantalla(area.topLeft() + QPoint(window->width(), window->height()) / 2,
                               area.bottomRight() - QPoint(window->width(), window->height()) / 2);
        // The window's centre is expected at the main window's centre, moved only as much as
        // needed to keep it on screen: with an area of 1366×768 and a window of 1300×700, the
        // centre may lie between 650 and 716 across and 350 and 418 down, so 682,369 stays as it
        // is.
        const QPoint esperado(std::clamp(centro.x(), enPantalla.left(), enPantalla.right()),
                              std::clamp(centro.y(), enPantalla.top(), enPantalla.bottom()));
        const QPoint desvio = window->frameGeometry().center() - esperado;
        // Up to two title bar heights of error, counted across plus down, are allowed.
        QVERIFY2(desvio.manhattanLength() <= 2 * window->style()->pixelMetric(
                                                      QStyle::PM_TitleBarHeight),
                 qPrintable(u"%1,%2 from %3,%4"_s.arg(window->frameGeometry().center().x())
                                .arg(window->frameGeometry().center().y())
                                .arg(esperado.x())
                                .arg(esperado.y())));
    }

    // Every window opens with its frame within the screen's available area
    // (the entry forms, the lists, the dialogs and a report's preview), and
    // those that do not size themselves to the screen fit a screen that a
    // desktop's panel and title bar take their share of.
    void dentroDeLaPantalla_data()
    {
        QTest::addColumn<QString>("formulario");
        QTest::addColumn<int>("idioma");
        // dtrProductosCategorias is added only here, as the report preview, and each window is
        // checked in languages 1 and 4 only.
        for (const QString &formulario : formularios + QStringList{u"dtrProductosCategorias"_s}) {
            for (const int idioma : {1, 4})
                QTest::addRow("%s, %s", qPrintable(formulario),
                              qPrintable(idiomas.at(idioma - 1)))
                    << formulario << idioma;
        }
    }
    void dentroDeLaPantalla()
    {
        QFETCH(QString, formulario);
        QFETCH(int, idioma);
        estado().IdiomaActual = idioma;
        QWidget *window = abrir(formulario);
        QVERIFY(window);
        QCoreApplication::processEvents();
        const QRect area = window->screen()->availableGeometry();
        // Without a window manager the frame a desktop would draw is the
        // program's own estimate of it.
        const QRect ventana = window->geometry().marginsAdded(marcoDelEscritorio(&principal));
        const QString medida = u"%1x%2 at %3,%4"_s.arg(window->width()).arg(window->height())
                                   .arg(window->x()).arg(window->y());
        QVERIFY2(area.contains(ventana), qPrintable(medida));
        // Windows whose names start with "dtr" skip the panel and title bar check.
        if (!formulario.startsWith(u"dtr"))
            QVERIFY2(window->height() + tituloDelEscritorio
                         <= area.height() - panelDelEscritorio,
                     qPrintable(medida));
    }

    // Each column of a document list is as wide as its heading in every
    // language and as what its rows in view hold.
    void columnasCompletas_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<int>("idioma");
        for (const QString &lista : listas) {
            // Eight lists in seven languages give 56 rows.
            for (int idioma = 1; idioma <= idiomas.size(); ++idioma)
                QTest::addRow("%s, %s", qPrintable(lista), qPrintable(idiomas.at(idioma - 1)))
                    << lista << idioma;
        }
    }
    void columnasCompletas()
    {
        QFETCH(QString, lista);
        QFETCH(int, idioma);
        estado().IdiomaActual = idioma;
        QWidget *window = abrir(lista);
        QVERIFY(window);
        QCoreApplication::processEvents();
        // The list must hold a document, or no cell would be measured; every grid in view is
        // checked, not only this one.
        auto *grilla = window->findChild<QTableView *>(u"dtgLista"_s);
        QVERIFY(grilla && grilla->model()->rowCount() > 0);
        const QStringList cortes = columnasCortadas(window);
        QVERIFY2(cortes.isEmpty(), qPrintable(cortes.join(u" | "_s)));
    }

    // The current-account movements show every column without a sideways
    // scroll bar in the longest language.
    void cuentaSinBarraLateral()
    {
        // Language 4, Français.
        estado().IdiomaActual = 4;
        QWidget *window = abrir(u"frmCuentaCorriente"_s);
        QVERIFY(window);
        auto *grilla = window->findChild<QTableView *>(u"dtgLista"_s);
        QCOMPARE(grilla->model()->rowCount(), 3);
        // Pending events run so the grid's columns and scroll range reflect its rows.
        QCoreApplication::processEvents();
        // A maximum of 0 means the scroll bar has nothing to scroll.
        QCOMPARE(grilla->horizontalScrollBar()->maximum(), 0);
    }
};

PEXALO_TEST_MAIN(TestTextosCompletos)
#include "tst_textoscompletos.moc"

// What the entry forms record of what the user types, driven through the real
// forms and dialogs as the main window opens them: a proposal in a dialog's box
// is replaced by the keys typed, Enter goes from input to input and ends on the
// dialog's Aceptar, and Escape leaves a form as its Atras does, asking first
// while typed input is not stored.
#include "support/DocumentDriver.h"
#include "support/ModalDialogs.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/ConsultasPrueba.h"

#include "app/FormularioRegistro.h"
#include "core/ArchivosPrograma.h"
#include "core/Estado.h"
#include "core/FormRegistry.h"
#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "forms/DocumentoBase.h"
#include "orders/frmOrden.h"
#include "documents/frmDetalleDevolucion.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>

using namespace pexalo;
using namespace pexalo::test;
using namespace Qt::StringLiterals;

namespace {

const QString producto = u"Yerba mate"_s;

// Types into whatever has the focus: "\n" is Enter, "\x1b" Escape, " " Space,
// "\b" Backspace.
void teclear(const QString &teclas)
{
    for (const QChar tecla : teclas) {
        QWidget *foco = QApplication::focusWidget();
        if (!foco) {
            QTest::qFail(qPrintable(u"nothing has the focus to type %1 into"_s.arg(teclas)),
                         __FILE__, __LINE__);
            return;
        }
        if (tecla == u'\n')
            QTest::keyClick(foco, Qt::Key_Return);
        else if (tecla == u'\x1b')
            QTest::keyClick(foco, Qt::Key_Escape);
        else if (tecla == u' ')
            QTest::keyClick(foco, Qt::Key_Space);
        else if (tecla == u'\b')
            QTest::keyClick(foco, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(QTest::Click, foco, Qt::Key_unknown, QString(tecla), {});
    }
}

// Runs `paso` on the next modal dialog once it is up and has the focus.
void enElDialogo(std::function<void(QDialog *)> paso)
{
    whenModal<QDialog>(std::move(paso), ModalReady::Focused);
}

QWidget *abrir(const QString &nombre)
{
    QWidget *form = FormRegistry::instance().show(nombre);
    if (!form)
        qFatal("form %s not registered", qPrintable(nombre));
    if (qobject_cast<DocumentoBase *>(form))
        QMetaObject::invokeMethod(form, "nuevoDocumento");
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        qWarning("%s did not become active", qPrintable(nombre));
    return form;
}

QLineEdit *caja(const QWidget *form, const QString &nombre)
{
    auto *encontrada = form->findChild<QLineEdit *>(nombre);
    if (!encontrada)
        qFatal("no box %s", qPrintable(nombre));
    return encontrada;
}

// The quantity column of the form's line list, whatever the list is named.
QString cantidadDeLaLinea(const QWidget *form)
{
    const auto *lista = form->findChild<QTreeWidget *>();
    if (!lista || lista->topLevelItemCount() != 1)
        return u"<%1 lines>"_s.arg(lista ? lista->topLevelItemCount() : -1);
    for (int columna = 0; columna < lista->columnCount(); ++columna) {
        if (lista->headerItem()->text(columna) == u"Cantidad")
            return lista->topLevelItem(0)->text(columna);
    }
    return u"<no quantity column>"_s;
}

} // namespace

class TestFormulariosEntrada : public QObject {
    Q_OBJECT

    RecordingMessageSink sink;

    void cerrarFormularios()
    {
        // Whatever is left open is dropped without the question.
        RecordingMessageSink cierre;
        cierre.answers = {MessageAnswer::No, MessageAnswer::No, MessageAnswer::No};
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Choose in a form what its lines need before one can be added: the
    // warehouse, or the document a return refers to.
    void prepararLineas(QWidget *form)
    {
        const QString nombre = form->objectName();
        if (nombre == u"frmDetalleFactura")
            QVERIFY(choose(combo(form, u"dtcDepositos"_s), u"Central"_s));
        else if (nombre == u"frmDetalleRemito" || nombre == u"frmDetalleVenta")
            QVERIFY(choose(combo(form, u"dtcDepositoOrigen"_s), u"Central"_s));
        else if (nombre == u"frmDetalleFacturaDevolucion" || nombre == u"frmDetalleVentaDevolucion") {
            const QString referido = nombre == u"frmDetalleFacturaDevolucion" ? u"F-1"_s : u"7"_s;
            type(field(form, 2), referido);
            qobject_cast<frmDetalleDevolucion *>(form)->CargarVen(referido);
        }
    }

private slots:
    void initTestCase()
    {
        const QString file = testRoot() + u"/entradas.db"_s;
        QFile::remove(file);
        QVERIFY(QFile::copy(archivoPrograma(u"bd2000.db"_s), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(registerSqliteDataSource(u"PEXALO_ENTRADAS"_s, file), QString());
        AbrirConexion(u"PEXALO_ENTRADAS"_s);
        dtrAdedi().setDataSource(u"PEXALO_ENTRADAS"_s, QString());
        estado().LoginActual = u"pepe"_s;
        estado().IdiomaActual = 1;
        estado().LoteUnico = u"No"_s;
        estado().ModuloCuentaCorriente = u"Si"_s;
        estado().ImprimeVentas = u"No"_s;
        registrarFormularios();

        QVERIFY(ejecutar(u"INSERT INTO depositos (DepId, DepNombre, DepDesactivado) "
                         u"VALUES (1, 'Central', 0)"_s));
        const int cliente = insertar(u"INSERT INTO contactos (EmpNombreFantasia, VinId) "
                                     u"VALUES ('Clínica Este', 1)"_s, {});
        const int proveedor = insertar(u"INSERT INTO contactos (EmpNombreFantasia, VinId) "
                                       u"VALUES ('Droguería Norte', 2)"_s, {});
        QVERIFY(insertar(u"INSERT INTO contactos (EmpNombreFantasia, EmpRuc, EmpDireccion, VinId) "
                         u"VALUES ('Farmacia Sur', '30-7', 'Calle 9', 1)"_s, {}));
        const int proId = insertar(u"INSERT INTO productos (ProCodigo, ProDescripcion, "
                                   u"ProUnidadMedida, ProCosto, ProPrecio, ProIVA, "
                                   u"ProDesactivado) VALUES ('Y1', ?, 'u', 4, 8, 10, 0)"_s,
                                   {producto});
        QVERIFY(insertar(u"INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, LotIngreso, "
                         u"LotVencimiento, LotUbicacion) VALUES (?, 1, 'L1', 10, ?, ?, 'A')"_s,
                         {proId, QDate(2024, 1, 1), QDate(2030, 1, 1)}));
        QVERIFY(ejecutar(u"INSERT INTO depositos_productos (DepId, ProId, DepCantidad) "
                         u"VALUES (1, ?, 10)"_s, {proId}));
        // The documents the returns refer to, without lines.
        QVERIFY(ejecutar(u"INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, EmpId, "
                         u"DepId, UsuLogin) VALUES ('Contado', 'F-1', ?, ?, 1, 'pepe')"_s,
                         {QDate(2025, 3, 1), proveedor}));
        // A credit sale of 50 the receipt can pay.
        const int movimiento = insertar(u"INSERT INTO cuenta_corriente (CtaConcepto, CtaFecha, "
                                        u"CtaDebe, CtaHaber, EmpId) VALUES ('Venta', ?, 50, 0, ?)"_s,
                                        {QDate(2025, 3, 1), cliente});
        const int venta = insertar(u"INSERT INTO ventas (TipDocDescripcion, VenNumero, VenFecha, "
                                   u"DepIdOrigen, EmpId, UsuLogin, CtaId) "
                                   u"VALUES ('Crédito', '7', ?, 1, ?, 'pepe', ?)"_s,
                                   {QDate(2025, 3, 1), cliente, movimiento});
        QVERIFY(ejecutar(u"INSERT INTO deudores (EmpId, VenId, Importe) VALUES (?, ?, 50)"_s,
                         {cliente, venta}));
    }

    void init()
    {
        sink.messages.clear();
        sink.answers.clear();
    }

    void cleanup() { cerrarFormularios(); }

    void cleanupTestCase() { CerrarConexion(); }

    // A line's dialog opens with its proposed quantity selected, however the
    // form set it up: what is typed replaces the 1. Enter then goes from
    // input to input, past the buttons that open the new-lot entry, and from
    // the last input presses Aceptar.
    void dialogoDeLinea_data()
    {
        QTest::addColumn<QString>("formulario");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("cantidad");
        // Quantity, lot, lot grid, Aceptar.
        QTest::newRow("purchase") << u"frmDetalleFactura"_s << u"2\n\n\n"_s << u"2"_s;
        // Quantity, lot, "Salida / Venta" chosen with Space, Aceptar.
        QTest::newRow("delivery note") << u"frmDetalleRemito"_s << u"2\n\n \n"_s << u"2"_s;
        // "Salida / Venta" is chosen for the user: quantity, lot, the grid, Aceptar.
        QTest::newRow("sale") << u"frmDetalleVenta"_s << u"2\n\n\n"_s << u"2"_s;
        QTest::newRow("purchase return") << u"frmDetalleFacturaDevolucion"_s << u"2\n\n\n"_s
                                         << u"2"_s;
        QTest::newRow("sales return") << u"frmDetalleVentaDevolucion"_s << u"2\n\n\n"_s
                                      << u"2"_s;
        // The quote asks the quantity alone.
        QTest::newRow("quote") << u"frmDetallePresupuesto"_s << u"2\n"_s << u"2"_s;
        // Typed with ".", shown in the chosen language.
        QTest::newRow("a quantity typed over the 1 with decimals")
            << u"frmDetalleVenta"_s << u"0.5\n\n\n"_s << u"0,5"_s;
    }
    void dialogoDeLinea()
    {
        QFETCH(QString, formulario);
        QFETCH(QString, teclas);
        QFETCH(QString, cantidad);
        QWidget *form = abrir(formulario);
        prepararLineas(form);
        QStringList vistos;
        bool cerrado = false;
        enElDialogo([&](QDialog *dialogo) {
            vistos << QApplication::focusWidget()->objectName() + u":"_s
                    + caja(dialogo, u"txtCantidad"_s)->selectedText();
            QPointer<QDialog> abierto = dialogo;
            for (const QChar tecla : teclas) {
                if (!abierto)
                    break;
                teclear(tecla);
                if (abierto && abierto->isVisible()) {
                    if (auto *nuevoLote = abierto->findChild<QGroupBox *>(u"fraNuevoLote"_s);
                        nuevoLote && nuevoLote->isVisible())
                        vistos << u"the new-lot entry opened"_s;
                }
            }
            cerrado = !abierto || !abierto->isVisible();
            if (!cerrado)
                abierto->reject();
        });
        addProduct(form, producto);
        QCOMPARE(vistos, QStringList{u"txtCantidad:1"_s});
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.texts().join(u" | "_s)));
        QVERIFY(cerrado);
        QCOMPARE(cantidadDeLaLinea(form), cantidad);
    }

    // Enter takes the same road through a line's dialog whatever the
    // document: the quantity, the lot, the lot's grid, then Aceptar. A kind
    // of exit chosen for the user (a sale, a purchase return) is no stop.
    void enterEnElDialogoDeLote_data()
    {
        QTest::addColumn<QString>("formulario");
        for (const char *formulario : {"frmDetalleFactura", "frmDetalleVenta",
                                       "frmDetalleFacturaDevolucion", "frmDetalleVentaDevolucion"})
            QTest::newRow(formulario) << QString::fromLatin1(formulario);
    }
    void enterEnElDialogoDeLote()
    {
        QFETCH(QString, formulario);
        QWidget *form = abrir(formulario);
        prepararLineas(form);
        QStringList recorrido;
        enElDialogo([&](QDialog *dialogo) {
            QPointer<QDialog> abierto = dialogo;
            for (int tecla = 0; tecla < 5 && abierto && abierto->isVisible(); ++tecla) {
                recorrido << QApplication::focusWidget()->objectName();
                teclear(u"\n"_s);
            }
            if (abierto && abierto->isVisible())
                abierto->reject();
            else
                recorrido << u"closed"_s;
        });
        addProduct(form, producto);
        QCOMPARE(recorrido, (QStringList{u"txtCantidad"_s, u"txtLoteDestino"_s, u"dtgLotes"_s,
                                         u"closed"_s}));
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.texts().join(u" | "_s)));
        QCOMPARE(cantidadDeLaLinea(form), u"1"_s);
    }

    // Enter goes on to the next input past the small buttons that open
    // other windows (categories, a new supplier, a new warehouse, a picture).
    void enterSaltaBotones_data()
    {
        QTest::addColumn<QString>("formulario");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::newRow("products: past Categorías") << u"frmMantProductos"_s
                                                   << u"dtcCategorias"_s << u"txtFields_3"_s;
        QTest::newRow("products: past the picture buttons")
            << u"frmMantProductos"_s << u"chkSinVencimiento"_s << u"dtgLista"_s;
        QTest::newRow("purchase: past a new supplier")
            << u"frmDetalleFactura"_s << u"dtcProveedores"_s << u"dtcDepositos"_s;
    }
    void enterSaltaBotones()
    {
        QFETCH(QString, formulario);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QWidget *form = abrir(formulario);
        if (formulario == u"frmMantProductos")
            press(form, u"Nuevo"_s);
        const QList<QWidget *> antes = QApplication::topLevelWidgets();
        QWidget *control = form->findChild<QWidget *>(desde);
        QVERIFY(control && control->isEnabled());
        control->setFocus();
        // A window opened modally would wait for the user: it is noted and closed.
        QStringList modales;
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, this, [&modales] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                modales << modal->objectName();
                modal->reject();
            }
        });
        vigia.start(10);
        teclear(u"\n"_s);
        vigia.stop();
        QCOMPARE(modales, QStringList());
        QWidget *foco = QApplication::focusWidget();
        // An editable list's own box stands for the list.
        if (foco && qobject_cast<QComboBox *>(foco->parentWidget()))
            foco = foco->parentWidget();
        QCOMPARE(foco ? foco->objectName() : QString(), hasta);
        QStringList abiertas;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !antes.contains(window))
                abiertas << window->objectName();
        }
        QCOMPARE(abiertas, QStringList());
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.texts().join(u" | "_s)));
    }

    // A form's box holding a proposal (the open balance a receipt proposes,
    // the "0.0" of an order's price) is selected however the focus reaches
    // it, so that what is typed is what the form stores.
    void propuestaEnFormulario_data()
    {
        QTest::addColumn<QString>("formulario");
        QTest::addColumn<QString>("caja");
        QTest::addColumn<bool>("conClic");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("receipt amount, clicked") << u"frmDetalleRecibo"_s << u"txtFields_5"_s
                                                 << true << u"5"_s << u"5"_s;
        QTest::newRow("receipt amount, reached with Enter")
            << u"frmDetalleRecibo"_s << u"txtFields_5"_s << false << u"12.5"_s << u"12.5"_s;
        QTest::newRow("order price, clicked") << u"frmOrden"_s << u"txtPrecio"_s << true
                                              << u"3"_s << u"3"_s;
    }
    void propuestaEnFormulario()
    {
        QFETCH(QString, formulario);
        QFETCH(QString, caja);
        QFETCH(bool, conClic);
        QFETCH(QString, teclas);
        QFETCH(QString, guardado);
        QWidget *form = abrir(formulario);
        const bool recibo = formulario == u"frmDetalleRecibo";
        if (recibo) {
            // The customer from its pick list, then the sale it pays.
            enElDialogo([](QDialog *lista) {
                auto *filas = lista->findChild<QTableView *>(u"dtgContactos"_s);
                filas->setCurrentIndex(filas->model()->index(0, 0));
                lista->findChild<QPushButton *>(u"cmdSeleccionar"_s)->click();
            });
            type(::caja(form, u"txtCliente"_s), u"Clí"_s);
            QTest::keyClick(::caja(form, u"txtCliente"_s), Qt::Key_Return);
            // The window the pick list hands the activation back to.
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            auto *pendientes = form->findChild<QTableView *>(u"dtgVentas"_s);
            QCOMPARE(pendientes->model()->rowCount(), 1);
            QTest::mouseClick(pendientes->viewport(), Qt::LeftButton, {},
                              pendientes->visualRect(pendientes->model()->index(0, 1)).center());
        }
        QLineEdit *box = ::caja(form, caja);
        QVERIFY(!box->text().isEmpty());
        if (conClic) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
        } else {
            ::caja(form, u"txtFields_4"_s)->setFocus();
            teclear(u"\n"_s);
        }
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), box);
        teclear(teclas);
        QCOMPARE(box->text(), guardado);
        if (!recibo)
            return;
        press(form, 1); // Guardar
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.texts().join(u" | "_s)));
        QCOMPARE(valor(u"SELECT RecImporte FROM recibos ORDER BY RecId DESC"_s).toDouble(),
                 guardado.toDouble());
    }

    // Escape leaves every entry form as its Atras does: at once while
    // nothing typed is unsaved, else after "¿Desea guardar los cambios?":
    // Cancelar keeps the form and what was typed, No drops it, Sí stores it
    // or, refused, keeps the form open. What a form proposes (a new order's
    // sector and cost centre, its zero price, today) is nothing typed.
    void escapeComoAtras_data()
    {
        QTest::addColumn<QString>("formulario");
        QTest::addColumn<QString>("caja"); // typed into; "" for nothing typed
        QTest::addColumn<QList<MessageAnswer>>("respuestas");
        QTest::addColumn<int>("mensajes");
        QTest::addColumn<bool>("abierto");
        const QList<std::pair<const char *, const char *>> formularios{
            {"frmDetalleFactura", "txtFields_2"},
            {"frmDetalleFacturaDevolucion", "txtFields_3"},
            {"frmDetalleRemito", "txtFields_4"},
            {"frmDetalleVenta", "txtFields_3"},
            {"frmDetalleVentaDevolucion", "txtFields_3"},
            {"frmDetalleRecibo", "txtFields_3"},
            {"frmDetalleReciboProveedor", "txtFields_3"},
            {"frmDetallePresupuesto", "txtImporte1"},
        };
        using A = MessageAnswer;
        for (const auto &[formulario, caja] : formularios) {
            const auto fila = [&](const char *caso, bool escrito) -> QTestData & {
                return QTest::addRow("%s: %s", formulario, caso)
                    << QString::fromLatin1(formulario)
                    << (escrito ? QString::fromLatin1(caja) : QString());
            };
            fila("nothing typed", false) << QList<A>{} << 0 << false;
            fila("typed, Cancelar", true) << QList<A>{A::Cancel} << 1 << true;
            fila("typed, No", true) << QList<A>{A::No} << 1 << false;
            // The required data missing: the save refuses and says why.
            fila("typed, Sí refused", true) << QList<A>{A::Yes} << 2 << true;
        }
        QTest::newRow("frmOrden: nothing typed")
            << u"frmOrden"_s << QString() << QList<A>{} << 0 << false;
        QTest::newRow("frmOrden: typed, No")
            << u"frmOrden"_s << u"txtCantidad"_s << QList<A>{A::No} << 1 << false;
        QTest::newRow("frmOrden: a price typed, Cancelar")
            << u"frmOrden"_s << u"txtPrecio"_s << QList<A>{A::Cancel} << 1 << true;
        QTest::newRow("frmOrden: typed, Cancelar")
            << u"frmOrden"_s << u"txtCantidad"_s << QList<A>{A::Cancel} << 1 << true;
        QTest::newRow("frmOrden: typed, Sí refused")
            << u"frmOrden"_s << u"txtCantidad"_s << QList<A>{A::Yes} << 2 << true;
        // The document lists hold nothing typed: Escape closes them at once.
        for (const char *lista : {"frmOrdenes", "frmFacturas", "frmRecibos", "frmRecibosProveedores",
                                  "frmFacturasDevoluciones", "frmVentasDevoluciones",
                                  "frmPresupuestos", "frmRemitos", "frmVentas"}) {
            QTest::addRow("%s: the list", lista)
                << QString::fromLatin1(lista) << QString() << QList<A>{} << 0 << false;
        }
    }
    void escapeComoAtras()
    {
        QFETCH(QString, formulario);
        QFETCH(QString, caja);
        QFETCH(QList<MessageAnswer>, respuestas);
        QFETCH(int, mensajes);
        QFETCH(bool, abierto);
        QPointer<QWidget> form = abrir(formulario);
        const QString escrito = u"99"_s;
        if (!caja.isEmpty()) {
            ::caja(form, caja)->setFocus();
            teclear(escrito);
        } else if (form->findChild<QLineEdit *>(u"txtFields_1"_s)) {
            field(form, 1)->setFocus();
        } else if (form->findChild<QLineEdit *>(u"txtCantidad"_s)) {
            ::caja(form, u"txtCantidad"_s)->setFocus();
        } else {
            form->findChild<QAbstractItemView *>()->setFocus();
        }
        sink.answers = respuestas;
        teclear(u"\x1b"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(sink.messages.size(), mensajes);
        if (mensajes > 0)
            QCOMPARE(sink.messages.constFirst().text, u"¿Desea guardar los cambios?"_s);
        QCOMPARE(form && form->isVisible(), abierto);
        if (abierto && !caja.isEmpty())
            QVERIFY(::caja(form, caja)->text().endsWith(escrito));
    }

    // Enter in the sale's Cliente box opens "Coincidencias" on what was
    // typed; once a customer is picked, Enter goes on past Cliente to the
    // next input, also when the user comes back to the box, until the name
    // is typed over. Escape on the list leaves the customer's boxes as they
    // were before it opened.
    void clienteDeLaVenta_data()
    {
        QTest::addColumn<QString>("antes");   // typed and picked before, or ""
        QTest::addColumn<QString>("teclas");  // typed into Cliente
        QTest::addColumn<QString>("lista");   // what is done on the list: "\n" or "\x1b"
        QTest::addColumn<QStringList>("listas");
        QTest::addColumn<QString>("cliente"); // name|Tag|tax id|address afterwards
        QTest::addColumn<QString>("foco");
        const QString sur = u"Farmacia Sur|%1|30-7|Calle 9"_s;
        QTest::newRow("picked with Enter, the focus goes on")
            << QString() << u"Farm\n"_s << u"\n"_s << QStringList{u"Farm"_s} << sur
            << u"txtFields_3"_s;
        QTest::newRow("back in Cliente with the picked customer: no list")
            << u"Farm"_s << u"\n"_s << QString() << QStringList() << sur << u"txtFields_3"_s;
        QTest::newRow("the picked name typed over: the list again")
            << u"Farm"_s << u"\b\n"_s << u"\n"_s << QStringList{u"Farmacia Su"_s} << sur
            << u"txtFields_3"_s;
        QTest::newRow("Escape on the list keeps the picked customer")
            << u"Farm"_s << u"\b\n"_s << u"\x1b"_s << QStringList{u"Farmacia Su"_s}
            << u"Farmacia Su|%1|30-7|Calle 9"_s << u"txtCliente"_s;
        QTest::newRow("Escape on the list with nobody picked keeps what was typed")
            << QString() << u"Fa\n"_s << u"\x1b"_s << QStringList{u"Fa"_s} << u"Fa|||"_s
            << u"txtCliente"_s;
    }
    void clienteDeLaVenta()
    {
        QFETCH(QString, antes);
        QFETCH(QString, teclas);
        QFETCH(QString, lista);
        QFETCH(QStringList, listas);
        QFETCH(QString, cliente);
        QFETCH(QString, foco);
        QWidget *form = abrir(u"frmDetalleVenta"_s);
        QLineEdit *nombre = caja(form, u"txtCliente"_s);
        // Each list that opens is noted with the text it looks for, then
        // answered with the keys of the row.
        QStringList abiertas;
        QString respuesta;
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, this, [&] {
            auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialogo || !QApplication::focusWidget()
                || !dialogo->isAncestorOf(QApplication::focusWidget()))
                return;
            abiertas << nombre->text();
            if (respuesta.isEmpty())
                dialogo->reject();
            else
                teclear(respuesta);
        });
        vigia.start(10);
        const auto volver = [form] {
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
        };
        if (!antes.isEmpty()) {
            nombre->setFocus();
            respuesta = u"\n"_s;
            teclear(antes + u"\n"_s);
            volver();
            QCOMPARE(abiertas.size(), 1);
            abiertas.clear();
            nombre->setFocus();
            nombre->end(false);
        } else {
            nombre->setFocus();
        }
        respuesta = lista;
        teclear(teclas);
        volver();
        vigia.stop();
        QCOMPARE(abiertas, listas);
        const QString empId = valor(u"SELECT EmpId FROM contactos "
                                    u"WHERE EmpNombreFantasia = 'Farmacia Sur'"_s).toString();
        QCOMPARE(QStringList({nombre->text(), nombre->property("Tag").toString(),
                              field(form, 3)->text(), field(form, 4)->text()})
                     .join(u'|'),
                 cliente.contains(u"%1"_s) ? cliente.arg(empId) : cliente);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                             : QString(),
                 foco);
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.texts().join(u" | "_s)));
    }

    // A new document opened from its list, its lists read as it shows,
    // holds nothing typed: Escape closes it without a question.
    void nuevoDesdeLaLista_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("formulario");
        QTest::newRow("purchases") << u"frmFacturas"_s << u"frmDetalleFactura"_s;
        QTest::newRow("purchase returns")
            << u"frmFacturasDevoluciones"_s << u"frmDetalleFacturaDevolucion"_s;
        QTest::newRow("delivery notes") << u"frmRemitos"_s << u"frmDetalleRemito"_s;
        QTest::newRow("sales") << u"frmVentas"_s << u"frmDetalleVenta"_s;
        QTest::newRow("sales returns")
            << u"frmVentasDevoluciones"_s << u"frmDetalleVentaDevolucion"_s;
        QTest::newRow("receipts") << u"frmRecibos"_s << u"frmDetalleRecibo"_s;
        QTest::newRow("supplier receipts")
            << u"frmRecibosProveedores"_s << u"frmDetalleReciboProveedor"_s;
        QTest::newRow("quotes") << u"frmPresupuestos"_s << u"frmDetallePresupuesto"_s;
    }
    void nuevoDesdeLaLista()
    {
        QFETCH(QString, lista);
        QFETCH(QString, formulario);
        QWidget *listado = FormRegistry::instance().show(lista);
        QVERIFY(listado);
        press(listado, 0); // Nuevo
        QPointer<QWidget> form = FormRegistry::instance().openForm(formulario);
        QVERIFY(form && form->isVisible());
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        field(form, 1)->setFocus();
        teclear(u"\x1b"_s);
        QCOMPARE(sink.texts(), QStringList());
        QVERIFY(!form || !form->isVisible());
    }
};

PEXALO_TEST_MAIN(TestFormulariosEntrada)
#include "tst_formulariosentrada.moc"

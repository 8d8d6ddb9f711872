// The progress of long work: the wait pointer at once, the window only once
// the work has gone on for its wait, with the step's text and how far it has
// come; "Detener", Escape and the close box stop work that may be stopped and
// do nothing to work that may not; the pointer and the window go with the work.
#include "support/TestEnvironment.h"

#include "forms/ProgresoTrabajo.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

using namespace pexalo;
using namespace Qt::StringLiterals;

namespace {

QProgressDialog *ventanaProgreso()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "frmProgreso"_L1 && widget->isVisible())
            return qobject_cast<QProgressDialog *>(widget);
    }
    return nullptr;
}

Qt::CursorShape puntero()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

enum class Pedido { Detener, Escape, Cerrar };

} // namespace

Q_DECLARE_METATYPE(Pedido)

class TestProgresoTrabajo : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ProgresoTrabajo::setEspera(std::chrono::seconds(1)); }

    // Until its wait has passed the work shows only the wait pointer; then a
    // window over it tells the step and how far it has come.
    void ventana_data()
    {
        QTest::addColumn<int>("esperaMs");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("hecho");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("mostrado"); // empty: no window
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("valor");
        QTest::newRow("within its wait") << 60000 << u"Página %1 de %2"_s << qint64(3)
                                         << qint64(10) << QString() << 0 << 0;
        QTest::newRow("page of pages") << 0 << u"Página %1 de %2"_s << qint64(3) << qint64(10)
                                       << u"Página 3 de 10"_s << 10 << 3;
        QTest::newRow("rows, no total yet") << 0 << u"Filas leídas: %1"_s << qint64(2500)
                                            << qint64(0) << u"Filas leídas: 2500"_s << 0 << 0;
        QTest::newRow("a text without figures") << 0 << u"Preparando las páginas..."_s
                                                << qint64(64) << qint64(200)
                                                << u"Preparando las páginas..."_s << 200 << 64;
    }

    void ventana()
    {
        QFETCH(int, esperaMs);
        QFETCH(QString, texto);
        QFETCH(qint64, hecho);
        QFETCH(qint64, total);
        QFETCH(QString, mostrado);
        QFETCH(int, maximo);
        QFETCH(int, valor);
        ProgresoTrabajo::setEspera(std::chrono::milliseconds(esperaMs));
        {
            ProgresoTrabajo progreso({u"Ventas - Pexalo ERP"_s, u"Leyendo..."_s, false});
            QCOMPARE(puntero(), Qt::WaitCursor);
            QVERIFY(progreso.avanzar(texto, hecho, total));
            QProgressDialog *ventana = ventanaProgreso();
            QCOMPARE(ventana != nullptr, !mostrado.isEmpty());
            if (ventana) {
                QCOMPARE(ventana->windowTitle(), u"Ventas - Pexalo ERP"_s);
                QCOMPARE(ventana->labelText(), mostrado);
                QCOMPARE(ventana->maximum(), maximo);
                if (maximo > 0)
                    QCOMPARE(ventana->value(), valor);
                QVERIFY(ventana->isModal());
            }
        }
        QVERIFY(!ventanaProgreso());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Work that may be stopped stops by its button, Escape or the close box;
    // work that may not ignores all three and keeps its window until it ends.
    void detener_data()
    {
        QTest::addColumn<bool>("detenible");
        QTest::addColumn<bool>("permitido");
        QTest::addColumn<Pedido>("pedido");
        QTest::addColumn<bool>("detenido");
        QTest::newRow("Detener") << true << true << Pedido::Detener << true;
        QTest::newRow("Escape") << true << true << Pedido::Escape << true;
        QTest::newRow("close box") << true << true << Pedido::Cerrar << true;
        QTest::newRow("Escape, not stoppable") << false << true << Pedido::Escape << false;
        QTest::newRow("close box, not stoppable") << false << true << Pedido::Cerrar << false;
        QTest::newRow("Detener taken back") << true << false << Pedido::Detener << false;
        QTest::newRow("Escape, stop taken back") << true << false << Pedido::Escape << false;
        QTest::newRow("close box, stop taken back") << true << false << Pedido::Cerrar << false;
    }

    void detener()
    {
        QFETCH(bool, detenible);
        QFETCH(bool, permitido);
        QFETCH(Pedido, pedido);
        QFETCH(bool, detenido);
        ProgresoTrabajo::setEspera(std::chrono::milliseconds(0));
        QPointer<QProgressDialog> ventana;
        {
            ProgresoTrabajo progreso({u"Ventas - Pexalo ERP"_s, u"Leyendo..."_s, detenible});
            QVERIFY(progreso.avanzar(u"Página %1 de %2"_s, 1, 10));
            ventana = ventanaProgreso();
            QVERIFY(ventana);
            auto *boton = ventana->findChild<QPushButton *>(u"cmdDetener"_s);
            QCOMPARE(boton != nullptr, detenible);
            if (detenible) {
                QCOMPARE(boton->text(), u"Detener"_s);
                QCOMPARE(puntero(), Qt::BusyCursor);
            }
            progreso.permitirDetener(permitido);
            if (boton)
                QCOMPARE(boton->isEnabled(), permitido);
            switch (pedido) {
            case Pedido::Detener: QTest::mouseClick(boton, Qt::LeftButton); break;
            case Pedido::Escape: QTest::keyClick(ventana, Qt::Key_Escape); break;
            case Pedido::Cerrar: ventana->close(); break;
            }
            QCOMPARE(progreso.detenido(), detenido);
            QCOMPARE(progreso.avanzar(u"Página %1 de %2"_s, 2, 10), !detenido);
            // The window stays until the work ends, stopped or not.
            QVERIFY(ventana && ventana->isVisible());
        }
        QVERIFY(ventana.isNull());
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

PEXALO_TEST_MAIN(TestProgresoTrabajo)

#include "tst_progresotrabajo.moc"

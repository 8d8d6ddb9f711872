#include "ProgresoTrabajo.h"

#include "core/Traduccion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <limits>

namespace pexalo {
namespace {

std::chrono::milliseconds esperaActual{1000};
// Between two paintings of the window: often enough for a bar that moves and
// a click taken at once, seldom enough to cost the work nothing it notices.
std::chrono::milliseconds intervaloActual{50};

} // namespace

// Escape and the window's close box ask to stop, as "Detener" does; work that
// may not be stopped ignores them, and the window stays until the work ends.
class FiltroVentanaProgreso : public QObject {
public:
    explicit FiltroVentanaProgreso(std::function<void()> pedirDetener)
        : m_pedirDetener(std::move(pedirDetener))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool cerrar = event->type() == QEvent::Close;
        const bool escape = event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (!cerrar && !escape)
            return QObject::eventFilter(watched, event);
        event->ignore();
        m_pedirDetener();
        return true;
    }

private:
    std::function<void()> m_pedirDetener;
};

ProgresoTrabajo::ProgresoTrabajo(Opciones opciones)
    : m_opciones(std::move(opciones))
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    m_reloj.start();
}

ProgresoTrabajo::~ProgresoTrabajo()
{
    // Deleted rather than closed: the close its filter would take for a stop.
    delete m_ventana.data();
    if (m_cursor)
        QGuiApplication::restoreOverrideCursor();
}

std::chrono::milliseconds ProgresoTrabajo::espera()
{
    return esperaActual;
}

void ProgresoTrabajo::setEspera(std::chrono::milliseconds espera,
                                std::chrono::milliseconds intervalo)
{
    esperaActual = espera;
    intervaloActual = intervalo;
}

bool ProgresoTrabajo::avanzar(const QString &texto, qint64 hecho, qint64 total)
{
    if (m_detenido)
        return false;
    const qint64 ahora = m_reloj.elapsed();
    if (ahora < m_proximo)
        return true;
    m_proximo = ahora + intervaloActual.count();
    if (!m_ventana) {
        // Before the window shows nothing else runs: the other windows take
        // no click while the work holds the thread.
        if (ahora < esperaActual.count() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return true;
        mostrar();
    }
    actualizar(texto, hecho, total);
    QCoreApplication::processEvents();
    return !m_detenido;
}

std::function<void()> ProgresoTrabajo::latido()
{
    return [this] { avanzar(m_opciones.texto, 0, 0); };
}

void ProgresoTrabajo::permitirDetener(bool permitir)
{
    m_detenerPermitido = permitir;
    if (m_ventana) {
        if (auto *detener = m_ventana->findChild<QPushButton *>(QStringLiteral("cmdDetener")))
            detener->setEnabled(permitir);
    }
}

void ProgresoTrabajo::mostrar()
{
    // Over the window the work was asked from, and the only one taking input.
    // The button is made with the dialog: one given later would leave the
    // dialog's own Escape shortcut beside its new one, and Escape would do
    // nothing.
    const QString detener = m_opciones.detenible ? Traducir(QStringLiteral("Detener")) : QString();
    auto *ventana = new QProgressDialog(m_opciones.texto, detener, 0, 0,
                                        QApplication::activeWindow());
    ventana->setObjectName(QStringLiteral("frmProgreso"));
    ventana->setWindowTitle(m_opciones.titulo);
    ventana->setAutoReset(false);
    ventana->setAutoClose(false);
    ventana->setWindowModality(Qt::ApplicationModal);
    // Wide enough for its longer texts from the start, so that it does not
    // grow under the user's eyes as the figures do.
    ventana->setMinimumWidth(ventana->fontMetrics().averageCharWidth() * 52);
    if (auto *boton = ventana->findChild<QPushButton *>()) {
        boton->setObjectName(QStringLiteral("cmdDetener"));
        boton->setEnabled(m_detenerPermitido);
        // The dialog's own cancel() would hide it and start it over; it is
        // connected by name.
        QObject::disconnect(ventana, SIGNAL(canceled()), ventana, SLOT(cancel()));
        QObject::connect(ventana, &QProgressDialog::canceled, ventana, [this] {
            if (m_detenerPermitido)
                m_detenido = true;
        });
    }
    m_filtro = std::make_unique<FiltroVentanaProgreso>([this] {
        if (m_opciones.detenible && m_detenerPermitido)
            m_detenido = true;
    });
    ventana->installEventFilter(m_filtro.get());
    m_ventana = ventana;
    ventana->show();
    // Over the window the pointer tells that the program still answers.
    if (m_cursor && m_opciones.detenible)
        QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
}

void ProgresoTrabajo::actualizar(const QString &texto, qint64 hecho, qint64 total)
{
    constexpr qint64 mayor = std::numeric_limits<int>::max();
    QString mostrado = texto;
    if (mostrado.contains(QLatin1String("%1")))
        mostrado = mostrado.arg(hecho);
    if (mostrado.contains(QLatin1String("%2")))
        mostrado = mostrado.arg(total);
    if (m_ventana->labelText() != mostrado)
        m_ventana->setLabelText(mostrado);
    // Without a total the bar only shows that the work goes on.
    const int maximo = int(std::min(total, mayor));
    if (m_ventana->maximum() != maximo)
        m_ventana->setRange(0, maximo);
    if (maximo > 0)
        m_ventana->setValue(int(std::clamp<qint64>(hecho, 0, maximo)));
}

} // namespace pexalo

// Long work done on the user-interface thread: the wait pointer at once and,
// once the work has gone on for about a second, a window with how far it has
// come and, for work that may be stopped, a "Detener" button. The work tells
// each step it takes; every few tens of milliseconds that step lets the
// program paint the window and take the click, so that it never looks frozen.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QProgressDialog;

namespace pexalo {

class ProgresoTrabajo {
public:
    struct Opciones {
        QString titulo;
        // What the window says until the work tells its first step.
        QString texto;
        // Offers "Detener"; Escape and the close box then stop too. Work that
        // may not be left halfway has none, and ignores both.
        bool detenible = false;
    };

    explicit ProgresoTrabajo(Opciones opciones);
    // Closes the window and gives the pointer back.
    ~ProgresoTrabajo();
    ProgresoTrabajo(const ProgresoTrabajo &) = delete;
    ProgresoTrabajo &operator=(const ProgresoTrabajo &) = delete;

    // One step of the work: `texto` with "%1" for `hecho` and "%2" for
    // `total` (0: not known yet). Cheap enough for every row read: the window
    // is brought up to date only every few tens of milliseconds. False once
    // the user has asked to stop.
    bool avanzar(const QString &texto, qint64 hecho, qint64 total);
    bool detenido() const { return m_detenido; }
    // For work that only waits for something else to end (a command it
    // runs): each call is a step of no known size, telling the window's own
    // text. Valid while this lives.
    std::function<void()> latido();
    // Whether the user may still stop the work: a step that cannot be left
    // halfway (a job handed to the printer) takes the offer back.
    void permitirDetener(bool permitir);

    // How long the work goes on before its window shows, and how often the
    // window is brought up to date then (every few tens of milliseconds; a
    // test sees every step with 0).
    static std::chrono::milliseconds espera();
    static void setEspera(std::chrono::milliseconds espera,
                          std::chrono::milliseconds intervalo = std::chrono::milliseconds(50));

private:
    void mostrar();
    void actualizar(const QString &texto, qint64 hecho, qint64 total);

    Opciones m_opciones;
    bool m_cursor = false;
    bool m_detenido = false;
    bool m_detenerPermitido = true;
    QElapsedTimer m_reloj;
    qint64 m_proximo = 0; // ms of m_reloj at which the window is next brought up to date
    QPointer<QProgressDialog> m_ventana;
    std::unique_ptr<class FiltroVentanaProgreso> m_filtro;
};

} // namespace pexalo

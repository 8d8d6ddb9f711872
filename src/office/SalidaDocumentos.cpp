#include "SalidaDocumentos.h"

#include "core/Configuracion.h"
#include "core/Traduccion.h"
#include "data/DatabaseFiles.h"
#include "platform/ChildEnvironment.h"
#include "platform/ExclusiveFileLock.h"
#include "platform/Reloj.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace pexalo {

namespace {

// The desktop's own helpers (xdg-mime, xdg-email) answer within this.
constexpr int esperaEscritorioMs = 30'000;

QString ajusteO(const QString &nombre, const QString &predeterminado)
{
    const QString valor = leerAjusteInstalacion(nombre).trimmed();
    return valor.isEmpty() ? predeterminado : valor;
}

// Every program started here is handed file names in UTF-8.
void prepararEntorno(QProcess &proceso)
{
    proceso.setProcessEnvironment(withUtf8CharacterSet(QProcessEnvironment::systemEnvironment()));
}

} // namespace

QString ComandosSalida::convertirPdfPredeterminado()
{
    return QStringLiteral("soffice --headless --norestore -env:UserInstallation={perfil} "
                          "--convert-to pdf --outdir {carpeta} {archivo}");
}

QString ComandosSalida::imprimirPredeterminado()
{
    return QStringLiteral("lp -n {copias} {archivo}");
}

QString ComandosSalida::abrirArchivoPredeterminado()
{
    // What the desktop itself runs to open a file; it ends with an error when
    // no program takes the file.
    return QStringLiteral("xdg-open {archivo}");
}

ComandosSalida ComandosSalida::deAjustes()
{
    ComandosSalida comandos{
        ajusteO(QStringLiteral("ComandoConvertirPdf"), convertirPdfPredeterminado()),
        ajusteO(QStringLiteral("ComandoImprimir"), imprimirPredeterminado()), std::nullopt,
        abrirArchivoPredeterminado()};
    // Unset, the desktop is asked when a document is first opened that way.
    const QString nuevo = leerAjusteInstalacion(QStringLiteral("ComandoNuevoDocumento")).trimmed();
    if (!nuevo.isEmpty())
        comandos.nuevoDocumento = nuevo;
    return comandos;
}

QString ComandosSalida::nuevoDocumentoDelEscritorio()
{
    QProcess consulta;
    prepararEntorno(consulta);
    consulta.start(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("default"),
                    QStringLiteral("application/vnd.openxmlformats-officedocument."
                                   "wordprocessingml.document")});
    if (!consulta.waitForFinished(esperaEscritorioMs) || consulta.exitCode() != 0)
        return {};
    const QString escritorio = QString::fromLocal8Bit(consulta.readAllStandardOutput()).trimmed();
    const QString ruta
        = escritorio.isEmpty()
        ? QString()
        : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, escritorio);
    QFile archivo(ruta);
    if (ruta.isEmpty() || !archivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The program of the entry's own Exec line, before any other group.
    QString programa;
    bool enEntrada = false;
    while (!archivo.atEnd()) {
        const QString linea = QString::fromUtf8(archivo.readLine()).trimmed();
        if (linea.startsWith(u'['))
            enEntrada = linea == QLatin1String("[Desktop Entry]");
        else if (enEntrada && linea.startsWith(QLatin1String("Exec="))) {
            programa = QProcess::splitCommand(linea.mid(5)).value(0);
            break;
        }
    }
    static const QRegularExpression libreOffice(
        QStringLiteral("^(soffice|libreoffice[0-9.]*|lowriter)(\\.bin)?$"));
    if (programa.isEmpty() || !libreOffice.match(QFileInfo(programa).fileName()).hasMatch())
        return {};
    return QLatin1Char('"') + programa + QStringLiteral("\" -n {archivo}");
}

QStringList argumentosDeComando(const QString &comando,
                                const QList<std::pair<QString, QString>> &valores)
{
    // Split first, fill after: a value never becomes more than its own word.
    QStringList argumentos = QProcess::splitCommand(comando);
    for (QString &argumento : argumentos) {
        for (const auto &[marca, valor] : valores)
            argumento.replace(marca, valor);
    }
    return argumentos;
}

SalidaDocumentos::SalidaDocumentos(ComandosSalida comandos, IdiomaMensajes idioma)
    : m_comandos(std::move(comandos))
    , m_idioma(idioma)
{
}

bool SalidaDocumentos::esperarFin(QProcess &proceso, int esperaMs) const
{
    if (!mientrasEspera)
        return proceso.waitForFinished(esperaMs);
    constexpr qint64 intervaloMs = 50;
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        // The events mientrasEspera lets through may have seen it end already.
        if (proceso.state() == QProcess::NotRunning)
            return true;
        const qint64 resta = esperaMs - reloj.elapsed();
        if (resta <= 0)
            return false;
        if (proceso.waitForFinished(int(std::min(intervaloMs, resta))))
            return true;
        mientrasEspera();
    }
}

std::optional<SalidaDocumentos::FalloComando>
SalidaDocumentos::ejecutar(const QStringList &argumentos, int esperaMs, Fin fin,
                           const ExclusiveFileLock *turno) const
{
    if (argumentos.isEmpty())
        return FalloComando{Traducir(QStringLiteral("El comando no está configurado."), m_idioma)};
    QProcess proceso;
    prepararEntorno(proceso);
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own holds the command and whatever it starts;
    // the turn, handed on, lasts as long as they run, even past this program.
    proceso.setChildProcessModifier([fin, turno] {
        if (fin == Fin::ConLoQueInicio)
            ::setpgid(0, 0);
        if (turno)
            turno->handToStartedProgram();
    });
    proceso.start(argumentos.first(), argumentos.mid(1));
    if (!proceso.waitForStarted())
        return FalloComando{
            Traducir(QStringLiteral("No se pudo ejecutar %1."), m_idioma).arg(argumentos.first())};
    if (!esperarFin(proceso, esperaMs)) {
        // Not yet waited for, the command keeps its group's number for it.
        if (fin == Fin::ConLoQueInicio)
            ::kill(-pid_t(proceso.processId()), SIGKILL);
        proceso.kill();
        proceso.waitForFinished();
        return FalloComando{
            Traducir(QStringLiteral("%1 no terminó a tiempo."), m_idioma).arg(argumentos.first()),
            true, QString::fromLocal8Bit(proceso.readAll()).trimmed()};
    }
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0) {
        const QString salida = QString::fromLocal8Bit(proceso.readAll()).trimmed();
        return FalloComando{Traducir(QStringLiteral("%1 terminó con error %2. %3"), m_idioma)
                                .arg(argumentos.first())
                                .arg(proceso.exitCode())
                                .arg(salida)
                                .trimmed(),
                            false, salida};
    }
    return std::nullopt;
}

std::optional<QString> SalidaDocumentos::convertir(const QString &documento,
                                                   const QString &carpeta) const
{
    // The converter's settings live beside the program's cache, so that later
    // conversions start quickly and the user's own office settings stay apart.
    const QString perfil = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/conversor");
    // Two LibreOffice on one working folder do not both convert: the second
    // hands its document to the first and ends with an error. The
    // conversions that use it, in every process of the user, take turns; one
    // waits as long as the converting one may run, and as long again.
    std::optional<ExclusiveFileLock> turno;
    if (m_comandos.convertirPdf.contains(QStringLiteral("{perfil}"))) {
        QDir().mkpath(perfil);
        const QString bloqueo = perfil + QStringLiteral(".lock");
        turno.emplace(bloqueo, 2 * m_comandos.esperaConversionMs, mientrasEspera);
        if (turno->heldElsewhere())
            return Traducir(QStringLiteral("El conversor de documentos siguió ocupado con otra "
                                           "impresión: no se pudo convertir %1 a PDF."),
                            m_idioma)
                .arg(documento);
        if (!turno->held()) {
            const QString motivo = turno->refusedAsDatabaseFile()
                ? Traducir(archivoPropioEnLaBase, m_idioma).arg(QDir::toNativeSeparators(bloqueo))
                : turno->error();
            return Traducir(QStringLiteral("No se pudo usar la carpeta de trabajo del conversor "
                                           "de documentos: %1"),
                            m_idioma)
                .arg(motivo);
        }
    }
    // LibreOffice's launcher leaves the office running on the working folder
    // when it is ended alone.
    if (std::optional<FalloComando> fallo = ejecutar(
            argumentosDeComando(m_comandos.convertirPdf,
                                {{QStringLiteral("{perfil}"),
                                  QUrl::fromLocalFile(perfil).toString(QUrl::FullyEncoded)},
                                 {QStringLiteral("{carpeta}"), carpeta},
                                 {QStringLiteral("{archivo}"), documento}}),
            m_comandos.esperaConversionMs, Fin::ConLoQueInicio, turno ? &*turno : nullptr))
        return fallo->motivo;
    return std::nullopt;
}

std::optional<QString> SalidaDocumentos::imprimir(const QString &documento, int copias,
                                                  bool *quizaEnviado) const
{
    if (quizaEnviado)
        *quizaEnviado = false;
    const QFileInfo info(documento);
    if (!info.isFile())
        return Traducir(QStringLiteral("No se encontró el documento %1."), m_idioma).arg(documento);
    QTemporaryDir carpeta;
    if (!carpeta.isValid())
        return Traducir(QStringLiteral("No se pudo crear una carpeta temporal."), m_idioma);
    if (std::optional<QString> fallo = convertir(info.absoluteFilePath(), carpeta.path()))
        return fallo;
    const QString pdf = carpeta.filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf))
        return Traducir(QStringLiteral("No se pudo convertir %1 a PDF."), m_idioma).arg(documento);
    // The print command's own words ("No default destination") do not say
    // what the user can check: one sentence does, and the words follow it.
    const std::optional<FalloComando> fallo
        = ejecutar(argumentosDeComando(m_comandos.imprimir,
                                       {{QStringLiteral("{copias}"), QString::number(copias)},
                                        {QStringLiteral("{archivo}"), pdf}}),
                   m_comandos.esperaImpresionMs);
    if (!fallo)
        return std::nullopt;
    // lp tells a job it queued as "request id is QUEUE-NUMBER (N file(s))",
    // the same figures in every language; it ends with an error only when it
    // queued nothing. A command that ran out of time may have queued the job
    // before it hung, and one that failed after telling of a job did queue it.
    static const QRegularExpression trabajoEnCola(QStringLiteral(R"(\S-\d+\s*\(\d+\s)"));
    if (fallo->sinTiempo || trabajoEnCola.match(fallo->salida).hasMatch()) {
        if (quizaEnviado)
            *quizaEnviado = true;
        return Traducir(QStringLiteral("No se sabe si el documento se imprimió: el comando de "
                                       "impresión no terminó bien, pero el trabajo pudo haber "
                                       "quedado en la cola de impresión. Revise la cola de "
                                       "impresión antes de volver a imprimirlo."),
                        m_idioma)
            + u'\n' + fallo->motivo;
    }
    return Traducir(QStringLiteral("No se imprimió nada. Verifique que haya una impresora "
                                   "instalada y que el servicio de impresión responda."),
                    m_idioma)
        + u'\n' + fallo->motivo;
}

std::optional<QString> SalidaDocumentos::abrir(const QString &documento, const QObject *contexto,
                                               SiNoSeAbre siNoSeAbre) const
{
    const QString noSeAbre
        = Traducir(QStringLiteral("No se pudo abrir %1 con el programa del escritorio."), m_idioma)
              .arg(QDir::toNativeSeparators(documento));
    const QStringList argumentos = argumentosDeComando(
        m_comandos.abrirArchivo, {{QStringLiteral("{archivo}"), QFileInfo(documento).absoluteFilePath()}});
    if (argumentos.isEmpty())
        return noSeAbre;
    // It lives as long as the opener: a desktop may run the program it
    // chose until the user closes it, and the opener with it.
    auto *abridor = new QProcess;
    prepararEntorno(*abridor);
    abridor->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(abridor, &QProcess::finished, abridor, &QObject::deleteLater);
    if (siNoSeAbre && contexto) {
        QObject::connect(abridor, &QProcess::finished, contexto,
                         [siNoSeAbre](int codigo, QProcess::ExitStatus estado) {
                             if (estado != QProcess::NormalExit || codigo != 0)
                                 siNoSeAbre({});
                         });
    }
    abridor->start(argumentos.first(), argumentos.mid(1));
    if (!abridor->waitForStarted()) {
        delete abridor;
        return noSeAbre;
    }
    return std::nullopt;
}

std::optional<QString> SalidaDocumentos::abrirComoNuevo(const QString &documento,
                                                        const QString &carpetaCopias,
                                                        const QObject *contexto,
                                                        SiNoSeAbre siNoSeAbre) const
{
    const QFileInfo info(documento);
    if (!info.isFile())
        return Traducir(QStringLiteral("No se encontró el documento %1."), m_idioma).arg(documento);
    // The desktop is asked only when no command was given.
    const QString comando = m_comandos.nuevoDocumento
        ? *m_comandos.nuevoDocumento
        : ComandosSalida::nuevoDocumentoDelEscritorio();
    const QStringList argumentos
        = argumentosDeComando(comando, {{QStringLiteral("{archivo}"), info.absoluteFilePath()}});
    if (!argumentos.isEmpty()) {
        QProcess programa;
        prepararEntorno(programa);
        programa.setProgram(argumentos.first());
        programa.setArguments(argumentos.mid(1));
        if (programa.startDetached())
            return std::nullopt;
    }

    const QDir carpeta(carpetaCopias);
    if (!carpeta.mkpath(QStringLiteral(".")))
        return Traducir(QStringLiteral("No se pudo crear la carpeta %1."), m_idioma)
            .arg(carpetaCopias);
    const QString base = info.completeBaseName() + QStringLiteral(" copia ")
        + Reloj::ahora().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString copia = carpeta.filePath(base + QStringLiteral(".docx"));
    for (int numero = 2; QFileInfo::exists(copia); ++numero)
        copia = carpeta.filePath(base + QStringLiteral(" (%1).docx").arg(numero));
    if (!QFile::copy(info.absoluteFilePath(), copia))
        return Traducir(QStringLiteral("No se pudo copiar el documento %1 en %2."), m_idioma)
            .arg(documento, carpetaCopias);
    // The copy stays whatever happens: the user is told where it is.
    const QString dondeQuedo
        = Traducir(QStringLiteral("Ningún programa del escritorio abrió la copia para modificarla. "
                                  "Ábrala con su procesador de textos: quedó guardada en\n%1"),
                   m_idioma)
              .arg(QDir::toNativeSeparators(copia));
    if (abrir(copia, contexto, siNoSeAbre ? [siNoSeAbre, dondeQuedo](const QString &) {
            siNoSeAbre(dondeQuedo);
        } : SiNoSeAbre()))
        return dondeQuedo;
    return std::nullopt;
}

std::optional<QString> SalidaDocumentos::enviarPorCorreo(const QString &documento) const
{
    if (const std::optional<FalloComando> fallo
        = ejecutar({QStringLiteral("xdg-email"), QStringLiteral("--attach"),
                    QFileInfo(documento).absoluteFilePath()},
                   esperaEscritorioMs))
        return fallo->motivo;
    return std::nullopt;
}

} // namespace pexalo

#include "SalidaDocumentos.h"

#include "core/Configuracion.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace pexalo {

namespace {

// LibreOffice's first conversion on a new working folder takes a few seconds.
constexpr int esperaConversionMs = 120'000;
constexpr int esperaImpresionMs = 30'000;

QString ajusteO(const QString &nombre, const QString &predeterminado)
{
    const QString valor = leerAjusteInstalacion(nombre).trimmed();
    return valor.isEmpty() ? predeterminado : valor;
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

ComandosSalida ComandosSalida::deAjustes()
{
    return {ajusteO(QStringLiteral("ComandoConvertirPdf"), convertirPdfPredeterminado()),
            ajusteO(QStringLiteral("ComandoImprimir"), imprimirPredeterminado())};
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

SalidaDocumentos::SalidaDocumentos(ComandosSalida comandos) : m_comandos(std::move(comandos)) {}

std::optional<QString> SalidaDocumentos::ejecutar(const QStringList &argumentos, int esperaMs) const
{
    if (argumentos.isEmpty())
        return QStringLiteral("El comando no está configurado.");
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(argumentos.first(), argumentos.mid(1));
    if (!proceso.waitForStarted())
        return QStringLiteral("No se pudo ejecutar %1.").arg(argumentos.first());
    if (!proceso.waitForFinished(esperaMs)) {
        proceso.kill();
        proceso.waitForFinished();
        return QStringLiteral("%1 no terminó a tiempo.").arg(argumentos.first());
    }
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0) {
        const QString salida = QString::fromLocal8Bit(proceso.readAll()).trimmed();
        return QStringLiteral("%1 terminó con error %2. %3")
            .arg(argumentos.first())
            .arg(proceso.exitCode())
            .arg(salida)
            .trimmed();
    }
    return std::nullopt;
}

std::optional<QString> SalidaDocumentos::imprimir(const QString &documento, int copias) const
{
    const QFileInfo info(documento);
    if (!info.isFile())
        return QStringLiteral("No se encontró el documento %1.").arg(documento);
    QTemporaryDir carpeta;
    if (!carpeta.isValid())
        return QStringLiteral("No se pudo crear una carpeta temporal.");
    // The converter's settings live beside the program's cache, so that later
    // conversions start quickly and the user's own office settings stay apart.
    const QString perfil = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/conversor");
    QDir().mkpath(perfil);
    if (auto fallo = ejecutar(argumentosDeComando(m_comandos.convertirPdf,
                                                  {{QStringLiteral("{perfil}"),
                                                    QUrl::fromLocalFile(perfil).toString()},
                                                   {QStringLiteral("{carpeta}"), carpeta.path()},
                                                   {QStringLiteral("{archivo}"),
                                                    info.absoluteFilePath()}}),
                              esperaConversionMs))
        return fallo;
    const QString pdf = carpeta.filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf))
        return QStringLiteral("No se pudo convertir %1 a PDF.").arg(documento);
    return ejecutar(argumentosDeComando(m_comandos.imprimir,
                                        {{QStringLiteral("{copias}"), QString::number(copias)},
                                         {QStringLiteral("{archivo}"), pdf}}),
                    esperaImpresionMs);
}

std::optional<QString> SalidaDocumentos::abrir(const QString &documento) const
{
    if (openWithDesktop(documento))
        return std::nullopt;
    return QStringLiteral("No se pudo abrir %1 con el programa del escritorio.").arg(documento);
}

std::optional<QString> SalidaDocumentos::enviarPorCorreo(const QString &documento) const
{
    return ejecutar({QStringLiteral("xdg-email"), QStringLiteral("--attach"),
                     QFileInfo(documento).absoluteFilePath()},
                    esperaImpresionMs);
}

} // namespace pexalo

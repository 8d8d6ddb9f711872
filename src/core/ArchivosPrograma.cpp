#include "ArchivosPrograma.h"

#include "Traduccion.h"
#include "platform/OwnerOnly.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace pexalo {

QString carpetaPrograma()
{
    return QCoreApplication::applicationDirPath();
}

QString archivoPrograma(const QString &name)
{
    return carpetaPrograma() + QLatin1Char('/') + name;
}

bool copiarArchivoCompleto(const QString &source, const QString &target, QString *error,
                           LecturaArchivo lectura, IdiomaMensajes idioma)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = Traducir(QStringLiteral("No se pudo leer %1: %2"), idioma)
                     .arg(source, input.errorString());
        return false;
    }
    QSaveFile output(target);
    // Its temporary file, created here, becomes the target; QSaveFile gives
    // it the mode of a file it replaces.
    std::optional<OwnerOnlyCreation> ownerOnly;
    if (lectura == LecturaArchivo::Propietario)
        ownerOnly.emplace();
    const bool opened = output.open(QIODevice::WriteOnly);
    ownerOnly.reset();
    if (!opened) {
        *error = Traducir(QStringLiteral("No se pudo crear %1: %2"), idioma)
                     .arg(target, output.errorString());
        return false;
    }
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(1 << 20);
        if (chunk.isEmpty() && input.error() != QFile::NoError)
            break;
        if (output.write(chunk) != chunk.size())
            break;
    }
    if (input.error() != QFile::NoError || !output.commit()) {
        *error = Traducir(QStringLiteral("No se pudo copiar %1 en %2: %3"), idioma)
                     .arg(source, target, output.errorString());
        return false;
    }
    return true;
}

} // namespace pexalo

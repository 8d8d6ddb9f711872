/*
 * Locates the program's shipped files beside the executable and copies one into place only where
 * it is missing, writing a temporary file, syncing it to disk and then claiming the target name
 * with a rename that never overwrites.
 */
#include "ArchivosPrograma.h"

#include "Traduccion.h"
#include "platform/OwnerOnly.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace pexalo {

QString carpetaPrograma()
{
    return QCoreApplication::applicationDirPath();
}

QString archivoPrograma(const QString &name)
{
    // The path is only built; the file need not exist.
    return carpetaPrograma() + QLatin1Char('/') + name;
}

bool copiarArchivoSiFalta(const QString &source, const QString &target, QString *error,
                          LecturaArchivo lectura, IdiomaMensajes idioma)
{
    // An existing target counts as done, whatever it holds.
    if (QFileInfo::exists(target))
        return true;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = Traducir(QStringLiteral("No se pudo leer %1: %2"), idioma)
                     .arg(source, input.errorString());
        return false;
    }
    // Made owner-only; the usual mode is given before the file takes its name.
    QTemporaryFile output(target + QStringLiteral(".XXXXXX"));
    if (!output.open()) {
        *error = Traducir(QStringLiteral("No se pudo crear %1: %2"), idioma)
                     .arg(target, output.errorString());
        return false;
    }
    const auto copyFailed = [&](const QString &why) {
        *error = Traducir(QStringLiteral("No se pudo copiar %1 en %2: %3"), idioma)
                     .arg(source, target, why);
        return false;
    };
    while (!input.atEnd()) {
        // One MiB at a time; an empty read without an error only means the end.
        const QByteArray chunk = input.read(1 << 20);
        if (chunk.isEmpty() && input.error() != QFile::NoError)
            return copyFailed(input.errorString());
        if (output.write(chunk) != chunk.size())
            return copyFailed(output.errorString());
    }
    // Synced before it takes the name, so the target never appears with its data still unwritten.
    if (!output.flush() || ::fsync(output.handle()) != 0)
        return copyFailed(output.errorString());
    // Propietario keeps the temporary file's owner-only mode.
    if (lectura == LecturaArchivo::Usual && !output.setPermissions(savedFilePermissions(target)))
        return copyFailed(output.errorString());
    // Takes the name only where no file holds it: a file another start made
    // meanwhile stays, and this copy goes with the temporary name.
    const QByteArray from = QFile::encodeName(output.fileName());
    const QByteArray to = QFile::encodeName(target);
    int renamed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                              RENAME_NOREPLACE);
    // link also refuses an existing name, failing with EEXIST.
    if (renamed != 0 && errno == EINVAL) // a file system without that rename
        renamed = ::link(from.constData(), to.constData());
    // EEXIST means another start placed the target first, which counts as success; the temporary
    // copy is removed when output is destroyed.
    if (renamed != 0 && errno != EEXIST)
        return copyFailed(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

} // namespace pexalo

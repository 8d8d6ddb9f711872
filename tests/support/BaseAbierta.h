// An SQLite database open as the program keeps one (its log and shared memory
// made, its locks taken), and the names a user may give for a file to read or
// write that are the database or lie beside it: what the program must refuse,
// and an ordinary file it must not.
#pragma once

#include "data/DatabaseConnection.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>

namespace pexalo::test {

enum class NombreDado {
    Base,              // the database by its path
    EnlaceSimbolico,   // a symbolic link to it
    EnlaceFisico,      // a hard link to it
    Registro,          // its -wal
    MemoriaCompartida, // its -shm
    OtroArchivo,       // an ordinary file beside it: a small PNG picture
};

class BaseAbierta {
public:
    // The database `name` in `folder`, made anew (with the folder when missing).
    explicit BaseAbierta(QString folder, QString name = QStringLiteral("bd2000.db"));

    // What went wrong, "" once open with its locks taken and the other file made.
    QString abrir();

    const QString &archivo() const { return m_file; }
    // The name, the link made when asked for.
    QString nombre(NombreDado nombre) const;
    // Makes `ruta` a link to the database of the kind `enlace` names (a
    // symbolic or a hard link); false when it is neither or none was made.
    bool enlazarEn(const QString &ruta, NombreDado enlace) const;

    // The locks this process holds on the file and on its shared memory.
    QStringList cerrojos() const;
    const QStringList &cerrojosAlAbrir() const { return m_alAbrir; }
    // "" while the database is the file that was opened, unchanged, with the
    // process's locks on it as they were; otherwise what changed.
    QString sinTocar() const;

private:
    QString m_folder;
    QString m_dataSource;
    QString m_file;
    DatabaseConnection m_connection;
    QStringList m_alAbrir;
    QString m_identidad;
};

// An open database that `path` leads to as `nombre` says: one made at that
// very name, or one made in `apart` with a hard link at `path`, or a symbolic
// link there to its name of that kind (a link to it, its log, its shared
// memory, an ordinary file beside it). Null, with *error set, when it could
// not be made.
std::unique_ptr<BaseAbierta> baseConNombreEn(const QString &path, NombreDado nombre,
                                             const QString &apart, QString *error);

// Each name, the row it names, and whether the program refuses it: every one
// but the ordinary file.
struct NombreDeLaTabla {
    const char *fila;
    NombreDado nombre;
    bool rechazado;
};
const QList<NombreDeLaTabla> &nombresDados();

// The columns "nombre" (NombreDado) and "rechazado" (bool), and a row for
// each name: every one but the ordinary file is refused. Given ways of
// reaching the file, a first column "manera" (their index) and the rows for
// each way, named after it.
void filasDeNombresDados(const QStringList &maneras = {});

} // namespace pexalo::test

Q_DECLARE_METATYPE(pexalo::test::NombreDado)

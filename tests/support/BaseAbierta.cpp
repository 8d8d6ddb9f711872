/*
 * Sets up an SQLite database the way the program keeps one open, so tests can check that the
 * program refuses to read or write it by its name or by any name that leads to it. abrir() clears
 * the folder, creates and writes the database through DatabaseConnection, and checks that a -wal
 * file and locks on the file and its -shm exist. It also saves a small PNG beside the database,
 * and records the locks and the file's stat identity. sinTocar() compares the current state
 * against that record, so it is only meaningful after abrir() succeeds. nombre() and
 * baseConNombreEn() create the links on demand, and nombresDados()/filasDeNombresDados() turn the
 * names into data rows.
 */
#include "BaseAbierta.h"

#include "HerramientaSqlite.h"
#include "TestEngines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pexalo::test {
namespace {

// The file's inode, size and time of change, as the system tells them.
QString identidad(const QString &file)
{
    // stat follows symbolic links, so a symlink to the database reports the database's own
    // identity.
    struct stat status {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return u"missing"_s;
    // The nanosecond part of the change time lets a write within the same second still change the
    // text.
    return u"inode %1, %2 bytes, changed %3.%4"_s.arg(status.st_ino)
        .arg(status.st_size)
        .arg(status.st_mtim.tv_sec)
        .arg(status.st_mtim.tv_nsec);
}

} // namespace

BaseAbierta::BaseAbierta(QString folder, QString name)
    : m_folder(std::move(folder))
    , m_dataSource(u"PEXALO_BASE_ABIERTA"_s)
    , m_file(m_folder + u'/' + name)
{
}

QString BaseAbierta::abrir()
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        return u"no folder"_s;
    // What an earlier one left in the folder.
    for (const QString &name : {m_file, m_file + u"-wal"_s, m_file + u"-shm"_s, u"enlace.db"_s,
                                u"copia-enlazada.db"_s, u"otro.png"_s})
        QFile::remove(QDir(m_folder).filePath(name));
    // Every instance registers the same fixed data source name, pointed at its own file.
    QString error = registerSqliteDataSource(m_dataSource, m_file);
    if (!error.isEmpty())
        return error;
    if (!m_connection.open(m_dataSource))
        return m_connection.openError();
    // These statements write to the database. The check that follows requires that the writing
    // left a -wal log beside it.
    if (!m_connection.execute(u"CREATE TABLE filas (id INTEGER PRIMARY KEY)"_s).ok
        || !m_connection.execute(u"INSERT INTO filas (id) VALUES (1)"_s).ok
        || !m_connection.execute(u"SELECT count(*) FROM filas"_s).ok)
        return u"the table could not be made"_s;
    if (!QFileInfo::exists(m_file + u"-wal"_s))
        return u"no log"_s;
    // A 1×1 red PNG becomes the ordinary neighbouring file that must not be refused.
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::red);
    if (!picture.save(nombre(NombreDado::OtroArchivo), "PNG"))
        return u"no picture"_s;
    // These locks are the baseline for sinTocar. Both the database and its shared memory must hold
    // at least one, or the error lists what was found.
    m_alAbrir = cerrojos();
    if (locksHeldOn(m_file).isEmpty() || locksHeldOn(m_file + u"-shm"_s).isEmpty())
        return u"no locks held: "_s + m_alAbrir.join(u", "_s);
    // The identity is recorded last, after every write, so the open itself never counts as a
    // change.
    m_identidad = identidad(m_file);
    return {};
}

QString BaseAbierta::nombre(NombreDado nombre) const
{
    switch (nombre) {
    case NombreDado::Base:
        return m_file;
    // Each request tries to create the link. The path is returned whether or not the link was
    // made, so a link already there stays as it is.
    case NombreDado::EnlaceSimbolico: {
        const QString link = m_folder + u"/enlace.db"_s;
        enlazarEn(link, nombre);
        return link;
    }
    case NombreDado::EnlaceFisico: {
        const QString link = m_folder + u"/copia-enlazada.db"_s;
        enlazarEn(link, nombre);
        return link;
    }
    case NombreDado::Registro:
        return m_file + u"-wal"_s;
    case NombreDado::MemoriaCompartida:
        return m_file + u"-shm"_s;
    case NombreDado::OtroArchivo:
        return m_folder + u"/otro.png"_s;
    }
    // This is reached only for a value outside the enumerators, and gives an empty name.
    return {};
}

bool BaseAbierta::enlazarEn(const QString &ruta, NombreDado enlace) const
{
    switch (enlace) {
    case NombreDado::EnlaceSimbolico:
        // QFile::link creates a symbolic link on Unix.
        return QFile::link(m_file, ruta);
    case NombreDado::EnlaceFisico:
        // POSIX link creates a hard link: the same inode under a second name, so identidad() gives
        // the same text for both.
        return ::link(QFile::encodeName(m_file).constData(), QFile::encodeName(ruta).constData())
            == 0;
    default:
        return false;
    }
}

QStringList BaseAbierta::cerrojos() const
{
    // The separator entry keeps the two lock lists apart, so moving a lock from one file to the
    // other still compares unequal.
    return locksHeldOn(m_file) + QStringList{u"| shared memory:"_s}
        + locksHeldOn(m_file + u"-shm"_s);
}

QString BaseAbierta::sinTocar() const
{
    QStringList changed;
    // stat is called again rather than reusing the first result, so the message shows the current
    // value.
    if (identidad(m_file) != m_identidad)
        changed.append(u"the file was %1, now %2"_s.arg(m_identidad, identidad(m_file)));
    if (cerrojos() != m_alAbrir)
        changed.append(u"its locks were %1, now %2"_s.arg(m_alAbrir.join(u' '),
                                                           cerrojos().join(u' ')));
    return changed.join(u"; "_s);
}

std::unique_ptr<BaseAbierta> baseConNombreEn(const QString &path, NombreDado nombre,
                                             const QString &apart, QString *error)
{
    const QFileInfo place(path);
    // For Base, the database is made at path itself, in path's folder under path's file name.
    // Every other kind makes it in apart under the default name.
    auto base = nombre == NombreDado::Base
        ? std::make_unique<BaseAbierta>(place.absolutePath(), place.fileName())
        : std::make_unique<BaseAbierta>(apart);
    *error = base->abrir();
    if (!error->isEmpty())
        return nullptr;
    if (nombre == NombreDado::Base)
        return base;
    // Whatever is at path is removed first, and its parent folder is created, because link
    // creation fails on an existing name.
    QFile::remove(path);
    QDir().mkpath(place.absolutePath());
    // A hard link points path at the database file. The other kinds become a symlink to
    // base->nombre(). For EnlaceSimbolico that call first creates enlace.db, so path ends up a
    // link to a link.
    const bool made = nombre == NombreDado::EnlaceFisico
        ? base->enlazarEn(path, nombre)
        : QFile::link(base->nombre(nombre), path);
    if (!made) {
        *error = path + u": no link made"_s;
        return nullptr;
    }
    return base;
}

const QList<NombreDeLaTabla> &nombresDados()
{
    // The static list is built once and keeps this order for all data rows. Only the ordinary file
    // has rechazado false.
    static const QList<NombreDeLaTabla> nombres{
        {"the database", NombreDado::Base, true},
        {"a symbolic link to it", NombreDado::EnlaceSimbolico, true},
        {"a hard link to it", NombreDado::EnlaceFisico, true},
        {"its log", NombreDado::Registro, true},
        {"its shared memory", NombreDado::MemoriaCompartida, true},
        {"an ordinary file", NombreDado::OtroArchivo, false},
    };
    return nombres;
}

void filasDeNombresDados(const QStringList &maneras)
{
    // The "manera" column is added only when ways are given, and it comes first to match the row
    // data order.
    if (!maneras.isEmpty())
        QTest::addColumn<int>("manera");
    QTest::addColumn<NombreDado>("nombre");
    QTest::addColumn<bool>("rechazado");
    for (const auto &[fila, nombre, rechazado] : nombresDados()) {
        if (maneras.isEmpty())
            QTest::newRow(fila) << nombre << rechazado;
        // Rows run name by name, each name with every way. For {"read","write"} this gives "read,
        // the database", "write, the database", "read, a symbolic link to it"… twelve rows in all.
        for (int manera = 0; manera < maneras.size(); ++manera) {
            QTest::addRow("%s, %s", qPrintable(maneras.at(manera)), fila)
                << manera << nombre << rechazado;
        }
    }
}

} // namespace pexalo::test

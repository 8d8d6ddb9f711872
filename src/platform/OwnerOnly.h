// Files and folders that hold the company's data or a secret (the user's
// settings, the data sources, the data folder, the database, its backups) are
// readable by their owner alone from the moment they exist; files and folders
// that are already there keep their mode.
#pragma once

#include <QFileDevice>
#include <QString>

namespace pexalo {

// While one lives, every file and folder the process creates gets no
// permission for the group or others (the process's umask), whoever creates
// it: Qt, unixODBC or SQLite. Kept around the creation only; the guards of
// several threads share one count, and the last one out restores the mask.
class OwnerOnlyCreation {
public:
    OwnerOnlyCreation();
    ~OwnerOnlyCreation();
    OwnerOnlyCreation(const OwnerOnlyCreation &) = delete;
    OwnerOnlyCreation &operator=(const OwnerOnlyCreation &) = delete;
};

// The folder with every missing folder above it, each one created owner-only
// (0700); the folders already there are left as they are. False when it is
// not there afterwards.
bool makeOwnerOnlyPath(const QString &path);

// The permissions a file the user saves ends with when it is written under a
// private temporary name and renamed, as saving it in place would give: those
// of the file it replaces, else those the process's umask gives a new file
// (0666 less the mask, outside any owner-only creation).
QFileDevice::Permissions savedFilePermissions(const QString &target);

// The permissions without any of the group's or others'.
QFileDevice::Permissions withoutGroupAndOthers(QFileDevice::Permissions permissions);

} // namespace pexalo

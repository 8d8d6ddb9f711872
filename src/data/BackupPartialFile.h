// The file a backup is written into before it takes the copy's name: a name of
// its own beside the copy, "<copy>.XXXXXX.parcial", marked for as long as its
// writer has it, so that a later backup tells the files of backups still
// running (on any workstation) from those a killed or crashed start left, and
// removes only the latter.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QTemporaryFile;

namespace pexalo {

class BackupPartialFile {
public:
    // Makes a new, empty partial file for the copy `target`, marked as being
    // written, with the permissions of the copy it will replace (the owner's
    // alone when there is none); error() says why when it cannot.
    explicit BackupPartialFile(const QString &target);
    // Lets go of the mark. The file stays wherever it is by then: renamed to
    // the copy, or removed by the caller.
    ~BackupPartialFile();
    BackupPartialFile(const BackupPartialFile &) = delete;
    BackupPartialFile &operator=(const BackupPartialFile &) = delete;

    // "" when it could not be made.
    QString fileName() const;
    const QString &error() const { return m_error; }

private:
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_error;
};

// Removes from `folder` the partial files of the copies whose names
// `isCopyName` accepts that no writer marks. Never a link, a file this user
// cannot open, or a file of the open database: the mark is only looked for
// on a descriptor of the program's own.
void removeAbandonedPartialFiles(const QString &folder,
                                 const std::function<bool(const QString &copyName)> &isCopyName);

} // namespace pexalo

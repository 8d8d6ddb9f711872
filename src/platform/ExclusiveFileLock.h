// Work that the processes of one user, and the threads of one process, do one
// after the other: an exclusive lock on a file of its own (made when missing),
// held from construction to destruction, and by a program the holder hands it
// to. The system lets go of it when the last process holding it ends, however
// it ends.
#pragma once

#include <QString>

#include <functional>

namespace pexalo {

class ExclusiveFileLock {
public:
    // Waits for the lock up to `waitMilliseconds`, running `whileWaiting`
    // (when given) between tries. The file is never opened through a
    // symbolic link, nor when it is, by any name, one of the program's open
    // database files: closing a descriptor on one would release the locks
    // SQLite holds on it.
    ExclusiveFileLock(const QString &path, int waitMilliseconds,
                      const std::function<void()> &whileWaiting = {});
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock &) = delete;
    ExclusiveFileLock &operator=(const ExclusiveFileLock &) = delete;

    bool held() const { return m_held; }
    // Not held because another holder kept it all the time waited.
    bool heldElsewhere() const { return m_heldElsewhere; }
    // Not held because the file is an open database or one of its files.
    bool refusedAsDatabaseFile() const { return m_refusedAsDatabaseFile; }
    // Why it is not held: the file, then the system's words, that another
    // holder has it, or that it is a file of the open database.
    QString error() const { return m_error; }

    // Run in the process of a program being started, between fork and exec
    // (it is async-signal-safe): the program holds the lock too, for as long
    // as it, or anything it starts, keeps the descriptor. Work that program
    // does keeps its turn when the holder ends first, killed or not.
    void handToStartedProgram() const;

private:
    int m_descriptor = -1;
    bool m_held = false;
    bool m_heldElsewhere = false;
    bool m_refusedAsDatabaseFile = false;
    QString m_error;
};

} // namespace pexalo

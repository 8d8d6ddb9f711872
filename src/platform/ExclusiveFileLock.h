// Work that the processes of one user, and the threads of one process, do one
// after the other: an exclusive lock on a file of its own (made when missing),
// held from construction to destruction. The system lets go of it when its
// holder's process ends, however it ends; no program the holder starts holds it.
#pragma once

#include <QString>

#include <functional>

namespace pexalo {

class ExclusiveFileLock {
public:
    // Waits for the lock up to `waitMilliseconds`, running `whileWaiting`
    // (when given) between tries.
    ExclusiveFileLock(const QString &path, int waitMilliseconds,
                      const std::function<void()> &whileWaiting = {});
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock &) = delete;
    ExclusiveFileLock &operator=(const ExclusiveFileLock &) = delete;

    bool held() const { return m_held; }
    // Not held because another holder kept it all the time waited.
    bool heldElsewhere() const { return m_heldElsewhere; }
    // Why it is not held: the file, then the system's words or that another
    // holder has it.
    QString error() const { return m_error; }

private:
    int m_descriptor = -1;
    bool m_held = false;
    bool m_heldElsewhere = false;
    QString m_error;
};

} // namespace pexalo

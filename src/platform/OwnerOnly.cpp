/*
 * Narrows the process umask to owner-only while any guard lives, counting guards under one mutex
 * so the first guard sets the mask and the last restores it; also works out the permissions a
 * saved file should get.
 */
#include "OwnerOnly.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>
#include <utility>

#include <sys/stat.h>

namespace pexalo {
namespace {

std::mutex maskMutex;
int guards = 0;
mode_t maskBefore = 0;

} // namespace

OwnerOnlyCreation::OwnerOnlyCreation()
{
    const std::lock_guard<std::mutex> lock(maskMutex);
    // The first guard saves the mask it replaces; later ones only count.
    if (guards++ == 0)
        maskBefore = ::umask(S_IRWXG | S_IRWXO);
}

OwnerOnlyCreation::~OwnerOnlyCreation()
{
    const std::lock_guard<std::mutex> lock(maskMutex);
    if (--guards == 0)
        ::umask(maskBefore);
}

bool makeOwnerOnlyPath(const QString &path)
{
    const OwnerOnlyCreation ownerOnly;
    return QDir().mkpath(path);
}

QFileDevice::Permissions savedFilePermissions(const QString &target)
{
    const QFileInfo replaced(target);
    // Its owner's bits, not what the process may do with it.
    if (replaced.exists())
        return replaced.permissions()
            & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    mode_t mask = 0;
    {
        const std::lock_guard<std::mutex> lock(maskMutex);
        if (guards > 0) {
            // The live mask is owner-only here; the one saved by the first guard is the user's.
            mask = maskBefore;
        } else {
            // umask can only be read by setting it, so 0 goes in and the old mask goes straight
            // back, under the mutex.
            mask = ::umask(0);
            ::umask(mask);
        }
    }
    // With a mask of 022, 0666 & ~022 is 0644: owner read-write, group and others read.
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permission> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther},
    };
    for (const auto &[bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    return permissions;
}

QFileDevice::Permissions withoutGroupAndOthers(QFileDevice::Permissions permissions)
{
    return permissions & ~(QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                           | QFileDevice::ReadOther | QFileDevice::WriteOther
                           | QFileDevice::ExeOther);
}

} // namespace pexalo

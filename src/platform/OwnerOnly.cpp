#include "OwnerOnly.h"

#include <QDir>

#include <mutex>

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

} // namespace pexalo

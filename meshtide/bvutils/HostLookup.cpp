#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QMutex>

namespace {

QMutex fgResolverLock;
THostLookup::TResolver fgResolver;
QString fgLocalHostName;

}  // namespace

QHostInfo THostLookup::Lookup(const QString& host) {
    TResolver resolver;
    {
        TMutexLocker lock(&fgResolverLock);
        resolver = fgResolver;
    }
    return resolver ? resolver(host) : QHostInfo::fromName(host);
}

void THostLookup::SetResolver(TResolver resolver) {
    TMutexLocker lock(&fgResolverLock);
    fgResolver = std::move(resolver);
}

QString THostLookup::LocalHostName() {
    {
        TMutexLocker lock(&fgResolverLock);
        if (!fgLocalHostName.isEmpty()) return fgLocalHostName;
    }
    return QHostInfo::localHostName();
}

void THostLookup::SetLocalHostName(const QString& name) {
    TMutexLocker lock(&fgResolverLock);
    fgLocalHostName = name;
}

#include "meshtide/bvutils/HostLookup.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex fgResolverLock;
THostLookup::TResolver fgResolver;
QString fgLocalHostName;

}  // namespace

QHostInfo THostLookup::Lookup(const QString& host) {
    TResolver resolver;
    {
        QMutexLocker lock(&fgResolverLock);
        resolver = fgResolver;
    }
    return resolver ? resolver(host) : QHostInfo::fromName(host);
}

void THostLookup::SetResolver(TResolver resolver) {
    QMutexLocker lock(&fgResolverLock);
    fgResolver = std::move(resolver);
}

QString THostLookup::LocalHostName() {
    {
        QMutexLocker lock(&fgResolverLock);
        if (!fgLocalHostName.isEmpty()) return fgLocalHostName;
    }
    return QHostInfo::localHostName();
}

void THostLookup::SetLocalHostName(const QString& name) {
    QMutexLocker lock(&fgResolverLock);
    fgLocalHostName = name;
}

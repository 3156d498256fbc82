#include "meshtide/bvutils/System.h"

#include <QGuiApplication>

#include <atomic>

#include <time.h>

bool TSystem::fApplicationActive = false;

namespace {

std::atomic<TSystem::TTickSource> fgTickSource{nullptr};
std::atomic<TSystem::TProcessorQuery> fgProcessorQuery{nullptr};

}  // namespace

void TSystem::SetTickSource(TTickSource source) { fgTickSource.store(source); }

quint64 TSystem::GetTicks() {
    if (const TTickSource source = fgTickSource.load()) return source();
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
    const quint64 microseconds = quint64(now.tv_sec) * 1000000u + quint64(now.tv_nsec) / 1000u;
    return TicksFromMicroseconds(microseconds);
}

quint64 TSystem::TicksFromMicroseconds(quint64 microseconds) { return microseconds / 1000u; }

quint32 TSystem::nativeOS() { return kLinuxSystemVersion; }

bool TSystem::IsLeopard() { return IsLeopardVersion(nativeOS()); }

bool TSystem::IsLeopardVersion(quint32 version) { return (version & 0xFFF0u) == 0x1050u; }

void TSystem::SetProcessorQuery(TProcessorQuery query) { fgProcessorQuery.store(query); }

bool TSystem::IsIntelProcessor() {
    if (const TProcessorQuery query = fgProcessorQuery.load()) return query();
#if defined(Q_PROCESSOR_X86)
    return true;
#else
    return false;
#endif
}

int TSystem::GetMouseButtonState(EMouseButton) {
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) ? 1 : 0;
}

bool TSystem::applicationActive() { return fApplicationActive; }

bool TSystem::IsVista() { return false; }

bool TSystem::IsVistaAero() { return false; }

int TSystem::GetCPUUsage(int* usage) {
    if (usage) *usage = 0;
    return 0;
}

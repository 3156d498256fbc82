#pragma once

#include <QObject>
#include <QtGlobal>

// The few questions the library asks of the operating system. Everything is
// static and stateless, so any thread may call it.
class TSystem : public QObject {
public:
    enum EMouseButton : int { eLeftButton, eRightButton, eMiddleButton };

    // The version answered on Linux, in the encoding 0x1000 + 16 * minor +
    // patch that callers compare against: the newest that encoding holds
    // (10.15.0), so version checks take their newest path.
    static constexpr quint32 kLinuxSystemVersion = 0x10F0;

    // Milliseconds since system start-up from a monotonic clock. Callers keep
    // the low 32 bits and compare differences modulo 2^32.
    static quint64 GetTicks();
    // Replaces the clock behind GetTicks, so tests can move time to an exact
    // boundary; nullptr restores the monotonic clock. Production never sets it.
    using TTickSource = quint64 (*)();
    static void SetTickSource(TTickSource source);
    // The tick count for a microsecond up-time, kept in 64 bits throughout so
    // the low 32 bits wrap only at 2^32 milliseconds.
    static quint64 TicksFromMicroseconds(quint64 microseconds);

    static quint32 nativeOS();
    static bool IsLeopard();
    static bool IsLeopardVersion(quint32 version);
    // From the build's processor family, unless a test set a query.
    static bool IsIntelProcessor();
    // Replaces the answer of IsIntelProcessor, so a test sees another
    // processor; nullptr restores the build's own. Production never sets it.
    using TProcessorQuery = bool (*)();
    static void SetProcessorQuery(TProcessorQuery query);
    // 1 while the primary button is down, whichever button is asked about.
    static int GetMouseButtonState(EMouseButton button);

    static bool applicationActive();
    static bool IsVista();
    static bool IsVistaAero();
    // No measurement here: writes 0 (when given somewhere to write) and returns 0.
    static int GetCPUUsage(int* usage);

    // Nothing sets it; it exists for callers that read it.
    static bool fApplicationActive;
};

#pragma once

#include <QString>

#include <initializer_list>

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// GStreamer, initialised once per process on first use.
class GstRuntime {
public:
    // False, with the reason, when GStreamer cannot start.
    static bool ensure(QString* error = nullptr);
};

// Whether GStreamer runs and has every element named.
bool elementsInstalled(std::initializer_list<const char*> factories);
// WebRTC's audio processing: the canceller and the probe of what plays.
bool echoCancellationInstalled();

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

#pragma once

#include <QObject>

#include <functional>
#include <memory>

typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// Carries a bus's messages from GStreamer's threads to a QObject's own
// thread. The translation runs on the posting thread and only reads the
// message; what it returns runs later on the target's thread, unless the
// relay was detached first. Messages are not kept on the bus.
class BusRelay {
public:
    using Translate = std::function<std::function<void()>(GstMessage*)>;

    BusRelay(GstBus* bus, QObject* target, Translate translate);
    ~BusRelay();
    BusRelay(const BusRelay&) = delete;
    BusRelay& operator=(const BusRelay&) = delete;

    // From now on nothing more reaches the target.
    void detach();

private:
    struct Shared;
    GstBus* m_Bus;
    std::shared_ptr<Shared> m_Shared;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

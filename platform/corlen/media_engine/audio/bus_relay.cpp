#include "platform/corlen/media_engine/audio/bus_relay.h"

#include <QMetaObject>

#include <mutex>

#include <gst/gst.h>

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// A lock the thread checks see: GStreamer's streaming threads post here.
struct BusRelay::Shared {
    std::mutex lock;
    QObject* target = nullptr;  // detached before it goes
    Translate translate;
};

BusRelay::BusRelay(GstBus* bus, QObject* target, Translate translate)
    : m_Bus(GST_BUS(gst_object_ref(bus))), m_Shared(std::make_shared<Shared>()) {
    using SharedRef = std::shared_ptr<Shared>;
    m_Shared->target = target;
    m_Shared->translate = std::move(translate);
    auto handler = [](GstBus*, GstMessage* message, gpointer data) -> GstBusSyncReply {
        Shared& shared = **static_cast<SharedRef*>(data);
        std::lock_guard<std::mutex> locker(shared.lock);
        if (shared.target) {
            std::function<void()> work = shared.translate(message);
            if (work) QMetaObject::invokeMethod(shared.target, std::move(work), Qt::QueuedConnection);
        }
        return GST_BUS_DROP;
    };
    gst_bus_set_sync_handler(m_Bus, handler, new SharedRef(m_Shared),
                             [](gpointer data) { delete static_cast<SharedRef*>(data); });
}

BusRelay::~BusRelay() {
    detach();
    gst_bus_set_sync_handler(m_Bus, nullptr, nullptr, nullptr);
    gst_object_unref(m_Bus);
}

void BusRelay::detach() {
    std::lock_guard<std::mutex> locker(m_Shared->lock);
    m_Shared->target = nullptr;
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

#include "platform/corlen/media_engine/audio/gst_runtime.h"

#include <gst/gst.h>

#include <mutex>

namespace Corlen {
namespace MediaEngine {
namespace Audio {

bool GstRuntime::ensure(QString* error) {
    static std::once_flag once;
    static bool started = false;
    static QString failure;
    std::call_once(once, [] {
        GError* problem = nullptr;
        started = gst_init_check(nullptr, nullptr, &problem);
        if (!started) failure = problem ? QString::fromUtf8(problem->message) : QStringLiteral("unknown error");
        if (problem) g_error_free(problem);
    });
    if (!started && error) *error = failure;
    return started;
}

bool elementsInstalled(std::initializer_list<const char*> factories) {
    if (!GstRuntime::ensure()) return false;
    for (const char* name : factories) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory) return false;
        gst_object_unref(factory);
    }
    return true;
}

bool echoCancellationInstalled() { return elementsInstalled({"webrtcdsp", "webrtcechoprobe"}); }

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

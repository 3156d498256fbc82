#include "platform/corlen/media_engine/webrtc_debug.h"

namespace Corlen {
namespace MediaEngine {
namespace WebRTC {

CallDebugInfo::CallDebugInfo(CallBasePtr* call, QObject* parent)
    : QQmlPropertyMap(this, parent), m_Call(call) {
    insert(QStringLiteral("lastError"), QString());
}

}  // namespace WebRTC
}  // namespace MediaEngine
}  // namespace Corlen

#include "platform/corlen/media_engine/call_controller.h"

#include "platform/corlen/media_engine/media_handlers.h"

namespace Corlen {
namespace MediaEngine {

CallControllerBase::CallControllerBase(QObject* parent)
    : QObject(parent), m_Audio(new MediaHandlerAudio(this)), m_Video(new MediaHandlerVideo(this)) {}

CallControllerBase::~CallControllerBase() = default;

}  // namespace MediaEngine
}  // namespace Corlen

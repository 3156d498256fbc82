/*
 * Holds the call in progress and the audio and video handlers, signalling only when a different
 * call is set and passing mute requests to the current one.
 */
#include "platform/corlen/media_engine/call_controller.h"

#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/media_handlers.h"

namespace Corlen {
namespace MediaEngine {

CallControllerBase::CallControllerBase(QObject* parent)
    : QObject(parent), m_Audio(new MediaHandlerAudio(this)), m_Video(new MediaHandlerVideo(this)) {}

CallControllerBase::~CallControllerBase() = default;

// m_InCall is a QPointer, so this reads null once the call object has been deleted.
QObject* CallControllerBase::getInCallCallObject() const { return m_InCall.data(); }

void CallControllerBase::setInCallCallObject(CallBasePtr* call) {
    if (call == m_InCall) return;
    m_InCall = call;
    emit inCallCallObjectChanged();
}

void CallControllerBase::dropMediaHandlerAudio() {
    delete m_Audio;
    m_Audio = nullptr;
}

// The held handlers are deleted before the new ones are stored, so neither argument may be one
// already held. Null leaves that side without a handler.
void CallControllerBase::useMediaHandlers(IMediaHandlerAudio* audio, IMediaHandlerVideo* video) {
    delete m_Audio;
    delete m_Video;
    m_Audio = audio;
    m_Video = video;
    if (m_Audio) m_Audio->setParent(this);
    if (m_Video) m_Video->setParent(this);
}

void CallControllerBase::setInCallCallMute(bool mute) {
    if (!m_InCall) return;
    if (mute)
        m_InCall->muteMicrophone();
    else
        m_InCall->unmuteMicrophone();
}

}  // namespace MediaEngine
}  // namespace Corlen

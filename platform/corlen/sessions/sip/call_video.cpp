#include "platform/corlen/sessions/sip/call_video.h"

#include <QHostAddress>

#include "ovra/core/log.h"
#include "ovra/sdp/media_helper.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/media_engine/video/video_stream.h"
#include "platform/corlen/media_engine/video_renderer.h"

OVRA_LOG_SOURCE("corlen/sessions/sip/call")

namespace Corlen {
namespace Sessions {
namespace Sip {

using MediaEngine::CallBasePtr;
using MediaEngine::IVideoRenderer;
using namespace MediaEngine::Video;

namespace {

IVideoRenderer* rendererOf(const QVariant& value) { return qobject_cast<IVideoRenderer*>(value.value<QObject*>()); }

}  // namespace

CallVideo::CallVideo(VideoEngine& engine, CallBasePtr& call)
    : m_Call(call), m_Stream(new VideoStream(engine, QHostAddress::AnyIPv4)) {
    if (!m_Stream->isBound()) OVRA_WARN << "No video port for the call: " << m_Stream->bindError();
    connect(&call, &CallBasePtr::renderersChanged, this, &CallVideo::takeRenderers);
    connect(m_Stream.get(), &VideoStream::remoteFrame, this, [this](const QImage& frame) {
        if (m_Remote) m_Remote->setFrame(frame);
    });
    connect(m_Stream.get(), &VideoStream::localFrame, this, [this](const QImage& frame) {
        if (m_Local) m_Local->setFrame(frame);
    });
    connect(m_Stream.get(), &VideoStream::started, this, [this](bool withCamera) {
        if (withCamera || m_CameraMissed) return;
        // Said once a call; the call goes on showing the peer.
        m_CameraMissed = true;
        OVRA_WARN << "The call's video has no camera";
        emit noCamera();
    });
    connect(m_Stream.get(), &VideoStream::failed, this,
            [](const QString& why) { OVRA_WARN << "Call video failed: " << why; });
    takeRenderers();
}

CallVideo::~CallVideo() = default;

int CallVideo::port() const { return m_Stream->isBound() ? m_Stream->localRtpPort() : 0; }

bool CallVideo::isAvailable() const { return m_Stream->isBound() && !VideoEngine::codecs().isEmpty(); }

bool CallVideo::offersVideo(const Ovra::Sdp::MessageSmartPtr& description) {
    if (description.isNull()) return false;
    return Ovra::Sdp::Helpers::AVMedia(description, Ovra::Sdp::Types::AV_Video, -1).getPort() > 0;
}

void CallVideo::takeRenderers() {
    m_Local = rendererOf(m_Call.localRenderer());
    m_Remote = rendererOf(m_Call.remoteRenderer());
}

void CallVideo::follow(const Ovra::Sdp::MessageSmartPtr& ours, const Ovra::Sdp::MessageSmartPtr& theirs, int state) {
    QString error;
    const std::optional<VideoDescription> agreed =
        ours.isNull() || theirs.isNull() ? std::nullopt : agreedVideo(ours, theirs, &error);
    if (!agreed) {
        if (m_Stream->isRunning()) OVRA_INFO << "Call video ends: " << error;
        stop();
        return;
    }
    m_Stream->start(*agreed);
    m_Stream->setHeld(state != CallBasePtr::Active);
    m_Call.setType(CallBasePtr::VideoCall);
    m_Call.setVideoState(static_cast<CallBasePtr::CallState>(state));
}

void CallVideo::stop() {
    if (m_Stream->isRunning()) m_Stream->stop();
    if (m_Call.getType() == CallBasePtr::VideoCall) m_Call.setType(CallBasePtr::AudioCall);
    m_Call.setVideoState(CallBasePtr::NotInCall);
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen

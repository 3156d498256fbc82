#include "platform/corlen/media_engine/media_handlers.h"

namespace Corlen {
namespace MediaEngine {

void MediaHandlerAudio::setOutputVolume(int volume) {
    const bool wasAtMaximum = m_Volume >= 100;
    const bool wasAtMinimum = m_Volume <= 0;
    m_Volume = volume;
    emit outputVolumeChanged();
    if (wasAtMaximum != (volume >= 100)) emit volumeAtMaximum(volume >= 100);
    if (wasAtMinimum != (volume <= 0)) emit volumeAtMinimum(volume <= 0);
}

void MediaHandlerAudio::setOutputMute(bool mute) {
    m_Mute = mute;
    emit outputMuteChanged();
}

IMediaHandlerVideo::Camera::Camera(const QByteArray& name, const QString& dispname)
    : m_Device(QSharedPointer<Device>::create()) {
    m_Device->name = name;
    m_Device->dispname = dispname;
}

bool MediaHandlerVideo::selectCamera(const Camera& camera) {
    if (m_Refuse || !camera.exists() || !m_Cameras.contains(camera)) return false;
    m_Current = camera;
    return true;
}

IMediaHandlerVideo::Camera MediaHandlerVideo::plugIn(const QByteArray& name,
                                                     const QString& dispname) {
    Camera camera(name, dispname);
    m_Cameras << camera;
    if (m_Current.isNull()) m_Current = camera;
    emit cameraAdded(camera);
    return camera;
}

void MediaHandlerVideo::unplug(const Camera& camera) {
    m_Cameras.removeAll(camera);
    Camera gone = camera;
    gone.setPresent(false);
    if (m_Current == camera) m_Current = m_Cameras.isEmpty() ? Camera() : m_Cameras.first();
    emit cameraRemoved(camera);
}

}  // namespace MediaEngine
}  // namespace Corlen

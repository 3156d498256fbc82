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

bool MediaHandlerAudio::getOutputDevices(QList<Device>& devices) const {
    if (m_ListingFails) return false;
    devices = m_Outputs;
    return true;
}

bool MediaHandlerAudio::getInputDevices(QList<Device>& devices) const {
    if (m_ListingFails) return false;
    devices = m_Inputs;
    return true;
}

void MediaHandlerAudio::startInputLevelMonitor(bool start) {
    if (!start) return;
    ++m_MonitorStarts;
    m_Monitoring = true;
}

void MediaHandlerAudio::getInputLevel(int& level, bool) const { level = m_Monitoring ? m_Level : 0; }

void MediaHandlerAudio::stopInputLevelMonitor() {
    ++m_MonitorStops;
    m_Monitoring = false;
}

IMediaHandlerVideo::Camera::Camera(const QByteArray& name, const QString& dispname)
    : m_Device(QSharedPointer<Device>::create()) {
    m_Device->name = name;
    m_Device->dispname = dispname;
}

IMediaHandlerVideo::Camera MediaHandlerVideo::getCameraByName(const QByteArray& name) const {
    for (const Camera& camera : m_Cameras)
        if (camera.name() == name) return camera;
    return Camera();
}

// The default camera is the first one plugged in.
bool MediaHandlerVideo::selectCamera(const Camera& camera) {
    const Camera chosen = camera.isNull() && !m_Cameras.isEmpty() ? m_Cameras.first() : camera;
    if (m_Refuse || !chosen.exists() || !m_Cameras.contains(chosen)) return false;
    m_Current = chosen;
    return true;
}

IMediaHandlerVideo::Camera MediaHandlerVideo::plugIn(const QByteArray& name,
                                                     const QString& dispname) {
    Camera camera(name, dispname);
    m_Cameras << camera;
    if (m_Current.isNull()) m_Current = camera;
    emit cameraAdded(camera);
    emit videoDeviceAvailabilityChanged(true);
    return camera;
}

void MediaHandlerVideo::unplug(const Camera& camera) {
    m_Cameras.removeAll(camera);
    Camera gone = camera;
    gone.setPresent(false);
    if (m_Current == camera) m_Current = m_Cameras.isEmpty() ? Camera() : m_Cameras.first();
    emit cameraRemoved(camera);
    emit videoDeviceAvailabilityChanged(!m_Cameras.isEmpty());
}

}  // namespace MediaEngine
}  // namespace Corlen

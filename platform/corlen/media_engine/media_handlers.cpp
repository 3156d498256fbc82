#include "platform/corlen/media_engine/media_handlers.h"

#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/device_list.h"
#include "platform/corlen/settings.h"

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

namespace {

// The settings the Media page writes: the devices by the names the engine
// finds them by, and whether calls cancel echo.
const char kInputDeviceKey[] = "settings/audio/recordingdevice";
const char kOutputDeviceKey[] = "settings/audio/duringacalldevice";
const char kEchoCancellationKey[] = "audioprocessing/ec_mode";

QList<IMediaHandlerAudio::Device> devicesOf(const QList<Audio::AudioDevice>& found) {
    QList<IMediaHandlerAudio::Device> devices;
    for (const Audio::AudioDevice& device : found) devices << IMediaHandlerAudio::Device{device.displayName, device.name};
    return devices;
}

}  // namespace

void MediaHandlerAudio::useEngine(Audio::AudioEngine* engine) {
    if (m_Engine) disconnect(&m_Engine->devices(), nullptr, this, nullptr);
    m_Engine = engine;
    if (!engine) return;
    connect(&engine->devices(), &Audio::DeviceList::devicesChanged, this,
            [this] { emit audioDeviceAvailabilityChanged(true); });
    reloadAudioDevices();
}

void MediaHandlerAudio::reloadAudioDevices() {
    ++m_Reloads;
    if (!m_Engine) return;
    const Settings user(Settings::User);
    m_Engine->setEchoCancellation(Settings(Settings::Application).value(kEchoCancellationKey, true).toBool());
    m_Engine->selectDevices(user.value(kInputDeviceKey).toByteArray(), user.value(kOutputDeviceKey).toByteArray());
}

bool MediaHandlerAudio::getOutputDevices(QList<Device>& devices) const {
    if (m_ListingFails) return false;
    devices = m_Engine ? devicesOf(m_Engine->devices().outputs()) : m_Outputs;
    return true;
}

bool MediaHandlerAudio::getInputDevices(QList<Device>& devices) const {
    if (m_ListingFails) return false;
    devices = m_Engine ? devicesOf(m_Engine->devices().inputs()) : m_Inputs;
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

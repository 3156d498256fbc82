/*
 * Lists audio devices and tracks cameras, and passes the chosen devices, echo cancellation and
 * video limits on to the engines. Each useEngine drops the old engine's device signals, connects
 * the new one's and brings handler and engine into line at once. Camera changes run through
 * followEngineCameras, which compares the engine's list with m_Cameras and calls unplug or plugIn
 * for the differences. Without an engine the audio lists are empty, while the cameras stay as they
 * were.
 */
#include "platform/corlen/media_engine/media_handlers.h"

#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/device_list.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/settings.h"

namespace Corlen {
namespace MediaEngine {

// Both flags are read before m_Volume is overwritten, so the end-of-range signals fire only on a
// crossing: 90 to 100 emits volumeAtMaximum(true), 100 to 90 emits volumeAtMaximum(false), and 50
// to 60 emits neither. The value is stored as given; volumeUp and volumeDown do the limiting to 0
// to 100.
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
    // Without this, device changes of the previous engine would still raise this handler's signal.
    // m_Engine is a QPointer and reads null if that engine is already gone.
    if (m_Engine) disconnect(&m_Engine->devices(), nullptr, this, nullptr);
    m_Engine = engine;
    if (!engine) return;
    connect(&engine->devices(), &Audio::DeviceList::devicesChanged, this,
            [this] { emit audioDeviceAvailabilityChanged(true); });
    reloadAudioDevices();
}

void MediaHandlerAudio::reloadAudioDevices() {
    if (!m_Engine) return;
    const Settings user(Settings::User);
    m_Engine->setEchoCancellation(Settings(Settings::Application).value(kEchoCancellationKey, true).toBool());
    m_Engine->selectDevices(user.value(kInputDeviceKey).toByteArray(), user.value(kOutputDeviceKey).toByteArray());
}

bool MediaHandlerAudio::getOutputDevices(QList<Device>& devices) const {
    devices = m_Engine ? devicesOf(m_Engine->devices().outputs()) : QList<Device>();
    return true;
}

bool MediaHandlerAudio::getInputDevices(QList<Device>& devices) const {
    devices = m_Engine ? devicesOf(m_Engine->devices().inputs()) : QList<Device>();
    return true;
}

void MediaHandlerAudio::getInputLevel(int& level, bool) const { level = 0; }

IMediaHandlerVideo::Camera::Camera(const QByteArray& name, const QString& dispname)
    : m_Device(QSharedPointer<Device>::create()) {
    m_Device->name = name;
    m_Device->dispname = dispname;
}

// The returned copy shares its device with the entry in m_Cameras, so a level set on it is the one
// selectCamera later reads.
IMediaHandlerVideo::Camera MediaHandlerVideo::getCameraByName(const QByteArray& name) const {
    for (const Camera& camera : m_Cameras)
        if (camera.name() == name) return camera;
    return Camera();
}

namespace {

// The picture sizes of the profile levels, and what is sent at each.
struct LevelLimits {
    int level;
    Video::VideoLimits limits;
};
const LevelLimits kLevels[] = {
    {IMediaHandlerVideo::Level1_2, {QSize(320, 240), 15, 384}},
    {IMediaHandlerVideo::Level2, {QSize(352, 288), 30, 768}},
    {IMediaHandlerVideo::Level3, {QSize(640, 480), 30, 1024}},
    {IMediaHandlerVideo::Level3_1, {QSize(1280, 720), 30, 2048}},
};

QMap<int, QSize> levelSizes() {
    QMap<int, QSize> sizes;
    for (const LevelLimits& entry : kLevels) sizes.insert(entry.level, entry.limits.size);
    return sizes;
}

// The limits of a level; level 3's for none or an unknown one.
Video::VideoLimits limitsOf(int level) {
    for (const LevelLimits& entry : kLevels)
        if (entry.level == level) return entry.limits;
    return Video::VideoLimits();
}

}  // namespace

// The default camera is the first one plugged in.
bool MediaHandlerVideo::selectCamera(const Camera& camera) {
    const Camera chosen = camera.isNull() && !m_Cameras.isEmpty() ? m_Cameras.first() : camera;
    // With no camera plugged in, a null argument stays null and fails here, as does an unplugged
    // camera; m_Current is then unchanged.
    if (!chosen.exists() || !m_Cameras.contains(chosen)) return false;
    m_Current = chosen;
    if (m_Engine) {
        m_Engine->selectCamera(chosen.name());
        // The level is passed on only here, so one changed afterwards needs another selectCamera
        // to reach the engine. A camera without a chosen level has -1, which matches no entry in
        // kLevels and gets the default limits.
        m_Engine->setLimits(limitsOf(chosen.selectedProfileLevel()));
    }
    return true;
}

void MediaHandlerVideo::useEngine(Video::VideoEngine* engine) {
    if (m_Engine) disconnect(&m_Engine->cameras(), nullptr, this, nullptr);
    m_Engine = engine;
    if (!engine) return;
    connect(&engine->cameras(), &Audio::DeviceList::devicesChanged, this, &MediaHandlerVideo::followEngineCameras);
    followEngineCameras();
}

// The engine's cameras as plugged in and out since the last look.
void MediaHandlerVideo::followEngineCameras() {
    if (!m_Engine) return;
    const QList<Audio::AudioDevice> present = m_Engine->cameras().inputs();
    // Loops over a copy because unplug removes entries from m_Cameras.
    for (const Camera& camera : QList<Camera>(m_Cameras)) {
        bool still = false;
        for (const Audio::AudioDevice& device : present) still = still || device.name == camera.name();
        if (!still) unplug(camera);
    }
    for (const Audio::AudioDevice& device : present) {
        // A known name keeps its Camera and with it the chosen level; one unplugged and plugged in
        // again starts anew at -1.
        if (!getCameraByName(device.name).isNull()) continue;
        Camera camera = plugIn(device.name, device.displayName);
        camera.setProfileLevels(levelSizes());
    }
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
    // The copy shares the device, so clearing its present flag makes exists() false for copies
    // held elsewhere too.
    Camera gone = camera;
    gone.setPresent(false);
    // Runs after the removal, so first() cannot be the camera that went.
    if (m_Current == camera) m_Current = m_Cameras.isEmpty() ? Camera() : m_Cameras.first();
    emit cameraRemoved(camera);
    emit videoDeviceAvailabilityChanged(!m_Cameras.isEmpty());
}

}  // namespace MediaEngine
}  // namespace Corlen

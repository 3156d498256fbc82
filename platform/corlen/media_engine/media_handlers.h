#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QSize>
#include <QString>

namespace Corlen {
namespace MediaEngine {
namespace Audio {
class AudioEngine;
}
namespace Video {
class VideoEngine;
}

// The audio side of the media engine.
class IMediaHandlerAudio : public QObject {
    Q_OBJECT
public:
    // One audio device: what the user sees, and the name the settings keep.
    struct Device {
        QString displayName;
        QByteArray name;
    };

    using QObject::QObject;

    // What an audio-device error found missing.
    enum AvailableAudioDevices { NoWorkingDevice = 0, NoWorkingOutputDevice = 1, NoWorkingInputDevice = 2 };
    Q_ENUM(AvailableAudioDevices)

    // False, leaving the list as it was, when the devices cannot be listed.
    virtual bool getOutputDevices(QList<Device>& devices) const = 0;
    virtual bool getInputDevices(QList<Device>& devices) const = 0;
    // The microphone level (0 to 32768) while the monitor runs.
    virtual void startInputLevelMonitor(bool start) = 0;
    virtual void getInputLevel(int& level, bool peak) const = 0;
    virtual void stopInputLevelMonitor() = 0;

    // Applies the audio device settings again.
    virtual void reloadAudioDevices() = 0;
    virtual void setAutomaticGainControl(bool on) = 0;
    virtual void setRecordingFolder(const QString& folder) = 0;
    // The output volume in percent and the output mute state; the signals
    // follow every change, however it was made.
    virtual int getOutputVolume() const = 0;
    virtual void setOutputVolume(int volume) = 0;
    virtual bool getOutputMute() const = 0;
    virtual void setOutputMute(bool mute) = 0;

public slots:
    // One step louder or quieter, within 0 to 100.
    virtual void volumeUp() = 0;
    virtual void volumeDown() = 0;

signals:
    void outputVolumeChanged();
    void outputMuteChanged();
    void audioDeviceAvailabilityChanged(bool available);
    // The volume reached (true) or left (false) its end of the range.
    void volumeAtMaximum(bool atMaximum);
    void volumeAtMinimum(bool atMinimum);
    // The output device runs at a sample rate the engine cannot use.
    void audioOutputSampleRateNotSupported();
    // No working audio device was found.
    void audioDeviceError();
};

// The video side of the media engine: cameras and the capture camera.
class IMediaHandlerVideo : public QObject {
    Q_OBJECT
public:
    // A capture device. Copies share one device, so a level set through any
    // copy is the device's; a default-constructed camera is null. A camera
    // that was unplugged no longer exists.
    class Camera {
    public:
        Camera() = default;
        Camera(const QByteArray& name, const QString& dispname);

        bool isNull() const { return !m_Device; }
        bool exists() const { return m_Device && m_Device->present; }
        QByteArray name() const { return m_Device ? m_Device->name : QByteArray(); }
        QString dispname() const { return m_Device ? m_Device->dispname : QString(); }
        // -1 when no level is selected.
        int selectedProfileLevel() const { return m_Device ? m_Device->level : -1; }
        void setSelectedProfileLevel(int level) {
            if (m_Device) m_Device->level = level;
        }
        void setPresent(bool present) {
            if (m_Device) m_Device->present = present;
        }
        // The sizes the camera offers, by profile level.
        QMap<int, QSize> getProfileLevels() const { return m_Device ? m_Device->levels : QMap<int, QSize>(); }
        void setProfileLevels(const QMap<int, QSize>& levels) {
            if (m_Device) m_Device->levels = levels;
        }
        bool operator==(const Camera& other) const { return m_Device == other.m_Device; }

    private:
        struct Device {
            QByteArray name;
            QString dispname;
            int level = -1;
            QMap<int, QSize> levels;
            bool present = true;
        };
        QSharedPointer<Device> m_Device;
    };

    // Capture sizes as H.264 level numbers times ten.
    enum ProfileLevel { Level1_2 = 12, Level2 = 20, Level3 = 30, Level3_1 = 31 };

    using QObject::QObject;

    virtual int defaultProfileLevel() const = 0;
    virtual QList<Camera> cameraList() const = 0;
    // Null when no camera has that name.
    virtual Camera getCameraByName(const QByteArray& name) const = 0;
    // A null camera selects the engine's default one.
    virtual bool selectCamera(const Camera& camera) = 0;
    // The capture camera in use; null when there is none.
    virtual Camera currentCamera() const = 0;

signals:
    void preferencesChanged();
    void cameraAdded(Corlen::MediaEngine::IMediaHandlerVideo::Camera camera);
    void cameraRemoved(Corlen::MediaEngine::IMediaHandlerVideo::Camera camera);
    void videoDeviceAvailabilityChanged(bool available);
};

// The library's own handlers: the devices are the calls' engines' (none
// until the call service gives its engines).
class MediaHandlerAudio : public IMediaHandlerAudio {
    Q_OBJECT
public:
    using IMediaHandlerAudio::IMediaHandlerAudio;

    // The calls' audio engine: from now on the device lists are the
    // system's, and reloading the device settings moves the calls to the
    // chosen devices (null: no devices again).
    void useEngine(Audio::AudioEngine* engine);
    void reloadAudioDevices() override;
    bool getOutputDevices(QList<Device>& devices) const override;
    bool getInputDevices(QList<Device>& devices) const override;
    // The engine measures no microphone level: the level reads 0.
    void startInputLevelMonitor(bool start) override { Q_UNUSED(start) }
    void getInputLevel(int& level, bool peak) const override;
    void stopInputLevelMonitor() override {}
    // The engine keeps its own gain and records no calls.
    void setAutomaticGainControl(bool on) override { Q_UNUSED(on) }
    void setRecordingFolder(const QString& folder) override { Q_UNUSED(folder) }
    int getOutputVolume() const override { return m_Volume; }
    void setOutputVolume(int volume) override;
    bool getOutputMute() const override { return m_Mute; }
    void setOutputMute(bool mute) override;
    void volumeUp() override { setOutputVolume(qMin(m_Volume + kVolumeStep, 100)); }
    void volumeDown() override { setOutputVolume(qMax(m_Volume - kVolumeStep, 0)); }

    static constexpr int kVolumeStep = 10;

private:
    QPointer<Audio::AudioEngine> m_Engine;
    int m_Volume = 50;
    bool m_Mute = false;
};

class MediaHandlerVideo : public IMediaHandlerVideo {
    Q_OBJECT
public:
    using IMediaHandlerVideo::IMediaHandlerVideo;

    // The calls' video engine: from now on the cameras are the system's
    // (plugged in and out as it reports), and a selected camera and its
    // profile level are what calls send from and at (null: the cameras
    // stay as they were last seen).
    void useEngine(Video::VideoEngine* engine);

    // Level 3 is what a camera without a chosen level sends at.
    int defaultProfileLevel() const override { return Level3; }
    QList<Camera> cameraList() const override { return m_Cameras; }
    Camera getCameraByName(const QByteArray& name) const override;
    bool selectCamera(const Camera& camera) override;
    Camera currentCamera() const override { return m_Current; }

protected:
    // What the engine reports: the first camera plugged in becomes the
    // capture camera.
    Camera plugIn(const QByteArray& name, const QString& dispname);
    void unplug(const Camera& camera);

private:
    void followEngineCameras();

    QList<Camera> m_Cameras;
    Camera m_Current;
    QPointer<Video::VideoEngine> m_Engine;
};

}  // namespace MediaEngine
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::MediaEngine::IMediaHandlerVideo::Camera)

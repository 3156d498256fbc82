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

// The library's own handlers, with a control face for tests: they record
// what they are asked and devices can be plugged in and out.
class MediaHandlerAudio : public IMediaHandlerAudio {
    Q_OBJECT
public:
    using IMediaHandlerAudio::IMediaHandlerAudio;

    // The calls' audio engine: from now on the device lists are the
    // system's, and reloading the device settings moves the calls to the
    // chosen devices (null: the control face's lists again).
    void useEngine(Audio::AudioEngine* engine);
    void reloadAudioDevices() override;
    bool getOutputDevices(QList<Device>& devices) const override;
    bool getInputDevices(QList<Device>& devices) const override;
    void startInputLevelMonitor(bool start) override;
    void getInputLevel(int& level, bool peak) const override;
    void stopInputLevelMonitor() override;
    void setAutomaticGainControl(bool on) override { m_Agc = on; }
    void setRecordingFolder(const QString& folder) override { m_Folder = folder; }
    int getOutputVolume() const override { return m_Volume; }
    void setOutputVolume(int volume) override;
    bool getOutputMute() const override { return m_Mute; }
    void setOutputMute(bool mute) override;
    void volumeUp() override { setOutputVolume(qMin(m_Volume + kVolumeStep, 100)); }
    void volumeDown() override { setOutputVolume(qMax(m_Volume - kVolumeStep, 0)); }

    static constexpr int kVolumeStep = 10;

    int reloads() const { return m_Reloads; }
    bool automaticGainControl() const { return m_Agc; }
    QString recordingFolder() const { return m_Folder; }
    // Control face of the devices and the level.
    void setOutputDevices(const QList<Device>& devices) { m_Outputs = devices; }
    void setInputDevices(const QList<Device>& devices) { m_Inputs = devices; }
    void setListingFails(bool fails) { m_ListingFails = fails; }
    // Announces a change of the devices plugged in.
    void reportDevicesChanged() { emit audioDeviceAvailabilityChanged(true); }
    void setInputLevel(int level) { m_Level = level; }
    int monitorStarts() const { return m_MonitorStarts; }
    int monitorStops() const { return m_MonitorStops; }
    bool isMonitoring() const { return m_Monitoring; }

private:
    QList<Device> m_Outputs;
    QList<Device> m_Inputs;
    bool m_ListingFails = false;
    int m_Level = 0;
    int m_MonitorStarts = 0;
    int m_MonitorStops = 0;
    bool m_Monitoring = false;
    int m_Reloads = 0;
    bool m_Agc = false;
    QString m_Folder;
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
    // profile level are what calls send from and at (null: the control
    // face's cameras again).
    void useEngine(Video::VideoEngine* engine);

    int defaultProfileLevel() const override { return m_DefaultLevel; }
    QList<Camera> cameraList() const override { return m_Cameras; }
    Camera getCameraByName(const QByteArray& name) const override;
    bool selectCamera(const Camera& camera) override;
    Camera currentCamera() const override { return m_Current; }

    // Control face.
    void setDefaultProfileLevel(int level) { m_DefaultLevel = level; }
    void setRefuseSelection(bool refuse) { m_Refuse = refuse; }
    // The first camera plugged in becomes the capture camera.
    Camera plugIn(const QByteArray& name, const QString& dispname);
    void unplug(const Camera& camera);
    // No capture camera until one is selected.
    void clearCurrentCamera() { m_Current = Camera(); }

private:
    int m_DefaultLevel = 2;
    void followEngineCameras();

    bool m_Refuse = false;
    QList<Camera> m_Cameras;
    Camera m_Current;
    QPointer<Video::VideoEngine> m_Engine;
};

}  // namespace MediaEngine
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::MediaEngine::IMediaHandlerVideo::Camera)

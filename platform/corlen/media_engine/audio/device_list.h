#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

typedef struct _GstDeviceMonitor GstDeviceMonitor;
typedef struct _GstElement GstElement;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// One audio device: the text shown to the user, and the name the settings
// store and the engine find it by again.
struct AudioDevice {
    QString displayName;
    QByteArray name;

    bool operator==(const AudioDevice& other) const {
        return displayName == other.displayName && name == other.name;
    }
};

// The system's audio devices through GStreamer's device monitor: PulseAudio
// where it runs, ALSA otherwise (or another class of devices, the cameras). Lists are kept from the last look;
// devicesChanged() follows plugging in and out.
class DeviceList : public QObject {
    Q_OBJECT
public:
    explicit DeviceList(QObject* parent = nullptr);
    // The devices of other classes ("Video/Source" for cameras); a null
    // sink class lists sources only.
    DeviceList(const char* sourceClass, const char* sinkClass, QObject* parent = nullptr);
    ~DeviceList() override;

    // Watches the system's devices; false when the monitor cannot start
    // (no device provider answers), the lists then stay empty.
    bool start();
    QList<AudioDevice> inputs() const;
    QList<AudioDevice> outputs() const;
    // A new element for the device of that name; null when there is none.
    // Safe from any thread.
    GstElement* createInput(const QByteArray& name) const;
    GstElement* createOutput(const QByteArray& name) const;

signals:
    void devicesChanged();

private:
    class Watch;
    void refresh();
    GstElement* create(const char* classes, const QByteArray& name) const;

    const char* m_SourceClass;
    const char* m_SinkClass;
    GstDeviceMonitor* m_Monitor = nullptr;
    mutable QMutex m_Lock;
    QList<AudioDevice> m_Inputs;
    QList<AudioDevice> m_Outputs;
    Watch* m_Watch = nullptr;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

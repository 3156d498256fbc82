#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct _GstElement GstElement;

namespace Corlen {
namespace MediaEngine {
namespace Audio {

class DeviceList;

// Where a stream's audio comes from and goes to: the microphone and the
// speaker. Called on the media thread for every pipeline a stream builds,
// so implementations are safe to call from any thread. An element comes
// floating, as GStreamer makes it; null with the reason when none can be
// made.
class Endpoints {
public:
    virtual ~Endpoints() = default;
    virtual GstElement* createSource(QString* error) = 0;
    virtual GstElement* createSink(QString* error) = 0;
    // Asks a source createSource() made for buffers of ms each (one
    // packet's audio), so that the send path runs once a packet instead of
    // on every few milliseconds a device delivers. A system source takes
    // it as its "latency-time", also one an automatic source makes later;
    // a source that cannot be asked keeps its own size.
    virtual void askForBuffersOf(GstElement* source, int ms) const;
    // Whether the sink paces itself on the clock: a device does, a test
    // recorder takes samples as they come.
    virtual bool sinkIsClocked() const { return true; }
};

// The system's audio devices: the selected input and output device by the
// device name the settings keep, the system's default for an empty or
// vanished name.
class DeviceEndpoints : public Endpoints {
public:
    DeviceEndpoints(std::shared_ptr<DeviceList> devices, const QByteArray& input, const QByteArray& output);

    GstElement* createSource(QString* error) override;
    GstElement* createSink(QString* error) override;

private:
    std::shared_ptr<DeviceList> m_Devices;
    QByteArray m_Input;
    QByteArray m_Output;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

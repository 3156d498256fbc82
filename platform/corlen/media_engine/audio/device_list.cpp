#include "platform/corlen/media_engine/audio/device_list.h"

#include <QMutexLocker>

#include <gst/gst.h>

#include "ovra/core/log.h"
#include "platform/corlen/media_engine/audio/bus_relay.h"
#include "platform/corlen/media_engine/audio/gst_runtime.h"

OVRA_LOG_SOURCE("corlen/media_engine/audio")

namespace Corlen {
namespace MediaEngine {
namespace Audio {
namespace {

const char kSourceClass[] = "Audio/Source";
const char kSinkClass[] = "Audio/Sink";

QString displayNameOf(GstDevice* device) {
    gchar* text = gst_device_get_display_name(device);
    const QString name = QString::fromUtf8(text);
    g_free(text);
    return name;
}

// The name an element of the device is opened with ("device" of pulsesrc,
// alsasink ...); the display name for elements without one.
QByteArray nameOf(GstDevice* device) {
    QByteArray name;
    if (GstElement* element = gst_device_create_element(device, nullptr)) {
        gst_object_ref_sink(element);
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "device")) {
            gchar* text = nullptr;
            g_object_get(element, "device", &text, nullptr);
            name = QByteArray(text);
            g_free(text);
        }
        gst_object_unref(element);
    }
    return name.isEmpty() ? displayNameOf(device).toUtf8() : name;
}

// "Audio" of "Audio/Source".
QString kindOf(const char* deviceClass) { return QString::fromLatin1(deviceClass).section('/', 0, 0); }

}  // namespace

class DeviceList::Watch {
public:
    Watch(GstBus* bus, DeviceList* list)
        : relay(bus, list, [list](GstMessage* message) -> std::function<void()> {
              const GstMessageType type = GST_MESSAGE_TYPE(message);
              if (type != GST_MESSAGE_DEVICE_ADDED && type != GST_MESSAGE_DEVICE_REMOVED &&
                  type != GST_MESSAGE_DEVICE_CHANGED)
                  return {};
              return [list] { list->refresh(); };
          }) {}
    BusRelay relay;
};

DeviceList::DeviceList(QObject* parent) : DeviceList(kSourceClass, kSinkClass, parent) {}

DeviceList::DeviceList(const char* sourceClass, const char* sinkClass, QObject* parent)
    : QObject(parent), m_SourceClass(sourceClass), m_SinkClass(sinkClass) {}

DeviceList::~DeviceList() {
    delete m_Watch;
    if (m_Monitor) {
        gst_device_monitor_stop(m_Monitor);
        gst_object_unref(m_Monitor);
    }
}

bool DeviceList::start() {
    if (m_Monitor) return true;
    QString error;
    if (!GstRuntime::ensure(&error)) {
        OVRA_WARN << "No " << kindOf(m_SourceClass).toLower() << " devices: GStreamer did not start: " << error;
        return false;
    }
    m_Monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(m_Monitor, m_SourceClass, nullptr);
    if (m_SinkClass) gst_device_monitor_add_filter(m_Monitor, m_SinkClass, nullptr);
    GstBus* bus = gst_device_monitor_get_bus(m_Monitor);
    m_Watch = new Watch(bus, this);
    gst_object_unref(bus);
    if (!gst_device_monitor_start(m_Monitor)) {
        OVRA_WARN << "No " << kindOf(m_SourceClass).toLower() << " device provider answers";
        delete m_Watch;
        m_Watch = nullptr;
        gst_object_unref(m_Monitor);
        m_Monitor = nullptr;
        return false;
    }
    refresh();
    return true;
}

void DeviceList::refresh() {
    QList<AudioDevice> inputs;
    QList<AudioDevice> outputs;
    GList* devices = m_Monitor ? gst_device_monitor_get_devices(m_Monitor) : nullptr;
    for (GList* item = devices; item; item = item->next) {
        GstDevice* device = GST_DEVICE(item->data);
        const AudioDevice entry{displayNameOf(device), nameOf(device)};
        if (gst_device_has_classes(device, m_SourceClass)) inputs << entry;
        else if (m_SinkClass && gst_device_has_classes(device, m_SinkClass)) outputs << entry;
    }
    g_list_free_full(devices, gst_object_unref);
    {
        QMutexLocker locker(&m_Lock);
        if (inputs == m_Inputs && outputs == m_Outputs) return;
        m_Inputs = inputs;
        m_Outputs = outputs;
    }
    OVRA_INFO << kindOf(m_SourceClass) << " devices: " << inputs.size() << " inputs, " << outputs.size() << " outputs";
    emit devicesChanged();
}

QList<AudioDevice> DeviceList::inputs() const {
    QMutexLocker locker(&m_Lock);
    return m_Inputs;
}

QList<AudioDevice> DeviceList::outputs() const {
    QMutexLocker locker(&m_Lock);
    return m_Outputs;
}

GstElement* DeviceList::createInput(const QByteArray& name) const { return create(m_SourceClass, name); }

GstElement* DeviceList::createOutput(const QByteArray& name) const {
    return m_SinkClass ? create(m_SinkClass, name) : nullptr;
}

GstElement* DeviceList::create(const char* classes, const QByteArray& name) const {
    GstElement* element = nullptr;
    GList* devices = m_Monitor && !name.isEmpty() ? gst_device_monitor_get_devices(m_Monitor) : nullptr;
    for (GList* item = devices; item && !element; item = item->next) {
        GstDevice* device = GST_DEVICE(item->data);
        if (gst_device_has_classes(device, classes) && nameOf(device) == name)
            element = gst_device_create_element(device, nullptr);
    }
    g_list_free_full(devices, gst_object_unref);
    return element;
}

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen

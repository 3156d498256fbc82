// The device lists through GStreamer's device monitor, fed by a device
// provider of the test's own (two tone microphones and a speaker), and a
// running call moved to another microphone.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTemporaryDir>

#include <gst/gst.h>

#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/audio_stream.h"
#include "platform/corlen/media_engine/audio/device_list.h"
#include "tests/support/tone_endpoints.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"

namespace {

using namespace Corlen::MediaEngine::Audio;
using TestSupport::spinUntil;

// A device whose element is a live tone (a microphone) or a sink that
// discards (a speaker).
struct ToneDevice {
    // GObject treats a pointer to the instance as a pointer to its parent, so the parent struct
    // has to be the first member. The casts below rely on that.
    GstDevice parent;
    // In hertz. Zero marks the device as a speaker.
    double frequency;
};
struct ToneDeviceClass {
    GstDeviceClass parent;
};
// Generates tone_device_get_type() and expects functions called tone_device_class_init and
// tone_device_init, so those names must follow the ones given here.
G_DEFINE_TYPE(ToneDevice, tone_device, GST_TYPE_DEVICE)

GstElement* toneDeviceElement(GstDevice* device, const gchar* name) {
    const double frequency = reinterpret_cast<ToneDevice*>(device)->frequency;
    if (frequency == 0) {
        GstElement* sink = gst_element_factory_make("fakesink", name);
        // The sink takes buffers as they come and does not wait for their time on the clock.
        g_object_set(sink, "sync", FALSE, nullptr);
        return sink;
    }
    GstElement* bin = gst_parse_bin_from_description(
        "audiotestsrc name=t is-live=true samplesperbuffer=480 ! capsfilter caps=audio/x-raw,rate=48000,channels=1",
        TRUE, nullptr);
    // The lookup returns a reference of its own, which is given back once the properties are set;
    // the bin keeps the element alive. With 480 samples at 48000 Hz, each buffer of the tone lasts
    // 10 ms.
    GstElement* tone = gst_bin_get_by_name(GST_BIN(bin), "t");
    g_object_set(tone, "freq", frequency, "volume", 0.5, nullptr);
    gst_object_unref(tone);
    return bin;
}

// GStreamer calls this hook when somebody asks a listed device for its element, so each request
// gets a new one.
void tone_device_class_init(ToneDeviceClass* k) { GST_DEVICE_CLASS(k)->create_element = toneDeviceElement; }
// Nothing to set: GObject clears the instance memory, so frequency is 0 until toneDevice() fills
// it in.
void tone_device_init(ToneDevice*) {}

struct ToneProvider {
    GstDeviceProvider parent;
};
struct ToneProviderClass {
    GstDeviceProviderClass parent;
};
// As with the device, the macro ties the names tone_provider_class_init and tone_provider_init to
// this type.
G_DEFINE_TYPE(ToneProvider, tone_provider, GST_TYPE_DEVICE_PROVIDER)

GstDevice* toneDevice(const char* name, const char* klass, double frequency) {
    GstCaps* caps = gst_caps_new_empty_simple("audio/x-raw");
    // Name, class and caps are properties that can be given just at construction. The frequency is
    // no property and is written into the struct afterwards.
    auto* device = reinterpret_cast<ToneDevice*>(
        g_object_new(tone_device_get_type(), "display-name", name, "device-class", klass, "caps", caps, nullptr));
    // The device took its own reference to the caps, so the one made here is released.
    gst_caps_unref(caps);
    device->frequency = frequency;
    return GST_DEVICE(device);
}

// Builds new devices for each probe. The class string decides on which list a device appears:
// Audio/Source for inputs, Audio/Sink for outputs.
GList* probeTones(GstDeviceProvider*) {
    GList* devices = nullptr;
    devices = g_list_append(devices, toneDevice("Tone microphone 600", "Audio/Source", 600));
    devices = g_list_append(devices, toneDevice("Tone microphone 800", "Audio/Source", 800));
    devices = g_list_append(devices, toneDevice("Quiet speaker", "Audio/Sink", 0));
    return devices;
}

void tone_provider_class_init(ToneProviderClass* k) {
    GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(k);
    // Just probe is filled in, so the provider answers what is there now and does not announce
    // devices coming or going.
    provider->probe = probeTones;
    // The class names both Source and Sink, as this one provider serves the input and the output
    // list.
    gst_device_provider_class_set_static_metadata(provider, "Tone devices", "Audio/Source/Sink", "Test tones",
                                                  "Pondrel");
}
void tone_provider_init(ToneProvider*) {}

class AudioDevices : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gst_init(nullptr, nullptr);
        // Registration needs GStreamer initialised and holds for the whole process, so it is done
        // once for the suite and not for each test.
        ASSERT_TRUE(gst_device_provider_register(nullptr, "pondreltones", GST_RANK_PRIMARY, tone_provider_get_type()));
    }
    TestSupport::CoreApplication app;
};

TEST_F(AudioDevices, ListsTheSystemsInputsAndOutputsByNameAndDisplayName) {
    AudioEngine engine;
    DeviceList& devices = engine.devices();
    QStringList inputs;
    // The machine running the test may have devices of its own, so just those with the test's
    // prefix are compared. Their order must be that of the probe.
    for (const AudioDevice& device : devices.inputs())
        if (device.displayName.startsWith("Tone")) inputs << device.displayName + "=" + QString(device.name);
    EXPECT_EQ(inputs, QStringList({"Tone microphone 600=Tone microphone 600", "Tone microphone 800=Tone microphone 800"}));
    bool speaker = false;
    for (const AudioDevice& device : devices.outputs()) speaker = speaker || device.displayName == "Quiet speaker";
    EXPECT_TRUE(speaker);
    // An unknown name gives null instead of some other microphone, so the caller can tell that the
    // chosen device is missing.
    EXPECT_EQ(devices.createInput("no such device"), nullptr);
}

// Our engine's stream to a recorder, and whether the recorder hears a tone.
class DeviceCall {
public:
    // Both streams have their ports once constructed, so each can be described to the other before
    // either starts. The engine passed in must outlive this object, as the stream us is built on
    // it.
    explicit DeviceCall(AudioEngine& ours) : us(ours, QHostAddress::LocalHost), them(theirs, QHostAddress::LocalHost) {
        theirs.setEchoCancellation(false);
        // The recorder is put in place before the stream them starts, so what our engine sends is
        // recorded from the beginning.
        theirs.setEndpoints(ear);
        us.start(towards(them));
        them.start(towards(us));
    }
    bool hears(double frequency) {
        return spinUntil(
            [&] {
                const QVector<qint16> heard = ear->recording()->last(500);
                // A window shorter than the full 500 ms is not judged yet. With 2% either way, 600
                // Hz accepts 588 to 612 and 800 Hz accepts 784 to 816, so one microphone cannot
                // pass for the other.
                return heard.size() == RecordedAudio::kRate / 2 &&
                       std::abs(dominantFrequency(heard, RecordedAudio::kRate) - frequency) < frequency * 0.02;
            },
            8000);
    }

private:
    static StreamDescription towards(const AudioStream& to) {
        StreamDescription d;
        d.codec = AgreedFormat{"PCMU", 8000, 1, 0, 0};
        d.remoteAddress = QHostAddress::LocalHost;
        d.remoteRtpPort = to.localRtpPort();
        d.remoteRtcpPort = static_cast<quint16>(to.localRtpPort() + 1);
        return d;
    }
    // Declared before the streams, so this engine is built before them and destroyed after the
    // stream that uses it.
    AudioEngine theirs;
    std::shared_ptr<ToneEndpoints> ear = std::make_shared<ToneEndpoints>(1000);
    AudioStream us;
    AudioStream them;
};

// The Media page's lists and choice through the media handler: the system's
// devices, and a new microphone in the settings moves the running call.
TEST_F(AudioDevices, TheMediaHandlersListsAndChoiceAreTheEngines) {
    QTemporaryDir settings;
    // Both kinds of settings are sent to a temporary directory before the first value is written,
    // so the test leaves the user's own settings alone.
    for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application})
        Corlen::Settings::setPath(type, settings.path());
    Corlen::Settings(Corlen::Settings::Application).setValue("audioprocessing/ec_mode", false);
    // Written before the engine is handed to the handler, so that the call below starts on this
    // microphone.
    Corlen::Settings(Corlen::Settings::User).setValue("settings/audio/recordingdevice", "Tone microphone 600");
    Corlen::Settings(Corlen::Settings::User).setValue("settings/audio/duringacalldevice", "Quiet speaker");
    AudioEngine ours;
    Corlen::MediaEngine::MediaHandlerAudio handler;
    handler.useEngine(&ours);
    QList<Corlen::MediaEngine::IMediaHandlerAudio::Device> inputs;
    ASSERT_TRUE(handler.getInputDevices(inputs));
    QStringList names;
    for (const auto& device : inputs) names << device.displayName + "=" + QString(device.name);
    EXPECT_TRUE(names.contains("Tone microphone 800=Tone microphone 800")) << qPrintable(names.join(", "));
    QList<Corlen::MediaEngine::IMediaHandlerAudio::Device> outputs;
    ASSERT_TRUE(handler.getOutputDevices(outputs));
    // Looks for the test's speaker among whatever outputs the machine has.
    EXPECT_TRUE(std::any_of(outputs.begin(), outputs.end(), [](const auto& d) { return d.name == "Quiet speaker"; }));

    DeviceCall call(ours);
    EXPECT_TRUE(call.hears(600));
    Corlen::Settings(Corlen::Settings::User).setValue("settings/audio/recordingdevice", "Tone microphone 800");
    // The new value is in the settings, but the handler is told to read it again. The call is
    // neither stopped nor restarted, and must change from 600 to 800 Hz by itself.
    handler.reloadAudioDevices();
    EXPECT_TRUE(call.hears(800));
}

TEST_F(AudioDevices, AChangeOfMicrophoneReachesTheRunningCall) {
    AudioEngine ours;
    ours.setEchoCancellation(false);
    ours.selectDevices("Tone microphone 600", "Quiet speaker");
    DeviceCall call(ours);
    EXPECT_TRUE(call.hears(600));
    // The same change made directly on the engine, without settings or handler. The speaker's name
    // stays the same, so just the microphone differs.
    ours.selectDevices("Tone microphone 800", "Quiet speaker");
    EXPECT_TRUE(call.hears(800));
}

// A system microphone is asked for one packet's audio a buffer, as is one
// an automatic source makes only when it starts.
TEST_F(AudioDevices, TheMicrophoneIsAskedForOnePacketsAudioABuffer) {
    DeviceEndpoints endpoints(nullptr, QByteArray(), QByteArray());
    // latency-time is in microseconds and 64 bits wide, so the variable has to be a gint64. A
    // request for 20 ms reads back as 20000.
    const auto latencyOf = [](GstElement* source) {
        gint64 us = 0;
        g_object_get(source, "latency-time", &us, nullptr);
        return us;
    };
    // A new element has a floating reference. Sinking it makes the test the owner, so the unref at
    // the end releases it.
    auto* device = static_cast<GstElement*>(gst_object_ref_sink(gst_element_factory_make("alsasrc", nullptr)));
    ASSERT_NE(device, nullptr);
    // If the default were already 20000, the check after the call would prove nothing.
    EXPECT_NE(latencyOf(device), 20000) << "not the default already";
    endpoints.askForBuffersOf(device, 20);
    EXPECT_EQ(latencyOf(device), 20000);

    // An empty bin takes the part of an automatic source, which has no real source inside when the
    // request is made.
    auto* automatic = static_cast<GstElement*>(gst_object_ref_sink(gst_bin_new(nullptr)));
    endpoints.askForBuffersOf(automatic, 30);
    GstElement* madeLater = gst_element_factory_make("alsasrc", nullptr);
    // The request made on the bin must reach a child added afterwards. The bin takes over the new
    // element's floating reference, so the element is not released separately below.
    gst_bin_add(GST_BIN(automatic), madeLater);
    EXPECT_EQ(latencyOf(madeLater), 30000);
    for (GstElement* e : {device, automatic}) gst_object_unref(e);
}

}  // namespace

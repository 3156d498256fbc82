// The cameras through GStreamer's device monitor, fed by a device provider
// of the test's own whose cameras show a plain colour and can be plugged in
// and out; through the media handler as the Media page sees them, and the
// chosen camera and size in a running stream.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QSignalSpy>

#include <gst/gst.h>

#include <memory>

#include "platform/corlen/media_engine/audio/device_list.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/media_engine/video/camera_source.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/media_engine/video/video_stream.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/picture_colour.h"

namespace {

using namespace Corlen::MediaEngine;
using namespace Corlen::MediaEngine::Video;
using Camera = IMediaHandlerVideo::Camera;
using TestSupport::spinUntil;

// A camera whose element is a live test pattern of one colour.
struct ColourCamera {
    GstDevice parent;
    guint argb;
};
struct ColourCameraClass {
    GstDeviceClass parent;
};
G_DEFINE_TYPE(ColourCamera, colour_camera, GST_TYPE_DEVICE)

GstElement* colourCameraElement(GstDevice* device, const gchar* name) {
    GstElement* source = gst_element_factory_make("videotestsrc", name);
    g_object_set(source, "is-live", TRUE, nullptr);
    gst_util_set_object_arg(G_OBJECT(source), "pattern", "solid-color");
    g_object_set(source, "foreground-color", reinterpret_cast<ColourCamera*>(device)->argb, nullptr);
    return source;
}

void colour_camera_class_init(ColourCameraClass* k) { GST_DEVICE_CLASS(k)->create_element = colourCameraElement; }
void colour_camera_init(ColourCamera*) {}

struct CameraProvider {
    GstDeviceProvider parent;
};
struct CameraProviderClass {
    GstDeviceProviderClass parent;
};
G_DEFINE_TYPE(CameraProvider, camera_provider, GST_TYPE_DEVICE_PROVIDER)

GstDeviceProvider* gProvider = nullptr;

GstDevice* colourCamera(const char* name, const QColor& colour) {
    GstCaps* caps = gst_caps_new_empty_simple("video/x-raw");
    auto* device = reinterpret_cast<ColourCamera*>(
        g_object_new(colour_camera_get_type(), "display-name", name, "device-class", "Video/Source", "caps", caps,
                     nullptr));
    gst_caps_unref(caps);
    device->argb = colour.rgba();
    return GST_DEVICE(device);
}

gboolean startCameras(GstDeviceProvider* provider) {
    gProvider = provider;
    gst_device_provider_device_add(provider, colourCamera("Green camera", Qt::green));
    return TRUE;
}

void stopCameras(GstDeviceProvider*) { gProvider = nullptr; }

void camera_provider_class_init(CameraProviderClass* k) {
    GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(k);
    provider->start = startCameras;
    provider->stop = stopCameras;
    gst_device_provider_class_set_static_metadata(provider, "Colour cameras", "Video/Source", "Test cameras",
                                                  "Pondrel");
}
void camera_provider_init(CameraProvider*) {}

// The provider's camera of that name; null when none.
GstDevice* pluggedCamera(const char* name) {
    GstDevice* found = nullptr;
    GList* devices = gProvider ? gst_device_provider_get_devices(gProvider) : nullptr;
    for (GList* item = devices; item; item = item->next) {
        gchar* shown = gst_device_get_display_name(GST_DEVICE(item->data));
        if (!found && QByteArray(shown) == name) found = GST_DEVICE(gst_object_ref(item->data));
        g_free(shown);
    }
    g_list_free_full(devices, gst_object_unref);
    return found;
}

QStringList namesOf(const QList<Camera>& cameras) {
    QStringList names;
    for (const Camera& camera : cameras) names << camera.dispname() + "=" + QString(camera.name());
    return names;
}

class Cameras : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gst_init(nullptr, nullptr);
        ASSERT_TRUE(gst_device_provider_register(nullptr, "pondrelcameras", GST_RANK_PRIMARY,
                                                 camera_provider_get_type()));
    }
    // A picture from our engine's stream at a peer that shows it.
    QImage seenByPeer(const QColor& colour) {
        QImage seen;
        QObject::connect(&them, &VideoStream::remoteFrame, [&](const QImage& frame) { seen = frame; });
        us.start(towards(them));
        them.start(towards(us));
        spinUntil([&] { return TestSupport::showsColour(seen, colour); }, 15000);
        return seen;
    }

    TestSupport::CoreApplication app;
    VideoEngine ours;
    VideoEngine theirs;
    VideoStream us{ours, QHostAddress::LocalHost};
    VideoStream them{theirs, QHostAddress::LocalHost};

private:
    static VideoDescription towards(const VideoStream& to) {
        VideoDescription d;
        d.codec = Audio::AgreedFormat{"VP8", 90000, 1, 96, 96};
        d.remoteAddress = QHostAddress::LocalHost;
        d.remoteRtpPort = to.localRtpPort();
        d.remoteRtcpPort = static_cast<quint16>(to.localRtpPort() + 1);
        return d;
    }
};

// The Media page's list is the system's cameras as they are plugged in and
// out; the chosen camera and profile level are what a call sends.
TEST_F(Cameras, TheMediaHandlersCamerasFollowThePluggingAndTheChoiceReachesTheCall) {
    theirs.setCameraSource(std::make_shared<TestPatternCamera>("black"));
    MediaHandlerVideo handler;
    QSignalSpy added(&handler, &IMediaHandlerVideo::cameraAdded);
    QSignalSpy removed(&handler, &IMediaHandlerVideo::cameraRemoved);
    handler.useEngine(&ours);
    ASSERT_TRUE(spinUntil([&] { return namesOf(handler.cameraList()).contains("Green camera=Green camera"); }))
        << qPrintable(namesOf(handler.cameraList()).join(", "));
    EXPECT_EQ(handler.currentCamera().dispname(), "Green camera");
    EXPECT_EQ(handler.currentCamera().getProfileLevels().value(IMediaHandlerVideo::Level3_1), QSize(1280, 720));
    // The level the Media page shows before the user chooses one is one the
    // camera offers.
    EXPECT_TRUE(handler.currentCamera().getProfileLevels().contains(handler.defaultProfileLevel()))
        << handler.defaultProfileLevel();
    EXPECT_TRUE(ours.hasCamera());

    // Plugged in while the program runs.
    ASSERT_TRUE(gProvider);
    gst_device_provider_device_add(gProvider, colourCamera("Magenta camera", Qt::magenta));
    ASSERT_TRUE(spinUntil([&] { return !handler.getCameraByName("Magenta camera").isNull(); }))
        << qPrintable(namesOf(handler.cameraList()).join(", "));
    EXPECT_GE(added.count(), 2);

    Camera magenta = handler.getCameraByName("Magenta camera");
    magenta.setSelectedProfileLevel(IMediaHandlerVideo::Level1_2);
    ASSERT_TRUE(handler.selectCamera(magenta));
    EXPECT_EQ(ours.limits().size, QSize(320, 240));
    const QImage seen = seenByPeer(Qt::magenta);
    EXPECT_TRUE(TestSupport::showsColour(seen, Qt::magenta)) << qPrintable(TestSupport::middleColour(seen).name());
    EXPECT_EQ(seen.size(), QSize(320, 240));

    // Unplugged: gone from the list, the first camera current again.
    GstDevice* gone = pluggedCamera("Magenta camera");
    ASSERT_TRUE(gone);
    gst_device_provider_device_remove(gProvider, gone);
    gst_object_unref(gone);
    ASSERT_TRUE(spinUntil([&] { return handler.getCameraByName("Magenta camera").isNull(); }));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(handler.currentCamera().dispname(), "Green camera");
    EXPECT_FALSE(magenta.exists());
}

}  // namespace

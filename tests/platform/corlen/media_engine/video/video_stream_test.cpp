// Two video streams on loopback, each with a test pattern of its own colour
// as its camera: what each shows of the other, and of itself.
#include <gtest/gtest.h>

#include <QColor>
#include <QHostAddress>
#include <QImage>
#include <QStringList>
#include <QUdpSocket>

#include <memory>

#include "platform/corlen/media_engine/video/camera_source.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/media_engine/video/video_stream.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/picture_colour.h"

namespace {

using namespace Corlen::MediaEngine;
using namespace Corlen::MediaEngine::Video;
using TestSupport::showsColour;
using TestSupport::spinFor;
using TestSupport::spinUntil;

const QByteArray kAliceKey = QByteArray("alice's master key and salt...").left(30);
const QByteArray kBobKey = QByteArray("bob's master key and its salt.").left(30);
const int kFrameWaitMs = 15000;

// One side: its engine with its camera, its stream, and what it showed.
struct Party {
    explicit Party(const char* colour) : camera(std::make_shared<TestPatternCamera>(colour)) {
        engine.setCameraSource(camera);
        engine.setLimits(VideoLimits{QSize(320, 240), 15, 400});
        stream = std::make_unique<VideoStream>(engine, QHostAddress::LocalHost);
        QObject::connect(stream.get(), &VideoStream::failed, [this](const QString& why) { failures << why; });
        QObject::connect(stream.get(), &VideoStream::remoteFrame, [this](const QImage& frame) {
            remote = frame;
            ++remoteFrames;
        });
        QObject::connect(stream.get(), &VideoStream::localFrame, [this](const QImage& frame) { local = frame; });
        QObject::connect(stream.get(), &VideoStream::started, [this](bool withCamera) { startedWithCamera = withCamera; });
    }
    QColor colour() const { return camera->colour(); }

    std::shared_ptr<TestPatternCamera> camera;
    VideoEngine engine;
    std::unique_ptr<VideoStream> stream;
    QStringList failures;
    QImage remote;
    QImage local;
    int remoteFrames = 0;
    int startedWithCamera = -1;
};

struct Format {
    const char* name;
    int payloadType;
};
const Format kVp8{"VP8", 96};
const Format kH264{"H264", 97};

class VideoStreams : public ::testing::Test {
protected:
    VideoDescription towards(const Party& to, const Format& format, bool feedback = true) const {
        VideoDescription d;
        d.codec = Audio::AgreedFormat{format.name, 90000, 1, format.payloadType, format.payloadType};
        d.remoteAddress = QHostAddress::LocalHost;
        d.remoteRtpPort = to.stream->localRtpPort();
        d.remoteRtcpPort = static_cast<quint16>(to.stream->localRtpPort() + 1);
        d.keyFrameRequests = feedback;
        return d;
    }
    void secure(VideoDescription& aliceSide, VideoDescription& bobSide, Audio::SrtpSuite suite) const {
        aliceSide.sendKey = Audio::SrtpKey{suite, kAliceKey};
        aliceSide.receiveKey = Audio::SrtpKey{suite, kBobKey};
        bobSide.sendKey = Audio::SrtpKey{suite, kBobKey};
        bobSide.receiveKey = Audio::SrtpKey{suite, kAliceKey};
    }
    // Waits for a new picture of the party's peer in the colour wanted.
    static bool seesColour(Party& party, const QColor& colour, int timeoutMs = kFrameWaitMs) {
        const int from = party.remoteFrames;
        return spinUntil([&] { return party.remoteFrames > from && showsColour(party.remote, colour); }, timeoutMs);
    }

    TestSupport::CoreApplication app;
    Party alice{"red"};
    Party bob{"blue"};
};

TEST_F(VideoStreams, EachSideShowsTheOthersPictureInEveryFormat) {
    ASSERT_TRUE(VideoEngine::isAvailable()) << "install gstreamer1.0-plugins-good, -ugly and gstreamer1.0-libav";
    struct Case {
        const char* name;
        Format format;
        bool srtp;
        Audio::SrtpSuite suite;
    };
    const Case cases[] = {
        {"VP8", kVp8, false, Audio::SrtpSuite::AesCm128HmacSha1_80},
        {"VP8 over SRTP", kVp8, true, Audio::SrtpSuite::AesCm128HmacSha1_80},
        {"H.264", kH264, false, Audio::SrtpSuite::AesCm128HmacSha1_80},
        {"H.264 over SRTP, 32-bit tags", kH264, true, Audio::SrtpSuite::AesCm128HmacSha1_32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoDescription aliceSide = towards(bob, c.format);
        VideoDescription bobSide = towards(alice, c.format);
        if (c.srtp) secure(aliceSide, bobSide, c.suite);
        alice.stream->start(aliceSide);
        bob.stream->start(bobSide);
        EXPECT_TRUE(seesColour(alice, bob.colour())) << "Alice's picture of Bob: " << qPrintable(TestSupport::middleColour(alice.remote).name());
        EXPECT_TRUE(seesColour(bob, alice.colour())) << "Bob's picture of Alice: " << qPrintable(TestSupport::middleColour(bob.remote).name());
        // The preview is our own camera, at the limits' size.
        EXPECT_TRUE(showsColour(alice.local, alice.colour()));
        EXPECT_EQ(alice.local.size(), QSize(320, 240));
        EXPECT_EQ(alice.remote.size(), QSize(320, 240));
        EXPECT_EQ(alice.startedWithCamera, 1);
        EXPECT_TRUE(alice.failures.isEmpty()) << qPrintable(alice.failures.join('\n'));
        EXPECT_TRUE(bob.failures.isEmpty()) << qPrintable(bob.failures.join('\n'));
    }
}

// Bob joins a picture already under way: with key-frame requests agreed he
// asks for one and Alice's encoder sends it; without, none is asked for.
TEST_F(VideoStreams, AReceiverThatJoinsLateAsksForAKeyFrameWhereAgreed) {
    struct Case {
        const char* name;
        bool pictureLoss;
        bool fullIntra;
    };
    for (const Case& c : {Case{"PLI", true, false}, Case{"FIR", false, true}, Case{"none", false, false}}) {
        SCOPED_TRACE(c.name);
        VideoDescription aliceSide = towards(bob, kVp8, c.pictureLoss);
        VideoDescription bobSide = towards(alice, kVp8, c.pictureLoss);
        aliceSide.fullIntraRequests = bobSide.fullIntraRequests = c.fullIntra;
        const qint64 sentBefore = bob.stream->statistics().keyFrameRequestsSent;
        const qint64 receivedBefore = alice.stream->statistics().keyFrameRequestsReceived;
        const qint64 packetsBefore = alice.stream->statistics().packetsSent;
        alice.stream->start(aliceSide);
        ASSERT_TRUE(spinUntil([&] { return alice.stream->statistics().packetsSent > packetsBefore + 40; }, kFrameWaitMs));
        bob.stream->start(bobSide);
        EXPECT_TRUE(seesColour(bob, alice.colour()));
        if (c.pictureLoss || c.fullIntra) {
            EXPECT_TRUE(spinUntil(
                [&] { return alice.stream->statistics().keyFrameRequestsReceived > receivedBefore; }, 5000));
            EXPECT_GT(bob.stream->statistics().keyFrameRequestsSent, sentBefore);
        } else {
            EXPECT_EQ(bob.stream->statistics().keyFrameRequestsSent, sentBefore);
        }
        alice.stream->stop();
        bob.stream->stop();
        spinFor(200);
    }
}

TEST_F(VideoStreams, HoldStopsBothDirectionsAndResumeBringsThemBack) {
    alice.stream->start(towards(bob, kVp8));
    bob.stream->start(towards(alice, kVp8));
    ASSERT_TRUE(seesColour(bob, alice.colour()));
    ASSERT_TRUE(seesColour(alice, bob.colour()));

    alice.stream->setHeld(true);
    spinFor(300);
    const qint64 sent = alice.stream->statistics().packetsSent;
    const int shown = alice.remoteFrames;
    spinFor(700);
    EXPECT_EQ(alice.stream->statistics().packetsSent, sent);
    EXPECT_EQ(alice.remoteFrames, shown);

    alice.stream->setHeld(false);
    EXPECT_TRUE(seesColour(bob, alice.colour()));
    EXPECT_TRUE(seesColour(alice, bob.colour()));
}

TEST_F(VideoStreams, ASideWithoutACameraStillShowsThePeer) {
    alice.engine.setCameraSource(nullptr);
    // The machine's cameras, if any, are not this test's.
    struct NoCamera : CameraSource {
        GstElement* createSource(QString* error) override {
            *error = QStringLiteral("no camera");
            return nullptr;
        }
    };
    alice.engine.setCameraSource(std::make_shared<NoCamera>());
    alice.stream->start(towards(bob, kVp8));
    bob.stream->start(towards(alice, kVp8));
    EXPECT_TRUE(seesColour(alice, bob.colour()));
    EXPECT_EQ(alice.startedWithCamera, 0);
    EXPECT_EQ(alice.stream->statistics().packetsSent, 0);
    EXPECT_EQ(bob.remoteFrames, 0);
    EXPECT_TRUE(alice.local.isNull());
    EXPECT_TRUE(alice.failures.isEmpty()) << qPrintable(alice.failures.join('\n'));
}

TEST_F(VideoStreams, HostilePacketsAreDroppedAndThePictureGoesOn) {
    alice.stream->start(towards(bob, kVp8));
    bob.stream->start(towards(alice, kVp8));
    ASSERT_TRUE(seesColour(alice, bob.colour()));
    // Runts, giants, wrong payload types, new sources: a flood at Alice's port.
    QUdpSocket attacker;
    const quint16 port = alice.stream->localRtpPort();
    for (int i = 0; i < 3000; ++i) {
        QByteArray packet(i % 7 == 0 ? 1 : (i % 5 == 0 ? 1400 : 12 + i % 300), char(i));
        if (packet.size() >= 12) {
            packet[0] = char(0x80);
            packet[1] = char(i % 2 ? 96 : 0x7f & (i * 13));  // the agreed type and others
            packet[8] = char(i >> 8);  // a new source every 256
        }
        attacker.writeDatagram(packet, QHostAddress::LocalHost, port);
        if (i % 200 == 0) spinFor(1);
    }
    EXPECT_TRUE(seesColour(alice, bob.colour()));
    EXPECT_TRUE(alice.failures.isEmpty()) << qPrintable(alice.failures.join('\n'));
}

TEST_F(VideoStreams, StreamsEndWithTheirEngine) {
    auto engine = std::make_unique<VideoEngine>();
    engine->setCameraSource(std::make_shared<TestPatternCamera>("green"));
    VideoStream orphan(*engine, QHostAddress::LocalHost);
    orphan.start(towards(bob, kVp8));
    engine.reset();
    EXPECT_FALSE(orphan.isRunning());
    orphan.setHeld(true);
    orphan.stop();
}

}  // namespace

// Two streams on loopback, each with a tone as its microphone and a
// recorder as its speaker: what each hears of the other.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <QHostAddress>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/audio_stream.h"
#include "tests/support/tone_endpoints.h"
#include "tests/support/event_loop_runner.h"

namespace {

using namespace Corlen::MediaEngine::Audio;
using TestSupport::spinFor;
using TestSupport::spinUntil;

// The two pitches lie far apart against the 2% tolerance of expectTone (431 to 449 Hz and 980 to
// 1020 Hz), so a party that hears its own microphone instead of the peer's fails the check.
const double kAliceTone = 440;
const double kBobTone = 1000;
// Thirty bytes are what the AES_CM_128 suites take as one key: 16 of master key and 14 of salt.
// Alice's and Bob's differ, so a stream that mixes up its directions cannot decrypt.
const QByteArray kAliceKey = QByteArray("alice's master key and salt...").left(30);
const QByteArray kBobKey = QByteArray("bob's master key and its salt.").left(30);

struct Format {
    const char* name;
    int clockRate;
    int payloadType;
};
// PCMU and PCMA carry their static RTP payload types, 0 and 8. Opus has none and uses a number
// from the dynamic range.
const Format kPcmu{"PCMU", 8000, 0};
const Format kPcma{"PCMA", 8000, 8};
const Format kOpus{"opus", 48000, 111};

// One side: its engine (with its own tone and recorder) and its stream.
struct Party {
    // The endpoints are set before renew() builds the first stream on the engine. Echo
    // cancellation is off by default here; the test that needs it turns it on for Alice alone.
    explicit Party(double tone) : endpoints(std::make_shared<ToneEndpoints>(tone)) {
        engine.setEndpoints(endpoints);
        engine.setEchoCancellation(false);
        renew();
    }
    // A stream on sockets of its own: packets a stopped stream's peer still
    // had in flight cannot reach it.
    void renew() {
        // The new stream is built before the assignment destroys the old one. Its port may differ
        // from the old one's, so a description made by towards() before a renewal no longer fits.
        stream = std::make_unique<AudioStream>(engine, QHostAddress::LocalHost);
        // Both lambdas hold this, so a Party has to stay at its address while its stream lives.
        // The connections go with the old stream, but failures and tones keep their contents
        // across renew() unless a test clears them.
        QObject::connect(stream.get(), &AudioStream::failed, [this](const QString& why) { failures << why; });
        QObject::connect(stream.get(), &AudioStream::dtmfReceived, [this](int tone) { tones.push_back(tone); });
    }
    std::shared_ptr<RecordedAudio> heard() const { return endpoints->recording(); }

    std::shared_ptr<ToneEndpoints> endpoints;
    // Declared before the stream, so the engine is destroyed after the stream that was built on
    // it.
    AudioEngine engine;
    std::unique_ptr<AudioStream> stream;
    QStringList failures;
    std::vector<int> tones;
};

class AudioStreams : public ::testing::Test {
protected:
    // What from agrees on towards to.
    StreamDescription towards(const Party& to, const Format& format, int events = 101) const {
        StreamDescription d;
        // One number serves as both the sending and the receiving payload type, as both sides are
        // described from the same Format.
        d.codec = AgreedFormat{format.name, format.clockRate, 1, format.payloadType, format.payloadType};
        // A negative events leaves telephoneEvent unset, which describes a peer that takes no
        // telephone events. Otherwise the events run at the codec's clock, for example 101 at
        // 48000 for Opus.
        if (events >= 0) d.telephoneEvent = AgreedFormat{"telephone-event", format.clockRate, 1, events, events};
        d.remoteAddress = QHostAddress::LocalHost;
        // The port is read from the peer's present stream, which has its sockets before it is
        // started. That is why both descriptions can be made before either side runs.
        d.remoteRtpPort = to.stream->localRtpPort();
        // RTCP is expected on the port after RTP, so a stream on port 5000 would get its reports
        // on 5001.
        d.remoteRtcpPort = static_cast<quint16>(to.stream->localRtpPort() + 1);
        return d;
    }
    // Keys go crosswise: what Alice sends with is what Bob receives with, and the other way round.
    // Both directions use the same suite.
    void secure(StreamDescription& aliceSide, StreamDescription& bobSide, SrtpSuite suite) const {
        aliceSide.sendKey = SrtpKey{suite, kAliceKey};
        aliceSide.receiveKey = SrtpKey{suite, kBobKey};
        bobSide.sendKey = SrtpKey{suite, kBobKey};
        bobSide.receiveKey = SrtpKey{suite, kAliceKey};
    }
    // Alice starts first, so her first packets may come to Bob's sockets before his stream runs.
    // The checks that follow wait for audio and do not count from the first packet.
    void startBoth(const StreamDescription& aliceSide, const StreamDescription& bobSide) {
        alice.stream->start(aliceSide);
        bob.stream->start(bobSide);
    }
    // Waits until party has heard ms more of audio, and returns what came.
    static QVector<qint16> hearMore(const Party& party, int ms) {
        // sampleCount() is a running total, so the wait is for audio newer than this call. Older
        // sound still in the recording does not shorten it.
        const qint64 from = party.heard()->sampleCount();
        const qint64 wanted = from + RecordedAudio::kRate / 1000 * ms;
        // The outcome of the wait is not looked at: after ms + 5000 milliseconds the function
        // returns whatever is there, and callers that care check the size or level themselves.
        spinUntil([&] { return party.heard()->sampleCount() >= wanted; }, ms + 5000);
        return party.heard()->last(ms);
    }
    static void expectTone(const Party& party, double frequency) {
        const QVector<qint16> second = hearMore(party, 1000);
        // A tenth may be missing. A fatal assertion leaves just this helper, so the calling test
        // carries on with its next line.
        ASSERT_GE(second.size(), RecordedAudio::kRate * 9 / 10) << "too little audio arrived";
        EXPECT_NEAR(dominantFrequency(second, RecordedAudio::kRate), frequency, frequency * 0.02);
        // The level is checked too, since a dominant frequency can be found in a signal too faint
        // to count as heard.
        EXPECT_GT(rmsLevel(second), 0.05);
    }
    // Nothing, or only silence, arrives for ms after a settling time.
    static void expectQuiet(const Party& party, int ms) {
        // Audio already on the way or buffered when the stream was changed may still play out, so
        // the first 300 ms are not judged.
        spinFor(300);
        const qint64 from = party.heard()->sampleCount();
        spinFor(ms);
        const qint64 came = party.heard()->sampleCount() - from;
        // Both outcomes count as quiet: no samples at all, or samples near zero. The level is
        // taken over just what came: with half of kRate samples, came * 1000 / kRate gives 500 ms.
        if (came > 0) {
            EXPECT_LT(rmsLevel(party.heard()->last(static_cast<int>(came * 1000 / RecordedAudio::kRate))), 0.01);
        }
    }

    // Declared ahead of the parties so that the application exists before their Qt objects are
    // built and is destroyed after them.
    TestSupport::CoreApplication app;
    Party alice{kAliceTone};
    Party bob{kBobTone};
};

TEST_F(AudioStreams, EachSideHearsTheOthersToneInEveryFormat) {
    struct Case {
        const char* name;
        Format format;
        bool srtp;
        SrtpSuite suite;
    };
    // Where srtp is false the suite is a filler that is not read. The two SRTP rows cover both
    // suites and both a static and a dynamic payload type.
    const Case cases[] = {
        {"PCMU", kPcmu, false, SrtpSuite::AesCm128HmacSha1_80},
        {"PCMA", kPcma, false, SrtpSuite::AesCm128HmacSha1_80},
        {"Opus", kOpus, false, SrtpSuite::AesCm128HmacSha1_80},
        {"PCMU over SRTP _80", kPcmu, true, SrtpSuite::AesCm128HmacSha1_80},
        {"Opus over SRTP _32", kOpus, true, SrtpSuite::AesCm128HmacSha1_32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamDescription aliceSide = towards(bob, c.format);
        StreamDescription bobSide = towards(alice, c.format);
        if (c.srtp) secure(aliceSide, bobSide, c.suite);
        startBoth(aliceSide, bobSide);
        expectTone(alice, kBobTone);
        expectTone(bob, kAliceTone);
        // Checked in the plain cases as well, where the counter has to stay at 0.
        EXPECT_EQ(alice.stream->statistics().srtpDropped, 0);
        EXPECT_EQ(bob.stream->statistics().srtpDropped, 0);
        // The list is not cleared between cases, so a failure in one case also shows in the ones
        // after it. The trace of the first failing case is the one to look at.
        EXPECT_TRUE(alice.failures.isEmpty()) << qPrintable(alice.failures.join('\n'));
        // Both sides stop before either gets a new stream, so the next case starts with nobody
        // sending to the old ports.
        alice.stream->stop();
        bob.stream->stop();
        alice.renew();
        bob.renew();
    }
}

TEST_F(AudioStreams, HoldSilencesBothDirectionsAndResumeBringsThemBack) {
    startBoth(towards(bob, kPcmu), towards(alice, kPcmu));
    expectTone(bob, kAliceTone);
    alice.stream->setHeld(true);
    expectQuiet(bob, 500);
    // Bob was not put on hold and still has a tone to send; it is Alice's held stream that must
    // not play it.
    expectQuiet(alice, 300);
    // Hold means no packets at all, not packets of silence: the counter must stand still for 200
    // ms. A muted microphone differs in that it keeps sending.
    const qint64 sentOnHold = alice.stream->statistics().packetsSent;
    spinFor(200);
    EXPECT_EQ(alice.stream->statistics().packetsSent, sentOnHold);
    alice.stream->setHeld(false);
    expectTone(bob, kAliceTone);
    expectTone(alice, kBobTone);
}

TEST_F(AudioStreams, APeerThatHoldsUsStopsOurSendingButNotItsOwn) {
    startBoth(towards(bob, kPcmu), towards(alice, kPcmu));
    expectTone(bob, kAliceTone);
    // Bob holds: his re-INVITE makes our side receive only.
    StreamDescription heldSide = towards(bob, kPcmu);
    // Just Alice's sending is turned off. Starting her running stream again with the changed
    // description, without a stop in between, must apply the new direction and keep her receiving.
    heldSide.sending = false;
    alice.stream->start(heldSide);
    expectQuiet(bob, 500);
    expectTone(alice, kBobTone);
}

TEST_F(AudioStreams, AMutedMicrophoneSendsSilence) {
    startBoth(towards(bob, kPcmu), towards(alice, kPcmu));
    expectTone(bob, kAliceTone);
    alice.stream->setMuted(true);
    // Lets the tone that was under way when the mute began play out, so that it is not measured as
    // part of the muted audio.
    spinFor(300);
    const QVector<qint16> muted = hearMore(bob, 500);
    // Of the 500 ms asked for, at least 250 ms must have come. Without this check a stream that
    // stopped sending would also pass the level check below.
    EXPECT_GE(muted.size(), RecordedAudio::kRate / 4) << "a muted microphone still sends";
    EXPECT_LT(rmsLevel(muted), 0.01);
    alice.stream->setMuted(false);
    expectTone(bob, kAliceTone);
}

TEST_F(AudioStreams, TonesArriveAsTelephoneEventsInOrder) {
    for (const Format& format : {kPcmu, kOpus}) {
        SCOPED_TRACE(format.name);
        // The loop keeps the same two streams and starts them again after a stop, so the tones of
        // the first format would otherwise still be in the list.
        bob.tones.clear();
        startBoth(towards(bob, format), towards(alice, format));
        expectTone(bob, kAliceTone);
        // These are telephone event codes: 10 is the star key and 11 the hash key, so the sequence
        // dialled is 1, #, *, 0. The calls follow without a pause, so the stream has to queue
        // them.
        for (int tone : {1, 11, 10, 0}) EXPECT_TRUE(alice.stream->sendDtmf(tone));
        ASSERT_TRUE(spinUntil([&] { return bob.tones.size() >= 4; }, 5000));
        // Comparing the whole list catches a swapped order, and also a tone reported twice by the
        // time the fourth arrives.
        EXPECT_EQ(bob.tones, std::vector<int>({1, 11, 10, 0}));
        alice.stream->stop();
        bob.stream->stop();
    }
}

// A tone of the peer's sounds on the speaker, beside the voice, and ends;
// a held stream plays none.
TEST_F(AudioStreams, APeersToneSoundsOnTheSpeakerUnlessHeld) {
    // With Alice's voice silent, a digit found in Bob's recording can come from playTone alone and
    // is not disturbed by her 440 Hz.
    alice.endpoints->silenceTone();
    startBoth(towards(bob, kPcmu, -1), towards(alice, kPcmu, -1));
    // Waits until Bob's speaker is really running, so the tone is played into a stream in
    // progress.
    hearMore(bob, 300);
    bob.stream->playTone(8);
    int heard = -1;
    // The lambda stores each reading in heard, so the failure message shows the last digit
    // recognised, or -1 for none.
    EXPECT_TRUE(spinUntil([&] { return (heard = soundedDigit(bob.heard()->last(300), RecordedAudio::kRate)) == 8; },
                          5000))
        << "heard digit " << heard;
    EXPECT_TRUE(spinUntil([&] { return soundedDigit(bob.heard()->last(300), RecordedAudio::kRate) == -1; }, 5000));
    bob.stream->setHeld(true);
    bob.stream->playTone(3);
    // The tone gets the time in which it would have begun to sound. The samples that come in the
    // next 700 ms are then counted.
    spinFor(300);
    const qint64 from = bob.heard()->sampleCount();
    spinFor(700);
    const int came = static_cast<int>((bob.heard()->sampleCount() - from) * 1000 / RecordedAudio::kRate);
    // The window is the audio that came in the last 700 ms plus 300 ms before it, so it reaches
    // back towards the playTone call. If the held speaker delivered nothing, it is just the last
    // 300 ms of the recording.
    EXPECT_EQ(soundedDigit(bob.heard()->last(came + 300), RecordedAudio::kRate), -1);
    EXPECT_TRUE(bob.failures.isEmpty()) << qPrintable(bob.failures.join('\n'));
}

// A peer sending tones faster than they play fills no endless queue: past
// the bound they are dropped, and the speaker is quiet again long before a
// hundred tones could have sounded (18 s).
TEST_F(AudioStreams, AFloodOfPeerTonesIsCutAtTheBound) {
    alice.endpoints->silenceTone();
    startBoth(towards(bob, kPcmu, -1), towards(alice, kPcmu, -1));
    hearMore(bob, 300);
    // The calls return without waiting for the tones to sound, so the hundred requests pile up at
    // once.
    for (int i = 0; i < 100; ++i) bob.stream->playTone(9);
    EXPECT_TRUE(spinUntil([&] { return soundedDigit(bob.heard()->last(300), RecordedAudio::kRate) == 9; }, 5000));
    // The limit of 10 s lies well below the 18 s that a hundred tones would take. The 500 ms
    // window is longer than two tones at 180 ms each, so the gap between two tones does not pass
    // for the end.
    EXPECT_TRUE(spinUntil([&] { return soundedDigit(bob.heard()->last(500), RecordedAudio::kRate) == -1; }, 10000));
}

TEST_F(AudioStreams, NoEventsGoWhenThePeerTakesNone) {
    startBoth(towards(bob, kPcmu, -1), towards(alice, kPcmu, -1));
    // Sending is refused at once, through the return value, when the agreed description has no
    // telephone event format.
    EXPECT_FALSE(alice.stream->sendDtmf(5));
    alice.stream->stop();
    startBoth(towards(bob, kPcmu), towards(alice, kPcmu));
    // Now events are agreed, so the refusal can come from the number alone: -1 and 16 lie just
    // outside the codes 0 to 15.
    for (int tone : {-1, 16}) EXPECT_FALSE(alice.stream->sendDtmf(tone));
}

TEST_F(AudioStreams, PacketsUnderAWrongKeyAreDroppedCountedAndNeverPlayed) {
    StreamDescription aliceSide = towards(bob, kPcmu);
    StreamDescription bobSide = towards(alice, kPcmu);
    secure(aliceSide, bobSide, SrtpSuite::AesCm128HmacSha1_80);
    // Needs secure() first, as receiveKey is optional and is set there. The length stays at the
    // right 30 bytes, so the stream starts as usual and each packet then fails its authentication.
    bobSide.receiveKey->master = QByteArray(30, 'x');
    startBoth(aliceSide, bobSide);
    // Bob's sending key is untouched, so the other direction must go on working.
    expectTone(alice, kBobTone);
    // Waiting for 25 refused packets makes sure that audio was really offered to Bob before his
    // silence is measured.
    ASSERT_TRUE(spinUntil([&] { return bob.stream->statistics().srtpDropped >= 25; }, 5000));
    EXPECT_LT(rmsLevel(bob.heard()->last(1000)), 0.01);
    EXPECT_EQ(alice.stream->statistics().srtpDropped, 0);
}

TEST_F(AudioStreams, AStreamThatCannotRunFailsWithAReason) {
    StreamDescription unknown = towards(bob, kPcmu);
    unknown.codec.name = "G729";
    alice.stream->start(unknown);
    // The failure comes as a signal, so the event loop is run until it is there. The reason must
    // name the codec that was refused.
    ASSERT_TRUE(spinUntil([&] { return !alice.failures.isEmpty(); }));
    EXPECT_TRUE(alice.failures.front().contains("G729")) << qPrintable(alice.failures.front());
    EXPECT_FALSE(alice.stream->isRunning());
}

// Alice's machine whose microphone and speaker fail, each the way devices
// do: none can be made, one does not open at the start, one breaks once
// running. The failure is said (deviceFailed), yet her stream goes on with
// silence in its place: Bob hears it, she takes his packets, and her
// tones still reach him as telephone events.
TEST_F(AudioStreams, AFailedDeviceGivesWayToSilenceAndTheTonesStillGo) {
    struct Failing : ToneEndpoints {
        enum Kind { NotMade, DoesNotOpen, BreaksWhileRunning };
        Failing(Kind how, const QString& file) : ToneEndpoints(kAliceTone), kind(how), garbage(file) {}
        GstElement* createSource(QString* error) override {
            // Covers the way of failing where no element exists: null is returned and the reason
            // goes out through error. The other two kinds return a valid element that fails later.
            if (kind == NotMade) {
                *error = "no microphone here";
                return nullptr;
            }
            // A file that is no audio, found out on the streaming thread.
            const QByteArray description = kind == DoesNotOpen ? "filesrc location=/nonexistent/microphone"
                                                               : "filesrc location=" + garbage.toUtf8() + " ! wavparse";
            // The description is a named QByteArray because constData() points into it. TRUE gives
            // the bin a pad for the unlinked end, so it can be linked like a single element.
            return gst_parse_bin_from_description(description.constData(), TRUE, nullptr);
        }
        GstElement* createSink(QString* error) override {
            // In the two later kinds just the microphone fails, and the speaker stays the recorder
            // of the base class.
            if (kind != NotMade) return ToneEndpoints::createSink(error);
            *error = "no speaker here";
            return nullptr;
        }
        Kind kind;
        QString garbage;
    };
    QTemporaryFile garbage;
    ASSERT_TRUE(garbage.open());
    garbage.write(QByteArray(64 * 1024, 'x'));
    // The pipeline opens the file by its name, so the bytes have to leave Qt's write buffer first.
    // The file object outlives the loop and keeps the name valid.
    garbage.flush();
    const struct {
        const char* label;
        Failing::Kind kind;
    } cases[] = {{"not made", Failing::NotMade},
                 {"does not open", Failing::DoesNotOpen},
                 {"breaks while running", Failing::BreaksWhileRunning}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Party failing{kAliceTone};
        // Replaces the tone endpoints that Party set in its constructor. This has to happen before
        // start() for the failing devices to be used.
        failing.engine.setEndpoints(std::make_shared<Failing>(c.kind, garbage.fileName()));
        QStringList lost;
        QObject::connect(failing.stream.get(), &AudioStream::deviceFailed, [&](const QString& why) { lost << why; });
        bob.renew();
        bob.tones.clear();
        bob.stream->start(towards(failing, kPcmu));
        failing.stream->start(towards(bob, kPcmu));
        ASSERT_TRUE(spinUntil([&] { return !lost.isEmpty(); }, 10000));
        // The exact text is checked just for the kind whose message the test itself supplies.
        if (c.kind == Failing::NotMade) EXPECT_EQ(lost.front(), "no microphone here");
        EXPECT_TRUE(failing.stream->isRunning());
        EXPECT_TRUE(failing.failures.isEmpty()) << qPrintable(failing.failures.join('\n'));
        // Packets are counted instead of sound, because the failing side may have no speaker to
        // record from. Both directions must get past ten.
        ASSERT_TRUE(spinUntil([&] { return failing.stream->statistics().packetsReceived > 10; }, 5000));
        ASSERT_TRUE(spinUntil([&] { return bob.stream->statistics().packetsReceived > 10; }, 5000));
        for (int tone : {4, 11}) EXPECT_TRUE(failing.stream->sendDtmf(tone));
        EXPECT_TRUE(spinUntil([&] { return bob.tones.size() >= 2; }, 5000));
        EXPECT_EQ(bob.tones, std::vector<int>({4, 11}));
        bob.stream->stop();
        failing.stream->stop();
    }
}

TEST_F(AudioStreams, APortInUseIsReportedAndTheStreamFails) {
    // Asks for the very port that Alice's stream already holds, so the bind in the constructor
    // cannot succeed.
    AudioStream second(alice.engine, QHostAddress::LocalHost, alice.stream->localRtpPort());
    EXPECT_FALSE(second.isBound());
    EXPECT_FALSE(second.bindError().isEmpty());
    QStringList failures;
    QObject::connect(&second, &AudioStream::failed, [&](const QString& why) { failures << why; });
    // The constructor merely records the bind error. A caller that starts the stream all the same
    // must learn of it through failed, with a reason that begins with the missing port.
    second.start(towards(bob, kPcmu));
    ASSERT_TRUE(spinUntil([&] { return !failures.isEmpty(); }));
    EXPECT_TRUE(failures.front().startsWith("no local port")) << qPrintable(failures.front());
}

TEST_F(AudioStreams, EchoCancellationRunsWhereInstalledUnlessTurnedOff) {
    ASSERT_TRUE(AudioEngine::echoCancellationAvailable()) << "install gstreamer1.0-plugins-bad";
    // Set before the streams start, and for Alice's engine alone, so Bob's stream serves as the
    // counterexample.
    alice.engine.setEchoCancellation(true);
    startBoth(towards(bob, kPcmu), towards(alice, kPcmu));
    ASSERT_TRUE(spinUntil([&] { return alice.stream->cancelsEcho(); }));
    EXPECT_FALSE(bob.stream->cancelsEcho());
    // Still a call: Alice hears Bob through the probe of what plays.
    const QVector<qint16> second = hearMore(alice, 1000);
    // Just the amount of audio is checked, not its pitch: more than half of the second asked for.
    EXPECT_GT(second.size(), RecordedAudio::kRate / 2);
    EXPECT_TRUE(alice.failures.isEmpty()) << qPrintable(alice.failures.join('\n'));
}

TEST_F(AudioStreams, StreamsEndWithTheirEngine) {
    startBoth(towards(bob, kPcmu), towards(alice, kPcmu));
    expectTone(bob, kAliceTone);
    // Held by pointer so that the test can destroy the engine while a stream built on it still
    // exists, the reverse of the usual order.
    auto engine = std::make_unique<AudioEngine>();
    engine->setEndpoints(std::make_shared<ToneEndpoints>(700));
    AudioStream orphan(*engine, QHostAddress::LocalHost);
    orphan.start(towards(bob, kPcmu));
    engine.reset();
    EXPECT_FALSE(orphan.isRunning());
    // After the engine is gone the calls on the stream must still return: sending a tone is
    // refused, and hold and stop have nothing left to act on.
    EXPECT_FALSE(orphan.sendDtmf(1));
    orphan.setHeld(true);
    orphan.stop();
}

}  // namespace

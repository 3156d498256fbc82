// Call audio against baresip 1.0 behind kamailio (templates/calls.cfg):
// baresip answers by itself, plays a 1000 Hz WAV the case writes through its
// aufile source and records what it decodes (its sndfile filter); our
// stream, started from the call's agreed descriptions, plays 440 Hz and
// records. Each side must hear the other's tone, over RTP and over SRTP.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHostAddress>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/audio_stream.h"
#include "platform/corlen/media_engine/audio/sdp_agreement.h"
#include "tests/support/tone_endpoints.h"
#include "tests/interop/support/baresip_call_test.h"

namespace {

using namespace Corlen::MediaEngine::Audio;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Dialogs::CallPtr;
using Ovra::Sip::Dialogs::CallState;
using TestSupport::spinFor;
using TestSupport::spinUntil;

const double kOurTone = 440;
const double kBaresipTone = 1000;

// A 16-bit PCM WAV file's samples (first channel) and rate.
struct Wav {
    int rate = 0;
    QVector<qint16> samples;
};

void writeTone(const QString& path, double frequency, int seconds) {
    const int rate = 48000, channels = 2;
    const quint32 dataBytes = quint32(rate * channels * 2 * seconds);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
        << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (int i = 0; i < rate * seconds; ++i) {
        const qint16 sample = qint16(16000 * std::sin(2 * M_PI * frequency * i / rate));
        for (int c = 0; c < channels; ++c) out << sample;
    }
}

// Whatever the header says of the data's length: a recorder stopped
// outright may not have written it.
Wav readWav(const QString& path) {
    Wav wav;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return wav;
    const QByteArray bytes = file.readAll();
    const int fmt = bytes.indexOf("fmt ");
    const int data = bytes.indexOf("data");
    if (fmt < 0 || data < 0 || bytes.size() < fmt + 24) return wav;
    const auto u16 = [&](int at) { return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8); };
    const int channels = std::max(1, int(u16(fmt + 10)));
    wav.rate = int(u16(fmt + 12) | quint32(u16(fmt + 14)) << 16);
    for (int at = data + 8; at + 1 < bytes.size(); at += 2 * channels) wav.samples << qint16(u16(at));
    return wav;
}

class CallAudioBaresip : public Interop::BaresipCallTest {
protected:
    void TearDown() override {
        stream.reset();
        BaresipCallTest::TearDown();
    }
    void startBaresip(bool srtp) {
        baresip.reset(new TestSupport::PeerProcess("baresip"));
        const QString folder = baresip->folder();
        spoken = folder + "/spoken.wav";
        heard = folder + "/heard";
        QDir().mkpath(heard);
        writeTone(spoken, kBaresipTone, 30);
        std::vector<std::string> arguments = {"--audio-source", "aufile," + spoken.toStdString(), "--record-to",
                                              heard.toStdString()};
        if (srtp) arguments.insert(arguments.end(), {"--mediaenc", "srtp-mand"});
        BaresipCallTest::startBaresip(arguments);
    }
    void startUs() {
        BaresipCallTest::startUs("audio");
        engine.setEchoCancellation(false);
        engine.setEndpoints(ours);
        stream.reset(new AudioStream(engine, QHostAddress::LocalHost));
        ASSERT_TRUE(stream->isBound()) << qPrintable(stream->bindError());
        QObject::connect(stream.get(), &AudioStream::failed, [this](const QString& why) { failures << why; });
        driver.properties().setAudioPort(stream->localRtpPort());
    }
    // Our call to baresip in the SRTP mode, answered and carrying audio.
    SmartPtr<CallPtr> audioCall(int mode) {
        SmartPtr<CallPtr> call = answeredCall(mode);
        if (call.isNull()) return call;
        QString error;
        const auto agreed =
            agreedAudio(call->m_MediaSession->m_OurAppliedSdp, call->m_MediaSession->m_TheirAppliedSdp, &error);
        if (!agreed) {
            ADD_FAILURE() << "no audio agreed: " << qPrintable(error);
            return SmartPtr<CallPtr>();
        }
        EXPECT_EQ(agreed->isSecure(), mode != 0);
        stream->start(*agreed);
        return call;
    }
    void expectBothHearTheOther(const SmartPtr<CallPtr>& call) {
        const auto recording = ours->recording();
        const bool heardBaresip = spinUntil(
            [&] {
                const QVector<qint16> second = recording->last(1000);
                return second.size() == RecordedAudio::kRate &&
                       std::abs(dominantFrequency(second, RecordedAudio::kRate) - kBaresipTone) < kBaresipTone * 0.02;
            },
            15000);
        EXPECT_TRUE(heardBaresip) << "we heard " << dominantFrequency(recording->last(1000), RecordedAudio::kRate)
                                  << " Hz, " << recording->sampleCount() << " samples; "
                                  << qPrintable(failures.join('\n')) << qPrintable(baresip->report());
        // Let baresip record a few seconds of us, then end the call and
        // baresip, so its recording is complete.
        spinFor(3000);
        EXPECT_TRUE(call->Close(false));
        spinUntil([&] { return call->m_CallState == CallState::sClosed; }, 10000);
        stream->stop();
        baresip->stop();
        const QStringList decoded = QDir(heard).entryList({"*dec*.wav"}, QDir::Files);
        ASSERT_EQ(decoded.size(), 1) << "baresip's recordings: " << qPrintable(QDir(heard).entryList().join(' '));
        const Wav wav = readWav(heard + "/" + decoded.front());
        ASSERT_GT(wav.rate, 0) << "baresip's recording has no format";
        ASSERT_GT(wav.samples.size(), wav.rate * 2) << "baresip recorded under two seconds";
        const QVector<qint16> second = wav.samples.mid(wav.samples.size() - wav.rate * 3 / 2, wav.rate);
        EXPECT_NEAR(dominantFrequency(second, wav.rate), kOurTone, kOurTone * 0.02);
        EXPECT_GT(rmsLevel(second), 0.02);
        EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join('\n'));
    }

    QString spoken;
    QString heard;  // the folder of baresip's recordings
    std::shared_ptr<ToneEndpoints> ours{std::make_shared<ToneEndpoints>(kOurTone)};
    AudioEngine engine;
    std::unique_ptr<AudioStream> stream;
    QStringList failures;
};

TEST_F(CallAudioBaresip, AudioFlowsBothWaysOverRtp) {
    startBaresip(false);
    startUs();
    SmartPtr<CallPtr> call = audioCall(0);
    ASSERT_FALSE(call.isNull());
    expectBothHearTheOther(call);
}

TEST_F(CallAudioBaresip, AudioFlowsBothWaysOverSrtp) {
    startBaresip(true);
    startUs();
    SmartPtr<CallPtr> call = audioCall(3);
    ASSERT_FALSE(call.isNull());
    expectBothHearTheOther(call);
    EXPECT_EQ(stream->statistics().srtpDropped, 0);
}

}  // namespace

// Our answers to baresip 1.0's offers (audio and video over RTP/SAVP with
// SDES keys): the checked-in capture and one captured fresh in the test.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <string>

#include "ovra/sdp/media_helper.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/interop_test.h"
#include "tests/support/temp_working_dir.h"

namespace {

using Interop::str;
using Ovra::Sdp::Helpers::AVMedia;
using Ovra::Sdp::MessageSmartPtr;
using Ovra::Sdp::Types::AV;
using Ovra::Sdp::Types::AV_Audio;
using Ovra::Sdp::Types::AV_Video;

// The suite the answer has to name, compared as text with what the parser reads from our a=crypto
// line.
const char kSuite[] = "AES_CM_128_HMAC_SHA1_80";

// An unset variable gives an empty string. The paths built from it then start at "/peers/", and
// the tests stop at their check for an empty offer.
std::string interopDir() {
    const char* dir = getenv("PONDREL_INTEROP_DIR");
    return dir ? dir : "";
}

// A file that cannot be opened and an empty file look the same to the caller; the tests treat both
// as a failure.
std::string readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    return file.readAll().toStdString();
}

class CallSdpBaresip : public Interop::InteropTest {
protected:
    // Answers the offer under the mode, as the call part of an incoming call
    // accepted with audio and video.
    MessageSmartPtr answer(Interop::Driver& driver, const std::string& offerText, int mode) {
        // The explicit return after the check is needed because a function with a return value
        // cannot use the fatal ASSERT macros. Callers assert that the result is not null.
        MessageSmartPtr offer = Ovra::Sdp::ParseMessage(Interop::bytes(offerText));
        EXPECT_FALSE(offer.isNull()) << offerText;
        if (offer.isNull()) return MessageSmartPtr();
        // The mode is set before the call exists and gets these properties, so Accept already
        // works under it.
        driver.properties().setSrtpMode(mode);
        // Session-level lines only, with no m= line: the media sections found in the result are
        // those that Accept adds.
        MessageSmartPtr ours = Ovra::Sdp::ParseMessage(Interop::bytes(
            "v=0\r\no=alice 1 0 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"));
        // The call part of a media session of our own, on a stack with media
        // security on.
        Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::StackPtr> stack = new Ovra::Sip::StackPtr;
        Ovra::Sip::ServerSettings settings;
        settings.setUseMediasec(true);
        stack->setServerSettings(settings);
        Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session =
            new Ovra::Sip::Dialogs::MediaSessionPtr;
        session->m_Stack = stack;
        // The session shares this message instead of getting a copy, so what Accept writes shows
        // up in ours. The local reference also keeps it alive past the session's Reset.
        session->m_OurSdp = ours;
        session->m_TheirSdp = offer;
        const auto call = session->createCall();
        call->SetPropertyProvider(&driver.properties());
        EXPECT_TRUE(call->Accept(Ovra::Sdp::Types::SendRecv, Ovra::Sdp::Types::SendRecv));
        session->Reset();
        return ours;
    }

    // The secure answer: each line taken on RTP/SAVP with baresip's tag for
    // the suite and our own fresh key, as our parser reads it back.
    void expectSecureAnswer(Interop::Driver& driver, const std::string& offerText) {
        const MessageSmartPtr offer = Ovra::Sdp::ParseMessage(Interop::bytes(offerText));
        ASSERT_FALSE(offer.isNull());
        const MessageSmartPtr ours = answer(driver, offerText, 3);
        ASSERT_FALSE(ours.isNull());
        const std::string text = str(ours->toString());
        // The answer is read back from its text, so the checks below see what a peer would parse.
        // Printing it again must give the same text, or something was lost on the way.
        const MessageSmartPtr reread = Ovra::Sdp::ParseMessage(ours->toString());
        ASSERT_FALSE(reread.isNull()) << text;
        EXPECT_EQ(str(reread->toString()), text);
        // An SDP answer must have one media section for each section of the offer, in the same
        // order.
        ASSERT_EQ(reread->Medias().Count(), offer->Medias().Count()) << text;

        const auto& keys = driver.properties().keysGiven();
        // One key for each line, audio first: index 0 belongs to audio and index 1 to video in the
        // loop below. The count holds only for a driver that has answered nothing before.
        ASSERT_EQ(keys.size(), 2u);
        for (AV kind : {AV_Audio, AV_Video}) {
            SCOPED_TRACE(kind == AV_Audio ? "audio" : "video");
            const AVMedia theirs(offer, kind, 0);
            const AVMedia line(reread, kind, 0);
            Ovra::Sdp::Attributes::crypto offered, answered;
            ASSERT_TRUE(theirs.getCrypto(offered));
            ASSERT_TRUE(line.getCrypto(answered)) << text;
            EXPECT_EQ(line.getPort(), kind == AV_Audio ? 4000 : 4002);
            EXPECT_EQ(line.getDirection(), Ovra::Sdp::Types::SendRecv);
            // With SDES the answer repeats the tag of the offered crypto line it accepts, which
            // tells the peer which one was chosen.
            EXPECT_EQ(str(answered.Tag()), str(offered.Tag()));
            EXPECT_EQ(str(answered.Suite()), kSuite);
            ASSERT_EQ(answered.KeyParams().Count(), 1u);
            EXPECT_EQ(str(answered.KeyParams()[0].Field()), "inline");
            EXPECT_EQ(str(answered.KeyParams()[0].Value()), str(keys[kind == AV_Audio ? 0 : 1]));
            // Each side sends its own master key for the media it encrypts, so repeating the
            // offered key would be wrong.
            EXPECT_NE(str(answered.KeyParams()[0].Value()), str(offered.KeyParams()[0].Value()));
            EXPECT_GT(line.Codecs(), 0);
        }
        for (const auto& media : reread->Medias()) EXPECT_TRUE(media.Protocol() == "RTP/SAVP");
        EXPECT_TRUE(Interop::has(text, "a=3ge2ae:requested\r\n")) << text;
    }

    // Plain RTP only: nothing of the offer can be taken.
    void expectRefusedAnswer(Interop::Driver& driver, const std::string& offerText) {
        const MessageSmartPtr offer = Ovra::Sdp::ParseMessage(Interop::bytes(offerText));
        ASSERT_FALSE(offer.isNull());
        const MessageSmartPtr ours = answer(driver, offerText, 0);
        ASSERT_FALSE(ours.isNull());
        ASSERT_EQ(ours->Medias().Count(), offer->Medias().Count());
        for (const auto& media : ours->Medias()) {
            EXPECT_EQ(media.Port(), 0);
            EXPECT_EQ(media.getDirection(), Ovra::Sdp::Types::Inactive);
            EXPECT_EQ(str(media.Protocol()), "RTP/SAVP");
        }
        EXPECT_FALSE(Interop::has(str(ours->toString()), "a=crypto"));
        // Refusing must happen before a key is requested, so the properties have handed out none.
        EXPECT_TRUE(driver.properties().keysGiven().empty());
    }
};

TEST_F(CallSdpBaresip, CheckedInOfferAnsweredSecure) {
    const std::string offer = readFile(QString::fromStdString(interopDir() + "/peers/baresip-1.0-offer.sdp"));
    ASSERT_FALSE(offer.empty());
    Interop::Driver driver;
    expectSecureAnswer(driver, offer);
}

TEST_F(CallSdpBaresip, CheckedInOfferRefusedWithoutSrtp) {
    const std::string offer = readFile(QString::fromStdString(interopDir() + "/peers/baresip-1.0-offer.sdp"));
    ASSERT_FALSE(offer.empty());
    Interop::Driver driver;
    expectRefusedAnswer(driver, offer);
}

TEST_F(CallSdpBaresip, FreshOfferAnsweredTheSameWay) {
    // Checked first, since otherwise the script path would be wrong and the failure would only
    // show as a Python error.
    ASSERT_FALSE(interopDir().empty());
    Ovra::Test::TempWorkingDir dir;
    const QString output = dir.filePath("offer.sdp");
    QProcess capture;
    capture.start("python3", QStringList() << QString::fromStdString(interopDir()) +
                                                  "/peers/capture_baresip_offer.py"
                                           << output);
    // Also false when python3 could not be started, not only after the two minutes have run out.
    ASSERT_TRUE(capture.waitForFinished(120000));
    ASSERT_EQ(capture.exitCode(), 0) << capture.readAllStandardError().toStdString();
    // Read once into memory, so both modes answer exactly the same captured offer.
    const std::string offer = readFile(output);
    ASSERT_FALSE(offer.empty());
    {
        SCOPED_TRACE("mode 3");
        // Each mode gets a driver of its own because the key record is checked: two keys here,
        // none under mode 0.
        Interop::Driver driver;
        expectSecureAnswer(driver, offer);
    }
    {
        SCOPED_TRACE("mode 0");
        Interop::Driver driver;
        expectRefusedAnswer(driver, offer);
    }
}

}  // namespace

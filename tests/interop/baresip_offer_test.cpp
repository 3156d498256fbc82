// A fresh offer of baresip 1.0 each run: it parses, and writing and parsing
// again gives the same text.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <string>

#include "ovra/sdp/sdp_types.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_working_dir.h"

namespace {

TEST(BaresipOffer, FreshOfferParsesAndRoundTrips) {
    const char* interop = getenv("PONDREL_INTEROP_DIR");
    ASSERT_NE(interop, nullptr);
    Ovra::Test::TempWorkingDir dir;
    const QString output = dir.filePath("offer.sdp");
    QProcess capture;
    capture.start("python3", QStringList() << QString(interop) + "/peers/capture_baresip_offer.py"
                                           << output);
    ASSERT_TRUE(capture.waitForFinished(120000));
    ASSERT_EQ(capture.exitCode(), 0) << capture.readAllStandardError().toStdString();

    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray offer = file.readAll();
    Ovra::Test::LogCapture log;
    Ovra::Sdp::MessageSmartPtr parsed =
        Ovra::Sdp::ParseMessage(Ovra::Bytes(offer.constData(), offer.size()));
    ASSERT_FALSE(parsed.isNull()) << offer.toStdString();
    const Ovra::Bytes written = parsed->toString();
    EXPECT_EQ(std::string(written.Ptr(), written.Length()), offer.toStdString());
    Ovra::Sdp::Types::Media video;
    ASSERT_TRUE(parsed->getMedia(Ovra::Sdp::Types::Video, video));
    EXPECT_TRUE(video.Protocol() == "RTP/SAVP");
}

}  // namespace

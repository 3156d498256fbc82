// The SMS-SUBMITs that text2sms builds, read back by libgammu through
// python3-gammu: an independent decoder of TS 23.040.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "ovra/sms/sms.h"
#include "tests/ovra/sms/sms_test_util.h"
#include "tests/support/temp_working_dir.h"

using namespace Ovra;
using namespace SmsTest;

namespace {

// One message: the arguments handed to text2sms, plus the validity as gammu prints it, because
// gammu reports minutes and not the octet that was sent.
struct Submit {
    std::string destination;
    bool national;
    int reference;
    // The relative TP-VP of TS 23.040: 0x00 is (0 + 1) * 5 = 5 minutes; 0xA7 = 167 is 12 hours
    // plus (167 - 143) * 30 minutes, 1440 minutes.
    unsigned char validity;
    // Asks for a status report, which adds 0x20 to the first octet: 0x11 becomes 0x31.
    bool report;
    std::string userData;
    std::string gammuValidity;
};

// The factor is odd, so no value repeats within 256 octets, and a dropped or swapped octet shows.
// It starts 01, 26, 4B.
std::string bytesOf(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(i * 37 + 1);
    return s;
}

// Even and odd digit counts, since an odd one leaves half an octet to fill; references at both
// ends of an octet; user data from none to 140 octets.
const Submit kSubmits[] = {
    {"1234", true, 2, 0xA7, false, "Hi", "1440M"},
    {"12345", true, 0, 0x00, true, "", "5M"},
    {"447700900123", false, 255, 0xA7, false, bytesOf(1), "1440M"},
    {"4477009001234", false, 17, 0x00, true, bytesOf(140), "5M"},
    {"0", true, 255, 0xA7, true, std::string("\0\xFF\x1B", 3), "1440M"},
};

// The TPDU inside an RP-DATA, without its leading length octet.
std::string tpduOf(const std::string& frame) {
    // Index 3 holds the RP-DA length because the RP-OA before it is a single zero length octet.
    // For "4412" it is 3 (type and two digit octets), so the TPDU starts at 3 + 1 + 3 + 1 = 8.
    const size_t rpDaLength = static_cast<unsigned char>(frame[3]);
    return frame.substr(3 + 1 + rpDaLength + 1);
}

TEST(SmsGammu, DecodesOurSubmitsAsSent) {
    Ovra::Test::TempWorkingDir dir;
    std::string lines;
    std::vector<std::string> tpdus;
    for (const Submit& s : kSubmits) {
        const std::string frame =
            text(SMS::text2sms(Bytes("4412"), false, bytes(s.destination), s.national, 1,
                               s.reference, bytes(s.userData), s.validity, s.report));
        // Must come before tpduOf, which indexes into the frame.
        ASSERT_FALSE(frame.empty()) << s.destination;
        tpdus.push_back(tpduOf(frame));
        std::string hex = toHex(tpdus.back());
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        lines += hex + "\n";
    }
    dir.writeFile(QStringLiteral("tpdus.txt"), QByteArray::fromStdString(lines));

    QProcess gammu;
    gammu.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(OVRA_SMS_GAMMU_DECODER), dir.path() + QStringLiteral("/tpdus.txt")});
    ASSERT_TRUE(gammu.waitForFinished(60000)) << "python3 did not finish";
    ASSERT_EQ(gammu.exitCode(), 0) << gammu.readAllStandardError().toStdString();
    // Without trimmed() the final newline would yield an extra empty entry and upset the count
    // below.
    const QList<QByteArray> decoded = gammu.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(static_cast<size_t>(decoded.size()), tpdus.size());

    for (size_t i = 0; i < tpdus.size(); ++i) {
        const Submit& s = kSubmits[i];
        SCOPED_TRACE(s.destination);
        const QJsonObject sms = QJsonDocument::fromJson(decoded[static_cast<int>(i)]).object();
        EXPECT_EQ(sms.value("type").toString().toStdString(), "Submit");
        EXPECT_EQ(sms.value("number").toString().toStdString(),
                  (s.national ? "" : "+") + s.destination);
        EXPECT_EQ(sms.value("reference").toInt(), s.reference);
        EXPECT_EQ(sms.value("coding").toString().toStdString(), "8bit");
        EXPECT_EQ(sms.value("validity").toString().toStdString(), s.gammuValidity);
        std::string data = toHex(s.userData);
        data.erase(std::remove(data.begin(), data.end(), ' '), data.end());
        EXPECT_EQ(sms.value("data").toString().toStdString(), data);
        // gammu does not show the report request: TP-SRR on the first octet.
        EXPECT_EQ(static_cast<unsigned char>(tpdus[i][0]), s.report ? 0x31 : 0x11);
    }
}

}  // namespace

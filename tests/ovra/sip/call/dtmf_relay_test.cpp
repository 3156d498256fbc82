// The application/dtmf-relay bodies of the INFO tones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sip/call/dtmf_relay.h"

namespace {

namespace DtmfRelay = Ovra::Sip::Call::DtmfRelay;

// An empty Bytes becomes an empty string without its pointer being used, so a tone that could not
// be written would compare as "".
std::string text(const Ovra::Bytes& bytes) { return bytes.isEmpty() ? std::string() : std::string(bytes.Ptr(), bytes.Length()); }

TEST(DtmfRelay, EachToneIsWrittenAndReadBack) {
    EXPECT_EQ(text(DtmfRelay::write(5, 250)), "Signal=5\r\nDuration=250\r\n");
    EXPECT_EQ(text(DtmfRelay::write(10, 100)), "Signal=*\r\nDuration=100\r\n");
    // Tones 10 and 11 are * and #, and the four above them are letters, as the tables below show
    // with b for 13 and d for 15.
    for (int tone = 0; tone < 16; ++tone) EXPECT_EQ(DtmfRelay::read(DtmfRelay::write(tone, 160)), tone) << tone;
    EXPECT_TRUE(DtmfRelay::write(-1, 160).isEmpty());
    EXPECT_TRUE(DtmfRelay::write(16, 160).isEmpty());
}

TEST(DtmfRelay, BodiesAsPeersWriteThem) {
    // The number 12 is refused although tone 12 reads back above, so the writer has to spell that
    // tone another way; 10 and 11 are taken both as numbers and as signs.
    const std::vector<std::pair<std::string, int>> cases = {
        {"Signal=7\r\nDuration=160\r\n", 7},
        {"signal = 9", 9},
        {"Duration=100\nSignal=#\n", 11},
        {"Signal=10\r\n", 10},
        {"Signal=11\r\n", 11},
        {"Signal=d", 15},
        {"Signal=\t*  \r\n", 10},
        {"", -1},
        {"Duration=100", -1},
        {"Signal=", -1},
        {"Signal=12", -1},
        {"Signal=E", -1},
        {"Signals=5", -1},
        {"Signal5", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DtmfRelay::read(Ovra::Bytes::Copy(c.first.data(), static_cast<int>(c.first.size()))), c.second)
            << c.first;
}

// The plainer application/dtmf body: the tone alone.
TEST(DtmfRelay, PlainBodiesNameTheToneAlone) {
    // The whole body has to be one tone: "55" gives -1 and not 5.
    const std::vector<std::pair<std::string, int>> cases = {
        {"5", 5}, {"#\r\n", 11}, {" * ", 10}, {"10", 10}, {"11\n", 11}, {"b", 13},
        {"", -1}, {"\r\n", -1}, {"12", -1}, {"55", -1}, {"Signal=5", -1}, {"5 6", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DtmfRelay::readPlain(Ovra::Bytes::Copy(c.first.data(), static_cast<int>(c.first.size()))), c.second)
            << c.first;
    // A null body gives -1 just like an empty one.
    EXPECT_EQ(DtmfRelay::readPlain(Ovra::Bytes()), -1);
}

}  // namespace

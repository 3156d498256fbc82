/*
 * Checks reading, writing and logging of vorq links: the scheme followed by the Base64 form of
 * name="value" tags joined by semicolons. Hand-made payloads test what the reader tolerates, and
 * links from write are read back to show that the two agree. The log form keeps the tag names and
 * masks the values.
 */
#include <QByteArray>
#include <QStringList>
#include <QVector>
#include <gtest/gtest.h>

#include <vector>

#include "ui/pc/Utils/vorq_link.h"

namespace Utils {
namespace VorqLink {
// For the expectations below.
static bool operator==(const Tags& a, const Tags& b) {
    return a.call == b.call && a.chat == b.chat && a.meshtide == b.meshtide && a.jid == b.jid;
}

// Both operators sit in the namespace of Tags so that argument-dependent lookup finds them from
// inside GoogleTest's templates. A failed comparison then prints the four fields instead of raw
// bytes.
static std::ostream& operator<<(std::ostream& out, const Tags& tags) {
    return out << "{call=" << tags.call.toStdString() << " chat=" << tags.chat.toStdString()
               << " meshtide=" << tags.meshtide.toStdString() << " jid=" << tags.jid.toStdString()
               << "}";
}

}  // namespace VorqLink
}  // namespace Utils

namespace {

using Utils::VorqLink::Tags;

const QString kExample = QStringLiteral(
    "vorq:Y2FsbD0ic2lwOisxNTU1MTIzNEBicmlkZ2UuZXhhbXBsZS5jb207MTIzNCM1Njc4IyI7Y2hhdD0icm9vbTFA"
    "Y29uZi5leGFtcGxlLmNvbSI=");

// A link over exactly these payload bytes.
QString linkOf(const QByteArray& tagText) {
    // Goes around write, so that a case can hold a payload which write does not produce, such as a
    // missing closing quote, a capitalised name or a zero byte.
    return QStringLiteral("vorq:") + QString::fromLatin1(tagText.toBase64());
}

struct ReadCase {
    const char* what;
    QString link;
    Tags expected;
};

TEST(VorqLink, ReadsTheTagsOfALink) {
    // U+00E9 is written as the single Latin-1 byte E9, which is not valid UTF-8 on its own, so it
    // reads back as this one character. Values outside ASCII therefore do not survive the round
    // trip.
    const QString replaced = QString(QChar::ReplacementCharacter);
    // A value ends at the first double quote, so sip:a"b reads back as sip:a while the chat tag
    // after it is still found. Tag names are case-sensitive, their order does not matter, and
    // reading stops at a zero byte. A link that yields no tag gives empty Tags rather than an
    // error.
    const std::vector<ReadCase> cases = {
        {"the example link", kExample,
         {QStringLiteral("sip:+15551234@bridge.example.com;1234#5678#"),
          QStringLiteral("room1@conf.example.com"), {}, {}}},
        {"a tag name with a capital letter", linkOf(R"(Call="sip:a@b";chat="c@d")"),
         {{}, QStringLiteral("c@d"), {}, {}}},
        {"a Latin-1 letter outside ASCII",
         Utils::VorqLink::write({QStringLiteral("caf\u00e9"), {}, {}, {}}),
         {QStringLiteral("caf") + replaced, {}, {}, {}}},
        {"a value holding a double quote",
         Utils::VorqLink::write({QStringLiteral("sip:a\"b"), QStringLiteral("c@d"), {}, {}}),
         {QStringLiteral("sip:a"), QStringLiteral("c@d"), {}, {}}},
        {"text after a zero byte", linkOf(QByteArray("chat=\"c@d\"") + '\0' + "call=\"sip:x\""),
         {{}, QStringLiteral("c@d"), {}, {}}},
        {"tags in another order", linkOf(R"(jid="o@e";meshtide="https://m")"),
         {{}, {}, QStringLiteral("https://m"), QStringLiteral("o@e")}},
        {"no closing quote", linkOf(R"(chat="c@d)"), {}},
        {"not Base64", QStringLiteral("vorq:!!!***"), {}},
        {"none of the tags", linkOf("hello=\"world\""), {}},
        {"an empty link", QString(), {}},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(Utils::VorqLink::read(c.link), c.expected) << c.what;
}

TEST(VorqLink, TheSchemeDecodesIntoReplacementCharactersAheadOfTheTags) {
    // The scheme is decoded along with the payload. Its four letters are valid Base64 digits and
    // the colon is skipped, so 4 x 6 bits make exactly three bytes. That keeps the payload
    // aligned, and none of the three bytes is valid UTF-8, hence three replacement characters
    // before the first tag.
    const QString decoded = Utils::VorqLink::decode(kExample);
    EXPECT_TRUE(decoded.startsWith(QString(3, QChar::ReplacementCharacter) + "call=\""))
        << decoded.toStdString();
}

// Every combination of empty and set values comes back; an empty value
// leaves out its tag and its separator.
TEST(VorqLink, WrittenLinksReadBackForEveryCombinationOfValues) {
    const QStringList names = {"call", "chat", "meshtide", "jid"};
    const QStringList values = {"sip:+1555@bridge.example.com;1234#5678#", "room@conf.example.com",
                                "https://collab.example.com/j?a=1&b=2", "ann@example.com"};
    // Bit i of the mask stands for names[i]. Mask 5, for example, sets bits 0 and 2 and expects
    // call="...";meshtide="..." with a single separator.
    for (int mask = 0; mask < 16; ++mask) {
        QVector<QString> set(4);
        QStringList expectedTags;
        for (int i = 0; i < 4; ++i) {
            if (!(mask & (1 << i))) continue;
            set[i] = values.at(i);
            expectedTags << names.at(i) + "=\"" + values.at(i) + "\"";
        }
        const Tags tags{set.at(0), set.at(1), set.at(2), set.at(3)};
        const QString link = Utils::VorqLink::write(tags);
        ASSERT_TRUE(link.startsWith("vorq:"));
        // Skips the five characters of "vorq:" and compares the decoded bytes themselves, so a
        // mistake shared by write and read cannot hide. For mask 0 the payload is empty.
        EXPECT_EQ(QByteArray::fromBase64(link.mid(5).toLatin1()), expectedTags.join(';').toLatin1())
            << "combination " << mask;
        EXPECT_EQ(Utils::VorqLink::read(link), tags) << "combination " << mask;
    }
}

TEST(VorqLink, ALogShowsWhichTagsALinkCarriesNeverTheirValues) {
    const QString all = Utils::VorqLink::write({"sip:x", "c@d", "https://m", "o@e"});
    // The scheme is recognised in capitals as well and logged in lower case. A payload without
    // readable tags leaves just the scheme, and an address of another scheme passes through
    // unchanged.
    const std::vector<std::pair<QString, QString>> cases = {
        {kExample, R"(vorq:call="***";chat="***")"},
        {all, R"(vorq:call="***";chat="***";meshtide="***";jid="***")"},
        {"VORQ:" + kExample.mid(5), R"(vorq:call="***";chat="***")"},
        {"vorq:!!!", "vorq:"},
        {"https://example.test/x", "https://example.test/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::VorqLink::forLog(c.first), c.second) << c.first.toStdString();
}

}  // namespace

// The metadata documents of share descriptions and cursor messages, read
// from the messages' own parameters.
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

#include "meshtide/bvStudio/ShareMessages.h"
#include "meshtide/bvsession/SessionMsg.h"

namespace {

// Runs hand-built share description and cursor messages through TShareMetadata::attachTo with a
// fixed handshake map and compares the JSON that comes out. The first test covers messages
// complete enough to get a document, the second those whose JSON payload has to stay as it was.
// Parameters go in by position, so a case becomes incomplete simply by stopping early. Since
// attachTo changes the message it is given, both loops work on a copy of the table entry.
const QVariantMap kHandshake = {{QStringLiteral("sessionid"), QStringLiteral("12")},
                                {QStringLiteral("breakout"), QStringLiteral("0")}};

// The share id goes in before whatever fill adds, because the parameters are read in order. The
// tag 31 is not in kHandshake; it comes back as the document's "userid".
TSessionMsg Message(TSessionMsg::ECommands command, const std::function<void(TSessionMsg&)>& fill) {
    TSessionMsg msg(command, 128);
    msg.AddParam(QStringLiteral("k.q.m"));
    fill(msg);
    msg.SetTag(31);
    return msg;
}

// The cast keeps the 32 bits of a negative value: -10 goes in as 0xFFFFFFF6 and has to come out of
// the document as "-10", so the writer must read the field as signed.
void Ints(TSessionMsg& msg, std::initializer_list<qint32> values) {
    for (qint32 value : values) msg.AddParam(static_cast<unsigned int>(value));
}

// A description up to and with the destination, when asked.
void Info(TSessionMsg& msg, const QString& contentId, qint32 left, bool destination) {
    // The order is content id, left, top, width, height, two shorts, one byte, then the
    // destination. The destination is the last thing attachTo needs here: with it a document is
    // written, without it none is, though every value the document names is already present.
    msg.AddParam(contentId);
    Ints(msg, {left, 20, 640, 480});
    msg.AddParam(static_cast<unsigned short>(60));
    msg.AddParam(static_cast<unsigned short>(50));
    msg.AddParam(static_cast<unsigned char>(3));
    if (destination) msg.AddParam(0xC0000001u);
}

TEST(ShareMetadataWriter, DocumentsFollowTheMessagesParameters) {
    // An empty content id makes a kCmd_ShareInfo message an end: the object becomes "share_stop"
    // and the 1 and 2 behind it are ignored. The visibility byte is reduced to zero or not zero,
    // so 2 is written as "1".
    const struct {
        const char* name;
        TSessionMsg msg;
        const char* objectName;
        QJsonObject parameters;
    } cases[] = {
        {"end announcement, whatever follows",
         Message(TSessionMsg::kCmd_ShareInfo, [](TSessionMsg& m) { m.AddParam(QString()); Ints(m, {1, 2}); }),
         "share_stop", QJsonObject({{"share_id", "k.q.m"}})},
        {"description, negative left",
         Message(TSessionMsg::kCmd_ShareInfo, [](TSessionMsg& m) { Info(m, QStringLiteral("c7"), -10, true); }),
         "share_info",
         QJsonObject({{"share_id", "k.q.m"}, {"content_id", "c7"}, {"left", "-10"}, {"top", "20"},
                      {"width", "640"}, {"height", "480"}})},
        {"cursor image",
         Message(TSessionMsg::kCmd_ShareCursorImage, [](TSessionMsg& m) { Ints(m, {3, -4}); m.AddParam(QByteArray("png")); }),
         "share_cursor_image", QJsonObject({{"share_id", "k.q.m"}, {"hotspotX", "3"}, {"hotspotY", "-4"}})},
        {"cursor position", Message(TSessionMsg::kCmd_ShareCursorPos, [](TSessionMsg& m) { Ints(m, {100, 200}); }),
         "share_cursor_pos", QJsonObject({{"share_id", "k.q.m"}, {"x", "100"}, {"y", "200"}})},
        {"cursor visible byte 2",
         Message(TSessionMsg::kCmd_ShareCursorVisible, [](TSessionMsg& m) { m.AddParam(static_cast<unsigned char>(2)); }),
         "share_cursor_visible", QJsonObject({{"share_id", "k.q.m"}, {"visible", "1"}})},
        {"cursor hidden",
         Message(TSessionMsg::kCmd_ShareCursorVisible, [](TSessionMsg& m) { m.AddParam(static_cast<unsigned char>(0)); }),
         "share_cursor_visible", QJsonObject({{"share_id", "k.q.m"}, {"visible", "0"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionMsg msg = c.msg;
        // Taken before attachTo so that the comparison shows the document travels beside the
        // message bytes and does not alter them.
        const QByteArray bytes = msg.GetBytes();
        TShareMetadata::attachTo(msg, kHandshake);
        EXPECT_EQ(msg.GetBytes(), bytes);
        QJsonParseError error;
        const QJsonObject document = QJsonDocument::fromJson(msg.GetJson(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << msg.GetJson().constData();
        EXPECT_EQ(document.keys(), (QStringList{"handshake", "object_name", "parameters"}));
        // The two entries of kHandshake are joined by "userid", taken from the message's tag.
        EXPECT_EQ(document.value("handshake").toObject(),
                  QJsonObject({{"sessionid", "12"}, {"breakout", "0"}, {"userid", "31"}}));
        EXPECT_EQ(document.value("object_name").toString(), QLatin1String(c.objectName));
        EXPECT_EQ(document.value("parameters").toObject(), c.parameters);
    }
}

TEST(ShareMetadataWriter, MessagesWithoutTheirParametersOrOfOtherCommandsKeepTheirPayload) {
    const auto withPayload = [](TSessionMsg msg) {
        msg.SetJson("{\"kept\":true}");
        return msg;
    };
    TSessionMsg imagePart(TSessionMsg::kCmd_ShareBaseImage, 64);
    imagePart.AddParam(static_cast<unsigned char>(0));
    // Each entry lacks a parameter its command needs, or has a command that gets no document from
    // attachTo. The last one has no parameters, so even the share id cannot be read.
    const struct {
        const char* name;
        TSessionMsg msg;
    } cases[] = {
        {"description without destination",
         Message(TSessionMsg::kCmd_ShareInfo, [](TSessionMsg& m) { Info(m, QStringLiteral("c7"), 0, false); })},
        {"cursor position without y", Message(TSessionMsg::kCmd_ShareCursorPos, [](TSessionMsg& m) { Ints(m, {1}); })},
        {"visibility without its byte", Message(TSessionMsg::kCmd_ShareCursorVisible, [](TSessionMsg&) {})},
        {"base part", Message(TSessionMsg::kCmd_ShareBaseImage, [](TSessionMsg& m) { Ints(m, {1}); })},
        {"delta part", Message(TSessionMsg::kCmd_ShareDeltaImage, [](TSessionMsg& m) { Ints(m, {1}); })},
        {"another command", Message(TSessionMsg::kCmd_SetVariable, [](TSessionMsg& m) { Ints(m, {1}); })},
        {"header only", TSessionMsg(TSessionMsg::kCmd_ShareInfo, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionMsg msg = withPayload(c.msg);
        TShareMetadata::attachTo(msg, kHandshake);
        EXPECT_EQ(msg.GetJson(), QByteArray("{\"kept\":true}"));
    }
    // The same incomplete description with no earlier payload: the JSON stays empty, so attachTo
    // leaves no partial document behind.
    TSessionMsg bare = Message(TSessionMsg::kCmd_ShareInfo, [](TSessionMsg& m) { Info(m, QStringLiteral("c"), 0, false); });
    TShareMetadata::attachTo(bare, kHandshake);
    EXPECT_TRUE(bare.GetJson().isEmpty());
}

}  // namespace

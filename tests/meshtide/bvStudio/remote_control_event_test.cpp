// The remote-control event: its document, its fields and their defaults.
#include <QProcess>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include "meshtide/bvStudio/RemoteControlEvent.h"

namespace {

using E = TRemoteControlEvent;

TEST(RemoteControlEvent, AMoveTravelsAsOneRcElementOfARemoteDocument) {
    E event(QStringLiteral("abc"), E::kRC_MouseMove);
    event.setMouseMove(QPoint(10, -5));
    const QString text = event.text();
    EXPECT_TRUE(text.startsWith("<!DOCTYPE remote>")) << text.toStdString();
    EXPECT_EQ(event.documentElement().tagName(), "rc");
    EXPECT_EQ(event.documentElement().childNodes().count(), 0);
    EXPECT_EQ(event.documentElement().attributes().count(), 4);

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(text.toUtf8());
    file.flush();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file.fileName()});
    ASSERT_TRUE(lint.waitForFinished(10000)) << "xmllint is missing: install libxml2-utils";
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    const E parsed(text);
    EXPECT_EQ(parsed.eventType(), E::kRC_MouseMove);
    EXPECT_EQ(parsed.mouseMove(), QPoint(10, -5));
    EXPECT_EQ(parsed.id(), "abc");
    EXPECT_TRUE(event.id().isEmpty());
}

TEST(RemoteControlEvent, QtButtonsMapToTheProtocolsNumbers) {
    const struct {
        Qt::MouseButton button;
        E::EButtonType number;
    } cases[] = {{Qt::LeftButton, E::kButtonLeft},     {Qt::RightButton, E::kButtonRight},
                 {Qt::MiddleButton, E::kButtonMiddle}, {Qt::XButton1, E::kButtonExtra1},
                 {Qt::XButton2, E::kButtonExtra2},     {Qt::MouseButton(3), E::kButtonNone},
                 {Qt::NoButton, E::kButtonNone}};
    for (const auto& c : cases) EXPECT_EQ(E::mapQtButton(c.button), c.number) << c.button;
}

TEST(RemoteControlEvent, KeysAndDefaults) {
    E event(QStringLiteral("s"), E::kRC_KeyDown);
    unsigned int id = 0, mask = 0;
    unsigned short button = 0, count = 0;
    event.keyDown(id, mask, button);
    EXPECT_EQ(id, 0xFFFFFFFFu);
    EXPECT_EQ(mask, 0xFFFFFFFFu);
    EXPECT_EQ(button, 0xFFFF);
    event.setKeyDown(65, 0, 0);
    event.keyParams(id, mask, button, count);
    EXPECT_EQ(id, 65u);
    EXPECT_EQ(count, 1);

    const E bad(QStringLiteral("<!DOCTYPE remote><rc id=\"x\" button=\"x\" active=\"99999999999\"/>"));
    EXPECT_EQ(bad.getInt("button", 7), 0);
    EXPECT_FALSE(bad.active());
    EXPECT_EQ(bad.getInt("missing", 7), 7);
    EXPECT_EQ(bad.eventType(), E::kRC_KeyDown);
    EXPECT_EQ(bad.mouseMove(), QPoint(-1, -1));
    EXPECT_EQ(bad.qtKey(), -1);

    E image(QStringLiteral("s"), E::kRC_ClipboardImage);
    image.setClipboardText(QStringLiteral("t"));
    EXPECT_TRUE(image.clipboardText().isEmpty());
}

TEST(RemoteControlEvent, ClipboardTextSurvivesTheTrip) {
    const QString text = QStringLiteral("a\nb\r\nc\td \"q\" 'p' & <x> ]]>");
    E event(QStringLiteral("s"), E::kRC_ClipboardText);
    event.setClipboardText(text);
    EXPECT_EQ(E(event.text()).clipboardText(), text);
}

TEST(RemoteControlEvent, TextThatIsNotXmlGivesAnEventWritersLeaveAlone) {
    E event(QStringLiteral("not <xml"));
    event.setActive(true);
    event.setKeyDown(1, 2, 3);
    event.setMouseMove(QPoint(1, 1));
    EXPECT_TRUE(event.id().isEmpty());
    EXPECT_TRUE(event.documentElement().isNull());
    EXPECT_EQ(event.eventType(), E::kRC_KeyDown);
    EXPECT_FALSE(event.active());
}

}  // namespace

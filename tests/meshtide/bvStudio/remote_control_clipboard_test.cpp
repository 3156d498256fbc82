// Clipboard mirroring between the controllee (Lee, this process) and the
// controller (Ann), on an X server of the case's own: the X clipboard is the
// server's, so no other test may share it, and another X client (xclip)
// plays the application that changes it.
#include <gtest/gtest.h>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "tests/meshtide/bvStudio/remote_control_session_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"
#include "tests/support/qt_message_capture.h"

namespace {

using E = TRemoteControlEvent;
using D = TRemoteControlData;
using TestSupport::spinUntil;

class RemoteControlClipboard : public RemoteControlXSessionTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            << "xclip is missing: install the Debian package xclip";
        RemoteControlXSessionTest::SetUpTestSuite();
    }
    void SetUp() override {
        RemoteControlSessionTest::SetUp();
        if (HasFatalFailure()) return;
        becomeControlleeOf(kAnn);
    }

    // Another X client takes the clipboard with this text and keeps it
    // until someone else takes it.
    void xclipSet(const QString& text) {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        auto xclip = std::make_unique<QProcess>();
        xclip->start(
            QStringLiteral("xclip"),
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-quiet")});
        ASSERT_TRUE(xclip->waitForStarted());
        xclip->write(text.toUtf8());
        xclip->closeWriteChannel();
        fOwners.push_back(std::move(xclip));
        // Our notice of the new owner comes on its own, after the text can be read.
        ASSERT_TRUE(spinUntil([&] { return !changed.isEmpty(); }, 20000));
        ASSERT_EQ(QGuiApplication::clipboard()->text(), text);
    }
    void TearDown() override {
        for (auto& owner : fOwners) {
            owner->kill();
            owner->waitForFinished();
        }
        fOwners.clear();
        RemoteControlSessionTest::TearDown();
    }
    // The clipboard's text as another X client reads it.
    static QString xclipGet() {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-o")});
        // The clipboard's owner answers from this loop.
        spinUntil([&] { return xclip.state() == QProcess::NotRunning; }, 20000);
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }
    static E textEvent(const QString& text) {
        E event(QStringLiteral("share1"), E::kRC_ClipboardText);
        event.setClipboardText(text);
        return event;
    }
    static E imageEvent(const QImage& image) {
        TStudioMsg msg{QString()};
        msg.fImage = image;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(msg.compressImage(buffer, QStringLiteral("ZIP")));
        E event(QStringLiteral("share1"), E::kRC_ClipboardImage);
        event.addBinaryData(buffer.data());
        return event;
    }
    static QImage picture(QRgb colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    static QImage decoded(const QByteArray& bytes) {
        TStudioMsg msg{QString()};
        msg.fImageFormat = QStringLiteral("ZIP");
        msg.fJpegQuality = -1;
        return msg.decompressImage(bytes) ? msg.fImage : QImage();
    }
    static QImage clipboardImage() {
        return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    }

    std::vector<std::unique_ptr<QProcess>> fOwners;
};

// Off by default: a copied password stays here, and what the controller
// sends is not applied, until the sharer turns clipboard sharing on; then
// the controller's side hears of the choice.
TEST_F(RemoteControlClipboard, TheClipboardStaysPrivateUntilTheSharerSharesIt) {
    QSignalSpy changed(fData.get(), &D::clipboardSharingChanged);
    EXPECT_FALSE(fData->clipboardSharing());
    xclipSet(QStringLiteral("my password"));
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty());
    TestSupport::QtMessageCapture log;
    ASSERT_TRUE(sendToLee(kAnn, textEvent(QStringLiteral("from Ann"))));
    ASSERT_TRUE(spinUntil([&] { return !log.texts(QtDebugMsg).filter("clipboard sharing is off").isEmpty(); },
                          20000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "my password");

    fData->setClipboardSharing(true);
    EXPECT_TRUE(fData->clipboardSharing());
    EXPECT_EQ(changed.size(), 1);
    ASSERT_TRUE(spinUntil(
        [&] { return fManagers[kAnn]->GetVariable(D::kRemoteControlClipboard).GetValue() == "1"; }, 20000));
    xclipSet(QStringLiteral("shared now"));
    const auto received = receivedUntilMarker(kAnn);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].event.clipboardText(), "shared now");

    fData->setClipboardSharing(false);
    ASSERT_TRUE(spinUntil(
        [&] { return fManagers[kAnn]->GetVariable(D::kRemoteControlClipboard).GetValue() == "0"; }, 20000));
    xclipSet(QStringLiteral("private again"));
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty());

    // The share's end makes the next one private.
    fData->setClipboardSharing(true);
    fData->registerAsControllee(-1);
    EXPECT_FALSE(fData->clipboardSharing());
    EXPECT_EQ(changed.size(), 4);
}

TEST_F(RemoteControlClipboard, TextTravelsBothWaysWithoutAnEcho) {
    fData->setClipboardSharing(true);
    const QString local = QStringLiteral("line one\nline\ttwo & <three>");
    xclipSet(local);
    auto received = receivedUntilMarker(kAnn);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].event.eventType(), E::kRC_ClipboardText);
    EXPECT_EQ(received[0].event.clipboardText(), local);
    EXPECT_EQ(received[0].event.id(), "share1");

    ASSERT_TRUE(sendToLee(kAnn, textEvent(QStringLiteral("from Ann"))));
    ASSERT_TRUE(
        spinUntil([&] { return QGuiApplication::clipboard()->text() == "from Ann"; }, 20000));
    EXPECT_EQ(xclipGet(), "from Ann");
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty()) << "the applied text is not sent back";

    xclipSet(QStringLiteral("next"));
    received = receivedUntilMarker(kAnn);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].event.clipboardText(), "next");
}

TEST_F(RemoteControlClipboard, ImagesTravelAsTheLosslessBlock) {
    fData->setClipboardSharing(true);
    const QImage local = picture(qRgb(200, 10, 30));
    QGuiApplication::clipboard()->setImage(local);
    auto received = receivedUntilMarker(kAnn);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].event.eventType(), E::kRC_ClipboardImage);
    EXPECT_TRUE(received[0].bytes.startsWith("ZIP!"));
    EXPECT_EQ(decoded(received[0].bytes), local);

    const QImage remote = picture(qRgb(5, 100, 250));
    ASSERT_TRUE(sendToLee(kAnn, imageEvent(remote)));
    ASSERT_TRUE(spinUntil([&] { return clipboardImage() == remote; }, 20000));
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty());
}

TEST_F(RemoteControlClipboard, WhilePausedNothingLeavesAndReceivedChangesLand) {
    fData->setClipboardSharing(true);
    D::pause();
    xclipSet(QStringLiteral("kept here"));
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty());
    ASSERT_TRUE(sendToLee(kAnn, textEvent(QStringLiteral("from Ann"))));
    ASSERT_TRUE(
        spinUntil([&] { return QGuiApplication::clipboard()->text() == "from Ann"; }, 20000));

    // Resumed, the first local change is sent.
    D::resume();
    xclipSet(QStringLiteral("after resuming"));
    const auto received = receivedUntilMarker(kAnn);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].event.clipboardText(), "after resuming");
}

TEST_F(RemoteControlClipboard, TheCopyKeyCopiesTheViewedSharesPicture) {
    TAppShare* share =
        fShares->fromContext(QStringLiteral("share1,%1,0,0,0").arg(id(kLee)), kAppShareViewed);
    ASSERT_TRUE(share);
    const QImage shown = picture(qRgb(0, 200, 0));
    share->fFrameBuffer->drawShareImage(shown);
    ASSERT_TRUE(spinUntil([&] { return share->image(false) == shown; }, 20000));

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    receivedUntilMarker(kAnn);
    EXPECT_FALSE(D::specialInterceptKey(D::kRCKey_CopyShare, true));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(D::specialInterceptKey(D::ESpecialInterceptKeys(1), true));
    EXPECT_TRUE(D::specialInterceptKey(D::ESpecialInterceptKeys(1), false));
    EXPECT_FALSE(D::specialInterceptKey(D::kRCKey_CopyShare, false));
    ASSERT_TRUE(spinUntil([&] { return clipboardImage() == shown; }, 20000));
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty()) << "the copy is not sent";
    fShares->deleteAppShare(share);
}

}  // namespace

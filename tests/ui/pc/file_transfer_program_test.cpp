// Files in the chat window of the whole program, signed in to kamailio as
// Bob through the login window, with Alice's core beside it at the same
// server: Alice sends Bob a file, his program opens her chat with the offer,
// he accepts it into his download folder and it arrives whole with its
// progress shown; a file he drops on the chat window arrives at Alice's.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/corlen/client.h"
#include "tests/support/recording_chat.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/models/ft_model.h"
#include "platform/corlen/models/roles.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/sip_service/file_transfers.h"
#include "tests/interop/support/core_sign_in.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/file_digest.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/shown_window.h"
#include "tests/ui/pc/support/sip_program.h"
#include "tests/ui/pc/support/transfer_rows.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace {

using Corlen::Data::FTAdapter;
using PondrelTest::findItem;
using PondrelTest::makeFile;
using TestSupport::sha1Of;
using TestSupport::spinUntil;

// The visible item of that name in the window whose text is text; null
// while there is none.
QQuickItem* shownWithText(QQuickItem* root, const char* name, const QString& text) {
    QList<QQuickItem*> items;
    PondrelTest::collectItems(root, QString::fromLatin1(name), &items);
    for (QQuickItem* item : items)
        if (item->isVisible() && item->property("text").toString() == text) return item;
    return nullptr;
}

void click(QQuickWindow* window, QQuickItem* item) {
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

class FileTransferProgram : public PondrelTest::SipProgram {
protected:
    void TearDown() override {
        if (alice.getSession()) {
            alice.signout();
            spinUntil([&] { return alice.getSession() == nullptr; }, 5000);
        }
        PondrelTest::SipProgram::TearDown();
    }
    // Alice's core signed in beside the program.
    void signInAlice(const Interop::OwnKamailio& kamailio) {
        alice.setSipTimings(Interop::quickCoreTimings());
        alice.setSipLocalPort(ports.port(4));
        alice.setDownloadFolder(aliceFolder.path());
        alice.signin(Interop::coreCredentials(kamailio.state.users.at(0).first + "@" + kamailio.state.domain,
                                              kamailio.state.users.at(0).second),
                     QString::fromStdString("sip:127.0.0.1:" + std::to_string(kamailio.state.sipPort)), nullptr,
                     nullptr);
        ASSERT_TRUE(spinUntil(
            [&] {
                return alice.getSession() &&
                       alice.getSession()->getState() == Corlen::Sessions::SessionManagerBase::Open;
            },
            15000))
            << kamailio.state.logTail();
    }
    std::string logAbout(std::initializer_list<const char*> words) const {
        std::string out;
        for (const std::string& line : m_Log.messages())
            for (const char* word : words)
                if (line.find(word) != std::string::npos) {
                    out += line + "\n";
                    break;
                }
        return out;
    }
    FTAdapter* aliceRow(const QString& bob, int index) {
        Corlen::Models::FTModel* rows = alice.getSession()->getFtController()->getCreateFTModel(bob);
        if (!spinUntil([&] { return rows->rowCount() > index; }, 15000)) return nullptr;
        return rows->data(rows->index(index), Corlen::Models::Roles::TransferRole).value<FTAdapter*>();
    }

    QTemporaryDir aliceFolder;
    QTemporaryDir bobFolder;
    QTemporaryDir sources;
    Corlen::Client alice{nullptr, nullptr, QString(), false};
};

TEST_F(FileTransferProgram, AFileFromAliceArrivesWholeInBobsFolderAndOneHeDropsGoesBack) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 1, nullptr, true));
    app().getClient()->sipSession()->fileTransfers()->setDownloadFolder(bobFolder.path());
    ASSERT_NO_FATAL_FAILURE(signInAlice(kamailio));
    const QString aliceAor = QString::fromStdString("sip:" + kamailio.state.users.at(0).first + "@" + kamailio.state.domain);
    const QString bobAor = QString::fromStdString("sip:" + kamailio.state.users.at(1).first + "@" + kamailio.state.domain);

    // Alice sends from her chat with Bob.
    const QString sent = QDir(sources.path()).filePath(QStringLiteral("holiday photos.zip"));
    ASSERT_TRUE(makeFile(sent, 3 * 1000 * 1000));
    TestSupport::RecordingChat aliceChat;
    aliceChat.setParticipantAddresses({bobAor});
    alice.getSession()->getFtController()->startFileTransfer(&aliceChat, sent);

    // Bob's program tells of the offer with a chat toast; a click on it
    // opens the chat.
    QPointer<QML::CommunicationNotification> toast = PondrelTest::waitForShownWindow<QML::CommunicationNotification>(15000);
    ASSERT_TRUE(toast) << kamailio.state.logTail() << logAbout({"ransfer", "MSRP", "ession"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toast.data()));
    QQuickItem* body = findItem(toast->rootObject(), "toastBody");
    ASSERT_TRUE(body);
    click(toast, body);
    QPointer<QML::CommunicationsWindow> window = PondrelTest::waitForShownWindow<QML::CommunicationsWindow>(10000);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    QQuickItem* root = window->rootObject();
    ASSERT_TRUE(root);
    QQuickItem* accept = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (accept = findItem(root, "acceptLink")) && accept->isVisible(); }, 10000));
    EXPECT_TRUE(findItem(root, "declineLink")->isVisible());
    EXPECT_TRUE(shownWithText(root, "transferFileName", QStringLiteral("holiday photos.zip")));
    EXPECT_TRUE(shownWithText(root, "transferStatus", QStringLiteral("File Size 2.9 MB")) ||
                shownWithText(root, "transferStatus", QStringLiteral("File Size 3.0 MB")))
        << qPrintable(PondrelTest::visibleTexts(root, "transferStatus").join(" | "));
    save(window, "file_transfer_offered.png");

    // Accept asks where to save it; Bob takes his download folder.
    click(window, accept);
    QFileDialog* dialog = PondrelTest::shownFileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(QFileDialog::AcceptSave, dialog->acceptMode());
    const QString received = QDir(bobFolder.path()).filePath(QStringLiteral("holiday photos.zip"));
    dialog->selectFile(received);
    static_cast<QDialog*>(dialog)->accept();

    // The progress bar runs while the file comes, then the row offers it.
    bool progressShown = false;
    ASSERT_TRUE(spinUntil(
        [&] {
            QQuickItem* bar = findItem(root, "transferProgress");
            if (bar && bar->isVisible()) progressShown = true;
            return shownWithText(root, "transferStatus", QStringLiteral("File received, click to open")) != nullptr;
        },
        60000))
        << qPrintable(PondrelTest::visibleTexts(root, "transferStatus").join(" | "));
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(findItem(root, "showInFolderLink")->isVisible());
    EXPECT_EQ(sha1Of(sent), sha1Of(received));
    save(window, "file_transfer_received.png");
    FTAdapter* aliceSide = aliceRow(bobAor, 0);
    ASSERT_TRUE(aliceSide);
    EXPECT_TRUE(spinUntil([&] { return aliceSide->getState() == FTAdapter::SDone; }, 10000));

    // Bob drops a file on the chat window: it is offered to Alice.
    const QString dropped = QDir(sources.path()).filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(makeFile(dropped, 20000));
    EXPECT_TRUE(PondrelTest::dropFile(window, dropped));
    FTAdapter* offered = aliceRow(bobAor, 1);
    ASSERT_TRUE(offered) << kamailio.state.logTail();
    EXPECT_EQ(FTAdapter::Incoming, offered->getDirection());
    offered->accept(QUrl());
    ASSERT_TRUE(spinUntil([&] { return offered->getState() == FTAdapter::SSuccess; }, 30000)) << offered->getState();
    EXPECT_EQ(sha1Of(dropped), sha1Of(QDir(aliceFolder.path()).filePath(QStringLiteral("notes.txt"))));
    EXPECT_TRUE(spinUntil([&] { return shownWithText(root, "transferStatus", QStringLiteral("File sent")) != nullptr; },
                          10000))
        << qPrintable(PondrelTest::visibleTexts(root, "transferStatus").join(" | "));
    save(window, "file_transfer_sent.png");
}

}  // namespace

// Where a received file goes and to whom a chat's files go: the names a
// sender may give, and the addresses a chat may hold.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/contact_list/contacts.h"
#include "tests/support/recording_chat.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sip_service/download_name.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Corlen::SipService::DownloadName;

TEST(DownloadName, AnOfferedNameStandsAloneInTheFolder) {
    struct Case {
        QString offered;
        QString saved;
    };
    const QString longBase(300, QLatin1Char('x'));
    const Case cases[] = {
        {QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("..\\..\\boot.ini"), QStringLiteral("boot.ini")},
        {QStringLiteral("/absolute/path.txt"), QStringLiteral("path.txt")},
        {QStringLiteral(".."), QStringLiteral("file")},
        {QStringLiteral("."), QStringLiteral("file")},
        {QStringLiteral(""), QStringLiteral("file")},
        {QStringLiteral("dir/"), QStringLiteral("file")},
        {QStringLiteral(".profile"), QStringLiteral("profile")},
        {QStringLiteral("trailing. . "), QStringLiteral("trailing")},
        {QStringLiteral("nul"), QStringLiteral("_nul")},
        {QStringLiteral("COM1.log"), QStringLiteral("_COM1.log")},
        {QStringLiteral("console.log"), QStringLiteral("console.log")},
        {QStringLiteral("tab\there\r\n.txt"), QStringLiteral("tabhere.txt")},
        {QStringLiteral("r") + QChar(0x202e) + QStringLiteral("exe.txt"), QStringLiteral("rexe.txt")},
        {longBase + QStringLiteral(".tar"), QString(251, QLatin1Char('x')) + QStringLiteral(".tar")},
        // An extension too long to keep is cut with the rest.
        {QStringLiteral("a.") + longBase, QStringLiteral("a.") + QString(253, QLatin1Char('x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.toStdString());
        const QString saved = DownloadName::sanitized(c.offered);
        EXPECT_EQ(c.saved, saved);
        EXPECT_LE(saved.toUtf8().size(), 255);
    }
}

TEST(DownloadName, ATakenNameGetsTheNextNumber) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    for (const char* name : {"photo.jpg", "photo (1).jpg", "notes"})
        ASSERT_TRUE(QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling.txt")));
    struct Case {
        QString offered;
        QString path;
    };
    const Case cases[] = {
        {QStringLiteral("photo.jpg"), dir.filePath("photo (2).jpg")},
        {QStringLiteral("../photo.jpg"), dir.filePath("photo (2).jpg")},
        {QStringLiteral("notes"), dir.filePath("notes (1)")},
        {QStringLiteral("dangling.txt"), dir.filePath("dangling (1).txt")},
        {QStringLiteral("new.txt"), dir.filePath("new.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.toStdString());
        EXPECT_EQ(c.path, DownloadName::unique(folder.path(), c.offered));
    }
    // A name a running transfer holds counts as taken.
    EXPECT_EQ(dir.filePath("new (1).txt"), DownloadName::unique(folder.path(), "new.txt", {dir.filePath("new.txt")}));
}

TEST(FtControllerPeer, AChatsFilesGoToItsContactsSipAddress) {
    struct Case {
        QStringList participants;
        bool room;
        QString peer;
    };
    const Case cases[] = {
        {{QStringLiteral("sip:bob@example.test")}, false, QStringLiteral("sip:bob@example.test")},
        {{QStringLiteral("sip:bob@example.test;transport=tcp")}, false, QStringLiteral("sip:bob@example.test")},
        {{QStringLiteral("bob@example.test/laptop")}, false, QStringLiteral("sip:bob@example.test")},
        {{QStringLiteral("xmpp:bob@example.test")}, false, QStringLiteral("sip:bob@example.test")},
        {{QStringLiteral("bob")}, false, QString()},
        {{}, false, QString()},
        {{QStringLiteral("sip:room@example.test")}, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.participants.join(",").toStdString());
        TestSupport::RecordingChat chat;
        chat.setParticipantAddresses(c.participants);
        chat.setMultiUserChat(c.room);
        EXPECT_EQ(c.peer, Corlen::Controllers::FtController::peerOf(&chat));
    }
    EXPECT_EQ(QString(), Corlen::Controllers::FtController::peerOf(nullptr));
}

// Where the chat server's domain is not the SIP server's, a contact of the
// list says where its files go: the SIP address among its numbers.
TEST(FtControllerPeer, AChatWithAListedContactSendsToTheSipAddressTheContactGives) {
    TestSupport::CoreApplication app;
    Corlen::Contacts::Contacts contacts;
    Corlen::Contacts::IContact* bob = contacts.createContact(-1);
    bob->setJid(QStringLiteral("bob@localhost"));
    bob->setWorkPhone(QStringLiteral("sip:bob@example.test"));
    contacts.addContact(bob, true, false);
    Corlen::Contacts::IContact* carol = contacts.createContact(-1);
    carol->setJid(QStringLiteral("carol@localhost"));
    carol->setWorkPhone(QStringLiteral("+1 555 0100"));
    contacts.addContact(carol, true, false);
    Corlen::Controllers::FtController files;
    files.useContacts(&contacts);
    const struct {
        const char* participant;
        const char* address;
    } cases[] = {
        {"bob@localhost/laptop", "sip:bob@example.test"},
        {"xmpp:bob@localhost", "sip:bob@example.test"},
        {"carol@localhost", "sip:carol@localhost"},
        {"dave@localhost", "sip:dave@localhost"},
        {"sip:bob@localhost", "sip:bob@localhost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.participant);
        TestSupport::RecordingChat chat;
        chat.setParticipantAddresses({QString::fromLatin1(c.participant)});
        EXPECT_EQ(files.addressOf(&chat), QString::fromLatin1(c.address));
    }
    TestSupport::RecordingChat withBob;
    withBob.setParticipantAddresses({QStringLiteral("bob@localhost")});
    EXPECT_EQ(files.getCreateFTModel(&withBob), files.getCreateFTModel(QStringLiteral("sip:bob@example.test")));
}

TEST(FtControllerPeer, ChatsWithOneAddressShareItsTransfers) {
    Corlen::Controllers::FtController files;
    TestSupport::RecordingChat first, second, nobody, alsoNobody;
    first.setParticipantAddresses({QStringLiteral("sip:Bob@example.test")});
    second.setParticipantAddresses({QStringLiteral("bob@example.test")});
    EXPECT_EQ(files.getCreateFTModel(&first), files.getCreateFTModel(&second));
    EXPECT_EQ(files.getCreateFTModel(&first), files.getCreateFTModel(QStringLiteral("sip:bob@example.test")));
    EXPECT_NE(files.getCreateFTModel(&nobody), files.getCreateFTModel(&alsoNobody));
    EXPECT_EQ(files.getCreateFTModel(&nobody), files.getCreateFTModel(&nobody));
}

}  // namespace

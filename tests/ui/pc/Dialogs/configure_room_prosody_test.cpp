// The chat-room configuration dialog against a real XMPP server: prosody on
// loopback, two QXmpp clients, the room's own form edited and submitted.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppDataForm.h>
#include <QXmppMucIq.h>
#include <QXmppMucManager.h>
#include <QXmppPresence.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/peer_process.h"
#include "tests/ui/pc/support/form_fields.h"
#include "tests/ui/pc/support/prosody_peer.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "ui/pc/Dialogs/configure_room.h"

namespace {

using TestSupport::PeerProcess;

const QString kRoom = QStringLiteral("team@conference.localhost");
const QString kSecret = QStringLiteral("room-s3cret");
constexpr int kWaitMs = 20000;

using PondrelTest::setValue;
using PondrelTest::valueOf;

using PondrelTest::Prosody;

// One signed-in user with the multi-user chat extension.
struct User {
    QXmppClient client;
    QXmppMucManager* muc = new QXmppMucManager;

    User() { client.addExtension(muc); }
    bool connect(const char* name, quint16 port) {
        QXmppConfiguration configuration;
        configuration.setHost(QStringLiteral("127.0.0.1"));
        configuration.setPort(port);
        configuration.setDomain(QStringLiteral("localhost"));
        configuration.setUser(QString::fromLatin1(name));
        configuration.setPassword(Prosody::password(name));
        configuration.setResource(QStringLiteral("test"));
        configuration.setStreamSecurityMode(QXmppConfiguration::TLSDisabled);
        configuration.setAutoReconnectionEnabled(false);
        client.connectToServer(configuration);
        return TestSupport::spinUntil([this] { return client.isConnected(); }, kWaitMs);
    }
};

// Asks for the room's form and waits for it.
bool fetchForm(QXmppMucRoom* room, QXmppDataForm& form) {
    bool received = false;
    const QMetaObject::Connection connection = QObject::connect(
        room, &QXmppMucRoom::configurationReceived, [&](const QXmppDataForm& configuration) {
            form = configuration;
            received = true;
        });
    room->requestConfiguration();
    const bool done = TestSupport::spinUntil([&] { return received; }, kWaitMs);
    QObject::disconnect(connection);
    return done;
}

TEST(ConfigureRoomProsodyTest, AnEditedRoomKeepsItsPasswordAndAdmitsItsMember) {
    TestSupport::EnsureGuiApplication();
    QTemporaryDir folder;
    Corlen::Settings::setPath(Corlen::Settings::User, folder.path());
    Prosody prosody;
    ASSERT_TRUE(prosody.start(folder.path())) << prosody.error().toStdString();
    qRegisterMetaType<QXmppDataForm>("QXmppDataForm");

    User one;
    ASSERT_TRUE(one.connect("one", prosody.port()));
    QXmppMucRoom* room = one.muc->addRoom(kRoom);
    room->setNickName(QStringLiteral("one"));
    room->join();
    ASSERT_TRUE(TestSupport::spinUntil([room] { return room->isJoined(); }, kWaitMs));

    // The first configuration unlocks the new room: public, with a password.
    QXmppDataForm form;
    ASSERT_TRUE(fetchForm(room, form));
    form.setType(QXmppDataForm::Submit);
    setValue(form, "muc#roomconfig_roomname", QStringLiteral("First"));
    setValue(form, "muc#roomconfig_publicroom", true);
    setValue(form, "muc#roomconfig_membersonly", false);
    setValue(form, "muc#roomconfig_roomsecret", kSecret);
    room->setConfiguration(form);
    QXmppMucItem member;
    member.setJid(QStringLiteral("two@localhost"));
    member.setAffiliation(QXmppMucItem::MemberAffiliation);
    room->setPermissions({member});

    // The room's own form goes to the dialog in edit mode.
    ASSERT_TRUE(fetchForm(room, form));
    EXPECT_FALSE(valueOf(form, "muc#maxhistoryfetch").isValid());
    EXPECT_FALSE(valueOf(form, "muc#roomconfig_passwordprotectedroom").isValid());
    auto* dialog = new Dialogs::ConfigureRoom(kRoom, form, false, 20, {});
    QXmppDataForm submitted;
    bool accepted = false;
    QObject::connect(dialog, &Dialogs::ConfigureRoom::roomConfigAccepted,
                     [&](const QString& jid, const QXmppDataForm& configuration, bool create) {
                         EXPECT_EQ(jid, kRoom);
                         EXPECT_FALSE(create);
                         submitted = configuration;
                         accepted = true;
                     });
    dialog->show();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    EXPECT_EQ(name->text(), QStringLiteral("First"));
    name->clear();
    QApplication::clipboard()->setText(QStringLiteral("  Team\tRoom  "));
    name->paste();
    dialog->findChild<QRadioButton*>(QStringLiteral("privateRoomButton"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("editButton"))->click();
    ASSERT_TRUE(accepted);
    room->setConfiguration(submitted);

    ASSERT_TRUE(fetchForm(room, form));
    EXPECT_EQ(valueOf(form, "muc#roomconfig_roomname").toString(), QStringLiteral("Team Room"));
    EXPECT_TRUE(valueOf(form, "muc#roomconfig_membersonly").toBool());
    EXPECT_TRUE(valueOf(form, "muc#roomconfig_persistentroom").toBool());
    EXPECT_EQ(valueOf(form, "muc#roomconfig_roomsecret").toString(), kSecret);
    EXPECT_FALSE(valueOf(form, "muc#maxhistoryfetch").isValid());

    // The member is refused without the password and admitted with it.
    User two;
    ASSERT_TRUE(two.connect("two", prosody.port()));
    bool refused = false;
    QObject::connect(&two.client, &QXmppClient::presenceReceived,
                     [&refused](const QXmppPresence& presence) {
                         if (presence.type() == QXmppPresence::Error &&
                             presence.error().condition() == QXmppStanza::Error::NotAuthorized)
                             refused = true;
                     });
    QXmppMucRoom* guest = two.muc->addRoom(kRoom);
    guest->setNickName(QStringLiteral("two"));
    guest->join();
    ASSERT_TRUE(TestSupport::spinUntil([&refused] { return refused; }, kWaitMs));
    EXPECT_FALSE(guest->isJoined());
    guest->setPassword(kSecret);
    guest->join();
    EXPECT_TRUE(TestSupport::spinUntil([guest] { return guest->isJoined(); }, kWaitMs));

    PondrelTest::deleteProgramWindows();
    one.client.disconnectFromServer();
    two.client.disconnectFromServer();
}

}  // namespace

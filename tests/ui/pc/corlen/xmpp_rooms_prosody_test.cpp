// The core's chat rooms against prosody's multi-user chat on loopback, with
// STARTTLS on a certificate of the case's own: rooms made, configured,
// bookmarked, joined with and without passwords, talked in, moderated,
// invited to and destroyed, by two or three users.
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QXmppClient.h>
#include <QXmppDataForm.h>
#include <QXmppElement.h>
#include <QXmppMessage.h>
#include <QXmppUtils.h>
#include <QXmppMucManager.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/client.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/active_comms.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "platform/corlen/xmpp_service/connection.h"
#include "platform/corlen/xmpp_service/rooms.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/form_fields.h"
#include "tests/ui/pc/support/prosody_peer.h"

namespace {

using Corlen::XmppService::Connection;
using Corlen::XmppService::Occupant;
using Corlen::XmppService::RoomMessage;
using Corlen::XmppService::Rooms;
using PondrelTest::Prosody;
using TestSupport::spinUntil;

// The ceiling for a wait in milliseconds, not a fixed delay: spinUntil returns as soon as its
// condition holds, so a passing case spends far less. A condition that cannot come true costs the
// full twenty seconds before the case fails.
constexpr int kWaitMs = 20000;

using PondrelTest::setValue;
using PondrelTest::valueOf;

// One signed-in connection of a user with its rooms, and what they told.
struct User {
    // Hooks the handlers up before the connection starts, so that nothing the rooms report early
    // is missed. The handlers hold the address of this User, which must therefore stay where it
    // was made; signIn hands it out in a unique_ptr for that reason.
    User(const QString& name, quint16 port, const QList<QSslCertificate>& trusted,
         const QString& resource = QStringLiteral("pondrel")) {
        Corlen::XmppService::Account account;
        account.server.host = QStringLiteral("127.0.0.1");
        account.server.port = port;
        account.server.domain = QStringLiteral("localhost");
        // The server's certificate is issued by the case's own authority, which the machine does
        // not know, so that authority is handed to the connection here.
        account.server.trustedCertificates = trusted;
        account.user = name;
        account.password = Prosody::password(name);
        // Two connections of one account can be online together when their resources differ. The
        // case of the second machine relies on this and passes "second" in place of the default.
        account.resource = resource;
        connection = std::make_unique<Connection>(account, Corlen::XmppService::Timings());
        rooms = std::make_unique<Rooms>(*connection, QStringLiteral("conference.localhost"));
        // Keeps the latest form and counts the arrivals. The count lets a caller tell a fresh form
        // from the one left by an earlier request, even when the two are equal.
        QObject::connect(rooms.get(), &Rooms::configurationReceived,
                         [this](const QString&, const QXmppDataForm& received) { form = received; ++forms; });
        QObject::connect(rooms.get(), &Rooms::configured, [this](const QString&) { ++configured; });
        QObject::connect(rooms.get(), &Rooms::messageReceived,
                         [this](const QString&, const RoomMessage& message) { messages << message; });
        QObject::connect(rooms.get(), &Rooms::joinRefused,
                         [this](const QString&, Rooms::JoinRefusal refusal) { refusals << refusal; });
        QObject::connect(rooms.get(), &Rooms::refused,
                         [this](const QString&, Rooms::Operation operation, const QString&) { refused << operation; });
        QObject::connect(rooms.get(), &Rooms::invitationReceived,
                         [this](const QString& room, const QString& from, const QString&, const QString& name) {
                             invitations << room + QLatin1Char(' ') + from + QLatin1Char(' ') + name;
                         });
        QObject::connect(rooms.get(), &Rooms::kicked,
                         [this](const QString& room, const QString& kicker, const QString& reason) {
                             kicks << room;
                             // A kick without a reason still leaves the separator, so alice's
                             // plain kick is recorded as "alice: " with the trailing space.
                             kickers << kicker + QStringLiteral(": ") + reason;
                         });
        QObject::connect(rooms.get(), &Rooms::typingChanged, [this](const QString&, const QString& nick, bool on) {
            typing << nick + (on ? QStringLiteral(" typing") : QStringLiteral(" stopped"));
        });
        QObject::connect(rooms.get(), &Rooms::left, [this](const QString& room) { lefts << room; });
        QObject::connect(rooms.get(), &Rooms::destroyed, [this](const QString& room) { destroyed << room; });
        QObject::connect(rooms.get(), &Rooms::membersReceived,
                         [this](const QString&, const QStringList& list) { members = list; ++memberLists; });
        // The last step, once the rooms are attached and the handlers are in place.
        connection->start();
    }
    // Being connected is not enough: the bookmarks arrive in an answer of their own, and a case
    // that calls hasBookmark straight after signing in would otherwise look at a list still to be
    // filled.
    bool signedIn() {
        return spinUntil([this] { return connection->state() == Connection::State::Connected && rooms->areBookmarksReceived(); },
                         kWaitMs);
    }
    // Makes a room named so, with the form changed by edit before it goes.
    QString createRoom(const QString& name, const std::function<void(QXmppDataForm&)>& edit = {}) {
        // Both counts are taken before the request goes out, so the waits below look for a change
        // and not for a value. With two forms already received, before is 2 and the wait ends when
        // forms reaches 3, not at once on an old form.
        const int before = forms;
        const int done = configured;
        const QString jid = rooms->create();
        // An empty result stands for failure at whichever step it happened: no address given, no
        // form in time, or no confirmation in time. Callers assert that the address is not empty
        // before they use it.
        if (jid.isEmpty() || !spinUntil([&] { return forms > before; }, kWaitMs)) return QString();
        // A copy is edited, so form still holds what the server sent. The name is set first and
        // edit runs after it, which lets a case override the name as well.
        QXmppDataForm submitted = form;
        setValue(submitted, "muc#roomconfig_roomname", name);
        if (edit) edit(submitted);
        rooms->submitConfiguration(jid, submitted);
        // The address is handed out after the server has confirmed the configuration; until then
        // others might not be able to enter the room as configured.
        return spinUntil([&] { return configured > done; }, kWaitMs) ? jid : QString();
    }
    // Asks for the room's present configuration and waits for a new arrival in form. On a timeout
    // form still holds the previous one, so the result has to be checked before its values are
    // read.
    bool fetchForm(const QString& jid) {
        const int before = forms;
        rooms->requestConfiguration(jid);
        return spinUntil([&] { return forms > before; }, kWaitMs);
    }
    // Waits for success alone: a refused join is not noticed here and runs the full wait before
    // giving false. Cases that expect a refusal call rooms->join themselves and wait on refusals.
    bool join(const QString& jid, const QString& password = QString()) {
        rooms->join(jid, password);
        return spinUntil([&] { return rooms->isJoined(jid); }, kWaitMs);
    }
    // Looks the nickname up in the present list at the time of the call. An absent one gives a
    // default Occupant, whose nick is empty, and that is how a case can wait for somebody to be
    // gone.
    Occupant occupant(const QString& jid, const QString& nick) const {
        for (const Occupant& one : rooms->occupants(jid))
            if (one.nick == nick) return one;
        return Occupant();
    }
    // The history flag must match too, so a line replayed by the room on joining does not count as
    // one said live, nor the other way round.
    bool hasMessage(const QString& nick, const QString& text, bool history) const {
        for (const RoomMessage& message : messages)
            if (message.nick == nick && message.text == text && message.history == history) return true;
        return false;
    }
    bool hasBookmark(const QString& jid, const QString& name) const {
        for (const Corlen::XmppService::RoomBookmark& mark : rooms->bookmarks())
            if (mark.jid == jid && mark.name == name) return true;
        return false;
    }

    // Declared ahead of rooms, which is built on a reference to it: members are destroyed in
    // reverse order, so the rooms go while their connection still exists.
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Rooms> rooms;
    QXmppDataForm form;
    int forms = 0;
    int configured = 0;
    int memberLists = 0;
    QList<RoomMessage> messages;
    // Joins that were turned down, with the reason. Other operations the room denied, such as a
    // kick, are kept apart in refused.
    QList<Rooms::JoinRefusal> refusals;
    QList<Rooms::Operation> refused;
    QStringList invitations;
    QStringList kicks;
    QStringList kickers;  // "who: reason" of each kick
    QStringList typing;
    QStringList lefts;
    QStringList destroyed;
    QStringList members;
};

// Gives a case its own folder, certificate authority and server, because googletest builds a new
// fixture for each test. Rooms, bookmarks and memberships made in one case are thus not met in the
// next. SetUp goes from certificates to server to trust list, since the server is started with the
// files made first.
class XmppRoomsProsodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        const QString certs = m_Folder.filePath(QStringLiteral("certs"));
        ASSERT_TRUE(QDir().mkpath(certs));
        m_Certificates = std::make_unique<TestSupport::CertificateMaker>(certs);
        ASSERT_TRUE(m_Certificates->makeCa(QStringLiteral("Test CA"))) << m_Certificates->error().toStdString();
        // The certificate is for localhost although clients connect to 127.0.0.1. XMPP checks it
        // against the service's domain, which the accounts give as localhost, and not against the
        // address of the socket.
        ASSERT_TRUE(m_Certificates->makeServer(QStringLiteral("server"), QStringLiteral("localhost"),
                                               {QStringLiteral("DNS:localhost")}))
            << m_Certificates->error().toStdString();
        Prosody::Options options;
        options.users = QStringList{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol")};
        options.certificate = m_Certificates->path(QStringLiteral("server.pem"));
        options.key = m_Certificates->path(QStringLiteral("server.key"));
        // A fatal failure in SetUp makes googletest skip the case's body, so no case runs against
        // a server that did not start.
        ASSERT_TRUE(m_Prosody.start(m_Folder.filePath(QStringLiteral("prosody")), options))
            << m_Prosody.error().toStdString();
        m_Trusted = QSslCertificate::fromPath(m_Certificates->caPath());
        ASSERT_FALSE(m_Trusted.isEmpty());
    }
    // Reports a failed sign-in without stopping, as a fatal assertion cannot be used in a function
    // that returns a value. The user is handed back in either case, and the case's later waits
    // then fail by themselves.
    std::unique_ptr<User> signIn(const char* name, const char* resource = "pondrel") {
        auto user = std::make_unique<User>(QLatin1String(name), m_Prosody.port(), m_Trusted, QLatin1String(resource));
        EXPECT_TRUE(user->signedIn()) << name << " did not sign in";
        return user;
    }

    // Declared first and so removed last, after the server object, whose configuration and key lie
    // inside it, has been destroyed.
    QTemporaryDir m_Folder;
    std::unique_ptr<TestSupport::CertificateMaker> m_Certificates;
    QList<QSslCertificate> m_Trusted;
    Prosody m_Prosody;
};

// Follows one room through its life: made, renamed, left, found by a second connection of the same
// account, and destroyed. What the server keeps is read back by a new form request or a new
// sign-in, not from what the first client remembers.
TEST_F(XmppRoomsProsodyTest, AMadeRoomIsPersistentBookmarkedAndFollowsTheUserToAnotherMachine) {
    auto alice = signIn("alice");
    const QString jid = alice->createRoom(QStringLiteral("Team"));
    ASSERT_FALSE(jid.isEmpty());
    EXPECT_TRUE(jid.endsWith(QLatin1String("@conference.localhost")));
    EXPECT_TRUE(alice->rooms->isJoined(jid));
    EXPECT_TRUE(alice->hasBookmark(jid, QStringLiteral("Team")));
    EXPECT_EQ(alice->rooms->ownAffiliation(jid), QXmppMucItem::OwnerAffiliation);

    // The room's own form, read back: the name changed, persistent.
    ASSERT_TRUE(alice->fetchForm(jid));
    EXPECT_EQ(valueOf(alice->form, "muc#roomconfig_roomname").toString(), QStringLiteral("Team"));
    EXPECT_TRUE(valueOf(alice->form, "muc#roomconfig_persistentroom").toBool());
    QXmppDataForm renamed = alice->form;
    setValue(renamed, "muc#roomconfig_roomname", QStringLiteral("Team Two"));
    // Making the room has already raised the count, so the wait for the renaming must start from
    // the present value.
    const int done = alice->configured;
    alice->rooms->submitConfiguration(jid, renamed);
    ASSERT_TRUE(spinUntil([&] { return alice->configured > done; }, kWaitMs));
    EXPECT_TRUE(alice->hasBookmark(jid, QStringLiteral("Team Two")));
    EXPECT_EQ(alice->rooms->name(jid), QStringLiteral("Team Two"));
    ASSERT_TRUE(alice->fetchForm(jid));
    EXPECT_EQ(valueOf(alice->form, "muc#roomconfig_roomname").toString(), QStringLiteral("Team Two"));

    // Left, the room stays listed; the user's second machine lists it too.
    alice->rooms->leave(jid);
    // Alice was the sole occupant, so the room is empty from here on. It is still there for the
    // second machine because it is persistent; a room that is not goes away with its last
    // occupant.
    ASSERT_TRUE(spinUntil([&] { return alice->lefts.contains(jid); }, kWaitMs));
    EXPECT_TRUE(alice->hasBookmark(jid, QStringLiteral("Team Two")));
    auto second = signIn("alice", "second");
    EXPECT_TRUE(second->hasBookmark(jid, QStringLiteral("Team Two")));
    ASSERT_TRUE(second->join(jid));
    // Ownership belongs to the account's address and not to the connection that made the room, so
    // the new connection has it on entering.
    EXPECT_EQ(second->rooms->ownAffiliation(jid), QXmppMucItem::OwnerAffiliation);

    // Destroyed, it is gone from the list.
    second->rooms->destroy(jid);
    ASSERT_TRUE(spinUntil([&] { return second->destroyed.contains(jid); }, kWaitMs));
    // The list is empty because this account had bookmarked no other room; destroying the room has
    // to take the bookmark along.
    EXPECT_TRUE(second->rooms->bookmarks().isEmpty());
}

// One members-only room carries the whole story, and the steps build on each other: the invitation
// makes bob a member, membership lets him in, and his standing is then raised, lowered and ended.
// A step that fails with ASSERT stops the case, as those after it would have nothing to work on.
TEST_F(XmppRoomsProsodyTest, AnInvitedMemberJoinsTalksAndIsModerated) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto carol = signIn("carol");
    const QString jid = alice->createRoom(QStringLiteral("Project"), [](QXmppDataForm& form) {
        setValue(form, "muc#roomconfig_membersonly", true);
    });
    ASSERT_FALSE(jid.isEmpty());

    // Members only: carol, not invited, is refused.
    carol->rooms->join(jid);
    // The join was requested directly on rooms, because the helper join waits for an entry that is
    // not going to happen here.
    ASSERT_TRUE(spinUntil([&] { return !carol->refusals.isEmpty(); }, kWaitMs));
    EXPECT_EQ(carol->refusals.first(), Rooms::JoinRefusal::MembersOnly);

    alice->rooms->invite(jid, QStringLiteral("bob@localhost"));
    ASSERT_TRUE(spinUntil([&] { return !bob->invitations.isEmpty(); }, kWaitMs));
    EXPECT_EQ(bob->invitations.first(), jid + QStringLiteral(" alice@localhost Project"));
    ASSERT_TRUE(bob->join(jid));
    // Bob's view and alice's are updated by separate stanzas on separate connections. That bob has
    // joined does not mean alice has heard of it, so her list is waited for before it is read.
    ASSERT_TRUE(spinUntil([&] { return alice->rooms->occupants(jid).size() == 2; }, kWaitMs));
    const Occupant invited = alice->occupant(jid, QStringLiteral("bob"));
    EXPECT_EQ(invited.jid, QStringLiteral("bob@localhost"));
    EXPECT_EQ(invited.role, QXmppMucItem::ParticipantRole);
    // Affiliation is the lasting standing of an address in the room, while role is what an
    // occupant may do during the present visit. The invitation gave the first, and entering gave
    // the second.
    EXPECT_EQ(invited.affiliation, QXmppMucItem::MemberAffiliation);
    EXPECT_EQ(bob->occupant(jid, QStringLiteral("alice")).role, QXmppMucItem::ModeratorRole);

    // Typing shows to the others, never to the typist; the message ends it.
    alice->rooms->sendChatState(jid, QXmppMessage::Composing);
    // Compared with the whole list, so a second notice for the same typing would fail here as
    // well.
    ASSERT_TRUE(spinUntil([&] { return bob->typing == QStringList{QStringLiteral("alice typing")}; }, kWaitMs))
        << bob->typing.join(QStringLiteral(", ")).toStdString();
    alice->rooms->send(jid, QStringLiteral("Hello, Bob"));
    ASSERT_TRUE(spinUntil([&] { return bob->hasMessage(QStringLiteral("alice"), QStringLiteral("Hello, Bob"), false); },
                          kWaitMs));
    EXPECT_EQ(bob->typing, (QStringList{QStringLiteral("alice typing"), QStringLiteral("alice stopped")}));
    EXPECT_TRUE(alice->typing.isEmpty()) << alice->typing.join(QStringLiteral(", ")).toStdString();
    bob->rooms->send(jid, QStringLiteral("Hi"));
    ASSERT_TRUE(spinUntil([&] { return alice->hasMessage(QStringLiteral("bob"), QStringLiteral("Hi"), false); }, kWaitMs));
    // A room sends a message back to its author too. Bob thus ends with two, alice's greeting and
    // his own "Hi", and the latter must be marked as his.
    EXPECT_TRUE(spinUntil([&] { return bob->messages.size() == 2 && bob->messages.last().own; }, kWaitMs));

    // The owner's member list names bob.
    alice->rooms->requestMembers(jid);
    ASSERT_TRUE(spinUntil([&] { return alice->memberLists == 1; }, kWaitMs));
    // The list holds those affiliated as members. Alice does not appear in it, being the owner.
    EXPECT_EQ(alice->members, QStringList{QStringLiteral("bob@localhost")});

    // A participant may not moderate; the owner may.
    bob->rooms->kick(jid, QStringLiteral("alice"));
    // The refusal comes back from the server to the one who asked, so it is looked for on bob's
    // side. Alice stays in the room, and the steps below go on with her.
    ASSERT_TRUE(spinUntil([&] { return bob->refused.contains(Rooms::Operation::Kick); }, kWaitMs));
    alice->rooms->promote(jid, QStringLiteral("bob@localhost"));
    // Promotion makes bob an admin of the room, and it is that affiliation which brings the
    // moderator role. The two users are told separately, hence a wait on each side.
    ASSERT_TRUE(spinUntil([&] { return bob->occupant(jid, QStringLiteral("bob")).role == QXmppMucItem::ModeratorRole; },
                          kWaitMs));
    EXPECT_TRUE(spinUntil(
        [&] { return alice->occupant(jid, QStringLiteral("bob")).affiliation == QXmppMucItem::AdminAffiliation; },
        kWaitMs));
    alice->rooms->demote(jid, QStringLiteral("bob@localhost"));
    ASSERT_TRUE(spinUntil(
        [&] { return alice->occupant(jid, QStringLiteral("bob")).role == QXmppMucItem::ParticipantRole; }, kWaitMs));
    // Read without a wait of its own: a room states affiliation and role together in one presence,
    // so once the role has changed in alice's list the affiliation has too.
    EXPECT_EQ(alice->occupant(jid, QStringLiteral("bob")).affiliation, QXmppMucItem::MemberAffiliation);
    // The occupant is named by address here, while bob's attempt above named alice by nickname;
    // kick takes both.
    alice->rooms->kick(jid, QStringLiteral("bob@localhost"));
    ASSERT_TRUE(spinUntil([&] { return bob->kicks.contains(jid); }, kWaitMs));
    EXPECT_EQ(bob->kickers, QStringList{QStringLiteral("alice: ")});
    EXPECT_FALSE(bob->rooms->isJoined(jid));
    EXPECT_TRUE(spinUntil([&] { return alice->rooms->occupants(jid).size() == 1; }, kWaitMs));
    // Covers her whole run of requests: inviting, listing, promoting, demoting and kicking were
    // carried out with no refusal.
    EXPECT_TRUE(alice->refused.isEmpty());
}

// A kick tells the kicked who the moderator was, by nickname, and the
// reason apart; an occupant kicked first does not lend his kick to the next.
TEST_F(XmppRoomsProsodyTest, AKickNamesTheModeratorAndGivesTheReasonApart) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto carol = signIn("carol");
    const QString jid = alice->createRoom(QStringLiteral("Open"));
    ASSERT_FALSE(jid.isEmpty());
    ASSERT_TRUE(bob->join(jid));
    ASSERT_TRUE(carol->join(jid));
    ASSERT_TRUE(spinUntil([&] { return alice->rooms->occupants(jid).size() == 3; }, kWaitMs));
    // The kick goes through the library's own room object, since this interface takes a reason.
    // For an address it already manages, addRoom returns the existing room instead of a second
    // one, and the check that follows confirms it is the joined one.
    QXmppMucRoom* moderated = alice->connection->client()->findExtension<QXmppMucManager>()->addRoom(jid);
    ASSERT_TRUE(moderated->isJoined());
    ASSERT_TRUE(moderated->kick(jid + QStringLiteral("/carol"), QStringLiteral("off topic")));
    ASSERT_TRUE(spinUntil([&] { return carol->kicks.contains(jid); }, kWaitMs));
    // Bob must have seen carol leave before his own kick is sent. Otherwise the case would not
    // show that her kick, already handled by his client, leaves his kicker and reason alone. The
    // empty nick means that she is no longer found.
    ASSERT_TRUE(spinUntil([&] { return bob->occupant(jid, QStringLiteral("carol")).nick.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(moderated->kick(jid + QStringLiteral("/bob"), QStringLiteral("kick test")));
    ASSERT_TRUE(spinUntil([&] { return bob->kicks.contains(jid); }, kWaitMs));
    EXPECT_EQ(carol->kickers, QStringList{QStringLiteral("alice: off topic")});
    EXPECT_EQ(bob->kickers, QStringList{QStringLiteral("alice: kick test")});
    EXPECT_FALSE(bob->rooms->isJoined(jid));
}

// Creates a room with createPrivate, where no form is handed to the caller, and then checks the
// outcome from three sides: the invitations the others get, the talk inside, and the configuration
// read back at the end.
TEST_F(XmppRoomsProsodyTest, APrivateGroupChatConfiguresItselfAndInvitesItsPeopleOnce) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto carol = signIn("carol");

    // Alice chooses bob and carol: the room configures itself (no form for
    // her) and invites them.
    const QString jid = alice->rooms->createPrivate({QStringLiteral("Bob@localhost/desk"), QStringLiteral("carol@localhost"),
                                                     QStringLiteral("bob@localhost")});
    ASSERT_TRUE(jid.endsWith(QLatin1String("@conference.localhost"))) << jid.toStdString();
    ASSERT_TRUE(spinUntil([&] { return alice->configured == 1; }, kWaitMs));
    // Checked before fetchForm is called below, which does bring a form and would raise the count.
    EXPECT_EQ(alice->forms, 0);
    for (User* invited : {bob.get(), carol.get()}) {
        ASSERT_TRUE(spinUntil([&] { return !invited->invitations.isEmpty(); }, kWaitMs));
        // Compares the start alone, as the rest is the room's name, which this case did not
        // choose.
        EXPECT_TRUE(invited->invitations.first().startsWith(jid + QStringLiteral(" alice@localhost")))
            << invited->invitations.first().toStdString();
        EXPECT_TRUE(invited->join(jid));
    }
    // Bob was named twice in the call, as "Bob@localhost/desk" and "bob@localhost". Without letter
    // case and resource they are one address, so one invitation is due. Both guests have joined by
    // now, which gives a second one time to show up.
    EXPECT_EQ(bob->invitations.size(), 1);
    ASSERT_TRUE(spinUntil([&] { return alice->rooms->occupants(jid).size() == 3; }, kWaitMs));

    // All three talk in it.
    bob->rooms->send(jid, QStringLiteral("Lunch at one?"));
    for (User* other : {alice.get(), carol.get()})
        EXPECT_TRUE(spinUntil([&] { return other->hasMessage(QStringLiteral("bob"), QStringLiteral("Lunch at one?"), false); },
                              kWaitMs));

    // Members only, hidden and not kept, nor bookmarked.
    ASSERT_TRUE(alice->fetchForm(jid));
    // Compared as QVariant and not through toBool, which also gives false for an invalid value: a
    // field with no value at all cannot pass for one set to false.
    EXPECT_EQ(valueOf(alice->form, "muc#roomconfig_membersonly"), QVariant(true));
    EXPECT_EQ(valueOf(alice->form, "muc#roomconfig_publicroom"), QVariant(false));
    EXPECT_EQ(valueOf(alice->form, "muc#roomconfig_persistentroom"), QVariant(false));
    // Ends the configuration opened by fetchForm without changing the room.
    alice->rooms->cancelConfiguration(jid);
    EXPECT_TRUE(alice->rooms->bookmarks().isEmpty());
    EXPECT_TRUE(alice->refused.isEmpty());
}

// Tries the same door three times: with no password, with a wrong one and with the right one. The
// first two must leave bob outside and give him different reasons.
TEST_F(XmppRoomsProsodyTest, APasswordRoomAsksForItsPasswordAndAdmitsWithIt) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    const QString jid = alice->createRoom(QStringLiteral("Secret"), [](QXmppDataForm& form) {
        // With membership not required, the password is the one thing that can keep bob out, and
        // the refusal he gets is about it.
        setValue(form, "muc#roomconfig_membersonly", false);
        setValue(form, "muc#roomconfig_passwordprotectedroom", true);
        setValue(form, "muc#roomconfig_roomsecret", QStringLiteral("open-sesame"));
    });
    ASSERT_FALSE(jid.isEmpty());

    struct Attempt {
        const char* password;
        Rooms::JoinRefusal refusal;
    };
    // In XEP-0045 a missing password and a wrong one get the same error, not-authorized. A person
    // needs to be told which it was, so the two attempts pin down that they are reported
    // differently.
    for (const Attempt& attempt : {Attempt{"", Rooms::JoinRefusal::PasswordRequired},
                                   Attempt{"wrong", Rooms::JoinRefusal::WrongPassword}}) {
        // Without this the second round would end its wait at once on the refusal left by the
        // first, and first() would compare the old reason.
        bob->refusals.clear();
        bob->rooms->join(jid, QLatin1String(attempt.password));
        ASSERT_TRUE(spinUntil([&] { return !bob->refusals.isEmpty(); }, kWaitMs)) << attempt.password;
        EXPECT_EQ(bob->refusals.first(), attempt.refusal) << attempt.password;
        EXPECT_FALSE(bob->rooms->isJoined(jid));
    }
    EXPECT_TRUE(bob->join(jid, QStringLiteral("open-sesame")));
}

// Bob signs in after the talk is over, so whatever he receives can have come from the room's
// stored history alone.
TEST_F(XmppRoomsProsodyTest, AJoiningMemberGetsTheRoomsHistoryInOrder) {
    auto alice = signIn("alice");
    const QString jid = alice->createRoom(QStringLiteral("Log"), [](QXmppDataForm& form) {
        setValue(form, "muc#roomconfig_membersonly", false);
    });
    ASSERT_FALSE(jid.isEmpty());
    alice->rooms->send(jid, QStringLiteral("first"));
    alice->rooms->send(jid, QStringLiteral("second"));
    // Alice gets her own lines back from the room. Having both back shows the room has handled
    // them, so they are there to be replayed when bob enters.
    ASSERT_TRUE(spinUntil([&] { return alice->messages.size() == 2; }, kWaitMs));

    auto bob = signIn("bob");
    ASSERT_TRUE(bob->join(jid));
    ASSERT_TRUE(spinUntil([&] { return bob->messages.size() == 2; }, kWaitMs));
    EXPECT_TRUE(bob->hasMessage(QStringLiteral("alice"), QStringLiteral("first"), true));
    EXPECT_TRUE(bob->hasMessage(QStringLiteral("alice"), QStringLiteral("second"), true));
    EXPECT_FALSE(bob->messages.first().own);
    // Equal stamps are accepted, since the two lines were sent back to back and may carry the same
    // time.
    EXPECT_LE(bob->messages.first().stamp, bob->messages.last().stamp);
}

// Cancelling means two different things. For a room that exists it drops the edit and keeps the
// room as it is; for one still being made it gives the room up, and the client leaves it.
TEST_F(XmppRoomsProsodyTest, ACancelledFormLeavesAnEditedRoomAsItWasAndANewOneUnmade) {
    auto alice = signIn("alice");
    const QString kept = alice->createRoom(QStringLiteral("Kept"));
    ASSERT_FALSE(kept.isEmpty());
    // Fetched twice, before and after the cancelling: the second form comes fresh from the server
    // and shows that the name is unchanged.
    ASSERT_TRUE(alice->fetchForm(kept));
    alice->rooms->cancelConfiguration(kept);
    ASSERT_TRUE(alice->fetchForm(kept));
    EXPECT_EQ(valueOf(alice->form, "muc#roomconfig_roomname").toString(), QStringLiteral("Kept"));
    EXPECT_TRUE(alice->rooms->isJoined(kept));

    const int before = alice->forms;
    // Calls create directly, because createRoom would go on to submit the form, and this case has
    // to stop while the room is still waiting for its answer.
    const QString unmade = alice->rooms->create();
    ASSERT_TRUE(spinUntil([&] { return alice->forms > before; }, kWaitMs));
    EXPECT_TRUE(alice->rooms->isBeingCreated(unmade));
    alice->rooms->cancelConfiguration(unmade);
    ASSERT_TRUE(spinUntil([&] { return alice->lefts.contains(unmade); }, kWaitMs));
    EXPECT_FALSE(alice->rooms->isBeingCreated(unmade));
    // One bookmark, that of the kept room: the abandoned one must not have left an entry behind.
    EXPECT_EQ(alice->rooms->bookmarks().size(), 1);
    EXPECT_TRUE(alice->hasBookmark(kept, QStringLiteral("Kept")));
    EXPECT_TRUE(alice->refused.isEmpty());
}

// A document of the XMPP server with its conference service.
QByteArray document(quint16 port) {
    // The port goes in as a bare JSON number, so 5222 gives "port": 5222. The two raw strings are
    // joined by the language into one before arg fills in %1.
    return QStringLiteral(R"({"version": 1, "services": {"xmpp": {"server": "127.0.0.1", "port": %1,)"
                          R"( "domain": "localhost", "conferenceDomain": "conference.localhost"}}})")
        .arg(port)
        .toUtf8();
}

// A core signed in through a document of the XMPP server with its
// conference service, as the program signs in.
class Core {
public:
    Core() : client(nullptr, nullptr, QString(), false) {}
    // Signing out takes turns of the event loop, so the client is kept until its session is gone.
    // Nothing is done when there is no session, as after a failed sign-in or when the case signed
    // out by itself.
    ~Core() {
        if (!client.getSession()) return;
        client.signout();
        spinUntil([&] { return client.getSession() == nullptr; }, kWaitMs);
    }
    // The first argument is the address the document is served at, not its text; signInCore passes
    // the URL from the document server.
    bool signIn(const QString& document, const QString& user) {
        Corlen::Utils::Credentials::CredentialsData data;
        data.setUsername(user);
        data.setPassword(Prosody::password(user));
        Corlen::Utils::Credentials::UserCredentials credentials;
        credentials.setCredentials(Corlen::Utils::Credentials::Platform, data);
        client.signin(credentials, document, nullptr, nullptr);
        return spinUntil([&] {
            // The session may still be null while the sign-in is under way, so it is fetched again
            // on each turn. An open session is not sufficient either, for the XMPP part connects
            // on its own and the cases need the rooms.
            const Corlen::Sessions::SessionManagerBase* session = client.getSession();
            const Corlen::Sessions::SubSession* xmpp = session ? session->getXmppSubSession() : nullptr;
            return session && session->getState() == Corlen::Sessions::SessionManagerBase::Open && xmpp &&
                   xmpp->getState() == Corlen::Sessions::SubSession::Connected;
        }, kWaitMs);
    }
    // Needs a signed-in core, as the session is used without a check.
    Corlen::Controllers::CommsSessionController* comms() const {
        return client.getSession()->getCommsSessionController();
    }
    // The chat belongs to the core, not to this struct. QPointer turns null when the chat is
    // deleted, so a case that keeps one past the room's end does not hold a stale address.
    struct MadeRoom {
        QString jid;
        QPointer<Corlen::Controllers::XmppChat> chat;  // null when none was made
    };
    // Add Room: the form comes for a chat being made (state 4), fill edits
    // it, and its answer makes the room (state 0).
    MadeRoom addRoom(const std::function<void(const QString&, QXmppDataForm&)>& fill) {
        Corlen::Controllers::XmppChatController* xmpp = client.getSession()->xmppChatController();
        MadeRoom made;
        // Set as soon as the form arrives, whereas made.chat is filled in after the chat has
        // reached state 0. A result with an address but no chat therefore means that the form came
        // and the room was not finished.
        QPointer<Corlen::Controllers::XmppChat> being;
        const QMetaObject::Connection form = QObject::connect(
            xmpp, &Corlen::Controllers::XmppChatController::xmppRoomConfigReceived, xmpp,
            [&](const QString& room, const QXmppDataForm& received, Corlen::Controllers::XmppChat* chat) {
                // Answers the first form alone. The address doubles as the mark that one has been
                // dealt with.
                if (!made.jid.isEmpty()) return;
                made.jid = room;
                being = chat;
                EXPECT_TRUE(chat && chat->getState() == 4);
                // The received form is const and shared with other listeners, so fill works on a
                // copy, and the copy is what goes back to the room.
                QXmppDataForm filled = received;
                fill(room, filled);
                xmpp->roomConfigured(room, filled);
            });
        // Called without contacts, createChat starts a room of the Add Room kind; with a list of
        // contacts, as other cases call it, it opens a private chat that shows no form.
        comms()->createChat();
        const bool done = spinUntil([&] { return being && being->getState() == 0; }, kWaitMs);
        // The handler refers to local variables of this function, so it has to be cut off before
        // they go out of scope; a later form would otherwise write into a stack frame that is
        // gone.
        QObject::disconnect(form);
        if (done) made.chat = being;
        return made;
    }
    // The core's contacts of these chat addresses, as the Chat action
    // hands contacts chosen together on.
    QList<Corlen::Contacts::ContactPtr> contactsOf(const QStringList& jids) const {
        QList<Corlen::Contacts::ContactPtr> chosen;
        Corlen::Contacts::Contacts* contacts = client.getSession()->contactsManager().data();
        for (const QString& jid : jids) {
            Corlen::Contacts::ContactPtr contact = contacts->getContactByAddress(jid, true, 0);
            EXPECT_TRUE(contact) << jid.toStdString();
            // A contact not found is reported and left out, so the result can be shorter than the
            // list asked for.
            if (!contact) continue;
            contact->setJid(jid);
            chosen << contact;
        }
        return chosen;
    }

    Corlen::Client client;
};

// Trusts the case's certificate authority, serves the account's document
// and signs the core in as the user.
void signInCore(Core& core, const QString& user, TestSupport::CertificateMaker& certificates,
                TestSupport::DocumentServer& documents, quint16 port) {
    // The authority is trusted and the document is in place before the sign-in starts, because the
    // core fetches the document first and then meets the server's certificate. An ASSERT here
    // leaves this function but not its caller, so the cases wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(certificates.trustCa()) << certificates.error().toStdString();
    ASSERT_TRUE(documents.listen());
    documents.serve(QStringLiteral("/rooms.json"), document(port));
    ASSERT_TRUE(core.signIn(documents.url(QStringLiteral("/rooms.json")), user));
}

// The core tells ad-hoc group chats on its conference service from the
// rooms it keeps: a private chat it is invited to and one it opens are
// group chats; a room made with Add Room reaches its form unclassified and
// stays no group chat once made; the kinds go with the sign-out.
TEST_F(XmppRoomsProsodyTest, TheCoreTellsItsAdHocGroupChatsFromTheRoomsItMakes) {
    using Corlen::Services::Xmpp::XmppJidValidator;
    // The room kinds are kept in static state and outlive a session object, so the case starts by
    // emptying what an earlier one in the same process may have left.
    XmppJidValidator::clearRoomTypes();
    // getRoomJidPart gives an empty string when the address is not a room of the kind asked for,
    // which makes a non-empty answer the test for a group chat.
    auto isGroupChat = [](const QString& jid) {
        return !XmppJidValidator::getRoomJidPart(jid, XmppJidValidator::GroupChat).isEmpty();
    };
    // Declared before the core, so it is still serving while the core is being torn down at the
    // end of the case.
    TestSupport::DocumentServer documents;
    Core bob;
    ASSERT_NO_FATAL_FAILURE(signInCore(bob, QStringLiteral("bob"), *m_Certificates, documents, m_Prosody.port()));
    auto alice = signIn("alice");
    auto carol = signIn("carol");

    // Alice's private chat with bob and carol, as bob's core hears of it.
    const QString invited = alice->rooms->createPrivate({QStringLiteral("bob@localhost"), QStringLiteral("carol@localhost")});
    ASSERT_FALSE(invited.isEmpty());
    EXPECT_TRUE(spinUntil([&] { return isGroupChat(invited); }, kWaitMs));
    EXPECT_EQ(XmppJidValidator::getRoomJidPart(QStringLiteral("xmpp:") + invited, XmppJidValidator::GroupChat),
              invited.section(QLatin1Char('@'), 0, 0));
    EXPECT_TRUE(XmppJidValidator::getRoomJidPart(invited, XmppJidValidator::PersonalRoom).isEmpty());

    // Add Room: the form comes for a room that is no group chat, and the
    // made room stays one.
    XmppJidValidator::RoomType typeAtForm = XmppJidValidator::GroupChat;
    const Core::MadeRoom made = bob.addRoom([&](const QString& room, QXmppDataForm& form) {
        // The kind is read while the form is open, before the room is configured. typeAtForm
        // started out as GroupChat, so the later comparison with NoRoom also fails if this
        // function was not reached.
        typeAtForm = XmppJidValidator().getRoomType(room.section(QLatin1Char('@'), 0, 0), nullptr);
        setValue(form, "muc#roomconfig_roomname", QStringLiteral("Kept"));
    });
    ASSERT_TRUE(made.chat);
    EXPECT_EQ(typeAtForm, XmppJidValidator::NoRoom);

    // Bob's own chat with alice and carol, opened after it: once it is a
    // group chat, the made room (asked about before it) has been answered.
    bob.comms()->createChat(bob.contactsOf({QStringLiteral("alice@localhost"), QStringLiteral("carol@localhost")}));
    // Alice made the earlier private chat herself and got no invitation to it, so the one she has
    // now is to the chat bob opened.
    ASSERT_TRUE(spinUntil([&] { return alice->invitations.size() == 1; }, kWaitMs));
    const QString opened = alice->invitations.first().section(QLatin1Char(' '), 0, 0);
    EXPECT_NE(opened, invited);
    EXPECT_TRUE(spinUntil([&] { return isGroupChat(opened); }, kWaitMs));
    EXPECT_FALSE(isGroupChat(made.jid));
    EXPECT_FALSE(isGroupChat(QStringLiteral("alice@localhost")));

    // Signs out here and not through the destructor, since the kinds are to be examined while the
    // process goes on. The destructor then finds no session and returns.
    bob.client.signout();
    ASSERT_TRUE(spinUntil([&] { return bob.client.getSession() == nullptr; }, kWaitMs));
    // The session's XMPP service goes after the sign-out has reported.
    EXPECT_TRUE(spinUntil([&] { return !isGroupChat(invited) && !isGroupChat(opened); }, kWaitMs));
}

// Works from the owner's side through the core's controllers, with bob on a plain connection as
// the witness. Requests are made on the core, and where possible their effect is read from what
// the server told bob.
TEST_F(XmppRoomsProsodyTest, TheOwnersCoreMakesARoomAndPromotesDemotesAndDismissesAMember) {
    TestSupport::DocumentServer documents;
    Core alice;
    ASSERT_NO_FATAL_FAILURE(signInCore(alice, QStringLiteral("alice"), *m_Certificates, documents, m_Prosody.port()));
    Corlen::Controllers::XmppChatController* xmpp = alice.client.getSession()->xmppChatController();

    // Add Room: the form comes for a chat being made, and its answer makes
    // the room.
    const Core::MadeRoom made = alice.addRoom([](const QString&, QXmppDataForm& form) {
        setValue(form, "muc#roomconfig_roomname", QStringLiteral("Open Plan"));
        // Lets bob walk in without an invitation.
        setValue(form, "muc#roomconfig_membersonly", false);
    });
    const QString jid = made.jid;
    QPointer<Corlen::Controllers::XmppChat> chat = made.chat;
    ASSERT_TRUE(chat);
    EXPECT_EQ(xmpp->getChatRoomsFilter()->rowCount(), 1);
    EXPECT_EQ(xmpp->getChatRoomsFilter()->index(0, 0).data().toString(), QStringLiteral("Open Plan"));

    auto bob = signIn("bob");
    ASSERT_TRUE(bob->join(jid));
    Corlen::Controllers::CommunicationSession* session = nullptr;
    // Finds the running session by the chat it shows, as addRoom gives back the chat and the
    // participants hang on the session. With no match session stays null and the assertion below
    // stops the case.
    for (Corlen::Controllers::CommunicationSession* running : alice.comms()->commsList())
        if (running->getChatInterface() == chat) session = running;
    ASSERT_TRUE(session);
    ASSERT_TRUE(spinUntil([&] { return session->getParticipants()->rowCount() == 2; }, kWaitMs));
    EXPECT_EQ(chat->getOwnAffiliation(), 6);
    EXPECT_TRUE(chat->isRoomOwner());

    // Who types, by address, for the chat view's typing line; the chat
    // view's own typing goes to the room.
    QStringList typers;
    // The chat is both sender and context, so the connection ends with it.
    QObject::connect(chat.data(), &Corlen::Controllers::ChatInterface::typersChanged, chat.data(),
                     [&](const QStringList& now) { typers = now; });
    bob->rooms->sendChatState(jid, QXmppMessage::Composing);
    ASSERT_TRUE(spinUntil([&] { return typers == QStringList{QStringLiteral("bob@localhost")}; }, kWaitMs));
    bob->rooms->send(jid, QStringLiteral("Done"));
    ASSERT_TRUE(spinUntil([&] { return typers.isEmpty(); }, kWaitMs));
    // No window saw it: it counts as unread until one does.
    EXPECT_TRUE(spinUntil([&] { return chat->getUnreadMessageCount() == 1; }, kWaitMs));
    EXPECT_EQ(chat->getChatModel()->getUnreadMessageCount(), 1);
    // The last message's own time is the limit for marking as read, which takes in the one unread
    // line and brings the count to 0.
    const QDateTime seen = chat->getChatModel()->getMessages().last().timeStamp;
    chat->getChatModel()->setMessagesRead(&seen);
    EXPECT_EQ(chat->getUnreadMessageCount(), 0);
    // Typing that stops with text left is paused (XEP-0085), an emptied
    // input active, as bob's client reads the states.
    QList<QXmppMessage::State> states;
    QObject::connect(bob->connection->client(), &QXmppClient::messageReceived, chat.data(),
                     [&](const QXmppMessage& message) {
                         if (QXmppUtils::jidToResource(message.from()) == QLatin1String("alice") &&
                             message.body().isEmpty() && message.state() != QXmppMessage::None)
                             states << message.state();
                     });
    chat->setTyping(true);
    ASSERT_TRUE(spinUntil([&] { return bob->typing.contains(QStringLiteral("alice typing")); }, kWaitMs));
    // The calls from here follow each other without waits, and the server keeps their order.
    // Together with the first setTyping(true) they give four states: composing, paused, composing
    // again, and active when typing is switched off.
    chat->pauseTyping();
    chat->setTyping(true);
    chat->setTyping(false);
    // Waits for four or more, and the comparison after it demands exactly those four in that
    // order, so an extra state that has come in by then fails as well.
    ASSERT_TRUE(spinUntil([&] { return states.size() >= 4; }, kWaitMs)) << states.size();
    EXPECT_EQ(states, (QList<QXmppMessage::State>{QXmppMessage::Composing, QXmppMessage::Paused,
                                                   QXmppMessage::Composing, QXmppMessage::Active}));
    EXPECT_TRUE(bob->typing.contains(QStringLiteral("alice stopped")));

    // The owner sets the subject: the room tells everyone, and her chat
    // goes by it.
    ASSERT_TRUE(QMetaObject::invokeMethod(chat.data(), "setRoomSubject", Q_ARG(QString, QStringLiteral("Q3 planning"))));
    // The subject is read on both sides: bob shows that it went through the server, and alice's
    // chat shows that the room's announcement is taken up by the one who set it.
    EXPECT_TRUE(spinUntil([&] { return bob->rooms->subject(jid) == QLatin1String("Q3 planning"); }, kWaitMs));
    EXPECT_TRUE(spinUntil([&] { return chat->getSubject() == QLatin1String("Q3 planning"); }, kWaitMs))
        << chat->getSubject().toStdString();

    // The participant menu's requests, by the member's address and nickname.
    xmpp->promoteParticipant(jid, QStringLiteral("bob@localhost"));
    // The next request waits until this one has reached bob. Sent together, the demotion might be
    // judged by a standing left over from before.
    ASSERT_TRUE(spinUntil([&] { return bob->occupant(jid, QStringLiteral("bob")).role == QXmppMucItem::ModeratorRole; },
                          kWaitMs));
    xmpp->demoteParticipant(jid, QStringLiteral("bob@localhost"));
    ASSERT_TRUE(spinUntil([&] { return bob->occupant(jid, QStringLiteral("bob")).affiliation == QXmppMucItem::MemberAffiliation; },
                          kWaitMs));
    // Goes by nickname, the other two requests by address: a kick ends an occupant's visit, while
    // promoting and demoting change the standing of an address.
    xmpp->kickParticipant(jid, QStringLiteral("bob"));
    ASSERT_TRUE(spinUntil([&] { return bob->kicks.contains(jid); }, kWaitMs));
    EXPECT_TRUE(spinUntil([&] { return session->getParticipants()->rowCount() == 1; }, kWaitMs));

    // Deleting it takes it from the list, and the chat's session ends.
    QPointer<Corlen::Controllers::CommunicationSession> ended(session);
    xmpp->destroyRoom(jid);
    // The row goes when the room's removal has come through. The session object is deleted after
    // that, so from here on the plain session pointer must not be used; ended is there to watch
    // for it.
    ASSERT_TRUE(spinUntil([&] { return xmpp->getChatRoomsFilter()->rowCount() == 0; }, kWaitMs));
    EXPECT_TRUE(spinUntil([&] { return ended.isNull(); }, kWaitMs));
}

// The core's counterpart of the private group chat made through createPrivate: the same kind of
// room, now opened from contacts, with the windows and forms on alice's side counted along the
// way.
TEST_F(XmppRoomsProsodyTest, ChatWithSeveralContactsOpensAPrivateRoomTheyAreInvitedTo) {
    TestSupport::DocumentServer documents;
    Core alice;
    ASSERT_NO_FATAL_FAILURE(signInCore(alice, QStringLiteral("alice"), *m_Certificates, documents, m_Prosody.port()));
    auto bob = signIn("bob");
    auto carol = signIn("carol");
    Corlen::Controllers::XmppChatController* xmpp = alice.client.getSession()->xmppChatController();
    // Connected before the chat is made, so that a form appearing at any time during the case is
    // counted.
    int forms = 0;
    QObject::connect(xmpp, &Corlen::Controllers::XmppChatController::xmppRoomConfigReceived, xmpp,
                     [&] { ++forms; });
    QList<Corlen::Controllers::CommunicationSession*> opened;
    QObject::connect(alice.comms(), &Corlen::Controllers::CommsSessionController::sessionCreated, alice.comms(),
                     [&](Corlen::Controllers::CommunicationSession* made, bool) { opened << made; });

    // The contacts chosen together, as the Chat action hands them on.
    const QList<Corlen::Contacts::ContactPtr> chosen =
        alice.contactsOf({QStringLiteral("bob@localhost"), QStringLiteral("carol@localhost")});
    // contactsOf skips those it cannot find, and a chat with one contact would not be the group
    // chat meant here.
    ASSERT_EQ(chosen.size(), 2);
    alice.comms()->createChat(chosen);

    // One room window for the chat; both are invited and come in.
    ASSERT_TRUE(spinUntil([&] { return opened.size() == 1; }, kWaitMs));
    // The cast gives null for a chat of another kind, which the next line turns into a failure
    // before the pointer is used.
    Corlen::Controllers::XmppChat* chat = qobject_cast<Corlen::Controllers::XmppChat*>(opened.first()->getChatInterface());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(spinUntil([&] { return chat->getState() == 0; }, kWaitMs));
    QString jid;
    for (User* invited : {bob.get(), carol.get()}) {
        ASSERT_TRUE(spinUntil([&] { return !invited->invitations.isEmpty(); }, kWaitMs));
        // The room's address is taken from the invitation, the way a guest learns it. Both guests
        // are invited to the same room, so it does not matter whose is kept for the message below.
        jid = invited->invitations.first().section(QLatin1Char(' '), 0, 0);
        EXPECT_TRUE(invited->join(jid));
    }
    // Alice herself and the two guests.
    ASSERT_TRUE(spinUntil([&] { return opened.first()->getParticipants()->rowCount() == 3; }, kWaitMs));
    carol->rooms->send(jid, QStringLiteral("Here"));
    ASSERT_TRUE(chat->getChatModel());
    EXPECT_TRUE(spinUntil([&] { return chat->getChatModel()->getLastMessage() == QLatin1String("Here"); }, kWaitMs));

    // No form was asked of her, and the room is not among the kept ones.
    EXPECT_EQ(forms, 0);
    EXPECT_EQ(xmpp->getChatRoomsFilter()->rowCount(), 0);
    // Checked again at the end: entering and talking must not have opened a further window for the
    // same room.
    EXPECT_EQ(opened.size(), 1);
}

// Carol asks the room to invite Alice (a mediated invitation, which the
// server sends on with a plain-text body and the room's password): Alice's
// core shows one invitation, named by the room's address, and accepting it
// enters without asking for the password.
TEST_F(XmppRoomsProsodyTest, AMediatedInvitationIsShownOnceAndCarriesItsPassword) {
    TestSupport::DocumentServer documents;
    Core alice;
    ASSERT_NO_FATAL_FAILURE(signInCore(alice, QStringLiteral("alice"), *m_Certificates, documents, m_Prosody.port()));
    QList<Corlen::Controllers::CommunicationSession*> opened;
    QObject::connect(alice.comms(), &Corlen::Controllers::CommsSessionController::sessionCreated, alice.comms(),
                     [&](Corlen::Controllers::CommunicationSession* made, bool) { opened << made; });
    auto carol = signIn("carol");
    // The name is left empty on purpose of the check below: with none to show, the invitation goes
    // by the room's address.
    const QString jid = carol->createRoom(QString(), [](QXmppDataForm& form) {
        setValue(form, "muc#roomconfig_membersonly", false);
        setValue(form, "muc#roomconfig_passwordprotectedroom", true);
        setValue(form, "muc#roomconfig_roomsecret", QStringLiteral("open-sesame"));
    });
    ASSERT_FALSE(jid.isEmpty());

    // Builds the stanza by hand: a message to the room, in it an x element of the muc#user
    // namespace, and in that an invite whose "to" names the invitee. The room is the addressee and
    // passes the invitation on in its own name.
    QXmppElement invite;
    invite.setTagName(QStringLiteral("invite"));
    invite.setAttribute(QStringLiteral("to"), QStringLiteral("alice@localhost"));
    QXmppElement user;
    user.setTagName(QStringLiteral("x"));
    user.setAttribute(QStringLiteral("xmlns"), QStringLiteral("http://jabber.org/protocol/muc#user"));
    user.appendChild(invite);
    QXmppMessage mediated(QString(), jid);
    // Not of the groupchat type, which would make it a line of talk for the occupants.
    mediated.setType(QXmppMessage::Normal);
    mediated.setExtensions({user});
    ASSERT_TRUE(carol->connection->client()->sendPacket(mediated));

    ASSERT_TRUE(spinUntil([&] { return !opened.isEmpty(); }, kWaitMs));
    // A second invitation that must not come cannot be waited for by a condition, so the loop is
    // kept running for half a second with one that stays false. The result says nothing and is
    // dropped.
    spinUntil([] { return false; }, 500);
    ASSERT_EQ(alice.comms()->commsList().size(), 1);
    Corlen::Controllers::CommunicationSession* invitation = opened.first();
    EXPECT_EQ(invitation->jid(), jid);
    ASSERT_TRUE(invitation->getChatInterface());
    EXPECT_EQ(invitation->getChatInterface()->getContactName(), jid);

    // No password is passed in, though the room demands one. The count of two, carol and alice, is
    // reached if the password that came with the invitation was used for entering.
    invitation->acceptChat();
    EXPECT_TRUE(spinUntil([&] { return invitation->getParticipants()->rowCount() == 2; }, kWaitMs));
}

// Twenty invitations are left unanswered, and the case counts both sides of the limit: the
// sessions shown and the log lines about those turned away.
TEST_F(XmppRoomsProsodyTest, UnansweredInvitationsAreHeldToSixteen) {
    TestSupport::DocumentServer documents;
    // Set up ahead of the core, so that it captures the log from the sign-in on and outlasts the
    // core.
    Ovra::Test::LogCapture log;
    Core alice;
    ASSERT_NO_FATAL_FAILURE(signInCore(alice, QStringLiteral("alice"), *m_Certificates, documents, m_Prosody.port()));
    int invitations = 0;
    // The flag adds 1 for an incoming session and 0 for one alice might have started herself.
    QObject::connect(alice.comms(), &Corlen::Controllers::CommsSessionController::sessionCreated, alice.comms(),
                     [&](Corlen::Controllers::CommunicationSession*, bool incoming) { invitations += incoming; });

    // Carol asks her into twenty rooms; the last four are dropped.
    auto carol = signIn("carol");
    for (int i = 0; i < 20; ++i) {
        const QString jid = carol->createRoom(QStringLiteral("Room %1").arg(i));
        ASSERT_FALSE(jid.isEmpty());
        carol->rooms->invite(jid, QStringLiteral("alice@localhost"));
    }
    // Counts afresh over the whole log at each call; a line with the text adds 1, one without it
    // adds 0.
    auto dropped = [&] {
        int lines = 0;
        for (const std::string& line : log.messages())
            lines += line.find("dropped: too many unanswered") != std::string::npos;
        return lines;
    };
    // Twenty invitations less the sixteen kept leaves four. The fourth dropped line is the sign
    // that the last invitation has been dealt with, so the counts below are read after that; on a
    // timeout the number that got through is printed.
    ASSERT_TRUE(spinUntil([&] { return dropped() == 4; }, kWaitMs)) << invitations;
    EXPECT_EQ(invitations, 16);
    EXPECT_EQ(alice.comms()->commsList().size(), 16);
}

}  // namespace

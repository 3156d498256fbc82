// The core's XMPP session against prosody on loopback with STARTTLS and a
// certificate of the case's own: two cores sign in and see each other once
// a presence request is accepted in the presence request window, presence
// both ways, a vCard's photo on the contact, a server restart, and the
// sign-ins the core must refuse. Every case's log is checked for the
// passwords.
#include <QImage>
#include <QBuffer>
#include <QQuickItem>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QXmppClient.h>
#include <QXmppConfiguration.h>
#include <QXmppRosterManager.h>
#include <QXmppVCardIq.h>
#include <QXmppVCardManager.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/xmpp/xmpp_contact_data_service.h"
#include "platform/corlen/sessions/xmpp/xmpp_session.h"
#include "platform/corlen/sessions/xmpp/xmpp_sub_session.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "platform/corlen/utils/location.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/corlen/prosody_core.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/prosody_peer.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/xmpp_console_rows.h"
#include "ui/pc/Models/error_info_model.h"
#include "ui/pc/libqml/components/presence_request_dialog.h"
#include "ui/pc/libqml/components/session_debug_window.h"

namespace {

using Corlen::Sessions::SessionManagerBase;
using Corlen::Sessions::SubSession;
using PondrelTest::Core;
using PondrelTest::kWaitMs;
using PondrelTest::Prosody;
using TestSupport::spinUntil;

// Fixture of the cases here. SetUp makes a CA and two server certificates and fills in m_Options,
// but starts nothing, so that a case can still change rosters or certificate. The case then calls
// startProsody() and after it server(), whose document tells a Core where the server listens.
// TearDown searches the captured log for both users' passwords, whether the case passed or not.
class XmppSessionProsodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before ProgramQml and the first window, because Qt Quick reads the backend when it
        // first needs one. The software renderer lets the windows draw without a GPU.
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        m_Certificates = std::make_unique<TestSupport::CertificateMaker>(m_Folder.filePath(QStringLiteral("certs")));
        // The folder is made before makeCa(), the first call here that has files to write. A fatal
        // failure in SetUp skips the test's body, so no case runs with half its certificates.
        ASSERT_TRUE(QDir().mkpath(m_Folder.filePath(QStringLiteral("certs"))));
        ASSERT_TRUE(m_Certificates->makeCa(QStringLiteral("Test CA"))) << m_Certificates->error().toStdString();
        ASSERT_TRUE(m_Certificates->makeServer(QStringLiteral("server"), QStringLiteral("localhost"),
                                               {QStringLiteral("DNS:localhost")}))
            << m_Certificates->error().toStdString();
        // Issued by the same CA as the first but for the name other.test. A refusal of it on
        // localhost can therefore come from the name alone and not from the issuer.
        ASSERT_TRUE(m_Certificates->makeServer(QStringLiteral("other"), QStringLiteral("other.test"),
                                               {QStringLiteral("DNS:other.test")}))
            << m_Certificates->error().toStdString();
        // Only the settings are filled in. They are handed over in startProsody(), so a case has
        // to make its changes to m_Options before that call.
        m_Options.users = QStringList{QStringLiteral("alice"), QStringLiteral("bob")};
        m_Options.certificate = m_Certificates->path(QStringLiteral("server.pem"));
        m_Options.key = m_Certificates->path(QStringLiteral("server.key"));
    }
    // Runs after the test's body has returned. The cores are locals of the body and are gone by
    // then, so what they logged while signing out is searched as well.
    void TearDown() override {
        for (const std::string& line : m_Log.messages())
            for (const char* user : {"alice", "bob"}) {
                const QString password = Prosody::password(QLatin1String(user));
                EXPECT_EQ(line.find(password.toStdString()), std::string::npos) << line;
                // The password as SASL PLAIN sends it: base64 of a NUL, the user, a NUL and the
                // password. The plain search above would miss this form. The NULs are built as
                // QByteArray(1, '\0') because a NUL inside a C string literal would end the text
                // there.
                const QByteArray plain = (QByteArray(1, '\0') + user + QByteArray(1, '\0') + password.toLatin1()).toBase64();
                EXPECT_EQ(line.find(plain.toStdString()), std::string::npos) << line;
            }
    }
    // Reports the server's own error as a test failure and also returns false. Callers still wrap
    // it in ASSERT_TRUE or EXPECT_TRUE, as ADD_FAILURE does not stop the test.
    bool startProsody() {
        const bool started = m_Prosody.start(m_Folder.filePath(QStringLiteral("prosody")), m_Options);
        if (!started) ADD_FAILURE() << m_Prosody.error().toStdString();
        return started;
    }
    // The document of an account of the XMPP server alone.
    QString server() {
        // The port is 0 until the document server listens, so listening and trusting the CA happen
        // on the first call only. Later calls, one for each further Core, just serve the document
        // again. EXPECT is used since ASSERT cannot return from a function with a value.
        if (!m_Documents.port()) {
            EXPECT_TRUE(m_Documents.listen());
            EXPECT_TRUE(m_Certificates->trustCa()) << m_Certificates->error().toStdString();
        }
        m_Documents.serve(QStringLiteral("/xmpp.json"),
                          QStringLiteral(R"({"version": 1, "services": {"xmpp": {"server": "127.0.0.1", "port": %1,)"
                                         R"( "domain": "localhost"}}})")
                              .arg(m_Prosody.port())
                              .toUtf8());
        return m_Documents.url(QStringLiteral("/xmpp.json"));
    }

    // Starts the server with alice and bob in each other's roster; the
    // account's document.
    QString startWithAliceAndBobListed() {
        // Both directions are entered before the start, so that each user has the other listed
        // from the first sign-in and no presence request is needed.
        m_Options.rosters.insert(QStringLiteral("alice"), {QStringLiteral("bob")});
        m_Options.rosters.insert(QStringLiteral("bob"), {QStringLiteral("alice")});
        EXPECT_TRUE(startProsody());
        return server();
    }
    // Another client of the user's, with the roster received.
    bool connectPhone(QXmppClient& phone, const QString& user) {
        QXmppConfiguration configuration;
        configuration.setHost(QStringLiteral("127.0.0.1"));
        configuration.setPort(m_Prosody.port());
        configuration.setDomain(QStringLiteral("localhost"));
        configuration.setUser(user);
        configuration.setPassword(Prosody::password(user));
        // A resource of its own keeps the phone and the core signed in side by side. In XMPP two
        // connections of one user with the same resource are in conflict, and the server may close
        // one of them.
        configuration.setResource(QStringLiteral("phone"));
        // The phone has to meet the same terms as the core: no stream without TLS, and certificate
        // errors end the connection. The CA must thus be trusted beforehand, which server() sees
        // to.
        configuration.setStreamSecurityMode(QXmppConfiguration::TLSRequired);
        configuration.setIgnoreSslErrors(false);
        phone.connectToServer(configuration);
        // Waits for the roster and not merely for the connection. The cases read entries from this
        // manager straight afterwards, and before the roster arrives it would have none. False
        // means that the time ran out.
        return spinUntil([&] { return phone.findExtension<QXmppRosterManager>()->isRosterReceived(); }, kWaitMs);
    }

    // Members are destroyed from the last to the first. The log capture therefore outlives all the
    // others, and the temporary folder is removed only after the prosody object that keeps its
    // files in it is gone.
    Ovra::Test::LogCapture m_Log;
    QTemporaryDir m_Folder;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    std::unique_ptr<TestSupport::CertificateMaker> m_Certificates;
    Prosody::Options m_Options;
    Prosody m_Prosody;
    TestSupport::DocumentServer m_Documents;
};

// Sends a left click to the middle of the item. The middle is mapped to the scene because
// mouseClick takes window coordinates: an 80 by 30 item at scene position (100, 50) is clicked at
// (140, 65). The item has to be laid out already, or the point is wrong.
void click(QQuickWindow* window, QQuickItem* target) {
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
}

// Adds the contact as the contact list does.
void addContact(Core& core, const QString& jid, const QString& name) {
    // The JID and the name are set before addContact(), so that the contact is complete when the
    // list takes it up.
    Corlen::Contacts::IContact* added = core.contacts()->createContact(-1);
    added->setJid(jid);
    added->setDisplayName(name);
    core.contacts()->addContact(added, false, false);
}

// Waits for the window to show the one request and presses its button.
bool answerInWindow(QML::PresenceRequestDialog& window, Core& core, const char* button) {
    QList<QQuickItem*> found;
    const bool shown = spinUntil(
        [&] {
            // Cleared on each poll, so that only items of the latest look remain and first() is
            // never one found earlier.
            found.clear();
            PondrelTest::collectItems(window.contentItem(), QLatin1String(button), &found);
            // The model and the window are both checked, as the row can exist before the window
            // has drawn it. The width matters because an item not yet laid out can be visible with
            // no size, and a click on its middle would miss.
            return window.isVisible() && core.contacts()->getPendingPresenceRequestsModel()->rowCount() == 1 &&
                   !found.isEmpty() && found.first()->isVisible() && found.first()->width() > 0;
        },
        kWaitMs);
    // On a timeout nothing is clicked, since found may be empty. The false result lets the
    // caller's ASSERT stop the test.
    if (shown) click(&window, found.first());
    return shown;
}

// Follows one request from Alice's contact list through the server and Bob's window, then checks
// that presence flows in both directions, that a status text travels with it and that signing out
// shows as offline.
TEST_F(XmppSessionProsodyTest, AnAcceptedRequestListsBothAndBusyReachesTheOther) {
    ASSERT_TRUE(startProsody());
    Core alice(server());
    Core bob(server());
    ASSERT_TRUE(alice.signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(bob.signInAndWait(QStringLiteral("bob")));
    EXPECT_EQ(alice.xmpp()->getState(), SubSession::Connected);
    // Pins the number behind Connected as well as its name, so that reordering the State values
    // fails here.
    EXPECT_EQ(static_cast<int>(alice.xmpp()->getState()), 3);

    // Made while there are no requests yet, so the window has to show itself when the row arrives
    // in the model.
    QML::PresenceRequestDialog window(bob.contacts()->getPendingPresenceRequestsModel(), false);
    addContact(alice, QStringLiteral("bob@localhost"), QStringLiteral("Bob"));
    ASSERT_TRUE(spinUntil([&] { return bob.contacts()->getPendingPresenceRequestsModel()->rowCount() == 1; }, kWaitMs));
    // Taken from the model while the request is still pending, because answering it removes the
    // row. The wait above guarantees that index(0, 0) exists. The cast gives null if the role
    // holds something other than a contact.
    auto* requester = qobject_cast<Corlen::Contacts::IContact*>(
        bob.contacts()->getPendingPresenceRequestsModel()->index(0, 0).data(Corlen::Contacts::Contacts::ContactRole).value<QObject*>());
    ASSERT_NE(requester, nullptr);
    EXPECT_EQ(requester->getJid(), QStringLiteral("alice@localhost"));
    ASSERT_TRUE(answerInWindow(window, bob, "acceptButton"));

    // Bob never added Alice himself: accepting is what puts her on his list.
    ASSERT_TRUE(spinUntil([&] { return bob.contact(QStringLiteral("alice@localhost")) != nullptr; }, kWaitMs));
    EXPECT_EQ(bob.contacts()->getPendingPresenceRequestsModel()->rowCount(), 0);
    // Each side needs a subscription of its own to see the other, so both are waited for. A
    // request accepted in one direction only would leave Bob seeing Alice offline.
    EXPECT_TRUE(spinUntil([&] { return bob.presenceOf(QStringLiteral("alice@localhost")) == Corlen::Presence::AvailableState; }, kWaitMs));
    ASSERT_TRUE(spinUntil([&] { return alice.presenceOf(QStringLiteral("bob@localhost")) == Corlen::Presence::AvailableState; }, kWaitMs));
    // The entry Alice made and the one the server's roster reports must be the same contact, not
    // two.
    EXPECT_EQ(alice.contacts()->getContacts().size(), 1);

    // The text is set before the state is published, so that one presence carries both. That is
    // why the text can be read below without a wait of its own once Alice sees Busy.
    bob.contacts()->getPresenceData()->setStatusText(QStringLiteral("In a meeting"));
    bob.contacts()->getPresenceData()->publishInternalPresence(Corlen::Presence::BusyState, true);
    ASSERT_TRUE(spinUntil([&] { return alice.presenceOf(QStringLiteral("bob@localhost")) == Corlen::Presence::BusyState; }, kWaitMs));
    EXPECT_EQ(alice.contact(QStringLiteral("bob@localhost"))->getPresenceData()->statusText(), QStringLiteral("In a meeting"));

    ASSERT_TRUE(bob.signOut());
    EXPECT_TRUE(spinUntil([&] { return alice.presenceOf(QStringLiteral("bob@localhost")) == Corlen::Presence::OfflineState; }, kWaitMs));
    // The state and the online flag are asked separately, since callers can use either.
    EXPECT_FALSE(alice.contact(QStringLiteral("bob@localhost"))->getPresenceData()->online());
}

// Changes made on the server by another client must reach a core that is already signed in,
// without a new sign-in. The phone makes each change and the core is only watched.
TEST_F(XmppSessionProsodyTest, RosterPushesRenameRegroupAndRemoveLive) {
    Core alice(startWithAliceAndBobListed());
    ASSERT_TRUE(alice.signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return alice.contact(QStringLiteral("bob@localhost")) != nullptr; }, kWaitMs));
    const int listed = alice.contacts()->getModel(Corlen::Contacts::Contacts::FlatModel)->rowCount();
    EXPECT_EQ(listed, 1);

    // Alice's phone, another client of hers, edits the roster.
    QXmppClient phone;
    ASSERT_TRUE(connectPhone(phone, QStringLiteral("alice")));
    QXmppRosterManager* roster = phone.findExtension<QXmppRosterManager>();

    // In XMPP a roster set for a JID already listed replaces its name and groups, so addItem()
    // works here as rename and regroup in one.
    roster->addItem(QStringLiteral("bob@localhost"), QStringLiteral("Robert"), {QStringLiteral("Team")});
    ASSERT_TRUE(spinUntil([&] { return alice.contact(QStringLiteral("bob@localhost"))->getDisplayName() == QLatin1String("Robert"); }, kWaitMs));
    Corlen::Contacts::IContact* bob = alice.contact(QStringLiteral("bob@localhost"));
    // Name and group come in the same roster item, so the group is checked without another wait
    // once the name has changed. The group did not exist on the core before: the push has to
    // create it.
    ASSERT_EQ(bob->getGroupIds().size(), 1);
    Corlen::Contacts::IGroup* team = alice.contacts()->getGroupById(bob->getGroupIds().first());
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->getName(), QStringLiteral("Team"));
    // An update must change the contact in place. A second entry for the same JID would make this
    // 2.
    EXPECT_EQ(alice.contacts()->getContacts().size(), 1);

    roster->removeItem(QStringLiteral("bob@localhost"));
    // From here on the pointer bob is not used, because the contact it points to has left the
    // list.
    ASSERT_TRUE(spinUntil([&] { return alice.contact(QStringLiteral("bob@localhost")) == nullptr; }, kWaitMs));
    EXPECT_TRUE(alice.contacts()->getContacts().isEmpty());
    // The model behind the flat view is checked beside the contact map, as a row could stay behind
    // after the contact itself is gone.
    EXPECT_EQ(alice.contacts()->getModel(Corlen::Contacts::Contacts::FlatModel)->rowCount(), 0);
    phone.disconnectFromServer();
}

// The opposite direction to the case before: the core makes the changes and the phone's roster
// serves as the witness of what the server holds.
TEST_F(XmppSessionProsodyTest, TheUsersRenameRegroupAndDeleteChangeTheServersRoster) {
    Core alice(startWithAliceAndBobListed());
    ASSERT_TRUE(alice.signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return alice.contact(QStringLiteral("bob@localhost")) != nullptr; }, kWaitMs));
    QXmppClient phone;
    ASSERT_TRUE(connectPhone(phone, QStringLiteral("alice")));
    QXmppRosterManager* roster = phone.findExtension<QXmppRosterManager>();
    // Asks the phone's manager anew each time, so a wait that calls it sees each push as it
    // arrives. An entry copied once would never change.
    auto kept = [&] { return roster->getRosterEntry(QStringLiteral("bob@localhost")); };
    // The groups come as a set, which has no order. Sorted, they can be compared with a fixed
    // list, such as Lunch before Team.
    auto keptGroups = [&] {
        QStringList groups = kept().groups().values();
        groups.sort();
        return groups;
    };
    Corlen::Contacts::IContact* bob = alice.contact(QStringLiteral("bob@localhost"));

    // Renamed on the card.
    bob->setDisplayName(QStringLiteral("Robert"));
    ASSERT_TRUE(spinUntil([&] { return kept().name() == QLatin1String("Robert"); }, kWaitMs)) << kept().name().toStdString();
    // A rename sends the whole roster item, so this shows that no group was added to it along the
    // way.
    EXPECT_TRUE(keptGroups().isEmpty());

    // Dropped onto two groups, then taken out of one; the reserved groups
    // stay the client's.
    Corlen::Contacts::IGroup* team = alice.contacts()->createGroup(QStringLiteral("Team"), -1, -1);
    Corlen::Contacts::IGroup* lunch = alice.contacts()->createGroup(QStringLiteral("Lunch"), -1, -1);
    bob->joinGroup(team->getId());
    bob->joinGroup(lunch->getId());
    // Favorites is joined like the others but must not reach the server, so the wait below expects
    // exactly Lunch and Team.
    bob->joinGroup(Corlen::Contacts::IGroup::kFavoritesId);
    ASSERT_TRUE(spinUntil([&] { return keptGroups() == QStringList({QStringLiteral("Lunch"), QStringLiteral("Team")}); },
                          kWaitMs))
        << keptGroups().join(QLatin1Char(',')).toStdString();
    // The core has heard the server's word of both before the next change.
    QXmppRosterManager* cores = alice.xmppClient()->findExtension<QXmppRosterManager>();
    // The server pushes to each connected client separately, so the phone having both groups does
    // not prove that the core has them. This asks the core's own roster manager.
    ASSERT_TRUE(spinUntil([&] { return cores->getRosterEntry(QStringLiteral("bob@localhost")).groups().size() == 2; }, kWaitMs));
    bob->leaveGroup(lunch->getId());
    ASSERT_TRUE(spinUntil([&] { return keptGroups() == QStringList({QStringLiteral("Team")}); }, kWaitMs))
        << keptGroups().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(kept().name(), QStringLiteral("Robert"));
    // What the server pushed back changed nothing the user made.
    EXPECT_EQ(bob->getDisplayName(), QStringLiteral("Robert"));
    // Three groups were joined and one left, which makes two: Team and Favorites. The server knows
    // only Team, so a push that replaced the contact's groups outright would drop Favorites and
    // leave one.
    EXPECT_TRUE(spinUntil([&] { return bob->getGroupIds().size() == 2; }, kWaitMs));
    EXPECT_TRUE(bob->getGroupIds().contains(Corlen::Contacts::IGroup::kFavoritesId));

    // Deleted from the list.
    alice.contacts()->removeContact(Corlen::Contacts::ContactPtr(bob));
    // Looks at the list of JIDs and not at kept(), so that a missing entry is told apart from one
    // with an empty name.
    ASSERT_TRUE(spinUntil([&] { return !roster->getRosterBareJids().contains(QStringLiteral("bob@localhost")); }, kWaitMs));
    // Pushes of the earlier changes may still be on their way to the core.
    EXPECT_TRUE(spinUntil([&] { return alice.contact(QStringLiteral("bob@localhost")) == nullptr; }, kWaitMs));
    phone.disconnectFromServer();
}

// Declining must take the request away, hide the window, leave Bob's list empty and give Alice no
// view of his presence, while her own entry for him stays.
TEST_F(XmppSessionProsodyTest, ADeclinedRequestListsNoOneAndShowsNothing) {
    ASSERT_TRUE(startProsody());
    Core alice(server());
    Core bob(server());
    ASSERT_TRUE(alice.signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(bob.signInAndWait(QStringLiteral("bob")));
    QML::PresenceRequestDialog window(bob.contacts()->getPendingPresenceRequestsModel(), false);
    addContact(alice, QStringLiteral("bob@localhost"), QStringLiteral("Bob"));
    ASSERT_TRUE(answerInWindow(window, bob, "declineButton"));
    ASSERT_TRUE(spinUntil([&] { return bob.contacts()->getPendingPresenceRequestsModel()->rowCount() == 0; }, kWaitMs));
    EXPECT_TRUE(spinUntil([&] { return !window.isVisible(); }, kWaitMs));
    // Bob's next presence change tells Alice nothing.
    bob.contacts()->getPresenceData()->publishInternalPresence(Corlen::Presence::AwayState, true);
    // Here the wait is meant to run out. When the test passes it spends the full 1.5 seconds, and
    // a change of state within that time ends it early and fails the test.
    EXPECT_FALSE(spinUntil([&] { return alice.presenceOf(QStringLiteral("bob@localhost")) != Corlen::Presence::OfflineState; }, 1500));
    EXPECT_EQ(bob.contact(QStringLiteral("alice@localhost")), nullptr);
    // Alice still has the contact she added. A refusal withholds presence and does not remove the
    // entry.
    ASSERT_NE(alice.contact(QStringLiteral("bob@localhost")), nullptr);
}

// A location set on Bob's presence data has to arrive in two places: at Alice's contact as
// readable text and a local time, and back at Bob's own location source.
TEST_F(XmppSessionProsodyTest, APublishedLocationReachesTheContactAndTheOwnSource) {
    m_Options.rosters.insert(QStringLiteral("alice"), {QStringLiteral("bob")});
    m_Options.rosters.insert(QStringLiteral("bob"), {QStringLiteral("alice")});
    ASSERT_TRUE(startProsody());
    Core alice(server());
    Core bob(server());
    ASSERT_TRUE(alice.signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(bob.signInAndWait(QStringLiteral("bob")));
    // Bob's presence reaching Alice shows that the subscription is working before the location is
    // published.
    ASSERT_TRUE(spinUntil([&] { return alice.presenceOf(QStringLiteral("bob@localhost")) == Corlen::Presence::AvailableState; }, kWaitMs));
    std::vector<Corlen::Utils::Location::Info> own;
    // Connected before the location is set, so that the report cannot arrive unheard.
    QObject::connect(bob.client.getSession()->getLocationSource(), &Corlen::Utils::Location::Source::pubsubLocationReceived,
                     [&](const Corlen::Utils::Location::Info& info) { own.push_back(info); });

    Corlen::Utils::Location::Info info;
    info.city = QStringLiteral("Oslo");
    info.country = QStringLiteral("Norway");
    info.timeZone = QStringLiteral("+01:00");
    bob.contacts()->getPresenceData()->setLocation(info);

    Corlen::Presence::PresenceData* seen = alice.contact(QStringLiteral("bob@localhost"))->getPresenceData();
    // The contact's text joins city and country with a comma, so Oslo and Norway become "Oslo,
    // Norway".
    ASSERT_TRUE(spinUntil([&] { return seen->location() == QLatin1String("Oslo, Norway"); }, kWaitMs));
    // The zone "+01:00" is one hour ahead of UTC, which is 1 * 3600 = 3600 seconds. It shows that
    // the contact's date is given in the contact's zone.
    EXPECT_EQ(seen->date().offsetFromUtc(), 3600);
    // Bob's own report travels separately from Alice's, so it gets its own wait. The last one
    // received is compared, as there may be more than one.
    ASSERT_TRUE(spinUntil([&] { return !own.empty(); }, kWaitMs));
    EXPECT_EQ(own.back().city, QStringLiteral("Oslo"));
    EXPECT_EQ(own.back().timeZone, QStringLiteral("+01:00"));
}

// Stores a card with a photo as Bob, then reads it three ways: on Alice's contact, through the
// vCard service, and as Bob's own picture at his next sign-in.
TEST_F(XmppSessionProsodyTest, AVCardWithAPhotoReachesTheContact) {
    m_Options.rosters.insert(QStringLiteral("alice"), {QStringLiteral("bob")});
    m_Options.rosters.insert(QStringLiteral("bob"), {QStringLiteral("alice")});
    ASSERT_TRUE(startProsody());
    // Width and height differ, so swapped sides or a square crop would show in the size. One plain
    // colour in PNG, which loses nothing, lets a single pixel be compared exactly.
    QImage photo(24, 16, QImage::Format_RGB32);
    photo.fill(QColor(200, 30, 40));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && photo.save(&buffer, "PNG"));
    {
        // This core lives only within the block. Bob has signed out before Alice signs in, so she
        // can get the photo only from the card the server keeps.
        Core bob(server());
        ASSERT_TRUE(bob.signInAndWait(QStringLiteral("bob")));
        QXmppVCardIq card;
        card.setFirstName(QStringLiteral("Robert"));
        card.setLastName(QStringLiteral("Builder"));
        card.setEmail(QStringLiteral("bob@example.test"));
        card.setPhoto(png);
        card.setPhotoType(QStringLiteral("image/png"));
        auto* manager = bob.xmppClient()->findExtension<QXmppVCardManager>();
        ASSERT_NE(manager, nullptr);
        bool stored = false;
        // The server answers a stored card with an IQ of type result, and that is what is waited
        // for. Leaving the block earlier could close the connection before the card is stored.
        QObject::connect(bob.xmppClient(), &QXmppClient::iqReceived, [&](const QXmppIq& iq) {
            if (iq.type() == QXmppIq::Result) stored = true;
        });
        manager->setClientVCard(card);
        ASSERT_TRUE(spinUntil([&] { return stored; }, kWaitMs));
    }

    Core alice(server());
    ASSERT_TRUE(alice.signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(spinUntil([&] { return alice.contact(QStringLiteral("bob@localhost")) != nullptr; }, kWaitMs));
    Corlen::Contacts::IContact* bob = alice.contact(QStringLiteral("bob@localhost"));
    // Once the photo is there the rest of the card is too, so the names and the address below are
    // read without further waits.
    ASSERT_TRUE(spinUntil([&] { return !bob->getPresenceData()->getAvatar().isNull(); }, kWaitMs));
    EXPECT_EQ(bob->getPresenceData()->getAvatar().size(), QSize(24, 16));
    EXPECT_EQ(bob->getPresenceData()->getAvatar().toImage().pixelColor(3, 3), QColor(200, 30, 40));
    // The avatar of a contact goes by the contact's bare JID.
    EXPECT_EQ(bob->getPresenceData()->avatarId(), QStringLiteral("bob@localhost"));
    EXPECT_EQ(bob->getFirstNameText(), QStringLiteral("Robert"));
    EXPECT_EQ(bob->getSecondNameText(), QStringLiteral("Builder"));
    EXPECT_EQ(bob->property("email").toString(), QStringLiteral("bob@example.test"));

    // The program's own request, as the room and card helpers make it.
    Corlen::Services::Xmpp::XmppContactDataService* service = alice.xmpp()->getXmppContactDataService();
    ASSERT_NE(service, nullptr);
    QByteArray received;
    // Connected before the request, as the answer comes by signal. The address is compared because
    // the service reports cards of other contacts by the same signal.
    QObject::connect(service, &Corlen::Services::Xmpp::XmppContactDataService::vCardReceived,
                     [&](const QString& address, const QXmppVCardIq& vCard) {
                         if (address == QLatin1String("bob@localhost")) received = vCard.photo();
                     });
    service->requestVCard(QStringLiteral("bob@localhost"), true);
    ASSERT_TRUE(spinUntil([&] { return !received.isEmpty(); }, kWaitMs));
    // Compared with the very bytes Bob stored: the service must hand on the photo as received,
    // neither scaled nor encoded again.
    EXPECT_EQ(received, png);

    // Bob's next sign-in fetches his own card: his own picture.
    Core bobAgain(server());
    ASSERT_TRUE(bobAgain.signInAndWait(QStringLiteral("bob")));
    ASSERT_TRUE(spinUntil([&] { return !bobAgain.contacts()->getPresenceData()->getAvatar().isNull(); }, kWaitMs));
    EXPECT_EQ(bobAgain.contacts()->getPresenceData()->getAvatar().size(), QSize(24, 16));
}

// Restarts the server under a signed-in core and records each state the chat service and the
// session report. The core must come back by itself, keep its session open, and show the new
// sign-in in the console without the password.
TEST_F(XmppSessionProsodyTest, ARestartedServerGivesReconnectingThenConnected) {
    ASSERT_TRUE(startProsody());
    // Before the core: its sign-out at the end is reported too.
    std::vector<std::pair<int, bool>> states;
    Core alice(server());
    ASSERT_TRUE(alice.signInAndWait(QStringLiteral("alice")));
    const SubSession* xmpp = alice.xmpp();
    // The reconnection flag is read inside the signal, so each pair holds the flag as it was at
    // that change. Read after the wait, it would show only the final value.
    QObject::connect(xmpp, &SubSession::stateChanged, [&](const SubSession* subSession, SubSession::State state) {
        states.emplace_back(state, subSession->reconnectionActive());
    });
    std::vector<bool> reconnecting;
    QObject::connect(alice.client.getSession(), &SessionManagerBase::reconnectionStateChanged,
                     [&](SessionManagerBase*, bool on) { reconnecting.push_back(on); });
    // The console, open as support staff would have it, sees the new sign-in.
    QML::XmppDebugConsole console(alice.client.getSession()->getXmppSession()->getClient());
    ASSERT_TRUE(console.isReady());
    ASSERT_TRUE(m_Prosody.restart()) << m_Prosody.error().toStdString();
    // The initial Connected was reported before the signal was connected, so a Connected at the
    // end of this list is a new one.
    ASSERT_TRUE(spinUntil([&] { return !states.empty() && states.back().first == SubSession::Connected; }, kWaitMs));
    ASSERT_GE(states.size(), 2u);
    // The first thing reported after the loss has to be Connecting with the flag set, not a
    // failure or a plain disconnect.
    EXPECT_EQ(states.front(), std::make_pair(static_cast<int>(SubSession::Connecting), true));
    EXPECT_FALSE(xmpp->reconnectionActive());
    EXPECT_TRUE(alice.open());
    // XMPP is the account's only service: the session reconnected with it.
    EXPECT_EQ(reconnecting, (std::vector<bool>{true, false}));

    const QStringList rows = PondrelTest::consoleRows(console);
    // Shows that the console did record the sign-in exchange. Without these rows the search for
    // the password below would pass on an empty console.
    EXPECT_TRUE(rows.filter(QStringLiteral("urn:ietf:params:xml:ns:xmpp-sasl")).size() > 0) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.filter(QStringLiteral("<presence")).size() > 0);
    const QString password = Prosody::password("alice");
    // The SASL PLAIN form of Alice's credentials, built as in TearDown. The console's rows are
    // searched for it here, since TearDown looks only at the log.
    const QString plain = QString::fromLatin1((QByteArray(1, '\0') + "alice" + QByteArray(1, '\0') + password.toLatin1()).toBase64());
    for (const QString& row : rows) {
        EXPECT_FALSE(row.contains(password)) << row.toStdString();
        EXPECT_FALSE(row.contains(plain)) << row.toStdString();
    }
}

// The session debug window's button closes the chat connection and opens it
// again: the contact sees the user go offline and come back.
TEST_F(XmppSessionProsodyTest, TheSessionDebugWindowStopsAndStartsTheChatConnection) {
    Core alice(startWithAliceAndBobListed());
    Core bob(server());
    ASSERT_TRUE(alice.signInAndWait(QStringLiteral("alice")));
    ASSERT_TRUE(bob.signInAndWait(QStringLiteral("bob")));
    const QString aliceJid = QStringLiteral("alice@localhost");
    ASSERT_TRUE(spinUntil([&] { return bob.presenceOf(aliceJid) == Corlen::Presence::AvailableState; }, kWaitMs));

    // Drives the real window by its button and judges the result from outside, by what Bob sees of
    // Alice, as well as by the state of her chat service.
    QML::SessionDebugWindow window(nullptr);
    ASSERT_TRUE(window.loadQML(QStringLiteral("qrc:/windows/SessionDebugWindow/SessionDebugWindow.qml"), true));
    window.setModel(alice.client.getSession()->getSessionModel());
    window.show();
    // The window has to be on screen before the items have positions to click and texts to read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto shown = [&](const char* name) { return PondrelTest::visibleTexts(window.contentItem(), name); };
    // Pressed once the row is laid out and says what pressing does.
    const auto press = [&](const char* label) {
        QList<QQuickItem*> buttons;
        const bool ready = spinUntil(
            [&] {
                buttons.clear();
                PondrelTest::collectItems(window.contentItem(), QStringLiteral("sessionButton"), &buttons);
                return buttons.size() == 1 && buttons.first()->x() > 0 &&
                       shown("sessionButton") == QStringList{QLatin1String(label)};
            },
            kWaitMs);
        if (ready) click(&window, buttons.first());
        return ready;
    };
    EXPECT_EQ(shown("sessionKind"), QStringList{QStringLiteral("Type: XMPP")});
    EXPECT_EQ(shown("sessionHost"), QStringList{QStringLiteral("CurrentHost: 127.0.0.1")});

    ASSERT_TRUE(press("Stop"));
    // Bob's view comes first because it needs the round trip through the server. By the time it
    // has changed, Alice's own state can be read directly.
    EXPECT_TRUE(spinUntil([&] { return bob.presenceOf(aliceJid) == Corlen::Presence::OfflineState; }, kWaitMs));
    EXPECT_EQ(alice.xmpp()->getState(), SubSession::Disconnected);

    ASSERT_TRUE(press("Start"));
    EXPECT_TRUE(spinUntil([&] { return bob.presenceOf(aliceJid) == Corlen::Presence::AvailableState; }, kWaitMs));
    EXPECT_EQ(alice.xmpp()->getState(), SubSession::Connected);
    // The label must return to Stop, so that the button can be used again after a full round.
    EXPECT_TRUE(spinUntil([&] { return shown("sessionButton") == QStringList{QStringLiteral("Stop")}; }, kWaitMs));
    EXPECT_EQ(shown("sessionHost"), QStringList{QStringLiteral("CurrentHost: 127.0.0.1")});
}

// Beside a service that keeps the session open, a chat server whose
// certificate comes from an authority the client does not trust is refused
// before any credential goes, and the main window's chat banner says why;
// a server the client trusts clears the reason again.
TEST_F(XmppSessionProsodyTest, AnUntrustedServersRefusalIsWhatTheChatBannerSays) {
    TestSupport::CertificateMaker untrusted(m_Folder.filePath(QStringLiteral("untrusted")));
    ASSERT_TRUE(QDir().mkpath(m_Folder.filePath(QStringLiteral("untrusted"))));
    ASSERT_TRUE(untrusted.makeCa(QStringLiteral("Unknown CA"))) << untrusted.error().toStdString();
    // Made for the right name, localhost, so the unknown issuer is the only reason to refuse it.
    ASSERT_TRUE(untrusted.makeServer(QStringLiteral("server"), QStringLiteral("localhost"), {QStringLiteral("DNS:localhost")}))
        << untrusted.error().toStdString();
    m_Options.certificate = untrusted.path(QStringLiteral("server.pem"));
    m_Options.key = untrusted.path(QStringLiteral("server.key"));
    ASSERT_TRUE(startProsody());

    Corlen::Configuration::Config config;
    SessionManagerBase manager(QStringLiteral("alice"), &config);
    // Set by hand, since no client signs in here to open the session. It stands for another
    // service keeping it open.
    manager.setState(SessionManagerBase::Open);
    Models::ErrorInfoModel banner(&manager, nullptr, false, nullptr);
    Corlen::XmppService::Account account;
    account.server.host = QStringLiteral("127.0.0.1");
    account.server.port = m_Prosody.port();
    account.server.domain = QStringLiteral("localhost");
    // The trusted list holds the fixture's CA and not the one that signed the server's
    // certificate.
    account.server.trustedCertificates = QSslCertificate::fromPath(m_Certificates->caPath());
    // With an empty list the refusal would not show that a certificate from outside the list is
    // turned down.
    ASSERT_FALSE(account.server.trustedCertificates.isEmpty());
    account.user = QStringLiteral("alice");
    account.password = Prosody::password("alice");
    account.resource = QStringLiteral("pondrel");
    Corlen::Sessions::XmppSession xmpp(QStringLiteral("XMPP"));
    manager.setSubSession(&xmpp);
    xmpp.open(account, Corlen::XmppService::Timings());
    ASSERT_TRUE(spinUntil([&] { return xmpp.getState() == Corlen::Sessions::SubSession::Failed; }, kWaitMs));
    EXPECT_TRUE(xmpp.certificateRefused());
    // The chat row, whatever the missing calling service adds beside it.
    const auto chatRow = [&] {
        for (int row = 0; row < banner.rowCount(); ++row)
            if (banner.index(row).data().toString() == QLatin1String("Chat unavailable")) return row;
        return -1;
    };
    ASSERT_TRUE(spinUntil([&] { return chatRow() >= 0; }, kWaitMs)) << banner.rowCount();
    // The row's display text is the short title, and the full explanation is under the status tip
    // role.
    EXPECT_EQ(banner.index(chatRow()).data(Qt::StatusTipRole).toString(),
              QStringLiteral("Chat is unavailable: the chat server's certificate is not trusted, so the client did not "
                             "sign in to it. If the problem persists contact your service provider."));
    EXPECT_FALSE(m_Log.contains(Prosody::password("alice").toStdString()));
    // Asks the server's own log too: it must not have completed a sign-in, whatever the client
    // reports.
    EXPECT_FALSE(m_Prosody.log().contains(QStringLiteral("Authenticated as"))) << m_Prosody.log().toStdString();
}

// One refused sign-in: what is wrong with it, the error the client must report and a piece of text
// its log must contain. The values below are given by position, so a new field or another order
// has to be followed there.
struct Refusal {
    const char* name;
    bool otherCertificate;
    bool wrongPassword;
    SessionManagerBase::Error error;
    const char* logged;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// Refusal. Without it a failing case would be printed as raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// Takes over the whole fixture, including the password search in TearDown, and adds the parameter.
class XmppSessionRefusalTest : public XmppSessionProsodyTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(XmppSessionRefusalTest, TheSignInFailsWithItsError) {
    // The certificate is exchanged before the start, since the server gets its options there. It
    // comes from the trusted CA but names other.test, while the account's domain is localhost.
    if (GetParam().otherCertificate) {
        m_Options.certificate = m_Certificates->path(QStringLiteral("other.pem"));
        m_Options.key = m_Certificates->path(QStringLiteral("other.key"));
    }
    ASSERT_TRUE(startProsody());
    Core alice(server());
    // Starts the sign-in without waiting for success, since an error is the expected end.
    alice.signIn(QStringLiteral("alice"), GetParam().wrongPassword ? QStringLiteral("not-it") : Prosody::password("alice"));
    ASSERT_TRUE(spinUntil([&] { return !alice.errors.empty(); }, kWaitMs));
    // The first error is the one checked, so a later one cannot hide a wrong reason.
    EXPECT_EQ(alice.errors.front(), GetParam().error);
    // A refused sign-in must not leave a session behind.
    EXPECT_EQ(alice.client.getSession(), nullptr);
    EXPECT_TRUE(m_Log.contains(GetParam().logged));
    // TearDown searches only for the users' real passwords, so the wrong one has to be looked for
    // here.
    EXPECT_FALSE(m_Log.contains("not-it"));
}

// A wrong password must end as AuthenticationFailed, while a wrong certificate ends as
// ConnectionFailed because it is refused before the password matters. The last argument names each
// case after its row, so names may hold only letters, digits and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Refusals, XmppSessionRefusalTest,
    ::testing::Values(Refusal{"WrongPassword", false, true, SessionManagerBase::AuthenticationFailed, "failed: the password was refused"},
                      Refusal{"CertificateOfAnotherName", true, false, SessionManagerBase::ConnectionFailed,
                              "Certificate of localhost refused"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace

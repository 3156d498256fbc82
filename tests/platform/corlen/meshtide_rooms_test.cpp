// The core signed in with an account whose document names the tests'
// conference server: the rooms button's own room, a link's room, the
// participants of the session's communication session, its close, a lost
// server and the sign-out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "meshtide/bvsession/SessionMgr.h"
#include "ovra/crypto/blowfish/blowfish.h"
#include "platform/corlen/actions/meshtide_enabler.h"
#include "platform/corlen/client.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/second_participant_process.h"
#include "tests/platform/corlen/other_participant.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

namespace {

using Corlen::Controllers::CommsSessionController;
using Corlen::Controllers::CommunicationSession;
using TestSupport::spinUntil;

class MeshtideRooms : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureGuiApplication(); }
    // What the conference server takes from alice; she signs in with "secret".
    virtual QString alicesConferencePassword() const { return QStringLiteral("secret"); }

    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        ASSERT_TRUE(m_Server.start(QJsonObject{
            {"users", QJsonObject{{"alice", alicesConferencePassword()}, {"bob", "bob-secret"}}}, {"roster", true}}));
        for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(type, m_Dir.path());
        ASSERT_TRUE(m_Client.Initialize(m_Dir.filePath("credentials.enc"), m_Dir.filePath("credentials"), &m_Cipher));
        ASSERT_NO_FATAL_FAILURE(signIn());
        m_Comms = m_Client.getSession()->getCommsSessionController();
        ASSERT_NE(m_Comms, nullptr);
        QObject::connect(m_Comms, &CommsSessionController::sessionCreated,
                         [this](CommunicationSession* session, bool) { m_Created << session; });
        QObject::connect(m_Comms, &CommsSessionController::sessionRemoved,
                         [this](CommunicationSession* session) { m_Removed << session; });
        QObject::connect(m_Comms, &CommsSessionController::errorJoiningRoom, [this] { ++m_Errors; });
    }

    // Signed out and the process's session manager gone, its thread with it.
    void TearDown() override {
        if (m_Client.getSession()) {
            m_Client.signout();
            EXPECT_TRUE(spinUntil([&] { return m_Client.getSession() == nullptr; }, 20000));
        }
        EXPECT_TRUE(spinUntil([] { return TSessionMgr::fgSession == nullptr; }, 20000));
    }

    void signIn() {
        const QJsonObject document{
            {"version", 1},
            {"displayName", "Alice Example"},
            {"services", QJsonObject{{"conference", QJsonObject{{"server", m_Server.baseUrl() + "/"},
                                                                 {"myRoomSession", "alice-room"}}}}}};
        const QString path = m_Dir.filePath("alice.json");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(document).toJson());
        out.close();
        Corlen::Utils::Credentials::UserCredentials credentials;
        credentials.setCredentials(Corlen::Utils::Credentials::Platform,
                                   Corlen::Utils::Credentials::CredentialsData("alice", "secret"));
        m_Client.getCredentialsManager()->addCredentials(credentials);
        m_Client.getCredentialsManager()->m_UserUri = "alice";
        m_Client.signin(credentials, QUrl::fromLocalFile(path).toString(), &m_Cipher, nullptr);
        ASSERT_TRUE(spinUntil([&] { return m_Client.getSession() && m_Client.getSession()->isOperating(); }, 20000))
            << qPrintable(m_Client.signinErrorText());
    }

    // Joined, with the user among its participants.
    static bool joined(const CommunicationSession* session) {
        auto* share = qobject_cast<Corlen::Meshtide::MeshtideBase*>(session->getMeshtide());
        return share && share->getState() == Corlen::Meshtide::MeshtideBase::Joined &&
               shown(session).contains("Alice Example (me)");
    }
    // The names the session's participants show, the user's marked.
    static QStringList shown(const CommunicationSession* session) {
        QStringList names;
        const Corlen::Models::CommsSessionParticipants* model = session->getParticipants();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            auto* participant = qobject_cast<Corlen::Data::CommsSessionParticipant*>(
                model->data(index, Corlen::Models::CommsSessionParticipants::ParticipantObjectRole).value<QObject*>());
            names << model->data(index, Qt::DisplayRole).toString() +
                         (participant && participant->isOwnParticipant() ? " (me)" : "");
        }
        return names;
    }
    bool bobJoins(Meshtide::Test::SecondParticipant& bob, bool leads = false) {
        return joinAsOtherParticipant(bob, m_Server, m_Dir.path(), "bob", "bob-secret", "Bob Example",
                                      {QStringLiteral("viewer")}, leads);
    }
    bool serverSawLeave() {
        return m_Server.waitForEvent([](const QJsonObject& e) { return e.value("event").toString() == "left"; },
                                     nullptr, 20000);
    }

    QTemporaryDir m_Dir;
    Meshtide::Test::FakeConferenceServer m_Server;
    Ovra::Crypto::Blowfish m_Cipher;
    Corlen::Client m_Client{nullptr, nullptr, QString(), false};
    CommsSessionController* m_Comms = nullptr;
    QList<QPointer<CommunicationSession>> m_Created;
    QList<CommunicationSession*> m_Removed;
    int m_Errors = 0;
};

TEST_F(MeshtideRooms, TheRoomsButtonsOwnRoomListsAliceThenBobAndItsCloseLeaves) {
    Corlen::MyRoom::MyRoomController* myRoom = m_Client.getSession()->myroomController();
    ASSERT_NE(myRoom, nullptr);
    EXPECT_TRUE(myRoom->isReady());
    myRoom->startMyRoom(QString());
    ASSERT_EQ(m_Created.size(), 1);
    CommunicationSession* session = m_Created.at(0);
    EXPECT_TRUE(session->getState() & CommunicationSession::Meshtide);
    EXPECT_TRUE(session->isMyRoomSession());
    EXPECT_TRUE(session->isOwnMyRoomSession());
    auto* share = qobject_cast<Corlen::Meshtide::MeshtideBase*>(session->getMeshtide());
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(spinUntil([&] { return joined(session); }, 20000)) << qPrintable(shown(session).join(','));
    EXPECT_EQ(shown(session), QStringList{"Alice Example (me)"});
    // Asked again while it runs: the same session.
    myRoom->startMyRoom(QString());
    EXPECT_EQ(m_Created.size(), 1);

    QSignalSpy joinedNames(share, &Corlen::Meshtide::MeshtideBase::notifyUserJoined);
    Meshtide::Test::SecondParticipant bob(QStringLiteral("bob"));
    ASSERT_TRUE(bobJoins(bob));
    ASSERT_TRUE(spinUntil([&] { return shown(session).size() == 2; }, 20000));
    EXPECT_EQ(shown(session), (QStringList{"Alice Example (me)", "Bob Example"}));
    ASSERT_EQ(joinedNames.size(), 1);
    EXPECT_EQ(joinedNames.at(0).at(0).toString(), "Bob Example");

    session->closeMeshtide();
    ASSERT_TRUE(spinUntil([&] { return m_Removed.size() == 1; }, 20000));
    EXPECT_EQ(m_Removed.at(0), session);
    EXPECT_TRUE(serverSawLeave());
    EXPECT_EQ(m_Errors, 0);
    ASSERT_TRUE(bob.finish()) << qPrintable(bob.process().report());
}

TEST_F(MeshtideRooms, ALinksRoomIsNamedForItsLeaderAnotherWaitsForItsEndAndAnUnusableLinkStartsNothing) {
    m_Comms->createMyRoomSession(QString(), QString(), QStringLiteral("ftp://127.0.0.1/x"));
    EXPECT_TRUE(m_Created.isEmpty());
    EXPECT_EQ(m_Errors, 1);

    m_Comms->createMyRoomSession(QString(), QString(), m_Server.baseUrl() + "/bob-room");
    ASSERT_EQ(m_Created.size(), 1);
    EXPECT_FALSE(m_Created.at(0)->isOwnMyRoomSession());
    ASSERT_TRUE(spinUntil([&] { return joined(m_Created.at(0)); }, 20000));
    EXPECT_EQ(m_Created.at(0)->getContact(), nullptr);
    // Bob, who leads his room, comes: the room is his, titled by his name.
    Meshtide::Test::SecondParticipant bob(QStringLiteral("bob"));
    ASSERT_TRUE(bobJoins(bob, true));
    ASSERT_TRUE(spinUntil([&] { return shown(m_Created.at(0)).size() == 2; }, 20000));
    Corlen::Contacts::IContact* owner = m_Created.at(0)->getContact();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->getName(), "Bob Example");
    EXPECT_NE(owner->getId(), 0);

    // Carol's link, then the own room, while bob's room runs: the last ask
    // is joined once bob's room is closed.
    m_Comms->createMyRoomSession(QString(), QString(), m_Server.baseUrl() + "/carol-room");
    m_Client.getSession()->myroomController()->startMyRoom(QString());
    EXPECT_EQ(m_Created.size(), 1);
    m_Created.at(0)->closeMeshtide();
    ASSERT_TRUE(spinUntil([&] { return m_Created.size() == 2; }, 20000));
    EXPECT_EQ(m_Removed.size(), 1);
    CommunicationSession* own = m_Created.at(1);
    EXPECT_TRUE(own->isOwnMyRoomSession());
    EXPECT_EQ(own->uri(), m_Server.baseUrl() + "/alice-room");
    ASSERT_TRUE(spinUntil([&] { return joined(own); }, 20000)) << qPrintable(shown(own).join(','));
    EXPECT_EQ(m_Errors, 1);
    ASSERT_TRUE(bob.finish()) << qPrintable(bob.process().report());
}

TEST_F(MeshtideRooms, TheServerStoppedUnderTheSessionEndsItWithAnError) {
    m_Comms->createMeshtideSession({});
    ASSERT_EQ(m_Created.size(), 1);
    ASSERT_TRUE(spinUntil([&] { return joined(m_Created.at(0)); }, 20000));
    Corlen::Actions::MeshtideEnabler* enabler = m_Client.getSession()->getMeshtideEnabler();
    ASSERT_NE(enabler, nullptr);
    EXPECT_FALSE(enabler->hasConnectionFailed());
    m_Server.stop();
    ASSERT_TRUE(spinUntil([&] { return m_Removed.size() == 1; }, 60000));
    EXPECT_EQ(m_Errors, 1);
    EXPECT_TRUE(enabler->hasConnectionFailed());
    EXPECT_FALSE(enabler->hasAuthorizationFailed());
}

// The conference server knows alice by another password.
class MeshtideRoomsOtherPassword : public MeshtideRooms {
protected:
    QString alicesConferencePassword() const override { return QStringLiteral("another"); }
};

TEST_F(MeshtideRoomsOtherPassword, ARefusedLoginIsTheServicesCredentialError) {
    m_Client.getSession()->myroomController()->startMyRoom(QString());
    ASSERT_EQ(m_Created.size(), 1);
    ASSERT_TRUE(spinUntil([&] { return m_Removed.size() == 1; }, 20000));
    EXPECT_EQ(m_Errors, 1);
    Corlen::Actions::MeshtideEnabler* enabler = m_Client.getSession()->getMeshtideEnabler();
    EXPECT_TRUE(enabler->hasAuthorizationFailed());
    EXPECT_FALSE(enabler->hasConnectionFailed());
}

TEST_F(MeshtideRooms, SigningOutLeavesTheRoom) {
    m_Client.getSession()->myroomController()->startMyRoom(QString());
    ASSERT_EQ(m_Created.size(), 1);
    ASSERT_TRUE(spinUntil([&] { return joined(m_Created.at(0)); }, 20000));
    m_Client.signout();
    ASSERT_TRUE(spinUntil([&] { return m_Client.getSession() == nullptr; }, 20000));
    EXPECT_TRUE(m_Server.waitForEvent(
        [](const QJsonObject& e) { return e.value("event").toString() == "left"; }, nullptr, 20000));
}

}  // namespace

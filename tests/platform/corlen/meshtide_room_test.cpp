// The core's collaboration service against the tests' conference server:
// room addresses, a room joined with the account's user and password, the
// participants as others join and leave, refusals and a lost server.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>

#include "platform/corlen/meshtide_service/room_address.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/Settings.h"
#include "platform/corlen/meshtide_service/room_session.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/second_participant_process.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/platform/corlen/other_participant.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

namespace {

using MeshtideService::RoomAddress;
using MeshtideService::RoomSession;
using TestSupport::spinUntil;

TEST(RoomAddress, ParsesAServerAndOneRoomAndRefusesTheRest) {
    TestSupport::EnsureGuiApplication();
    struct Case {
        const char* text;
        const char* server;  // null: refused
        const char* room;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8090/alice-room", "http://127.0.0.1:8090/", "alice-room"},
        {"https://[::1]:8443/Team.Room_2", "https://[::1]:8443/", "Team.Room_2"},
        {"http://conference.example.test/r", "http://conference.example.test/", "r"},
        {"ftp://127.0.0.1/alice-room", nullptr, nullptr},
        {"http:///alice-room", nullptr, nullptr},
        {"http://127.0.0.1:8090/", nullptr, nullptr},
        {"http://127.0.0.1:8090/a/b", nullptr, nullptr},
        {"http://127.0.0.1:8090/..", nullptr, nullptr},
        {"http://127.0.0.1:8090/a%2Fb", nullptr, nullptr},
        {"http://127.0.0.1:8090/room?x=1", nullptr, nullptr},
        {"http://user:pw@127.0.0.1:8090/room", nullptr, nullptr},
        {"http://127.0.0.1:8090/room with space", nullptr, nullptr},
        {"http://127.0.0.1:8090/room%0A", nullptr, nullptr},
        {"http://z/.%0a", nullptr, nullptr},
        {"alice-room", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RoomAddress address = RoomAddress::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(address.valid, c.server != nullptr) << qPrintable(address.error);
        if (!c.server) {
            EXPECT_FALSE(address.error.isEmpty());
            EXPECT_TRUE(address.text().isEmpty());
            continue;
        }
        EXPECT_EQ(address.server.toString(), QString::fromUtf8(c.server));
        EXPECT_EQ(address.room, QString::fromUtf8(c.room));
        EXPECT_EQ(address.text(), QString::fromUtf8(c.text));
    }
    EXPECT_FALSE(RoomAddress::parse(QString(3000, 'a')).valid);
    // The account's server with or without its slash, and the same number
    // for the same room wherever it is computed.
    EXPECT_EQ(RoomAddress::of("http://127.0.0.1:1/", "r").text(), "http://127.0.0.1:1/r");
    EXPECT_EQ(RoomAddress::of("http://127.0.0.1:1", "r").text(), "http://127.0.0.1:1/r");
    EXPECT_EQ(RoomAddress::of("http://a:1", "alice-room").sessionNumber(),
              RoomAddress::of("http://b:2", "alice-room").sessionNumber());
    EXPECT_NE(RoomAddress::of("http://a:1", "alice-room").sessionNumber(),
              RoomAddress::of("http://a:1", "bob-room").sessionNumber());
    EXPECT_GT(RoomAddress::of("http://a:1", "alice-room").sessionNumber(), 0);
}

class MeshtideRoom : public ::testing::Test {
protected:
    // The session manager's actions want the widget application.
    static void SetUpTestSuite() { TestSupport::EnsureGuiApplication(); }
    void SetUp() override {
        ASSERT_TRUE(fServer.start(QJsonObject{
            {"users", QJsonObject{{"alice", "alice-secret"}, {"bob", "bob-secret"}}}, {"roster", true}}));
    }
    // The rooms are gone: their transport ends with the manager.
    void TearDown() override { RoomSession::releaseManager(); }

    RoomSession::Account alice(const QString& password = QStringLiteral("alice-secret")) const {
        RoomSession::Account account;
        account.room = RoomAddress::of(fServer.baseUrl(), QStringLiteral("alice-room"));
        account.user = QStringLiteral("alice");
        account.password = password;
        account.fullName = QStringLiteral("Alice Example");
        account.owner = true;
        return account;
    }
    bool joined(RoomSession& room) {
        return room.join() && spinUntil([&] { return room.state() == RoomSession::Joined; }, 20000) &&
               spinUntil([&] { return !room.participants().isEmpty(); }, 20000);
    }
    static QStringList names(const RoomSession& room) {
        QStringList found;
        for (const RoomSession::Participant& p : room.participants())
            found << p.name + (p.self ? QStringLiteral(" (me)") : QString());
        return found;
    }
    // Bob's client in a process of its own, joined to the same server.
    bool bobJoins(Meshtide::Test::SecondParticipant& bob) {
        return joinAsOtherParticipant(bob, fServer, fFolder.path(), "bob", "bob-secret", "Bob Example");
    }

    QTemporaryDir fFolder;
    Meshtide::Test::FakeConferenceServer fServer;
};

// The user's alert sounds for others arriving and leaving, played into a
// list instead of the speakers.
class HeardSounds {
public:
    HeardSounds() {
        set(TSettings::ksJoin, QStringLiteral("join.wav"));
        set(TSettings::ksLeave, QStringLiteral("leave.wav"));
        TSessionMgr::SetSoundPlayer([this](const QString& path) { played << path; });
    }
    ~HeardSounds() { TSessionMgr::SetSoundPlayer({}); }
    QStringList played;

private:
    static void set(const QString& group, const QString& file) {
        TSettings settings;
        settings.BeginGroup(TSettings::ksSounds);
        settings.BeginGroup(group);
        settings.SetValue(TSettings::ksFileName, file);
        settings.SetValue(TSettings::ksEnabled, QStringLiteral("1"));
        settings.EndGroup();
        settings.EndGroup();
    }
    Meshtide::Test::TempUserHome fHome;
};

TEST_F(MeshtideRoom, TheOwnerJoinsAndSeesHerselfThenHearsBobComeAndGo) {
    HeardSounds sounds;
    RoomSession room(alice());
    QList<RoomSession::State> states;
    QObject::connect(&room, &RoomSession::stateChanged, [&](RoomSession::State s) { states << s; });
    ASSERT_TRUE(joined(room)) << qPrintable(room.error());
    EXPECT_EQ(states, (QList<RoomSession::State>{RoomSession::Finding, RoomSession::LoggingIn, RoomSession::Joining,
                                                 RoomSession::Joined}));
    EXPECT_EQ(names(room), QStringList{"Alice Example (me)"});
    EXPECT_TRUE(sounds.played.isEmpty()) << qPrintable(sounds.played.join(','));
    QJsonObject login;
    ASSERT_TRUE(fServer.waitForEvent(
        [](const QJsonObject& e) { return e.value("path").toString().endsWith("/Login"); }, &login));

    Meshtide::Test::SecondParticipant bob(QStringLiteral("bob"));
    ASSERT_TRUE(bobJoins(bob));
    ASSERT_TRUE(spinUntil([&] { return room.participants().size() == 2; }, 20000)) << qPrintable(names(room).join(','));
    EXPECT_EQ(names(room), (QStringList{"Alice Example (me)", "Bob Example"}));
    EXPECT_EQ(sounds.played, QStringList{"join.wav"});

    ASSERT_TRUE(bob.finish()) << qPrintable(bob.process().report());
    ASSERT_TRUE(spinUntil([&] { return room.participants().size() == 1; }, 20000));
    EXPECT_EQ(names(room), QStringList{"Alice Example (me)"});
    EXPECT_EQ(sounds.played, (QStringList{"join.wav", "leave.wav"}));

    room.leave();
    ASSERT_TRUE(spinUntil([&] { return room.state() == RoomSession::Left; }, 20000));
    EXPECT_TRUE(room.participants().isEmpty());
    EXPECT_TRUE(fServer.waitForEvent([](const QJsonObject& e) { return e.value("event").toString() == "left"; }));

    // The same room again, as after a window closed and opened again.
    RoomSession again(alice());
    ASSERT_TRUE(joined(again)) << qPrintable(again.error());
}

TEST_F(MeshtideRoom, AWrongPasswordFailsTheJoinWithAReason) {
    RoomSession room(alice(QStringLiteral("not-alices")));
    QStringList reasons;
    QObject::connect(&room, &RoomSession::failed, [&](const QString& reason) { reasons << reason; });
    ASSERT_TRUE(room.join()) << qPrintable(room.error());
    ASSERT_TRUE(spinUntil([&] { return room.state() == RoomSession::Failed; }, 20000));
    EXPECT_EQ(reasons, QStringList{"The conference server refused the login"});
    EXPECT_EQ(room.error(), reasons.value(0));
}

TEST_F(MeshtideRoom, OneRoomAtATimeAndAnUnusableAddressFailsAtOnce) {
    RoomSession first(alice());
    ASSERT_TRUE(joined(first));
    RoomSession second(alice());
    EXPECT_FALSE(second.join());
    EXPECT_EQ(second.state(), RoomSession::Failed);
    EXPECT_EQ(first.state(), RoomSession::Joined);

    RoomSession::Account nowhere = alice();
    nowhere.room = RoomAddress::parse(QStringLiteral("ftp://127.0.0.1/x"));
    RoomSession third(nowhere);
    EXPECT_FALSE(third.join());
    EXPECT_TRUE(third.error().startsWith("The room address is not usable: ")) << qPrintable(third.error());
}

TEST_F(MeshtideRoom, TheServerStoppedUnderTheSessionLosesIt) {
    RoomSession room(alice());
    ASSERT_TRUE(joined(room));
    fServer.stop();
    ASSERT_TRUE(spinUntil([&] { return room.state() == RoomSession::Lost; }, 60000));
    EXPECT_EQ(room.error(), "The connection to the conference server was lost");
    EXPECT_TRUE(room.participants().isEmpty());
}

}  // namespace

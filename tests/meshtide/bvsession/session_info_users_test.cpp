// The session-state model's participants: their pictures from the fake
// server's file service, the role pictures that stand in, the model's
// participant operations, and the phone-number rule.
#include "meshtide/bvsession/SessionInfo.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/idcode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "tests/meshtide/bvsession/description_fixture.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Meshtide::Test::FakeConferenceServer;

const Brevan::ERoles kLeader = TSessionConfig::kRoleLeader;
const Brevan::ERoles kAssistant = TSessionConfig::kRoleAssistant;
const Brevan::ERoles kAttendee = TSessionConfig::kRoleParticipant;
const QString kRefused = QStringLiteral("TSessionInfoUser failed in attempt to retrieve user picture");

QImage Flat(Qt::GlobalColor colour) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The process-wide model's file service on the fake server, with a picture
// for database id 1234 and the three role pictures.
class SessionInfoUsers : public DescriptionTest {
protected:
    void SetUp() override {
        DescriptionTest::SetUp();
        ASSERT_TRUE(fFiles.isValid() && fPictures.isValid());
        save(fFiles.path(), "img_leader.png", Qt::blue);
        save(fFiles.path(), "img_assistant.png", Qt::green);
        save(fFiles.path(), "img_attendee.png", Qt::yellow);
        save(fPictures.path(), EncodeID(1234), Qt::red);
        ASSERT_TRUE(fServer.start(QJsonObject{{"files", fFiles.path()}, {"pictures", fPictures.path()}}));
        describe(QStringLiteral("127.0.0.1:%1").arg(fServer.port()));
    }
    void TearDown() override {
        TTiming::SetScale(1);
        DescriptionTest::TearDown();
    }

    static void save(const QString& folder, const QString& name, Qt::GlobalColor colour) {
        ASSERT_TRUE(Flat(colour).save(QDir(folder).filePath(name), "PNG"));
    }
    static void describe(const QString& upload) {
        TSessionConfig* description = TSessionInfo::processWide()->config();
        description->fPvrUploadServer = upload;
        description->fRequireSecurity = false;
        description->fHttpServer = TWebAddress();
        description->fSecureServer = TWebAddress();
    }
    // Requests of the file service, as "k=v&...".
    QStringList queries() const { return fServer.requestQueries(QStringLiteral("/@F/Get")); }
    static QImage rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

    TestSupport::CoreApplication fApp;
    QTemporaryDir fFiles;
    QTemporaryDir fPictures;
    FakeConferenceServer fServer;
    Meshtide::Test::LoggerCapture fLog;
};

TEST_F(SessionInfoUsers, StoredPictureFetchedByEncodedDatabaseId) {
    const TSessionInfoUser user(7, QStringLiteral("Ann"), QStringLiteral("ann"), QString(), 1234, 0, kAttendee);
    EXPECT_EQ(rgb(user.picture()), Flat(Qt::red));
    EXPECT_EQ(queries(), QStringList{"t=p&id=" + EncodeID(1234) + "&l=Y"});
    EXPECT_EQ(user.id(), 7);
    EXPECT_EQ(user.databaseID(), 1234);
    EXPECT_EQ(user.userName(), QStringLiteral("ann"));
}

TEST_F(SessionInfoUsers, MissingPictureTakesTheRolePicture) {
    const struct {
        long databaseID;
        int role;
        const char* pictureQuery;
        const char* resource;
        Qt::GlobalColor colour;
    } cases[] = {
        {-1, kAttendee, "t=rsc&n=-1&l=Y", "img_attendee", Qt::yellow},
        {55, kLeader, "t=p&id=%1&l=Y", "img_leader", Qt::blue},
        {55, kAssistant, "t=p&id=%1&l=Y", "img_assistant", Qt::green},
        {55, kAttendee, "t=p&id=%1&l=Y", "img_attendee", Qt::yellow},
        {55, 3, "t=p&id=%1&l=Y", "img_attendee", Qt::yellow},
    };
    int requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        const TSessionInfoUser user(1, QString(), QString(), QString(), c.databaseID, 0, Brevan::ERoles(c.role));
        EXPECT_EQ(rgb(user.picture()), Flat(c.colour));
        const QStringList asked = queries().mid(requests);
        requests += asked.size();
        EXPECT_EQ(asked, (QStringList{QString::fromLatin1(c.pictureQuery).arg(EncodeID(55)),
                                      QStringLiteral("t=rsc&n=") + c.resource}));
        const bool unknownRole = c.role == 3;
        EXPECT_EQ(fLog.texts(QStringLiteral("SDC")).contains(QStringLiteral("TSessionInfoUser : unknown role 3")),
                  unknownRole);
    }
}

TEST_F(SessionInfoUsers, CopiesShareTheRecord) {
    const TSessionInfoUser user(7, QStringLiteral("Ann"), QString(), QStringLiteral("+1 (800) 555-0100"), 1234, 2,
                                kLeader);
    TSessionInfoUser copy;
    EXPECT_FALSE(copy.Rename(QStringLiteral("x")));
    EXPECT_FALSE(copy.isFloorHolder());
    EXPECT_TRUE(copy.displayName().isEmpty());
    copy = user;
    EXPECT_TRUE(copy.Rename(QStringLiteral("Anna")));
    EXPECT_EQ(user.displayName(), QStringLiteral("Anna"));
    EXPECT_EQ(copy.phoneDigits(), QStringLiteral("18005550100"));
    EXPECT_EQ(copy.group(), 2);
    EXPECT_EQ(copy.role(), kLeader);
    EXPECT_EQ(rgb(copy.picture()), Flat(Qt::red));
    // A copy fetches nothing of its own.
    EXPECT_EQ(queries().size(), 1);

    EXPECT_FALSE(user.isFloorHolder());
    TSessionInfo::processWide()->handleGroupStatus(7, 0, 0, {}, false);
    // The floor holder has no record in the process-wide model.
    EXPECT_FALSE(user.isFloorHolder());
    TSessionInfo::processWide()->userJoined(7, 0, 0, kAttendee, QString(), QString(), QString());
    EXPECT_TRUE(user.isFloorHolder());

    const TSessionInfoUser former(-1, QString(), QString(), QString(), 0, 0, kAttendee);
    EXPECT_FALSE(former.isCurrent());
    EXPECT_FALSE(TSessionInfoUser(former).Rename(QStringLiteral("x")));
}

TEST_F(SessionInfoUsers, ModelOperations) {
    TSessionInfo model;
    const struct {
        const char* step;
        std::function<void()> run;
        int mainGroupCount;
    } steps[] = {
        {"two join group 0, one group 2",
         [&] {
             model.userJoined(1, 0, 0, kAttendee, "a", "a", "");
             model.userJoined(2, 0, 0, kAttendee, "b", "b", "");
             model.userJoined(3, 0, 2, kAttendee, "c", "c", "");
         },
         2},
        {"a main-group participant moves to 2", [&] { model.changeUserGroup(1, 2); }, 1},
        {"the group-2 participants leave",
         [&] {
             EXPECT_EQ(model.userLeft(1).id(), 1);
             EXPECT_EQ(model.userLeft(3).id(), 3);
         },
         1},
        {"a second join replaces and counts again",
         [&] {
             model.userJoined(2, 0, 0, kAttendee, "b2", "b", "");
             EXPECT_EQ(model.userFromId(2).displayName(), QStringLiteral("b2"));
         },
         2},
        {"an unknown id leaves",
         [&] {
             EXPECT_TRUE(model.userLeft(9).isEmpty());
             EXPECT_TRUE(fLog.contains(QStringLiteral("User Id 9 is not a current user.")));
         },
         2},
        {"an unknown id moves", [&] { EXPECT_TRUE(model.changeUserGroup(9, 0).isEmpty()); }, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        EXPECT_EQ(model.mainGroupCount(), s.mainGroupCount);
    }
    EXPECT_EQ(model.users().size(), 1);
}

TEST_F(SessionInfoUsers, StatusFeedbackAndConferenceStatus) {
    TSessionInfo model;
    const TSessionInfoUser user = model.userJoined(4, 0, 0, kAttendee, "d", "d", "");
    EXPECT_TRUE(model.setStatus(4, 3, 77));
    EXPECT_EQ(user.status(), 3);
    EXPECT_EQ(user.statusArgument(), 77u);
    EXPECT_FALSE(model.setStatus(4, 3, 78));
    EXPECT_EQ(user.statusArgument(), 77u);
    EXPECT_TRUE(model.setStatus(4, 0, 78));
    EXPECT_EQ(user.statusArgument(), 0u);
    EXPECT_FALSE(model.setStatus(5, 1, 1));
    EXPECT_TRUE(fLog.contains(QStringLiteral("User Id 5 is not a current user.")));

    EXPECT_TRUE(model.userFeedback(4, 2));
    EXPECT_FALSE(model.userFeedback(4, 2));
    EXPECT_EQ(user.feedbackAnswer(), 2);

    unsigned int previous = 99;
    EXPECT_TRUE(model.userConfStatus(4, 0x11, &previous));
    EXPECT_EQ(previous, 0u);
    EXPECT_TRUE(model.userConfStatus(4, 0x12, &previous));
    EXPECT_EQ(previous, 0x11u);
    EXPECT_EQ(user.previousConfStatus(), 0x11u);
    EXPECT_EQ(user.confStatus(), 0x12u);
    EXPECT_FALSE(model.userConfStatus(4, 0x12, &previous));
    EXPECT_TRUE(model.userConfStatus(4, 0x13, nullptr));
    EXPECT_FALSE(model.userConfStatus(5, 1, &previous));
    EXPECT_FALSE(model.userFeedback(5, 1));
}

TEST_F(SessionInfoUsers, GroupStatusReportsChangeBits) {
    TSessionInfo model;
    model.userJoined(6, 0, 0, kAttendee, "f", "f", "");
    const QList<unsigned short> counts{1, 2};
    EXPECT_EQ(model.handleGroupStatus(5, 0, 0xffff, {}, false), 1);
    EXPECT_EQ(model.handleGroupStatus(5, 6, 3, {}, true), 6);
    EXPECT_EQ(model.handleGroupStatus(5, 6, 3, counts, true), 0);
    EXPECT_EQ(model.feedbackCounts(), counts);
    EXPECT_EQ(model.feedbackQuestion(), 3);
    EXPECT_TRUE(model.feedbackShared());
    EXPECT_EQ(model.handleGroupStatus(5, 6, 3, counts, true), 0);
}

TEST_F(SessionInfoUsers, NoServerFallsBackToTheRolePicture) {
    TTiming::SetScale(0.01);
    describe(QString());
    const TSessionInfoUser user(1, QString(), QString(), QString(), 1234, 0, kAttendee);
    // The role picture is asked for, from the same missing server.
    bool roleAsked = false;
    for (const auto& entry : fLog.entries())
        roleAsked = roleAsked || entry.text.startsWith(QStringLiteral("Unable to download resource file : img_attendee"));
    EXPECT_TRUE(roleAsked);
    EXPECT_TRUE(user.picture().isNull());
}

// The wait ends on the picture timer; the picture still counts when it
// comes, and a retrieval while the request is busy is refused at once.
TEST_F(SessionInfoUsers, LatePictureReplacesTheRolePicture) {
    TTiming::SetScale(0.01);
    ASSERT_TRUE(fServer.control(QJsonObject{{"cmd", "answer"}, {"path", "@F/Get"}, {"delay", 1.0},
                                            {"serve_file", true}}));
    TSessionInfoUser user(1, QString(), QString(), QString(), 1234, 0, kAttendee);
    EXPECT_EQ(rgb(user.picture()), Flat(Qt::yellow));
    EXPECT_FALSE(fLog.texts(QStringLiteral("SDC")).contains(kRefused));
    user.retreiveUserImage();
    EXPECT_TRUE(fLog.texts(QStringLiteral("SDC")).contains(kRefused));
    EXPECT_EQ(rgb(user.picture()), Flat(Qt::yellow));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return rgb(user.picture()) == Flat(Qt::red); }, 5000));
}

TEST(SessionInfoPhoneRule, OneRuleForBothParticipantModels) {
    const struct {
        const char* text;
        bool keepDashes;
        const char* result;
        int removed;
    } cases[] = {
        {"+1 (800) 555-0100", false, "18005550100", 6},
        {"+1 (800) 555-0100", true, "1800555-0100", 5},
        {"-0-012", true, "12", 4},
        {"", false, "", 0},
        {"\xd9\xa1\xd9\xa2x", false, "\xd9\xa1\xd9\xa2", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString info = QString::fromUtf8(c.text);
        QString manager = info;
        EXPECT_EQ(TSessionInfoUser::StripNonNumeric(info, c.keepDashes), c.removed);
        EXPECT_EQ(TSessionUser::StripNonNumeric(manager, c.keepDashes), c.removed);
        EXPECT_EQ(info, QString::fromUtf8(c.result));
        EXPECT_EQ(manager, info);
    }
    EXPECT_EQ(TSessionInfoUser::FormatPhoneNumber(QStringLiteral("0049 30 1234")), QStringLiteral("49301234"));
}

}  // namespace

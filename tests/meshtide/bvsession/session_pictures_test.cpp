// Participants' pictures from the fake server's file service: one download at
// a time, conditional downloads, failures, paths kept inside the cache
// folder, calls from several threads; and the session's alert sounds.
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionPictureCache.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/Login.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/idcode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Meshtide::Test::SessionHarness;

constexpr int kWaitMs = 20000;

bool WritePng(const QString& path, QColor color = Qt::red) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, "PNG");
}

class Pictures : public SessionMgrSessionTest {
protected:
    QJsonObject scenario() const override {
        return QJsonObject{{"keep_alive_seconds", 60}, {"pictures", fServed.path()}, {"files", fFiles.path()}};
    }

    // Described (the content server named or not), discovered and logged in.
    bool discovered(bool contentNamed = false, const QString& guid = QStringLiteral("g1")) {
        TSettings().SetValue(TSettings::ksServerGuid, guid);
        Meshtide::Test::DescriptionBuilder builder = SessionHarness::webServerOnly();
        if (contentNamed)
            builder.set(kServers, "Content", QStringLiteral("127.0.0.1:%1").arg(fHarness->server().port()));
        if (!fHarness->describe(builder, fFolder.path()) || !fHarness->findServer() || !fHarness->login()) return false;
        QObject::connect(cache(), &TSessionPictureCache::sigPicture, [this](TSessionUser user) {
            fSignals << QString::number(user.GetID());
        });
        return true;
    }
    TSessionPictureCache* cache() { return fManager->fPictureCache; }
    void addParticipant(long id, long databaseId) {
        fManager->fGroupMgr->HandleAddUser(id, QStringLiteral("user %1").arg(id), QString(), databaseId, 0, 0);
    }
    QString served(quint64 id) const { return QDir(fServed.path()).filePath(EncodeID(id)); }
    static QString local(const QString& rest) { return TFileUtils::GetCachePath() + "Pictures/" + rest; }

    // The file service's requests: their path and query as "k=v&...".
    QStringList downloads() const {
        QStringList found;
        for (const QJsonObject& e : fHarness->server().events()) {
            if (e.value("event").toString() != "request" || !e.value("path").toString().endsWith("/@F/Get")) continue;
            QStringList items;
            for (const QJsonValue& item : e.value("query").toArray())
                items << item.toArray().at(0).toString() + "=" + item.toArray().at(1).toString();
            found << e.value("path").toString() + "?" + items.join('&');
        }
        return found;
    }
    bool waitForDownloads(int count) {
        return TestSupport::spinUntil([&] { return downloads().size() >= count; }, kWaitMs);
    }
    bool until(const std::function<bool()>& condition) { return TestSupport::spinUntil(condition, kWaitMs); }

    QTemporaryDir fServed;
    QTemporaryDir fFiles;
    QStringList fSignals;
};

// --- Downloads -----------------------------------------------------------------------------

TEST_F(Pictures, OneDownloadPerKeyAnnouncedToEveryParticipantWithThatId) {
    ASSERT_TRUE(WritePng(served(1234)));
    ASSERT_TRUE(discovered());
    addParticipant(20, 1234);
    addParticipant(21, 1234);
    addParticipant(22, 99);
    EXPECT_FALSE(cache()->At("1234").IsValid());
    EXPECT_FALSE(cache()->At("1234").IsValid());
    ASSERT_TRUE(until([&] { return fSignals.size() == 2; }));
    EXPECT_EQ(fSignals, (QStringList{"20", "21"}));
    const QString prefix = fManager->fLogin->SessionPrefix();
    ASSERT_FALSE(prefix.isEmpty());
    EXPECT_EQ(downloads(), QStringList{"/bv/bv.dll/" + prefix + "/@F/Get?t=p&id=" + EncodeID(1234) + "&l=Y"});
    EXPECT_TRUE(QFileInfo(local("g1/1234")).isFile());
    EXPECT_TRUE(cache()->At("1234").IsValid());
    EXPECT_EQ(cache()->At("1234").GetWidth(), 4);
}

TEST_F(Pictures, ALetterKeyIsAResourceAndANamedContentServerTakesNoPrefix) {
    ASSERT_TRUE(WritePng(QDir(fFiles.path()).filePath("abc")));
    ASSERT_TRUE(discovered(true));
    EXPECT_FALSE(cache()->At("abc").IsValid());
    ASSERT_TRUE(until([&] { return cache()->At("abc").IsValid(); }));
    EXPECT_EQ(downloads(), QStringList{"/bv/bv.dll/@F/Get?t=rsc&n=abc&l=Y"});
}

TEST_F(Pictures, WithoutAContentServerNothingIsQueued) {
    EXPECT_FALSE(cache()->At("1234").IsValid());
    // Not even remembered: asked once the server is known, and only then.
    ASSERT_TRUE(WritePng(served(1234)));
    ASSERT_TRUE(discovered());
    cache()->At("1234");
    ASSERT_TRUE(until([&] { return cache()->At("1234").IsValid(); }));
    EXPECT_EQ(downloads().size(), 1);
}

// Pictures are asked for on other threads too, while the main thread finds
// the servers again and again.
TEST_F(Pictures, AskedOnAnotherThreadWhileTheServersAreFound) {
    ASSERT_TRUE(WritePng(served(1234)));
    std::atomic<bool> done{false};
    std::thread asker([&] {
        while (!done) cache()->At("1234");
    });
    const bool found = discovered() && fHarness->findServer() && fHarness->findServer();
    done = true;
    asker.join();
    ASSERT_TRUE(found);
    ASSERT_TRUE(until([&] { return cache()->At("1234").IsValid(); }));
    EXPECT_EQ(downloads().size(), 1);
}

// A download whose turn comes while the servers are found again waits for
// them, instead of going to no address and being given up.
TEST_F(Pictures, AskedJustBeforeTheServersAreFoundAgainItStillArrives) {
    ASSERT_TRUE(WritePng(served(1234)));
    ASSERT_TRUE(discovered());
    cache()->At("1234");
    ASSERT_TRUE(fHarness->findServer());
    ASSERT_TRUE(until([&] { return cache()->At("1234").IsValid(); }));
    EXPECT_EQ(downloads().size(), 1);
}

TEST_F(Pictures, KeysAreFetchedOneAfterAnotherInQueueOrder) {
    for (quint64 id : {11, 12, 13}) ASSERT_TRUE(WritePng(served(id)));
    ASSERT_TRUE(discovered());
    for (const char* key : {"11", "12", "13"}) cache()->At(key);
    ASSERT_TRUE(until([&] { return cache()->At("13").IsValid(); }));
    QStringList ids;
    for (const QString& d : downloads()) ids << d.section("id=", 1).section('&', 0, 0);
    EXPECT_EQ(ids, (QStringList{EncodeID(11), EncodeID(12), EncodeID(13)}));
    for (const char* key : {"11", "12", "13"}) EXPECT_TRUE(cache()->At(key).IsValid()) << key;
}

// --- Conditional downloads and failures --------------------------------------------------------

TEST_F(Pictures, APictureOnDiskIsAnsweredAtOnceAndRevalidated) {
    ASSERT_TRUE(WritePng(served(1234), Qt::blue));
    QFile(served(1234)).setFileTime(QDateTime::currentDateTimeUtc().addDays(-2), QFileDevice::FileModificationTime);
    ASSERT_TRUE(discovered());
    ASSERT_TRUE(QDir().mkpath(local("g1")));
    ASSERT_TRUE(WritePng(local("g1/1234")));
    addParticipant(20, 1234);
    EXPECT_TRUE(cache()->At("1234").IsValid());
    EXPECT_EQ(fSignals, QStringList{"20"}) << "the cached file is announced as it is loaded";
    QJsonObject answered;
    ASSERT_TRUE(fHarness->server().waitForEvent(
        [](const QJsonObject& e) {
            return e.value("event").toString() == "request" && e.value("path").toString().endsWith("/@F/Get");
        },
        &answered, kWaitMs));
    EXPECT_TRUE(answered.value("fields").toObject().contains("If-Modified-Since"));
    // A later key's download shows the first one is done.
    ASSERT_TRUE(WritePng(served(1235)));
    cache()->At("1235");
    ASSERT_TRUE(until([&] { return cache()->At("1235").IsValid(); }));
    EXPECT_EQ(fSignals, QStringList{"20"}) << "the 304 announces nothing";
    EXPECT_EQ(cache()->At("1234").GetImage().pixelColor(0, 0), QColor(Qt::red)) << "the file stays";
}

TEST_F(Pictures, AMissingOrBrokenPictureIsDroppedAndNeverAskedAgain) {
    QFile broken(served(77));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no image");
    broken.close();
    ASSERT_TRUE(discovered());
    addParticipant(20, 55);
    addParticipant(21, 77);
    addParticipant(22, 1);
    ASSERT_TRUE(WritePng(served(88)));
    cache()->At("55");
    cache()->At("77");
    cache()->At("88");
    // Downloads run in order: the third one's picture comes after the others.
    ASSERT_TRUE(until([&] { return cache()->At("88").IsValid(); }));
    EXPECT_FALSE(QFileInfo::exists(local("g1/55"))) << "the 404 deletes the file";
    EXPECT_FALSE(cache()->At("55").IsValid());
    EXPECT_FALSE(cache()->At("77").IsValid());
    EXPECT_EQ(fSignals, QStringList{}) << "nothing for 55 and 77";
    EXPECT_EQ(downloads().size(), 3) << "no key is asked twice";
}

TEST_F(Pictures, AParticipantsPictureIsTheBuiltInOneUntilItsOwnArrives) {
    ASSERT_TRUE(WritePng(served(1234), Qt::green));
    ASSERT_TRUE(discovered());
    addParticipant(20, 1234);
    const TSessionUser user = fManager->fGroupMgr->At(-1).GetUser(20);
    EXPECT_FALSE(user.HasCustomPicture());
    const TSessionPicture builtIn = user.GetPicture();
    ASSERT_TRUE(until([&] { return !fSignals.isEmpty(); }));
    EXPECT_TRUE(user.HasCustomPicture());
    EXPECT_EQ(user.GetPicture().GetImage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_NE(builtIn.GetImage().pixelColor(0, 0), QColor(Qt::green));
}

// --- Paths ---------------------------------------------------------------------------------

TEST_F(Pictures, OutsideNamesStayInsideThePicturesFolder) {
    for (const char* name : {"....etcpasswd", "ab"}) ASSERT_TRUE(WritePng(QDir(fFiles.path()).filePath(name)));
    ASSERT_TRUE(discovered(false, "../x"));
    cache()->At("../../etc/passwd");
    cache()->At("a/b");
    cache()->At("..");
    ASSERT_TRUE(until([&] { return cache()->At("....etcpasswd").IsValid() && cache()->At("ab").IsValid(); }));
    EXPECT_TRUE(QFileInfo(local("..x/....etcpasswd")).isFile());
    EXPECT_TRUE(QFileInfo(local("..x/ab")).isFile());
    const QString pictures = QDir::cleanPath(local(""));
    QDirIterator walk(fHome.home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = QDir::cleanPath(walk.next());
        if (path.contains("/Pictures/") || path.contains("passwd")) {
            EXPECT_TRUE(path.startsWith(pictures + "/")) << qPrintable(path);
        }
    }
    EXPECT_EQ(downloads().size(), 2) << "\"..\" is no name";
}

// --- Threads -------------------------------------------------------------------------------

TEST_F(Pictures, CallsFromOtherThreadsGiveTheSamePicturesAndSignals) {
    const QList<long> ids{31, 32, 33, 34};
    for (long id : ids) ASSERT_TRUE(WritePng(served(quint64(id))));
    ASSERT_TRUE(discovered());
    for (long id : ids) addParticipant(id + 100, id);
    // A receiver that asks again from its slot.
    QStringList again;
    QObject::connect(cache(), &TSessionPictureCache::sigPicture, [&](TSessionUser user) {
        again << QStringLiteral("%1 %2").arg(user.GetID()).arg(cache()->At(QString::number(user.GetDatabaseID())).IsValid());
    });
    std::atomic<bool> stop{false};
    std::atomic<int> validSeen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!stop)
                for (long id : ids) validSeen += cache()->At(QString::number(id)).IsValid();
        });
    const bool all = until([&] { return fSignals.size() == ids.size(); });
    stop = true;
    for (std::thread& t : threads) t.join();
    ASSERT_TRUE(all);
    fSignals.sort();
    EXPECT_EQ(fSignals, (QStringList{"131", "132", "133", "134"}));
    again.sort();
    EXPECT_EQ(again, (QStringList{"131 1", "132 1", "133 1", "134 1"}));
    EXPECT_EQ(downloads().size(), ids.size());
    EXPECT_GT(validSeen.load(), 0);
}

// --- Sounds --------------------------------------------------------------------------------

class Sounds : public ::testing::Test {
protected:
    Sounds() {
        TSessionMgr::SetSoundPlayer([this](const QString& path) { fPlayed << path; });
    }
    ~Sounds() override { TSessionMgr::SetSoundPlayer({}); }
    void set(const QString& group, const QVariant& file, const QVariant& enabled) {
        TSettings settings;
        settings.BeginGroup(TSettings::ksSounds);
        settings.BeginGroup(group);
        if (file.isValid()) settings.SetValue(TSettings::ksFileName, file);
        if (enabled.isValid()) settings.SetValue(TSettings::ksEnabled, enabled);
        settings.EndGroup();
        settings.EndGroup();
    }

    Meshtide::Test::TempUserHome fHome;
    TestSupport::CoreApplication fApp;
    TSessionMgr fManager;
    QStringList fPlayed;
};

TEST_F(Sounds, AnEventSoundsForTheLocalRoleWithAFileAndASwitchOn) {
    const int participant = TSessionConfig::kRoleParticipant, leader = TSessionConfig::kRoleLeader;
    const struct {
        int event;
        TSessionConfig::EOptions option;
        QString group;
        int roles;
        QVariant file, enabled;
        bool plays;
    } rows[] = {
        {4, TSessionConfig::kOptionPlayAlertAttendeeJoin, "Join", participant, "j.wav", "1", false},
        {-1, TSessionConfig::kOptionPlayAlertAttendeeJoin, "Join", participant, "j.wav", "1", false},
        {0, TSessionConfig::kOptionPlayAlertAttendeeJoin, "Join", participant, "j.wav", "1", true},
        {0, TSessionConfig::kOptionPlayAlertAttendeeJoin, "Join", participant, "j.wav", "2", true},
        {0, TSessionConfig::kOptionPlayAlertAttendeeJoin, "Join", leader, "j.wav", "1", false},
        {0, TSessionConfig::kOptionPlayAlertAttendeeJoin, "Join", participant, "j.wav", "true", false},
        {0, TSessionConfig::kOptionPlayAlertAttendeeJoin, "Join", participant, "j.wav", QVariant(), false},
        {0, TSessionConfig::kOptionPlayAlertAttendeeJoin, "Join", participant, QVariant(), "1", false},
        {1, TSessionConfig::kOptionPlayAlertAttendeeLeave, "Leave", participant, "l.wav", "1", true},
        {2, TSessionConfig::kOptionPlayAlertAttendeeHandRaise, "RaiseHand", participant, "h.wav", "1", true},
        {3, TSessionConfig::kOptionPlayAlertTextChat, "ChatReceived", participant, "c.wav", "1", true},
    };
    for (const auto& row : rows) {
        {
            TSettings settings;
            settings.RemoveValue(TSettings::ksSounds);
        }
        set(row.group, row.file, row.enabled);
        fManager.Config().SetOption(row.option, QString::number(row.roles));
        fPlayed.clear();
        fManager.TPlaySound(row.event);
        EXPECT_EQ(fPlayed, row.plays ? QStringList{row.file.toString()} : QStringList())
            << row.event << " " << qPrintable(row.enabled.toString());
    }
}

}  // namespace

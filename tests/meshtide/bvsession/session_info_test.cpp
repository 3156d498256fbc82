// The self-contained session-state model: its small queries, its resource
// downloads from the fake server's file service, its content items and
// variables.
#include "meshtide/bvsession/SessionInfo.h"
#include "meshtide/bvsession/SessionInfoVariable.h"
#include "meshtide/bvutils/Timing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>

#include "tests/meshtide/bvsession/description_fixture.h"
#include "tests/meshtide/bvStudio/share_image_fixture.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Meshtide::Test::DescriptionBuilder;
using Meshtide::Test::FakeConferenceServer;

const QString kUnable = QStringLiteral("Unable to download resource file : %1 %2");

TEST(SessionInfoModel, NewModelIsEmptyAndNotTheProcessWideOne) {
    TSessionInfo* before = TSessionInfo::fgSessionInfo;
    TSessionInfo model;
    EXPECT_EQ(TSessionInfo::fgSessionInfo, before);
    EXPECT_NE(TSessionInfo::fgSessionInfo, &model);
    EXPECT_EQ(model.floorPolicy(), 0u);
    EXPECT_EQ(model.product(), 0u);
    EXPECT_EQ(model.mainGroupCount(), 0);
    EXPECT_TRUE(model.arguments(QStringLiteral("x"), true).isEmpty());
    EXPECT_TRUE(model.argument(QStringLiteral("x"), false).isEmpty());
}

// Downloads with the process-wide model described by the case, served from
// the case's files folder.
class SessionInfoDownloads : public DescriptionTest {
protected:
    void SetUp() override {
        DescriptionTest::SetUp();
        ASSERT_TRUE(fFiles.isValid());
        QImage leader(5, 4, QImage::Format_RGB32);
        leader.fill(Qt::blue);
        ASSERT_TRUE(leader.save(QDir(fFiles.path()).filePath("img_leader.png"), "PNG"));
        QImage other(2, 2, QImage::Format_RGB32);
        other.fill(Qt::green);
        ASSERT_TRUE(other.save(QDir(fFiles.path()).filePath("b.png"), "PNG"));
        ASSERT_TRUE(leader.save(QDir(fFiles.path()).filePath("a.png"), "PNG"));
        ASSERT_TRUE(other.save(QDir(fFiles.path()).filePath("img_no_floor.png"), "PNG"));
        QFile broken(QDir(fFiles.path()).filePath("broken.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        ASSERT_TRUE(fServer.start(QJsonObject{{"files", fFiles.path()}}));
    }
    void TearDown() override {
        TTiming::SetScale(1);
        DescriptionTest::TearDown();
    }

    // The process-wide description, which every download reads: the upload
    // server on the fake server. Set field by field, since a description
    // reads its file once.
    void describe(const QString& cid = QString(), const QString& did = QString()) {
        TSessionConfig* description = TSessionInfo::processWide()->config();
        description->fPvrUploadServer = QStringLiteral("127.0.0.1:%1").arg(fServer.port());
        description->fRequireSecurity = false;
        description->fCID = cid;
        description->fDID = did;
    }
    QString url(const QString& query) const {
        return QStringLiteral("http://127.0.0.1:%1/bv/bv.dll/@F/Get?%2").arg(fServer.port()).arg(query);
    }
    // Requests of the file service, as "k=v&...".
    QStringList queries() const { return fServer.requestQueries(QStringLiteral("/@F/Get")); }
    static QImage saved(const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

    TestSupport::CoreApplication fApp;
    QTemporaryDir fFiles;
    FakeConferenceServer fServer;
    Meshtide::Test::LoggerCapture fLog;
};

TEST_F(SessionInfoDownloads, ResourceFromTheUploadServerWithClientAndDivision) {
    describe();
    TSessionInfo model;
    QImage image = model.getResource(QStringLiteral("img_leader"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), saved(QDir(fFiles.path()).filePath("img_leader.png")));

    describe(QStringLiteral("c7"), QStringLiteral("d9"));
    EXPECT_FALSE(model.getResource(QStringLiteral("img_leader")).isNull());
    EXPECT_EQ(queries(), (QStringList{"t=rsc&n=img_leader", "t=rsc&n=img_leader&cid=c7&did=d9"}));
}

TEST_F(SessionInfoDownloads, ServerAndSchemeRule) {
    TTiming::SetScale(0.01);
    describe();
    TSessionConfig* description = TSessionInfo::processWide()->config();
    const struct {
        const char* upload;
        bool requireSecurity;
        const char* expected;
    } cases[] = {
        {"127.0.0.1:443", false, "https://127.0.0.1:443/bv/bv.dll/@F/Get?t=rsc&n=img_x"},
        {"", true, "https://127.0.0.3/bv/bv.dll/@F/Get?t=rsc&n=img_x"},
        {"", false, "http://127.0.0.1:%1/bv/bv.dll/@F/Get?t=rsc&n=img_x"},
    };
    const TWebAddress http(QStringLiteral("127.0.0.1"), fServer.port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upload);
        description->fPvrUploadServer = QString::fromLatin1(c.upload);
        description->fRequireSecurity = c.requireSecurity;
        description->fSecureServer = TWebAddress(QStringLiteral("127.0.0.3"), 0);
        description->fHttpServer = http;
        TSessionInfo model;
        EXPECT_TRUE(model.getResource(QStringLiteral("img_x")).isNull());
        EXPECT_TRUE(fLog.contains(kUnable.arg("img_x", QString::fromLatin1(c.expected).replace("%1", QString::number(fServer.port())))));
    }
}

TEST_F(SessionInfoDownloads, FailuresGiveNullImagesWithTheirWarnings) {
    describe();
    TSessionInfo model;
    ASSERT_TRUE(fServer.control(QJsonObject{{"cmd", "answer"}, {"path", "@F/Get"}, {"n", "img_leader"},
                                            {"status", 200}, {"body", "plain"},
                                            {"fields", QJsonObject{{"Content-Type", "text/plain"}}}}));
    EXPECT_TRUE(model.getResource(QStringLiteral("img_leader")).isNull());
    EXPECT_TRUE(fLog.contains(kUnable.arg("img_leader", url("t=rsc&n=img_leader"))));

    EXPECT_TRUE(model.getResource(QStringLiteral("broken")).isNull());
    EXPECT_TRUE(fLog.texts(QStringLiteral("SDC"))
                    .contains(QStringLiteral("TSessionInfoUser unsupported image type image/png for user picture")));
    EXPECT_TRUE(fLog.contains(kUnable.arg("broken", url("t=rsc&n=broken"))));

    EXPECT_TRUE(model.getResource(QStringLiteral("missing")).isNull());
    EXPECT_TRUE(fLog.contains(kUnable.arg("missing", url("t=rsc&n=missing"))));
}

// A picture whose header claims a huge size is refused from its header,
// before Qt allocates the pixels.
TEST_F(SessionInfoDownloads, PictureAnnouncingAHugeSizeIsRefusedUnread) {
    QFile huge(QDir(fFiles.path()).filePath("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(Meshtide::Test::PngAnnouncing(60000, 60000));
    huge.close();
    describe();
    TSessionInfo model;
    const quint64 peakBefore = Meshtide::Test::PeakBytes();
    EXPECT_TRUE(model.getResource(QStringLiteral("huge")).isNull());
    EXPECT_LT(Meshtide::Test::PeakBytes() - peakBefore, quint64(64) << 20);
    EXPECT_TRUE(fLog.contains(QStringLiteral("TPeerPicture::decode() picture of 60000 x 60000 pixels refused")));
    EXPECT_TRUE(fLog.texts(QStringLiteral("SDC"))
                    .contains(QStringLiteral("TSessionInfoUser unsupported image type image/png for user picture")));
    EXPECT_FALSE(model.getResource(QStringLiteral("img_leader")).isNull()) << "a sound picture still loads";
}

TEST_F(SessionInfoDownloads, TimedOutDownloadNeverAnswersTheNextOne) {
    TTiming::SetScale(0.01);
    describe();
    ASSERT_TRUE(fServer.control(QJsonObject{{"cmd", "answer"}, {"path", "@F/Get"}, {"n", "a"},
                                            {"delay", 1.0}, {"serve_file", true}}));
    TSessionInfo model;
    EXPECT_TRUE(model.getResource(QStringLiteral("a")).isNull());
    EXPECT_TRUE(fLog.contains(kUnable.arg("a", url("t=rsc&n=a"))));
    const QImage b = model.getResource(QStringLiteral("b"));
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b.convertToFormat(QImage::Format_RGB32), saved(QDir(fFiles.path()).filePath("b.png")));
}

TEST_F(SessionInfoDownloads, SecondCallWhileOneWaitsAnswersNullAtOnce) {
    describe();
    ASSERT_TRUE(fServer.control(QJsonObject{{"cmd", "answer"}, {"path", "@F/Get"}, {"n", "a"},
                                            {"delay", 0.5}, {"serve_file", true}}));
    TSessionInfo model;
    bool inner = false;
    QImage innerImage;
    QTimer::singleShot(50, &model, [&] {
        innerImage = model.getResource(QStringLiteral("b"));
        inner = true;
    });
    EXPECT_FALSE(model.getResource(QStringLiteral("a")).isNull());
    EXPECT_TRUE(inner);
    EXPECT_TRUE(innerImage.isNull());
    EXPECT_EQ(queries(), QStringList{"t=rsc&n=a"});
}

TEST_F(SessionInfoDownloads, NoFloorholderImageIsDownloadedOnce) {
    describe();
    TSessionInfo model;
    const QImage first = model.getNoFloorholderImage();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(model.getNoFloorholderImage(), first);
    EXPECT_EQ(queries(), QStringList{"t=rsc&n=img_no_floor"});
}

TEST_F(SessionInfoDownloads, ConfigInitializeReadsIntoTheModelsOwnDescription) {
    TSessionInfo model;
    DescriptionBuilder playback(DescriptionBuilder::kPlayback);
    playback.set(QStringLiteral("Settings"), "CID", "own");
    QByteArray bytes = playback.bytes();
    QString error;
    ASSERT_TRUE(model.configInitialize(bytes, error)) << qPrintable(error);
    EXPECT_EQ(model.config()->fCID, QStringLiteral("own"));
    EXPECT_NE(model.config(), TSessionInfo::processWide()->config());
}

TEST(SessionInfoContent, RenamesShowInEveryHandleAndCount) {
    TSessionInfo model;
    const TSessionInfoContent added = model.contentAdd(Brevan::EStatus(3), QStringLiteral("c1"), QStringLiteral("Board"),
                                                       Brevan::EContentTypes(13), 0, QStringLiteral("ctx"));
    model.contentActivate(QStringLiteral("c1"));
    model.contentChangeName(QStringLiteral("c1"), QStringLiteral("Board 2"));
    model.contentChangeName(QStringLiteral("c1"), QStringLiteral("Board 2"));
    model.contentChangeContext(QStringLiteral("c1"), QStringLiteral("other"));
    for (const TSessionInfoContent& item : {added, model.activeContent(), model.content().first()}) {
        EXPECT_EQ(item.name(), QStringLiteral("Board 2"));
        EXPECT_EQ(item.changeCount(), 2);
        EXPECT_EQ(item.context(), QStringLiteral("other"));
        EXPECT_FALSE(item.isActive());
    }
    EXPECT_TRUE(model.contentChangeName(QStringLiteral("none"), QStringLiteral("x")).id().isEmpty());
}

TEST(SessionInfoContent, ActiveItemClearedByRemovalOrUnknownId) {
    const struct {
        const char* name;
        bool remove;
    } cases[] = {{"removing the active item", true}, {"activating an unknown id", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionInfo model;
        model.contentAdd(Brevan::EStatus(3), QStringLiteral("c1"), QStringLiteral("Board"), Brevan::EContentTypes(13), 0,
                         QString());
        EXPECT_EQ(model.contentActivate(QStringLiteral("c1")).id(), QStringLiteral("c1"));
        EXPECT_EQ(model.activeContentID(), QStringLiteral("c1"));
        if (c.remove)
            EXPECT_EQ(model.contentRemove(QStringLiteral("c1")).id(), QStringLiteral("c1"));
        else
            EXPECT_TRUE(model.contentActivate(QStringLiteral("c9")).id().isEmpty());
        EXPECT_TRUE(model.activeContentID().isEmpty());
        EXPECT_TRUE(model.activeContent().id().isEmpty());
        EXPECT_EQ(model.activeContent().changeCount(), 0);
    }
}

TEST(SessionInfoContent, ListedInIdOrder) {
    TSessionInfo model;
    model.contentAdd(Brevan::EStatus(0), QStringLiteral("b"), QString(), Brevan::EContentTypes(0), 0, QString());
    model.contentAdd(Brevan::EStatus(0), QStringLiteral("a"), QString(), Brevan::EContentTypes(0), 0, QString());
    const QList<TSessionInfoContent> items = model.content();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).id(), QStringLiteral("a"));
    EXPECT_EQ(items.at(1).id(), QStringLiteral("b"));
}

TEST(SessionInfoVariables, SetReplaceRemoveAndList) {
    TSessionInfo model;
    const TSessionScope scope = TSessionScope::Global;
    EXPECT_TRUE(model.variableSet(QStringLiteral("x"), QStringLiteral("1"), scope));
    EXPECT_TRUE(model.variableSet(QStringLiteral("x"), QStringLiteral("2"), scope));
    EXPECT_EQ(model.variableValue(QStringLiteral("x"), scope), QStringLiteral("2"));
    EXPECT_EQ(model.variableStore().Count(), 1);
    EXPECT_TRUE(model.variableStore().IndexesAgree());
    EXPECT_TRUE(model.variableRemoved(QStringLiteral("x"), scope));
    EXPECT_EQ(model.variableStore().Count(), 0);
    EXPECT_TRUE(model.variableStore().IndexesAgree());
    EXPECT_TRUE(model.variableRemoved(QStringLiteral("x"), scope));
    EXPECT_TRUE(model.variableValue(QStringLiteral("x"), scope).isEmpty());

    model.variableSet(QStringLiteral("z"), QStringLiteral("3"), TSessionScope::Main);
    model.variableSet(QStringLiteral("y"), QStringLiteral("4"), TSessionScope::Main);
    model.variableSet(QStringLiteral("w"), QStringLiteral("5"), scope);
    QStringList names;
    for (const TSessionVariable& v : model.variables()) names << v.GetName();
    EXPECT_EQ(names, (QStringList{"y", "z"}));
}

TEST(SessionInfoVariables, InfoVariableCarriesNothing) {
    const TSessionInfoVariable variable;
    EXPECT_TRUE(variable.name().isEmpty());
    EXPECT_TRUE(variable.value().isEmpty());
    EXPECT_TRUE(variable.scope() == TSessionScope::Local);
    EXPECT_FALSE(variable.isValid());
}

}  // namespace

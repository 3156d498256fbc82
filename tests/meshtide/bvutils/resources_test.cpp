// The resource table, the cache's folders and lookups, and its downloads from
// the fake conference server.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/WebAddress.h"
#include "tests/meshtide/bvutils/resources_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"

namespace {

using Meshtide::Test::Md5;
using Meshtide::Test::PngImage;
using Meshtide::Test::ReadFile;
using Meshtide::Test::ResourceSignals;
using Meshtide::Test::StoredDigest;
using Meshtide::Test::WriteFile;
using TestSupport::spinUntil;

using Res = TResources::EResources;

class ResourceTable : public Meshtide::Test::ResourcesTest {};
class ResourceCache : public Meshtide::Test::ResourcesTest {};
class ResourceDownload : public Meshtide::Test::ResourcesTest {};

// ---- table ------------------------------------------------------------------

TEST_F(ResourceTable, NamesAndNumbersRoundTripAfterInitialize) {
    EXPECT_EQ(TResources::GetResourceName(Res(0)), "img_splash");
    EXPECT_EQ(TResources::GetResourceName(Res(622)), "btn_sharing_control_big_off");
    EXPECT_EQ(TResources::GetResourceName(TResources::eRes_icon_mac_logo), "icon_mac_logo");
    EXPECT_EQ(TResources::GetResourceName(TResources::eRes_btn_qxr_play), "btn_qxr_play");
    EXPECT_EQ(TResources::eRes_btn_qxr_play, 359);
    EXPECT_EQ(TResources::eRes_share_desktop_16x16, 484);
    for (int id : {623, 624, -1, -623}) EXPECT_TRUE(TResources::GetResourceName(Res(id)).isEmpty());

    EXPECT_EQ(TResources::GetResourceFromName("img_splash"), TResources::eResNone);
    initialize("G1");
    EXPECT_EQ(TResources::GetResourceFromName("img_splash"), Res(0));
    for (const char* name : {"IMG_SPLASH", "img_splash.png", ""})
        EXPECT_EQ(TResources::GetResourceFromName(name), TResources::eResNone) << name;

    const QRegularExpression allowed("^[a-z0-9_-]+$");
    QSet<QString> names;
    for (int n = 0; n < TResources::kResourceCount; ++n) {
        const QString name = TResources::GetResourceName(Res(n));
        EXPECT_EQ(TResources::GetResourceFromName(name), Res(n)) << n;
        EXPECT_TRUE(allowed.match(name).hasMatch()) << qPrintable(name);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), TResources::kResourceCount);
}

// ---- folders and lookups ----------------------------------------------------

TEST_F(ResourceCache, WalkGoesFromTheDivisionsToTheRoot) {
    TResources* cache = initialize("G1", "7.9", "a..b");
    const QString r = root();
    EXPECT_EQ(cache->FolderWalk(), (QStringList{r + "G1/7/a/", r + "G1/7/b/", r + "G1/7/",
                                                r + "G1/9/", r + "G1/", r}));
    // A second Initialize changes nothing, not even for new settings.
    configure("G2", "8");
    EXPECT_FALSE(TResources::Initialize());
    EXPECT_EQ(cache->FolderWalk().first(), r + "G1/7/a/");
}

TEST_F(ResourceCache, LevelsWithoutTheOneAboveDropOut) {
    TResources* cache = initialize(QString(), "7", "a");
    EXPECT_EQ(cache->FolderWalk(), QStringList{root()});
    EXPECT_FALSE(TResources::SetContentServer(QUrl("http://127.0.0.1:9/"), TWebAddress(), false));
}

TEST_F(ResourceCache, CachedCopiesAreFoundInAnyCaseFirstFolderAndFileWinning) {
    const QString r = root();
    WriteFile(r + "IMG_Splash.png", "root");
    WriteFile(r + "G1/Img_Splash.png", "server png");
    WriteFile(r + "G1/img_SPLASH.bmp", "server bmp");
    WriteFile(r + "G1/img_about.gif", "about");
    initialize("G1");

    QFileInfo found;
    ASSERT_TRUE(TResources::Existing()->FindResourceInCache("img_splash", found));
    // Listed by extension: .bmp before .png.
    EXPECT_EQ(found.absoluteFilePath(), r + "G1/img_SPLASH.bmp");
    EXPECT_EQ(TResources::GetResourcePath(Res(0)), r + "G1/img_SPLASH.bmp");
    EXPECT_EQ(TResources::GetNamedResourcePath("IMG_ABOUT"), r + "G1/img_about.gif");
    EXPECT_TRUE(TResources::GetNamedResourcePath("img_about.gif").isEmpty());

    // The listing, not the disk, answers.
    WriteFile(r + "G1/img_cntnr_mystatus.png", "late");
    EXPECT_TRUE(TResources::GetResourcePath(TResources::eRes_img_cntnr_mystatus).isEmpty());
    EXPECT_FALSE(TResources::UseCachedResource(TResources::eRes_img_cntnr_mystatus));
    EXPECT_TRUE(TResources::UseCachedResource(Res(1)));
}

TEST_F(ResourceCache, DigestsAreRememberedUnderTheirPathBelowTheRoot) {
    const QString r = root();
    TResources* cache = initialize("G1", "7");
    WriteFile(r + "G1/7/img_splash.png", "splash");
    EXPECT_EQ(cache->GetResourceMD5(r + "G1/7/img_splash.png"), Md5("splash"));
    EXPECT_EQ(StoredDigest("G1|7|img_splash.png"), Md5("splash"));
    // Trusted once stored, until removed.
    WriteFile(r + "G1/7/img_splash.png", "changed");
    EXPECT_EQ(cache->GetResourceMD5(r + "G1/7/img_splash.png"), Md5("splash"));
    cache->RemoveResourceMD5(r + "G1/7/img_splash.png");
    EXPECT_TRUE(StoredDigest("G1|7|img_splash.png").isEmpty());

    const QString outside = home.home() + "/other:place/x.png";
    WriteFile(outside, "x");
    EXPECT_EQ(cache->GetResourceMD5(outside), Md5("x"));
    QString key = outside;
    key.replace('/', '|').replace(':', '-');
    EXPECT_EQ(StoredDigest(key), Md5("x"));

    WriteFile(r + "G1/empty.png", "");
    EXPECT_TRUE(cache->GetResourceMD5(r + "G1/empty.png").isEmpty());
    EXPECT_TRUE(cache->GetResourceMD5(r + "G1/missing.png").isEmpty());
    EXPECT_TRUE(StoredDigest("G1|empty.png").isEmpty());
}

TEST_F(ResourceCache, NothingAnswersBeforeInitialize) {
    EXPECT_EQ(TResources::RequestResource(Res(0)), -1);
    EXPECT_TRUE(TResources::GetIcon(Res(0)).isNull());
    EXPECT_TRUE(TResources::GetImage(Res(0)).isNull());
    EXPECT_TRUE(TResources::GetPixmap(Res(0)).isNull());
    EXPECT_FALSE(TResources::UseCachedResource(Res(0)));
    EXPECT_TRUE(TResources::GetResourcePath(Res(0)).isEmpty());
    EXPECT_FALSE(TResources::SetContentServer(QUrl("http://127.0.0.1:9/"), TWebAddress(), false));
    EXPECT_TRUE(TResources::RequestPrecache());
    EXPECT_EQ(TResources::Existing(), nullptr);
}

TEST_F(ResourceCache, WithoutAServerRowsSettleFromTheCacheAtOnce) {
    WriteFile(root() + "G1/img_about.png", PngImage(0, 0, 255));
    TResources* cache = initialize("G1");
    ResourceSignals seen(cache);
    EXPECT_FALSE(TResources::GetImage(Res(1)).isNull());
    EXPECT_TRUE(TResources::GetImage(Res(0)).isNull());
    ASSERT_EQ(seen.resources.size(), 2);
    EXPECT_TRUE(seen.of(1).at(0).available);
    EXPECT_FALSE(seen.of(0).at(0).available);
    EXPECT_LT(seen.of(1).at(0).number, seen.of(0).at(0).number);
    // Settled once: the number stays the row's answer.
    EXPECT_EQ(TResources::RequestResource(Res(0)), seen.of(0).at(0).number);
    EXPECT_EQ(seen.resources.size(), 2);
}

// ---- downloads --------------------------------------------------------------

TEST_F(ResourceDownload, RequestCarriesTheServiceItemsAfterTheServersOwn) {
    initialize("G1", "7.9", "a.b");
    ASSERT_TRUE(serve());
    EXPECT_FALSE(TResources::SetContentServer(QUrl(server->baseUrl()), TWebAddress(), false));
    ResourceSignals seen(TResources::Existing());
    const int number = TResources::RequestResource(Res(0));
    EXPECT_GT(number, 0);
    ASSERT_TRUE(spinUntil([&] { return !seen.resources.isEmpty(); }, 30000));
    ASSERT_EQ(fileRequests().size(), 1);
    const QList<QPair<QString, QString>> expected = {
        {"a", "1"}, {"b", "2"}, {"t", "rsc"}, {"n", "img_splash"}, {"cid", "7.9"}, {"did", "a.b"}};
    EXPECT_EQ(fileRequests().first(), expected);
}

TEST_F(ResourceDownload, AnswerIsStoredInTheFolderItsHeaderNames) {
    initialize("G1", "7", "a.b");
    const QJsonObject jpeg{{"path", "Get"},
                           {"status", 200},
                           {"body", "jpeg bytes"},
                           {"fields", QJsonObject{{"Content-Type", "image/pjpeg"}}}};
    QJsonObject rooted = jpeg;
    rooted["fields"] = QJsonObject{{"Content-Type", "image/pjpeg"}, {"X-Found-Path", "RSC-ROOT"}};
    ASSERT_TRUE(serve(QJsonObject{{"answers", QJsonArray{jpeg, rooted}}}));
    TResources* cache = TResources::Existing();
    ResourceSignals seen(cache);

    const int first = TResources::RequestResource(Res(0));
    ASSERT_TRUE(spinUntil([&] { return seen.of(0).size() == 1; }, 30000));
    const QString stored = root() + "G1/7/a/img_splash.jpg";
    EXPECT_EQ(ReadFile(stored), "jpeg bytes");
    EXPECT_EQ(seen.of(0).at(0).number, first);
    EXPECT_TRUE(seen.of(0).at(0).available);
    EXPECT_EQ(TResources::GetResourcePath(Res(0)), stored);
    EXPECT_EQ(StoredDigest("G1|7|a|img_splash.jpg"), Md5("jpeg bytes"));
    EXPECT_FALSE(QFile::exists(root() + "G1/_img_splash.tmp"));

    TResources::RequestResource(Res(1));
    ASSERT_TRUE(spinUntil([&] { return seen.of(1).size() == 1; }, 30000));
    EXPECT_EQ(ReadFile(root() + "G1/img_about.jpg"), "jpeg bytes");
    EXPECT_FALSE(cache->AreRequestsPending());
}

TEST_F(ResourceDownload, AnswerWhoseFolderCannotBeMadeFails) {
    // A file stands where the client folder would go.
    WriteFile(root() + "G1/7", "in the way");
    initialize("G1", "7");
    ASSERT_TRUE(serve(QJsonObject{
        {"answers", QJsonArray{QJsonObject{{"path", "Get"},
                                           {"status", 200},
                                           {"body", "png bytes"},
                                           {"fields", QJsonObject{{"Content-Type", "image/png"}}}}}}}));
    ResourceSignals seen(TResources::Existing());
    TResources::RequestResource(Res(0));
    ASSERT_TRUE(spinUntil([&] { return !seen.resources.isEmpty(); }, 30000));
    EXPECT_FALSE(seen.resources.at(0).available);
    EXPECT_FALSE(QFile::exists(root() + "G1/_img_splash.tmp"));
    EXPECT_TRUE(TResources::GetResourcePath(Res(0)).isEmpty());
    EXPECT_EQ(ReadFile(root() + "G1/7"), "in the way");
}

TEST_F(ResourceDownload, NotModifiedKeepsTheCopyAndDropsTheTemporaryFile) {
    WriteFile(root() + "G1/img_splash.png", "cached");
    initialize("G1");
    ASSERT_TRUE(serve(QJsonObject{
        {"answers", QJsonArray{QJsonObject{{"path", "Get"}, {"status", 304}, {"body", ""}}}}}));
    WriteFile(root() + "G1/_img_splash.tmp", "earlier");
    ResourceSignals seen(TResources::Existing());
    TResources::RequestResource(Res(0));
    ASSERT_TRUE(spinUntil([&] { return !seen.resources.isEmpty(); }, 30000));
    EXPECT_TRUE(seen.resources.at(0).available);
    EXPECT_EQ(ReadFile(root() + "G1/img_splash.png"), "cached");
    EXPECT_FALSE(QFile::exists(root() + "G1/_img_splash.tmp"));
    EXPECT_EQ(TResources::GetResourcePath(Res(0)), root() + "G1/img_splash.png");
}

TEST_F(ResourceDownload, MissingFileFailsOnceAndIsNeverAskedAgain) {
    initialize("G1");
    ASSERT_TRUE(serve());
    ResourceSignals seen(TResources::Existing());
    EXPECT_TRUE(TResources::GetIcon(Res(0)).isNull());
    ASSERT_TRUE(spinUntil([&] { return !seen.resources.isEmpty(); }, 30000));
    EXPECT_FALSE(seen.resources.at(0).available);
    EXPECT_EQ(seen.resources.at(0).resource, 0);
    EXPECT_FALSE(QFile::exists(root() + "G1/_img_splash.tmp"));
    EXPECT_TRUE(TResources::GetIcon(Res(0)).isNull());
    EXPECT_TRUE(TResources::GetImage(Res(0)).isNull());
    TestSupport::spinFor(50);
    EXPECT_EQ(fileRequests().size(), 1);
}

TEST_F(ResourceDownload, OtherStatusIsReportedAsUnableToLocate) {
    initialize("G1");
    ASSERT_TRUE(serve(QJsonObject{
        {"answers", QJsonArray{QJsonObject{{"path", "Get"}, {"status", 204}, {"body", ""}}}}}));
    ResourceSignals seen(TResources::Existing());
    TestSupport::QtMessageCapture messages;
    TResources::RequestResource(Res(0));
    ASSERT_TRUE(spinUntil([&] { return !seen.resources.isEmpty(); }, 30000));
    EXPECT_FALSE(seen.resources.at(0).available);
    EXPECT_TRUE(messages.texts(QtDebugMsg).contains("Unable to locate : img_splash"))
        << messages.texts(QtDebugMsg).join("\n").toStdString();
    EXPECT_FALSE(QFile::exists(root() + "G1/_img_splash.tmp"));
}

TEST_F(ResourceDownload, IconIsAskedForOnceAndBuiltFromTheDownload) {
    initialize("G1");
    WriteFile(served("img_splash.png"), PngImage(255, 0, 0));
    ASSERT_TRUE(serve());
    ResourceSignals seen(TResources::Existing());
    EXPECT_TRUE(TResources::GetIcon(Res(0)).isNull());
    EXPECT_TRUE(TResources::GetIcon(Res(0)).isNull());
    ASSERT_TRUE(spinUntil([&] { return !seen.resources.isEmpty(); }, 30000));
    EXPECT_TRUE(seen.resources.at(0).available);
    EXPECT_EQ(fileRequests().size(), 1);
    const QIcon& icon = TResources::GetIcon(Res(0));
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(4, 4).toImage().pixelColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(TResources::GetImage(Res(0)).pixelColor(1, 1), QColor(255, 0, 0));
    // Built once: a replaced file does not change the object.
    WriteFile(root() + "G1/img_splash.png", PngImage(0, 255, 0));
    EXPECT_EQ(&TResources::GetImage(Res(0)), &TResources::GetImage(Res(0)));
    EXPECT_EQ(TResources::GetImage(Res(0)).pixelColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(ReadFile(root() + "G1/img_splash.png"), PngImage(0, 255, 0));
}

TEST_F(ResourceDownload, NothingIsQueuedForNoResource) {
    initialize("G1");
    ASSERT_TRUE(serve());
    EXPECT_TRUE(TResources::GetIcon(TResources::eResNone).isNull());
    EXPECT_EQ(TResources::RequestResource(TResources::eResNone), -1);
    TestSupport::spinFor(50);
    EXPECT_TRUE(fileRequests().isEmpty());
}

QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next());
    return files;
}

TEST_F(ResourceDownload, ServerValuesNeverPlaceAFileOutsideTheCache) {
    initialize("G1", "7");
    QJsonArray answers;
    for (const char* found : {"../../x/", "/etc/", "a/../../../y/"})
        answers.append(QJsonObject{{"path", "Get"},
                                   {"status", 200},
                                   {"body", "escape"},
                                   {"fields", QJsonObject{{"Content-Type", "image/png"},
                                                          {"X-Found-Path", found}}}});
    ASSERT_TRUE(serve(QJsonObject{{"answers", answers}}));
    ResourceSignals seen(TResources::Existing());
    for (int row = 0; row < 3; ++row) TResources::RequestResource(Res(row));
    const QStringList unsafeNames = {"../x", "/abs", "..\\win", QString("nul") + QChar(0) + "byte"};
    for (const QString& name : unsafeNames) TResources::RequestNamedResource(name);
    ASSERT_TRUE(spinUntil(
        [&] { return seen.resources.size() == 3 && seen.namedFailures.size() == 4; }, 30000));
    for (const auto& signal : seen.resources) EXPECT_FALSE(signal.available) << signal.resource;
    EXPECT_TRUE(seen.namedSuccesses.isEmpty());
    // The unsafe names never reached the server.
    EXPECT_EQ(fileRequests().size(), 3);
    EXPECT_TRUE(FilesBelow(root()).isEmpty()) << FilesBelow(root()).join(" ").toStdString();
    const QStringList outside = FilesBelow(home.home());
    for (const QString& file : outside) {
        EXPECT_FALSE(file.contains("escape")) << qPrintable(file);
        EXPECT_NE(ReadFile(file), "escape") << qPrintable(file);
    }
}

}  // namespace

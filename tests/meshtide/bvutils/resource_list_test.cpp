// The resource list and the precache, with lists served by the fake
// conference server.

#include <QDateTime>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QJsonArray>

#include "tests/meshtide/bvutils/resources_fixture.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Meshtide::Test::Md5;
using Meshtide::Test::PngImage;
using Meshtide::Test::ReadFile;
using Meshtide::Test::ResourceSignals;
using Meshtide::Test::WriteFile;
using TestSupport::spinUntil;

using Res = TResources::EResources;

const char* const kListDate = "Sun, 06 Nov 2022 08:49:37 GMT";
const QDateTime kListInstant(QDate(2022, 11, 6), QTime(8, 49, 37), Qt::UTC);

class ResourceList : public Meshtide::Test::ResourcesTest {
protected:
    // Serves lines as the whole list and runs the precache to its end.
    void precache(const QStringList& lines) {
        QJsonArray extra;
        for (const QString& line : lines) extra.append(line);
        ASSERT_TRUE(serve(QJsonObject{{"rsclist_extra_lines", extra}}));
        seen = std::make_unique<ResourceSignals>(TResources::Existing());
        EXPECT_TRUE(TResources::RequestPrecache());
        ASSERT_TRUE(spinUntil([&] { return seen->precacheDone > 0; }, 60000));
        TestSupport::spinFor(20);
        EXPECT_EQ(seen->precacheDone, 1);
    }

    int listRequests() const {
        int lists = 0;
        for (const auto& items : fileRequests())
            if (items.contains({"t", "rsclist"})) ++lists;
        return lists;
    }

    bool confirmed(int row) const {
        for (const auto& signal : seen->of(row))
            if (signal.number == 0 && signal.available) return true;
        return false;
    }

    std::unique_ptr<ResourceSignals> seen;
};

TEST_F(ResourceList, DigestInAnyCaseConfirmsTheCopyWithoutADownload) {
    const QString copy = root() + "G1/img_splash.png";
    WriteFile(copy, PngImage(1, 2, 3));
    initialize("G1");
    precache({"n=img%5Fsplash.png&h=" + Md5(PngImage(1, 2, 3)).toUpper()});
    EXPECT_TRUE(confirmed(0));
    EXPECT_EQ(seen->of(0).size(), 1);
    EXPECT_FALSE(requestedNames().contains("img_splash"));
    EXPECT_EQ(listRequests(), 1);
    EXPECT_FALSE(TResources::GetImage(Res(0)).isNull());
    EXPECT_EQ(TResources::GetResourcePath(Res(0)), copy);
}

TEST_F(ResourceList, DifferentDigestDropsTheCopyBeforeItsDownload) {
    const QString copy = root() + "G1/img_splash.png";
    WriteFile(copy, "old");
    initialize("G1");
    precache({"n=img_splash.png&h=" + Md5("new")});
    EXPECT_FALSE(confirmed(0));
    EXPECT_TRUE(requestedNames().contains("img_splash"));
    ASSERT_EQ(seen->of(0).size(), 1);
    EXPECT_FALSE(seen->of(0).at(0).available);  // the fake server has no such file
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(ResourceList, UnusableLinesAreSkippedAndTheFirstLineOfARowCounts) {
    const QString r = root() + "G1/";
    WriteFile(r + "img_splash.png", "splash");
    WriteFile(r + "img_about.png", "about");
    WriteFile(r + "img_cntnr_mystatus.png", "status");
    initialize("G1");
    precache({"n=img_splash.png", "h=" + Md5("splash"), "n=img_about.png&h=" + Md5("about"),
              "n=img_about.png&h=" + Md5("wrong"), "n=img_cntnr_mystatus.png&h=" + Md5("wrong"),
              "n=img_cntnr_mystatus.png&h=" + Md5("status"), "garbage", "n=&h=1",
              "n=noextension&h=" + Md5("x"), "n=.png&h=" + Md5("x"), "n==a&h=" + Md5("x")});
    // A line without digest or date does not name its row.
    EXPECT_FALSE(QFile::exists(r + "img_splash.png"));
    EXPECT_FALSE(requestedNames().contains("img_splash"));
    EXPECT_TRUE(confirmed(1));
    EXPECT_FALSE(confirmed(9));
    EXPECT_TRUE(requestedNames().contains("img_cntnr_mystatus"));
}

TEST_F(ResourceList, WithoutADigestTheWholeSecondOfTheDateDecides) {
    const QString r = root() + "G1/";
    ASSERT_TRUE(WriteFile(r + "img_splash.png", "current", kListInstant.addMSecs(700)));
    ASSERT_TRUE(WriteFile(r + "img_about.png", "stale", kListInstant.addSecs(-1)));
    initialize("G1");
    precache({QString("n=img_splash.png&d=%1").arg(kListDate),
              QString("n=img_about.png&d=%1").arg(kListDate)});
    EXPECT_TRUE(confirmed(0));
    EXPECT_FALSE(confirmed(1));
    EXPECT_TRUE(requestedNames().contains("img_about"));
    EXPECT_FALSE(requestedNames().contains("img_splash"));
}

TEST_F(ResourceList, RowTheListDoesNotNameAdoptsItsCopyInTheRoot) {
    const QString r = root();
    WriteFile(r + "G1/7/img_splash.png", "client");
    WriteFile(r + "G1/img_splash.png", "server");
    WriteFile(r + "img_splash.png", PngImage(9, 9, 9));
    initialize("G1", "7");
    precache({"n=img_about.png&h=" + Md5("absent")});
    EXPECT_FALSE(QFile::exists(r + "G1/7/img_splash.png"));
    EXPECT_FALSE(QFile::exists(r + "G1/img_splash.png"));
    EXPECT_TRUE(QFile::exists(r + "img_splash.png"));
    EXPECT_TRUE(seen->of(0).isEmpty());
    EXPECT_EQ(TResources::GetImage(Res(0)).pixelColor(1, 1), QColor(9, 9, 9));
    EXPECT_EQ(TResources::RequestResource(Res(0)), 0);
    TestSupport::spinFor(20);
    EXPECT_FALSE(requestedNames().contains("img_splash"));
}

TEST_F(ResourceList, CopyInTheWrongFolderGoesAndOneFurtherUpWithItsDigestStays) {
    const QString r = root();
    WriteFile(r + "G1/7/img_splash.png", "current");
    WriteFile(r + "G1/img_about.png", "about");
    initialize("G1", "7");
    precache({"n=img_splash.png&h=" + Md5("current"), "n=7/img_about.png&h=" + Md5("about")});
    EXPECT_FALSE(QFile::exists(r + "G1/7/img_splash.png"));
    EXPECT_FALSE(confirmed(0));
    EXPECT_TRUE(confirmed(1));
    EXPECT_EQ(TResources::GetResourcePath(Res(1)), r + "G1/img_about.png");
}

TEST_F(ResourceList, CarriageReturnBelongsToTheLastField) {
    WriteFile(root() + "G1/img_splash.png", "splash");
    initialize("G1");
    precache({"n=img_splash.png&h=" + Md5("splash") + "\r"});
    EXPECT_FALSE(confirmed(0));
    EXPECT_TRUE(requestedNames().contains("img_splash"));
}

TEST_F(ResourceList, PrecacheRunsOncePerProcess) {
    EXPECT_TRUE(TResources::RequestPrecache());
    initialize("G1");
    precache({});
    EXPECT_TRUE(TResources::RequestPrecache());
    TestSupport::spinFor(50);
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(seen->precacheDone, 1);
}

TEST_F(ResourceList, CacheOnlyFetchesTheLanguageFileAlone) {
    WriteFile(root() + "G1/img_about.png", "about");
    WriteFile(served("fr_lang.qm"), "translations");
    initialize("G1", QString(), QString(), "fr_lang");
    ASSERT_TRUE(serve(QJsonObject(), true));
    ResourceSignals signalsSeen(TResources::Existing());
    EXPECT_TRUE(TResources::RequestPrecache());
    ASSERT_TRUE(spinUntil([&] { return signalsSeen.precacheDone > 0; }, 60000));
    TestSupport::spinFor(20);
    EXPECT_EQ(signalsSeen.precacheDone, 1);
    EXPECT_EQ(requestedNames(), QStringList{"fr_lang"});
    EXPECT_EQ(listRequests(), 0);
    ASSERT_EQ(signalsSeen.namedSuccesses.size(), 1);
    EXPECT_EQ(signalsSeen.namedSuccesses.at(0).second, "fr_lang");
    EXPECT_EQ(signalsSeen.resources.size(), TResources::kResourceCount);
    for (const auto& signal : signalsSeen.resources)
        EXPECT_EQ(signal.available, signal.resource == 1) << signal.resource;
    EXPECT_EQ(ReadFile(TResources::GetNamedResourcePath("fr_lang")), "translations");
}

TEST_F(ResourceList, ListingIsRebuiltWhenThePrecacheEnds) {
    TResources* cache = initialize("G1");
    WriteFile(root() + "G1/img_about.png", "written meanwhile");
    EXPECT_TRUE(TResources::GetNamedResourcePath("img_about").isEmpty());
    ResourceSignals signalsSeen(cache);
    EXPECT_TRUE(TResources::RequestPrecache());
    EXPECT_EQ(signalsSeen.precacheDone, 1);
    EXPECT_EQ(TResources::GetNamedResourcePath("img_about"), root() + "G1/img_about.png");
}

}  // namespace

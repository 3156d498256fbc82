#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvutils/ProxySettings.h"
#include "meshtide/bvutils/Settings.h"

#include <gtest/gtest.h>

#include <QDomElement>
#include <QFile>

#include <functional>

#include "tests/meshtide/bvsession/description_fixture.h"

using Meshtide::Test::DescriptionBuilder;

namespace {

// One change to the standard description and whether it still reads.
struct DescriptionCase {
    const char* name;
    std::function<void(DescriptionBuilder&)> change;
    bool reads = false;
};

QDomElement elementWith(const QString& xml) {
    QDomDocument document;
    document.setContent(xml);
    return document.documentElement();
}

}  // namespace

// --- Named values --------------------------------------------------------

TEST(SessionNamedValues, FlagsReadNumbersAndBothWordsAndLeaveOtherTextsAlone) {
    const struct {
        const char* text;
        bool converts;
        bool value;
    } cases[] = {{"TRUE", true, true}, {"true", true, true},   {"2", true, true},  {"7", true, true},
                 {"0", true, false},   {"False", true, false}, {"yes", false, false}, {"on", false, false},
                 {"", false, false},   {"-1", false, false}};
    for (const auto& c : cases) {
        for (const QString& xml : {QStringLiteral("<e flag=\"%1\"/>"), QStringLiteral("<e><flag>%1</flag></e>")}) {
            SCOPED_TRACE(xml.arg(c.text).toStdString());
            for (const bool initial : {false, true}) {
                bool out = initial;
                EXPECT_EQ(ReadNamedBool(elementWith(xml.arg(c.text)), "flag", out), c.converts);
                EXPECT_EQ(out, c.converts ? c.value : initial);
            }
        }
    }
}

TEST(SessionNamedValues, AnAttributeWinsAndAChildCountsOnlyWithTextFirst) {
    const struct {
        const char* xml;
        bool present;
        const char* value;
    } cases[] = {{"<e id=\"6\"><id>5</id></e>", true, "6"},
                 {"<e><id>5</id></e>", true, "5"},
                 {"<e id=\"\"/>", true, ""},
                 {"<e><id/></e>", false, "initial"},
                 {"<e><id><!-- no --></id></e>", false, "initial"},
                 {"<e><id><x>5</x></id></e>", false, "initial"},
                 {"<e><ID>5</ID></e>", false, "initial"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        QString out = QStringLiteral("initial");
        EXPECT_EQ(ReadNamedValue(elementWith(c.xml), "id", out), c.present);
        EXPECT_EQ(out, QString(c.value));
    }
}

TEST(SessionNamedValues, NumbersConvertOnlyWithinThirtyTwoBits) {
    const struct {
        const char* text;
        bool converts;
        qint32 value;
    } cases[] = {{"2147483647", true, 2147483647},   {"-2147483648", true, -2147483647 - 1},
                 {"2147483648", false, 0},           {"-2147483649", false, 0},
                 {"12abc", false, 0},                {"", false, 0},
                 {"0x10", false, 0},                 {"42", true, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        qint32 out = 99;
        EXPECT_EQ(ReadNamedLong(elementWith(QStringLiteral("<e n=\"%1\"/>").arg(c.text)), "n", out), c.converts);
        EXPECT_EQ(out, c.converts ? c.value : 99);
    }
    quint32 count = 7;
    ReadNamedULong(elementWith("<e n=\"4294967295\"/>"), "n", count);
    EXPECT_EQ(count, 4294967295u);
    ReadNamedULong(elementWith("<e n=\"4294967296\"/>"), "n", count);
    ReadNamedULong(elementWith("<e n=\"-1\"/>"), "n", count);
    EXPECT_EQ(count, 4294967295u);
}

TEST(SessionNamedValues, UrlsAreSetOnlyWhenValid) {
    QUrl out(QStringLiteral("http://initial/"));
    EXPECT_FALSE(ReadNamedUrl(elementWith("<e u=\"http://[bad\"/>"), "u", out));
    EXPECT_FALSE(ReadNamedUrl(elementWith("<e u=\"\"/>"), "u", out));
    EXPECT_EQ(out, QUrl("http://initial/"));
    EXPECT_TRUE(ReadNamedUrl(elementWith("<e u=\"http://127.0.0.1/help\"/>"), "u", out));
    EXPECT_EQ(out, QUrl("http://127.0.0.1/help"));
}

TEST_F(DescriptionTest, ASessionIdReadsTheSameAsAttributeOrChildElement) {
    DescriptionBuilder asAttribute;
    asAttribute.remove(kSession, "ID").setAttribute(kSession, "ID", "77");
    ASSERT_TRUE(readJoining(asAttribute));
    EXPECT_EQ(fConfig.fSessionID, 77);

    TSessionConfig second;
    DescriptionBuilder asChild;
    asChild.set(kSession, "ID", "77");
    ASSERT_TRUE(readJoining(asChild, second));
    EXPECT_EQ(second.fSessionID, 77);
}

TEST_F(DescriptionTest, RequiredValuesGivenAsEmptyAttributesOrEmptyElements) {
    const DescriptionCase cases[] = {
        {"empty attribute text", [](DescriptionBuilder& b) { b.remove(kSession, "FullName").setAttribute(kSession, "FullName", ""); }, true},
        {"empty attribute number", [](DescriptionBuilder& b) { b.remove(kSession, "ID").setAttribute(kSession, "ID", ""); }, false},
        {"child without a child node", [](DescriptionBuilder& b) { b.remove(kSession, "ID").append(kSession, "<ID/>"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionConfig config;
        DescriptionBuilder builder;
        c.change(builder);
        EXPECT_EQ(readJoining(builder, config), c.reads);
        EXPECT_EQ(fError, "keep");
    }
}

TEST_F(DescriptionTest, ValuesThatDoNotConvertKeepTheirInitialValues) {
    const struct {
        const char* userLimit;
        qint32 expected;
    } cases[] = {{"2147483648", 32768}, {"-2147483649", 32768}, {"many", 32768},
                 {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userLimit);
        TSessionConfig config;
        DescriptionBuilder builder;
        builder.set(kSession, "UserLimit", c.userLimit).set("StartTab", "Url", "http://[bad");
        ASSERT_TRUE(readJoining(builder, config));
        EXPECT_EQ(config.fUserLimit, c.expected);
        EXPECT_FALSE(config.fSpecialUrls.contains(TSessionConfig::kUrlStartTab));
    }
}

// --- Outer forms and errors ----------------------------------------------

TEST_F(DescriptionTest, AMissingFileNamesThePathAsGiven) {
    const QString path = fFolder.filePath("absent.qxj");
    EXPECT_FALSE(fConfig.Initialize(path, fError));
    EXPECT_EQ(fError, "Unable to open Qxj file: " + path);
    EXPECT_TRUE(fConfig.fFilePath.isEmpty());
}

TEST_F(DescriptionTest, StructuralFailuresLeaveTheErrorAlone) {
    const DescriptionCase cases[] = {
        {"no SessionInfo", [](DescriptionBuilder& b) { b.section("").setTagName("Session"); }},
        {"no Settings", [](DescriptionBuilder& b) { b.removeSection("Settings"); }},
        {"no Servers", [](DescriptionBuilder& b) { b.removeSection(kServers); }},
        {"no Login", [](DescriptionBuilder& b) { b.removeSection(kLogin); }},
        {"no login ID", [](DescriptionBuilder& b) { b.remove(kLogin, "ID"); }},
        {"a login ID that is no number", [](DescriptionBuilder& b) { b.set(kLogin, "ID", "two"); }},
        {"no login Name", [](DescriptionBuilder& b) { b.remove(kLogin, "Name"); }},
        {"no login Password", [](DescriptionBuilder& b) { b.remove(kLogin, "Password"); }},
        {"no login FullName", [](DescriptionBuilder& b) { b.remove(kLogin, "FullName"); }},
        {"no Session", [](DescriptionBuilder& b) { b.removeSection(kSession); }},
        {"no session ID", [](DescriptionBuilder& b) { b.remove(kSession, "ID"); }},
        {"no session FullName", [](DescriptionBuilder& b) { b.remove(kSession, "FullName"); }},
        {"no Leader", [](DescriptionBuilder& b) { b.remove(kSession, "Leader"); }},
        {"a Leader that is no number", [](DescriptionBuilder& b) { b.set(kSession, "Leader", "lee"); }},
        {"no LeaderFullName", [](DescriptionBuilder& b) { b.remove(kSession, "LeaderFullName"); }},
        {"no FloorPolicy", [](DescriptionBuilder& b) { b.remove(kSession, "FloorPolicy"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionConfig config;
        DescriptionBuilder builder;
        c.change(builder);
        EXPECT_FALSE(config.Initialize(writeFile(builder), fError));
        EXPECT_EQ(fError, "keep");
        EXPECT_TRUE(config.fDocument.isNull());
    }

    QFile broken(fFolder.filePath("broken.qxj"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<SessionInfo><Settings></SessionInfo>");
    broken.close();
    EXPECT_FALSE(fConfig.Initialize(broken.fileName(), fError));
    EXPECT_EQ(fError, "keep");
    EXPECT_TRUE(fConfig.fFilePath.isEmpty());
}

TEST_F(DescriptionTest, UnusableServersNameTheDescriptionFile) {
    const DescriptionCase cases[] = {
        {"HTTP alone requiring security",
         [](DescriptionBuilder& b) { b.remove(kServers, "Secure").set(kServers, "RequireSecurity", "1"); }, false},
        {"neither address", [](DescriptionBuilder& b) { b.remove(kServers, "Secure").remove(kServers, "HTTP"); }, false},
        {"an address without a host", [](DescriptionBuilder& b) { b.remove(kServers, "Secure").set(kServers, "HTTP", ":8080"); }, false},
        {"no GUID", [](DescriptionBuilder& b) { b.remove(kServers, "GUID"); }, false},
        {"Secure alone forcing SSL",
         [](DescriptionBuilder& b) { b.remove(kServers, "HTTP").set(kServers, "ForceSSL", "1"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionConfig config;
        QString error = QStringLiteral("keep");
        DescriptionBuilder builder;
        c.change(builder);
        const QString path = writeFile(builder);
        EXPECT_EQ(config.Initialize(path, error), c.reads);
        EXPECT_EQ(error, c.reads ? QString("keep") : "Unable to connect to server specified in Qxj: " + path);
    }

    DescriptionBuilder playback(DescriptionBuilder::kPlayback);
    playback.remove(kServers, "GUID");
    EXPECT_FALSE(readPlayback(playback));
    EXPECT_EQ(fError, "Unable to connect to server specified in Qxj: ");
}

TEST_F(DescriptionTest, AHeldDescriptionRefusesBothOuterForms) {
    DescriptionBuilder builder;
    const QString path = writeFile(builder);
    ASSERT_TRUE(fConfig.Initialize(path, fError));
    EXPECT_EQ(fConfig.fFilePath, path);
    EXPECT_FALSE(fConfig.fDocument.isNull());
    EXPECT_FALSE(fConfig.Initialize(path, fError));
    QByteArray bytes = DescriptionBuilder(DescriptionBuilder::kPlayback).bytes();
    EXPECT_FALSE(fConfig.Initialize(bytes, fError));
    EXPECT_EQ(fError, "keep");
}

TEST_F(DescriptionTest, AFailureInTheSessionKeepsWhatWasReadAndTheFilePath) {
    DescriptionBuilder builder;
    builder.remove(kSession, "LeaderFullName").set(kSession, "PMParams", "1,2");
    const QString path = writeFile(builder);
    EXPECT_FALSE(fConfig.Initialize(path, fError));
    EXPECT_EQ(fError, "keep");
    EXPECT_TRUE(fConfig.fDocument.isNull());
    EXPECT_EQ(fConfig.fServerGUID, "5c6d8f9e-0a1b-4c2d-8e3f-405162738495");
    EXPECT_EQ(fConfig.fUserName, "pat");
    EXPECT_EQ(fConfig.fSessionID, 4711);
    EXPECT_EQ(fConfig.fLeaderID, 1);
    EXPECT_TRUE(fConfig.fPMParams.isEmpty());

    EXPECT_FALSE(fConfig.Initialize(writeFile(DescriptionBuilder(), "good.qxj"), fError));
    QByteArray bytes = DescriptionBuilder(DescriptionBuilder::kPlayback).bytes();
    EXPECT_FALSE(fConfig.Initialize(bytes, fError));
    EXPECT_EQ(fError, "keep");
    // Only the document form still reads, and it keeps what the lists gathered.
    ASSERT_TRUE(readJoining(DescriptionBuilder()));
    EXPECT_EQ(fConfig.fPMParams.size(), 29);
}

TEST_F(DescriptionTest, ThePlaybackFormReadsTheStartScreenAndNeverTheLogin) {
    DescriptionBuilder withLogin(DescriptionBuilder::kPlayback);
    withLogin.set(kLogin, "ID", "2").set(kLogin, "Name", "pat").set("PvrStartScreen", "LogoURL", "logo.png");
    ASSERT_TRUE(readPlayback(withLogin));
    EXPECT_TRUE(fConfig.fUserName.isEmpty());
    EXPECT_EQ(fConfig.fUserID, 0);
    EXPECT_EQ(fConfig.fPvrBackgroundColor, "#203040");
    EXPECT_EQ(fConfig.fPvrHtml, "<p>Recorded session</p>");
    EXPECT_EQ(fConfig.fPvrLogoUrl, "logo.png");
    EXPECT_TRUE(fConfig.fFilePath.isEmpty());

    const struct {
        const char* name;
        std::function<void(DescriptionBuilder&)> change;
        const char* logo;
    } failures[] = {
        {"no start screen", [](DescriptionBuilder& b) { b.removeSection("PvrStartScreen"); }, ""},
        {"no Html", [](DescriptionBuilder& b) { b.remove("PvrStartScreen", "Html"); }, "logo.png"},
        {"no BackgroundColor", [](DescriptionBuilder& b) { b.remove("PvrStartScreen", "BackgroundColor"); }, "logo.png"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        TSessionConfig config;
        DescriptionBuilder builder(DescriptionBuilder::kPlayback);
        builder.set("PvrStartScreen", "LogoURL", "logo.png");
        c.change(builder);
        QByteArray bytes = builder.bytes();
        EXPECT_FALSE(config.Initialize(bytes, fError));
        EXPECT_EQ(fError, "keep");
        EXPECT_EQ(config.fPvrLogoUrl, c.logo);
    }
    TSessionConfig noBackground;
    DescriptionBuilder builder(DescriptionBuilder::kPlayback);
    builder.remove("PvrStartScreen", "BackgroundColor");
    QByteArray bytes = builder.bytes();
    EXPECT_FALSE(noBackground.Initialize(bytes, fError));
    EXPECT_TRUE(noBackground.fPvrHtml.isEmpty());
}

TEST_F(DescriptionTest, TheFileFormNeverReadsTheStartScreen) {
    DescriptionBuilder builder;
    builder.set("PvrStartScreen", "BackgroundColor", "#000000").set("PvrStartScreen", "Html", "x");
    ASSERT_TRUE(fConfig.Initialize(writeFile(builder), fError));
    EXPECT_TRUE(fConfig.fPvrBackgroundColor.isEmpty());
    EXPECT_TRUE(fConfig.fPvrHtml.isEmpty());
    EXPECT_EQ(fConfig.fUserName, "pat");
    EXPECT_EQ(fConfig.fPassword, "pat-secret");
    EXPECT_EQ(fConfig.fUserFullName, "Pat Example");
    EXPECT_EQ(fConfig.fUserEmail, "pat@example.invalid");
    EXPECT_EQ(fConfig.fUserID, 2);
}

// --- Values ----------------------------------------------------------------

TEST_F(DescriptionTest, SettingsValuesAndTheirDefaults) {
    DescriptionBuilder builder;
    builder.setAttribute("Settings", "OEMName", "")
        .set("Settings", "CustomerID", "c-1")
        .set("Settings", "CID", "cid")
        .set("Settings", "DID", "did")
        .set("Settings", "DoNotDelete", "true");
    ASSERT_TRUE(readJoining(builder));
    EXPECT_EQ(fConfig.fOEMName, "Brevan");
    EXPECT_EQ(fConfig.fCompanyName, "Kelvane, Inc");
    EXPECT_EQ(fConfig.fCustomerID, "c-1");
    EXPECT_EQ(fConfig.fCID, "cid");
    EXPECT_EQ(fConfig.fDID, "did");
    EXPECT_TRUE(fConfig.fDoNotDelete);

    TSessionConfig named;
    DescriptionBuilder withNames;
    withNames.set("Settings", "OEMName", "Acme").set("Settings", "CompanyName", "Acme Ltd");
    ASSERT_TRUE(readJoining(withNames, named));
    EXPECT_EQ(named.fOEMName, "Acme");
    EXPECT_EQ(named.fCompanyName, "Acme Ltd");
}

TEST_F(DescriptionTest, TheProxySwitchesAreSetAndNeverCleared) {
    DescriptionBuilder skip;
    skip.set("Settings", "SkipDirect", "1").set("Settings", "SkipAuto", "0");
    ASSERT_TRUE(readJoining(skip));
    EXPECT_TRUE(TProxySettings::fgSkipDirect);
    EXPECT_FALSE(TProxySettings::fgSkipAuto);

    TProxySettings::fgSkipAuto = true;
    TSessionConfig second;
    DescriptionBuilder keep;
    keep.set("Settings", "SkipDirect", "0").set("Settings", "SkipAuto", "false");
    // A failing read has set them all the same.
    keep.remove(kSession, "ID");
    EXPECT_FALSE(readJoining(keep, second));
    EXPECT_TRUE(TProxySettings::fgSkipDirect);
    EXPECT_TRUE(TProxySettings::fgSkipAuto);
}

TEST_F(DescriptionTest, SpecialAddressesAndTheDefaultCoBrowsingPage) {
    DescriptionBuilder builder;
    builder.set("StartTab", "Url", "http://127.0.0.1/start")
        .set("StartTab", "Custom", "1")
        .set("Quenmar", "Url", "http://127.0.0.1/quenmar")
        .set("MediaLink", "Url", "http://127.0.0.1/media")
        .set("BrowserOnExit", "Url", "http://127.0.0.1/bye")
        .set("WaitingList", "Url", "http://127.0.0.1/wait")
        .set("AboutTab", "Url", "http://127.0.0.1/about")
        .set(kServers, "ViewScoresUrl", "http://127.0.0.1/scores")
        .set(kServers, "SendInviteUrl", "http://127.0.0.1/invite")
        .set(kServers, "HelpUrl", "http://127.0.0.1/help");
    ASSERT_TRUE(readJoining(builder));
    const QMap<TSessionConfig::ESpecialUrls, QString> expected = {
        {TSessionConfig::kUrlStartTab, "start"},       {TSessionConfig::kUrlQuenmar, "quenmar"},
        {TSessionConfig::kUrlMediaLink, "media"},      {TSessionConfig::kUrlBrowserOnExit, "bye"},
        {TSessionConfig::kUrlWaitingList, "wait"},     {TSessionConfig::kUrlAboutTab, "about"},
        {TSessionConfig::kUrlViewScores, "scores"},    {TSessionConfig::kUrlSendInvite, "invite"},
        {TSessionConfig::kUrlHelp, "help"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(fConfig.fSpecialUrls.value(it.key()), QUrl("http://127.0.0.1/" + it.value())) << it.key();
    EXPECT_TRUE(fConfig.fCustomStartTab);
    const QUrl fallback = fConfig.fSpecialUrls.value(TSessionConfig::kUrlQuenmarDefault);
    EXPECT_EQ(fallback.scheme(), "http");
    EXPECT_FALSE(fallback.isRelative());
    EXPECT_EQ(fConfig.fSpecialUrls.size(), 10);

    TSessionConfig given;
    DescriptionBuilder withDefault;
    withDefault.set("Quenmar", "DefaultUrl", "http://127.0.0.1/default");
    ASSERT_TRUE(readJoining(withDefault, given));
    EXPECT_EQ(given.fSpecialUrls.value(TSessionConfig::kUrlQuenmarDefault), QUrl("http://127.0.0.1/default"));
    EXPECT_FALSE(given.fSpecialUrls.contains(TSessionConfig::kUrlQuenmar));

    TSessionConfig none;
    ASSERT_TRUE(readJoining(DescriptionBuilder(), none));
    EXPECT_TRUE(none.fSpecialUrls.isEmpty());
}

TEST_F(DescriptionTest, ServerValues) {
    DescriptionBuilder builder;
    builder.set(kServers, "SiteProxy", "127.0.0.1:3128").set(kServers, "RequireSecurity", "true");
    ASSERT_TRUE(readJoining(builder));
    unsigned short port = 0;
    EXPECT_EQ(fConfig.fHttpServer.GetAddress(port), "127.0.0.1");
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(fConfig.fSecureServer.GetAddress(port), "127.0.0.1");
    EXPECT_EQ(port, 8443);
    EXPECT_EQ(fConfig.fHttpServer.GetResolvedAddressCount(), 1);
    EXPECT_EQ(fConfig.fContentServer, "http://127.0.0.1:8080/content/");
    EXPECT_EQ(fConfig.fPvrUploadServer, fConfig.fContentServer);
    EXPECT_EQ(fConfig.fRevoVarazu, "127.0.0.1:8081");
    EXPECT_EQ(fConfig.fSiteProxy, "127.0.0.1:3128");
    EXPECT_TRUE(fConfig.fRequireSecurity);
    EXPECT_FALSE(fConfig.fForceSSL);

    TSessionConfig upload;
    DescriptionBuilder withUpload;
    withUpload.set(kServers, "PvrUpload", "http://127.0.0.1:9000/");
    ASSERT_TRUE(readJoining(withUpload, upload));
    EXPECT_EQ(upload.fPvrUploadServer, "http://127.0.0.1:9000/");
}

TEST_F(DescriptionTest, ALoginWithoutFullNameLeavesTheEmailUnread) {
    DescriptionBuilder builder;
    builder.remove(kLogin, "FullName");
    EXPECT_FALSE(readJoining(builder));
    EXPECT_EQ(fConfig.fPassword, "pat-secret");
    EXPECT_TRUE(fConfig.fUserEmail.isEmpty());
}

TEST_F(DescriptionTest, SessionValues) {
    DescriptionBuilder builder;
    builder.set(kSession, "JoinMessage", "a\\nb\\\\nc")
        .set(kSession, "SessionPassword", "pw")
        .set(kSession, "UserLimit", "50")
        .set(kSession, "Multicast", "1");
    ASSERT_TRUE(readJoining(builder));
    EXPECT_EQ(fConfig.fJoinMessage, "a\r\nb\\\r\nc");
    EXPECT_EQ(fConfig.fSessionPassword, "pw");
    EXPECT_EQ(fConfig.fUserLimit, 50);
    EXPECT_TRUE(fConfig.fMulticast);
    EXPECT_EQ(fConfig.fSessionName, "Weekly review");
    EXPECT_EQ(fConfig.fLeaderFullName, "Lee Leader");
}

TEST_F(DescriptionTest, FloorPolicyAndProductGiveTheSessionKind) {
    const struct {
        const char* floorPolicy;
        const char* product;
        int floor;
        int kind;
        const char* edition;
        bool restricted;
        qint32 userLimit;
    } cases[] = {
        {"Open Discussion", nullptr, TSessionConfig::kFloorOpenDiscussion, TSessionConfig::kSessionDorvane, "Dorvane", false, 50},
        {"Webcast", nullptr, TSessionConfig::kFloorWebcast, TSessionConfig::kSessionPelmora, "Pelmora", false, 32768},
        {"Webcast", "L", TSessionConfig::kFloorWebcast, TSessionConfig::kSessionQuillon, "Quillon", false, 32768},
        {"Helpdesk", nullptr, TSessionConfig::kFloorHelpdesk, TSessionConfig::kSessionStavrin, "Stavrin", false, 50},
        {"Restricted Leader", nullptr, TSessionConfig::kFloorInstructorLed, TSessionConfig::kSessionQuillon, "Quillon", true, 50},
        {"restricted leader", nullptr, TSessionConfig::kFloorInstructorLed, TSessionConfig::kSessionQuillon, "Quillon", false, 50},
        {"webcast", nullptr, TSessionConfig::kFloorInstructorLed, TSessionConfig::kSessionQuillon, "Quillon", false, 50},
        {"Instructor Led", "M", TSessionConfig::kFloorInstructorLed, TSessionConfig::kSessionDorvane, "Dorvane", false, 50},
        {"Instructor Led", "C", TSessionConfig::kFloorInstructorLed, TSessionConfig::kSessionPelmora, "Pelmora", false, 50},
        {"Instructor Led", "S", TSessionConfig::kFloorInstructorLed, TSessionConfig::kSessionStavrin, "Stavrin", false, 50},
        {"Helpdesk", "l", TSessionConfig::kFloorHelpdesk, TSessionConfig::kSessionStavrin, "Stavrin", false, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.floorPolicy) + " / " + (c.product ? c.product : "-"));
        TSessionConfig config;
        DescriptionBuilder builder;
        builder.set(kSession, "FloorPolicy", c.floorPolicy).set(kSession, "UserLimit", "50");
        if (c.product) builder.set(kSession, "Product", c.product);
        ASSERT_TRUE(readJoining(builder, config));
        EXPECT_EQ(config.fFloorPolicy, c.floor);
        EXPECT_EQ(config.fSessionKind, c.kind);
        EXPECT_EQ(config.fEditionName, c.edition);
        EXPECT_EQ(config.fRestrictedLeader, c.restricted);
        EXPECT_EQ(config.fUserLimit, c.userLimit);
    }
}

TEST_F(DescriptionTest, TheRoleComesFromTheLeaderAndTheAssistants) {
    const struct {
        const char* name;
        const char* leader;
        TSessionConfig::ERoles role;
    } cases[] = {{"assistant named as leader", "2", TSessionConfig::kRoleLeader},
                 {"listed assistant", "1", TSessionConfig::kRoleAssistant}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionConfig config;
        DescriptionBuilder builder;
        builder.set(kSession, "Leader", c.leader)
            .append(kSession + "/Assistants",
                    "<Assistant ID=\"9\"/><Helper ID=\"5\"/><Assistant><ID>2</ID></Assistant><Assistant ID=\"x\"/>");
        ASSERT_TRUE(readJoining(builder, config));
        EXPECT_EQ(config.fRole, c.role);
        EXPECT_EQ(config.fAssistants, (QSet<qint32>{9, 2}));
    }
    TSessionConfig participant;
    DescriptionBuilder builder;
    builder.append(kSession + "/Assistants", "<Assistant ID=\"9\"/>");
    ASSERT_TRUE(readJoining(builder, participant));
    EXPECT_EQ(participant.fRole, TSessionConfig::kRoleParticipant);
}

TEST_F(DescriptionTest, TheParticipationMeterAlwaysHoldsTwentyNineNumbers) {
    QStringList forty;
    for (int i = 1; i <= 40; ++i) forty << QString::number(i);
    QVector<qint32> first29;
    for (int i = 1; i <= 29; ++i) first29 << i;
    QVector<qint32> oneZeroThree = {1, 0, 3};
    oneZeroThree.resize(29);
    QVector<qint32> defaults = {75, 45, 10, -5, 75, 2, 80, 30, 80, 30, -40, 80, 30,
                                80, 30, 80, 80, 80, 80, 15, 15, -40, 15, 15, 15};
    defaults.resize(29);
    QVector<qint32> junk = {0, 4};
    junk.resize(29);

    const struct {
        const char* name;
        QString text;
        QVector<qint32> expected;
    } cases[] = {{"empty part", "1,,3", oneZeroThree},
                 {"forty parts", forty.join(','), first29},
                 {"absent", QString(), defaults},
                 {"not numbers", "x,4,99999999999", junk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionConfig config;
        DescriptionBuilder builder;
        if (!c.text.isNull()) builder.set(kSession, "PMParams", c.text);
        ASSERT_TRUE(readJoining(builder, config));
        EXPECT_EQ(config.fPMParams, c.expected);
    }
}

// --- Config ------------------------------------------------------------------

TEST_F(DescriptionTest, OptionsByNameAndByNumber) {
    DescriptionBuilder builder;
    builder.append(kConfig,
                   "<option ID=\"3\">7</option>"
                   "<canvoradav>7</canvoradav>"
                   "<Option ID=\"176\">1</Option><Option ID=\"-1\">1</Option>"
                   "<Option ID=\"0\">first</Option><Option ID=\"0\">second</Option>"
                   "<Option><ID>13</ID></Option>"
                   "<Option ID=\"14\"><!-- none -->x</Option>"
                   "<CanSendVideo>4</CanSendVideo><cansendvideo>6</cansendvideo>"
                   "<NotAnOption>1</NotAnOption>"
                   "<FLV-QD>9</FLV-QD>"
                   "<Timeout></Timeout>");
    ASSERT_TRUE(readJoining(builder));
    ASSERT_EQ(fConfig.fOptions.size(), 176);
    EXPECT_TRUE(fConfig.GetOption(TSessionConfig::EOptions(3)).isEmpty());
    EXPECT_EQ(fConfig.GetOption(TSessionConfig::kOptionCanVoradav), "7");
    EXPECT_EQ(fConfig.GetOption(TSessionConfig::EOptions(0)), "second");
    EXPECT_TRUE(fConfig.GetOption(TSessionConfig::EOptions(13)).isEmpty());
    EXPECT_TRUE(fConfig.GetOption(TSessionConfig::EOptions(14)).isEmpty());
    EXPECT_EQ(fConfig.GetOption(TSessionConfig::kOptionCanSendVideo), "6");
    EXPECT_EQ(fConfig.GetOption(TSessionConfig::kOptionFlvQd), "9");
    EXPECT_TRUE(fConfig.GetOption(TSessionConfig::kOptionTimeout).isEmpty());
    EXPECT_TRUE(fConfig.GetOption(TSessionConfig::kOptionEnd).isEmpty());
}

TEST_F(DescriptionTest, TheGeneralSharingSwitchFollowsTheSpecificOnes) {
    const struct {
        const char* name;
        const char* options;
        const char* general;
        const char* specific[3];
    } cases[] = {
        {"general only", "<HideSharing>1</HideSharing>", "1", {"1", "1", "1"}},
        {"all specific off", "<HideSharing>1</HideSharing><HideSharingDesktop>0</HideSharingDesktop>"
                             "<HideSharingRegion>0</HideSharingRegion><HideSharingApp>0</HideSharingApp>",
         "0", {"0", "0", "0"}},
        {"one specific on", "<HideSharingRegion>1</HideSharingRegion>", "1", {"", "1", ""}},
        {"none", "<HideVideo>1</HideVideo>", "0", {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionConfig config;
        DescriptionBuilder builder;
        builder.append(kConfig, c.options);
        ASSERT_TRUE(readJoining(builder, config));
        EXPECT_EQ(config.GetOption(TSessionConfig::kOptionHideSharing), c.general);
        EXPECT_EQ(config.GetOption(TSessionConfig::kOptionHideSharingDesktop), c.specific[0]);
        EXPECT_EQ(config.GetOption(TSessionConfig::kOptionHideSharingRegion), c.specific[1]);
        EXPECT_EQ(config.GetOption(TSessionConfig::kOptionHideSharingApp), c.specific[2]);
    }
}

TEST_F(DescriptionTest, FloorHolderControlIsWrittenByTheRoleTest) {
    // -1 when the key is not written.
    auto storedControl = [] {
        TSettings settings;
        settings.BeginGroup(TSettings::ksAppShare);
        return settings.GetValue(TSettings::ksAllowFloorHolderToControl, -1).toInt();
    };
    ASSERT_TRUE(readJoining(DescriptionBuilder()));
    EXPECT_EQ(storedControl(), -1);

    const struct {
        const char* leader;
        const char* option;
        int stored;
    } cases[] = {{"2", "4", 1}, {"1", "4", 0}, {"1", "1", 1}, {"1", "yes", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.leader) + " " + c.option);
        TSessionConfig config;
        DescriptionBuilder builder;
        builder.set(kSession, "Leader", c.leader)
            .append(kConfig, QStringLiteral("<AllowFloorholderTakeControl>%1</AllowFloorholderTakeControl>").arg(c.option));
        ASSERT_TRUE(readJoining(builder, config));
        EXPECT_EQ(storedControl(), c.stored);
    }
}

TEST_F(DescriptionTest, FixedAudioSettingsComeFromTheirOptions) {
    const struct {
        const char* options;
        qint32 delay;
        qint32 volume;
    } cases[] = {{"<FixedAudioVolume>60</FixedAudioVolume>", 3000, 60},
                 {"<FixedAudioDelay>120</FixedAudioDelay><FixedAudioVolume>x</FixedAudioVolume>", 120, 80},
                 {"", 3000, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        TSessionConfig config;
        DescriptionBuilder builder;
        builder.append(kConfig, c.options);
        ASSERT_TRUE(readJoining(builder, config));
        EXPECT_EQ(config.fFixedAudioDelay, c.delay);
        EXPECT_EQ(config.fFixedAudioVolume, c.volume);
    }
}

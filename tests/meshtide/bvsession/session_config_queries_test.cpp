#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvutils/System.h"

#include <gtest/gtest.h>

#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>

#include <sys/stat.h>

#include "tests/meshtide/bvsession/description_fixture.h"

using Meshtide::Test::DescriptionBuilder;

namespace {

bool gIntel = true;
bool processorIsIntel() { return gIntel; }

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned fileMode(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The instance ids of the "Resource" children, in document order; -1 for
// any other child.
QList<int> resourceOrder(const QString& path) {
    QDomDocument document;
    document.setContent(fileBytes(path));
    QList<int> order;
    const QDomElement resources =
        document.documentElement().firstChildElement("Contents").firstChildElement("Resources");
    for (QDomNode node = resources.firstChild(); !node.isNull(); node = node.nextSibling())
        order << (node.nodeName() == "Resource" ? node.toElement().attribute("InstanceId", "-1").toInt() : -1);
    return order;
}

}  // namespace

class ConfigQueriesTest : public DescriptionTest {
protected:
    void SetUp() override {
        DescriptionTest::SetUp();
        gIntel = true;
        TSystem::SetProcessorQuery(processorIsIntel);
    }
    void TearDown() override {
        TSystem::SetProcessorQuery(nullptr);
        DescriptionTest::TearDown();
    }

    std::unique_ptr<TSessionConfig> read(const std::function<void(DescriptionBuilder&)>& change) {
        auto config = std::make_unique<TSessionConfig>();
        DescriptionBuilder builder;
        change(builder);
        EXPECT_TRUE(readJoining(builder, *config));
        return config;
    }

    // A description file with an agenda of the given "Resource" elements.
    QString agendaFile(const QString& resources) {
        DescriptionBuilder builder;
        builder.append("Contents/Tasks", "<Task ID=\"13\" Name=\"Board\"/>")
            .append("Contents/Resources", resources)
            .append("Settings", "<Unread keep=\"1\">kept</Unread>");
        return writeFile(builder);
    }
};

// --- Queries -------------------------------------------------------------------

TEST_F(ConfigQueriesTest, TheBridgePinDependsOnTheRole) {
    const struct {
        const char* unique;
        TSessionConfig::ERoles role;
        const char* pin;
    } cases[] = {{"u", TSessionConfig::kRoleLeader, "u"},     {"u", TSessionConfig::kRoleParticipant, "u"},
                 {"", TSessionConfig::kRoleLeader, "m"},      {"", TSessionConfig::kRoleAssistant, "p"},
                 {"", TSessionConfig::kRoleParticipant, "p"}};
    for (const auto& c : cases) {
        TSessionConfig config;
        config.fBridgeUniquePasscode = c.unique;
        config.fBridgeModeratorCode = "m";
        config.fBridgePasscode = "p";
        config.fRole = c.role;
        EXPECT_EQ(config.GetConfBridgePin(), c.pin) << c.role << c.unique;
    }
}

TEST_F(ConfigQueriesTest, FloorPolicyNamesAndLookupsThatFindNothing) {
    const char* names[] = {"Instructor Led", "Open Discussion", "Webcast", "Helpdesk", "", ""};
    const int policies[] = {0, 1, 2, 3, 7, -1};
    for (int i = 0; i < 6; ++i) {
        fConfig.fFloorPolicy = policies[i];
        EXPECT_EQ(fConfig.GetFloorPolicyString(), names[i]) << policies[i];
    }
    const TAgendaItem unknown = fConfig.GetAgendaItem(42);
    EXPECT_EQ(unknown.GetID(), -1);
    EXPECT_EQ(unknown.GetInstanceID(), -1);
    EXPECT_EQ(fConfig.GetContentType(13).GetType(), TContentType::kTypeNone);
    EXPECT_FALSE(fConfig.GetSpecialUrl(TSessionConfig::kUrlHelp).isValid());

    const auto config = read([](DescriptionBuilder& b) {
        b.append("Contents/Resources", "<Resource ID=\"1\" InstanceId=\"5\" Name=\"A\" TypeId=\"101\"/>"
                                       "<Resource ID=\"2\" InstanceId=\"5\" Name=\"B\" TypeId=\"105\"/>");
    });
    EXPECT_EQ(config->GetAgendaItem(5).GetName(), "A");
    QList<TAgendaItem> items;
    config->GetAgendaItems(items);
    EXPECT_EQ(items.size(), 2);
    QList<TContentType> types;
    config->GetContentTypes(types);
    EXPECT_EQ(types.size(), 15);
}

TEST_F(ConfigQueriesTest, AnswerColoursCountFromZeroOnSetAndOneOnGet) {
    const QColor lemonChiffon("lemonchiffon");
    EXPECT_EQ(fConfig.GetAnswerColor(1), lemonChiffon);
    EXPECT_EQ(fConfig.GetAnswerColor(0), lemonChiffon);
    fConfig.SetAnswerColor(Qt::red, -1);
    EXPECT_TRUE(fConfig.fAnswerColors.isEmpty());
    fConfig.SetAnswerColor(Qt::red, 0);
    EXPECT_EQ(fConfig.GetAnswerColor(1), QColor(Qt::red));
    EXPECT_EQ(fConfig.GetAnswerColor(0), QColor(Qt::red));
    EXPECT_EQ(fConfig.GetAnswerColor(-1), lemonChiffon);

    TSessionConfig grown;
    grown.SetAnswerColor(Qt::red, 3);
    EXPECT_EQ(grown.fAnswerColors.size(), 4);
    EXPECT_FALSE(grown.GetAnswerColor(2).isValid());
    EXPECT_EQ(grown.GetAnswerColor(4), QColor(Qt::red));
    EXPECT_EQ(grown.GetAnswerColor(5), lemonChiffon);
}

TEST_F(ConfigQueriesTest, VideoAndAudioSessions) {
    const struct {
        const char* type;
        bool video;
        bool audioOnIntel;
    } cases[] = {{"Audio", false, true},   {"VideoOnly", true, false}, {"A/V", true, true},
                 {"MCAudio", false, true}, {"MCVideo", true, true},    {"MCVideoOnly", true, false},
                 {"", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto config = read([&c](DescriptionBuilder& b) { b.set(kConferencing, "Type", c.type); });
        EXPECT_EQ(config->IsVideoSession(), c.video);
        gIntel = true;
        EXPECT_EQ(config->IsAudioSession(), c.audioOnIntel);
        gIntel = false;
        EXPECT_FALSE(config->IsAudioSession());
    }
    gIntel = false;
    for (const char* allow : {"8", "0", "1", "4"}) {
        const auto config = read([allow](DescriptionBuilder& b) {
            b.set(kConferencing, "Type", "Audio").append(kConfig, QStringLiteral("<AllowVoipOnPPC>%1</AllowVoipOnPPC>").arg(allow));
        });
        EXPECT_EQ(config->IsAudioSession(), QString(allow) == "1" || QString(allow) == "4") << allow;
    }
}

TEST_F(ConfigQueriesTest, MediaSwitchesGiveWayToTheSessionsMedia) {
    const auto av = read([](DescriptionBuilder& b) {
        b.set(kConferencing, "Type", "A/V").append(kConfig, "<HideVideo>1</HideVideo><HideAudio>1</HideAudio>");
    });
    EXPECT_FALSE(av->IsLiteNoVideo());
    EXPECT_FALSE(av->IsLiteNoAudio());
    gIntel = false;
    EXPECT_TRUE(av->IsLiteNoAudio());

    const auto bridged = read([](DescriptionBuilder& b) {
        b.set(kConferencing, "Type", "Audio").set(kBridge, "BridgeID", "b").set(kBridge, "Number", "1")
            .set(kBridge, "ConfID", "2").set(kBridge, "Passcode", "3")
            .append(kConfig, "<HideVideo>1</HideVideo><HideAudio>1</HideAudio>");
    });
    EXPECT_EQ(bridged->fConferenceType, 0);
    EXPECT_FALSE(bridged->IsLiteNoAudio());
    EXPECT_TRUE(bridged->IsLiteNoVideo());
}

TEST_F(ConfigQueriesTest, TheSettingsNodeAndTheInertOperations) {
    QDomNode node;
    EXPECT_FALSE(fConfig.GetSettingsNode("Settings", node));
    EXPECT_TRUE(node.isNull());

    ASSERT_TRUE(readJoining(DescriptionBuilder()));
    const QByteArray before = fConfig.fDocument.toByteArray();
    EXPECT_TRUE(fConfig.GetSettingsNode("Settings", node));
    EXPECT_EQ(node.nodeName(), "Settings");
    EXPECT_FALSE(fConfig.GetSettingsNode("Absent", node));
    EXPECT_TRUE(node.isNull());

    EXPECT_FALSE(fConfig.CanRejoin());
    EXPECT_FALSE(fConfig.SetSettingsNodeDeleteQxj(true));
    EXPECT_FALSE(fConfig.SetSettingsNodeLastShutdownTime());
    fConfig.Cleanup();
    EXPECT_EQ(fConfig.fDocument.toByteArray(), before);
}

// --- Writers -------------------------------------------------------------------

TEST_F(ConfigQueriesTest, TheAgendaWriterRewritesResourcesInAgendaOrder) {
    const QString path = agendaFile(
        "<Resource ID=\"1\" InstanceId=\"10\" Name=\"A\" TypeId=\"13\" Extra=\"x\"/>"
        "<Resource ID=\"2\" InstanceId=\"11\" Name=\"B\" TypeId=\"13\"/>"
        "<Resource ID=\"3\" InstanceId=\"abc\" Name=\"C\" TypeId=\"13\"/>"
        "<Note>n</Note>");
    TSessionConfig config;
    ASSERT_TRUE(config.Initialize(path, fError));
    ASSERT_EQ(config.fAgendaItems.size(), 2);
    TAgendaItem added(7, "New", config.GetContentType(13), "About", true, false, {{"Width", "5"}, {"Name", "Renamed"}});
    added.SetInstanceID(12);
    added.SetPvrInstanceID(99);
    config.fAgendaItems = {config.fAgendaItems.at(1), added, config.fAgendaItems.at(0)};
    config.SaveAgendaChanges();

    EXPECT_EQ(resourceOrder(path), (QList<int>{11, 12, 10}));
    QDomDocument saved;
    ASSERT_TRUE(saved.setContent(fileBytes(path)));
    const QDomElement created =
        saved.documentElement().firstChildElement("Contents").firstChildElement("Resources").firstChildElement().nextSiblingElement();
    EXPECT_EQ(created.attribute("ID"), "7");
    EXPECT_EQ(created.attribute("Name"), "Renamed");
    EXPECT_EQ(created.attribute("TypeId"), "13");
    EXPECT_EQ(created.attribute("Description"), "About");
    EXPECT_EQ(created.attribute("Visible"), "1");
    EXPECT_EQ(created.attribute("Start"), "0");
    EXPECT_EQ(created.attribute("FolderLevel"), "0");
    EXPECT_EQ(created.attribute("pvrInstanceID"), "99");
    EXPECT_EQ(created.attribute("Width"), "5");
    EXPECT_EQ(created.nextSiblingElement().attribute("Extra"), "x");
    EXPECT_EQ(saved.documentElement().firstChildElement("Settings").firstChildElement("Unread").text(), "kept");
    EXPECT_TRUE(fileBytes(path).startsWith("<?xml"));
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", path}), 0);

    TSessionConfig reread;
    ASSERT_TRUE(reread.Initialize(path, fError));
    ASSERT_EQ(reread.fAgendaItems.size(), 3);
    EXPECT_EQ(reread.fAgendaItems.at(0).GetInstanceID(), 11);
    EXPECT_EQ(reread.fAgendaItems.at(1).GetName(), "Renamed");
    EXPECT_EQ(reread.fAgendaItems.at(1).GetPvrInstanceID(), 99);
    EXPECT_EQ(reread.fAgendaItems.at(2).GetName(), "A");
}

TEST_F(ConfigQueriesTest, TheAgendaWriterWritesWhenAnythingMoves) {
    const struct {
        const char* name;
        const char* resources;
        bool clearAgenda;
        bool written;
    } cases[] = {{"unchanged agenda", "<Resource ID=\"1\" InstanceId=\"10\" Name=\"A\" TypeId=\"13\"/>", false, true},
                 {"emptied agenda", "<Resource ID=\"1\" InstanceId=\"10\" Name=\"A\" TypeId=\"13\"/>", true, true},
                 {"nothing at all", "", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = agendaFile(c.resources);
        auto config = std::make_unique<TSessionConfig>();
        ASSERT_TRUE(config->Initialize(path, fError));
        if (c.clearAgenda) config->fAgendaItems.clear();
        const QByteArray compact = config->fDocument.toByteArray(0);
        ASSERT_TRUE(writeBytes(path, compact));
        config->SaveAgendaChanges();
        EXPECT_EQ(fileBytes(path) != compact, c.written);
        if (c.clearAgenda) {
            EXPECT_TRUE(resourceOrder(path).isEmpty());
        }
        config->fFilePath.clear();  // no write-back on destruction
    }
    // Without "Resources" nothing changes.
    TSessionConfig bare;
    const QString path = writeFile(DescriptionBuilder(), "bare.qxj");
    ASSERT_TRUE(bare.Initialize(path, fError));
    bare.fAgendaItems.append(TAgendaItem(1, "A", TContentType(), QString(), false, false, {}));
    const QByteArray before = fileBytes(path);
    bare.SaveAgendaChanges();
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(ConfigQueriesTest, TheDocumentWriterAndTheWriteBackOnDestruction) {
    QByteArray bytes = DescriptionBuilder(DescriptionBuilder::kPlayback).bytes();
    ASSERT_TRUE(fConfig.Initialize(bytes, fError));
    EXPECT_TRUE(fConfig.WriteQxjSettings());

    DescriptionBuilder failing;
    failing.remove(kSession, "ID");
    const QString failed = writeFile(failing, "failed.qxj");
    const QByteArray failedBytes = fileBytes(failed);
    {
        TSessionConfig config;
        EXPECT_FALSE(config.Initialize(failed, fError));
        EXPECT_FALSE(config.WriteQxjSettings());
    }
    EXPECT_EQ(fileBytes(failed), failedBytes);

    const QString path = writeFile(DescriptionBuilder(), "good.qxj");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        TSessionConfig config;
        ASSERT_TRUE(config.Initialize(path, fError));
        ASSERT_TRUE(writeBytes(path, config.fDocument.toByteArray(0)));
        config.fAgendaItems.clear();
    }
    const QByteArray written = fileBytes(path);
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SessionInfo>\n     <Settings>"));
    EXPECT_EQ(fileMode(path), 0600);
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", path}), 0);

    const QString agenda = agendaFile("<Resource ID=\"1\" InstanceId=\"10\" Name=\"A\" TypeId=\"13\"/>");
    ASSERT_TRUE(QFile::setPermissions(agenda, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    TSessionConfig config;
    ASSERT_TRUE(config.Initialize(agenda, fError));
    config.SaveAgendaChanges();
    EXPECT_EQ(fileMode(agenda), 0600);
}

TEST_F(ConfigQueriesTest, ALatinOneDescriptionReadsBackAfterTheWriter) {
    const QString path = fFolder.filePath("latin.qxj");
    QByteArray latin = DescriptionBuilder().bytes();
    latin.replace("encoding='UTF-8'", "encoding='ISO-8859-1'");
    latin.replace("Pat Example", "Jos\xe9");
    ASSERT_TRUE(writeBytes(path, latin));
    {
        TSessionConfig config;
        ASSERT_TRUE(config.Initialize(path, fError));
        EXPECT_EQ(config.fUserFullName, QString::fromUtf8("Jos\xc3\xa9"));
        EXPECT_TRUE(config.WriteQxjSettings());
    }
    TSessionConfig reread;
    ASSERT_TRUE(reread.Initialize(path, fError));
    EXPECT_EQ(reread.fUserFullName, QString::fromUtf8("Jos\xc3\xa9"));
    reread.fFilePath.clear();
}

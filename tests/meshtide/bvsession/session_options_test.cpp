#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/FileUtils.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/meshtide/bvsession/description_fixture.h"

using Meshtide::Test::DescriptionBuilder;
using Options = TSessionConfig::EOptions;

namespace {

enum Kind { Value = 0, Flag = 1, Role = 2, WindowState = 3, Color = 4 };

struct OptionRecord {
    int id;
    const char* name;
    Kind kind;
    bool white;
};

// Written out by hand in the table's order, the end marker last.
const OptionRecord kOptionTable[] = {
    {77, "SplashCopyrightTextColor", Color, true},
    {80, "CanSendVideo", Role, false},
    {81, "CanSendAudio", Role, false},
    {82, "PresenterDisplay", WindowState, false},
    {83, "PresenterMinDisplay", WindowState, false},
    {102, "CanUndockPresenter", Role, false},
    {104, "DefaultPIP", Role, false},
    {17, "AttendeesDisplay", WindowState, false},
    {84, "AttendeesMinDisplay", WindowState, false},
    {97, "CanUndockAttendees", Role, false},
    {58, "ShowAttendeeHandraise", Role, false},
    {20, "ShowAttendeeFeedback", Role, false},
    {16, "ShowAttendeeParticipationMeter", Role, false},
    {100, "DisplayAttendeeAudio", Role, false},
    {101, "DisplayAttendeeVideo", Role, false},
    {5, "CanVoradav", Role, false},
    {3, "PromptSaveAttendees", Role, false},
    {31, "PlayAlertAttendeeJoin", Role, false},
    {32, "PlayAlertAttendeeLeave", Role, false},
    {33, "PlayAlertAttendeeHandRaise", Role, false},
    {119, "DisplayAttendeeList", WindowState, false},
    {120, "DisplayAttendeeListMin", WindowState, false},
    {121, "SeparateFloorHolder", Role, false},
    {122, "SeparateFloorHolderMin", Role, false},
    {123, "AllowVoipOnPPC", Role, false},
    {19, "FeedbackDisplay", WindowState, false},
    {85, "FeedbackMinDisplay", WindowState, false},
    {21, "TextChatDisplay", WindowState, false},
    {86, "TextChatMinDisplay", WindowState, false},
    {2, "PromptSaveTextChat", Role, false},
    {51, "CanUndockTextChat", Role, false},
    {89, "CanTextLeader", Role, false},
    {90, "CanTextAssts", Role, false},
    {91, "CanTextFloorholder", Role, false},
    {92, "CanTextParticipants", Role, false},
    {93, "CanTextEveryone", Role, false},
    {94, "CanSaveTextChat", Role, false},
    {99, "PlayAlertTextChat", Role, false},
    {95, "AllowEmoticons", Role, false},
    {18, "ContentDisplay", Role, false},
    {87, "AllowTabClosing", Role, false},
    {96, "AllowTabFreeMovement", Role, false},
    {118, "AllowPNG", Flag, false},
    {6, "CanLaunchAppShare", Role, false},
    {7, "AllowFloorholderTakeControl", Role, false},
    {70, "HideDesktopWallpaper", Flag, false},
    {88, "StopAppshareOnFloorPass", Flag, false},
    {117, "AutomaticallyAllowRD", Flag, false},
    {9, "CanLaunchSlatewell", Role, false},
    {8, "AllowSlatewellFreeMovement", Flag, false},
    {48, "CanSaveSlatewell", Role, false},
    {49, "CanPrintSlatewell", Role, false},
    {10, "CanLaunchQnA", Role, false},
    {11, "CanLaunchQuenmar", Role, false},
    {103, "AllowQuenmarFreeMovement", Flag, false},
    {142, "BrowserDelay", Value, false},
    {12, "CanLaunchAudioVideo", Role, false},
    {28, "CanSendInvite", Role, false},
    {23, "CanViewScores", Role, false},
    {22, "CanBreakOutGroups", Role, false},
    {25, "CanAddAgendaItem", Role, false},
    {26, "CanDismissAllAttendees", Role, false},
    {29, "PromptDismissAttendees", Role, false},
    {27, "CanFileTransfer", Role, false},
    {56, "CanMakeRecording", Role, false},
    {57, "CanUploadRecording", Role, false},
    {98, "StartRecordingOnJoin", Role, false},
    {78, "LanguageFile", Value, false},
    {74, "PluginJoinGraphic", Value, false},
    {75, "PluginPrefsGraphic", Value, false},
    {109, "ShareVideoOnJoin", Role, false},
    {110, "RestrictedCanTextLeader", Role, false},
    {111, "RestrictedCanTextAssts", Role, false},
    {112, "RestrictedCanTextFloorholder", Role, false},
    {113, "RestrictedCanTextParticipants", Role, false},
    {114, "RestrictedCanTextEveryone", Role, false},
    {115, "CanShareVideo", Role, false},
    {116, "DisableUDP", Flag, false},
    {158, "DefaultChannelChunkSize", Value, false},
    {124, "ZididAvivi", Role, false},
    {125, "CanViewBusinessCard", Role, false},
    {126, "LanguageName", Value, false},
    {127, "HideVideo", Flag, false},
    {128, "HideAudio", Flag, false},
    {129, "HideHandRaise", Flag, false},
    {130, "HideTakeFloor", Flag, false},
    {131, "HideTakeFloorMyControls", Flag, false},
    {132, "HideSharing", Flag, false},
    {133, "HideSharingDesktop", Flag, false},
    {134, "HideSharingRegion", Flag, false},
    {135, "HideSharingApp", Flag, false},
    {136, "HideSlatewell", Flag, false},
    {137, "HideQuenmar", Flag, false},
    {138, "HidePolling", Flag, false},
    {139, "HideMediaLink", Flag, false},
    {140, "HideRecording", Flag, false},
    {141, "HideFullScreen", Flag, false},
    {143, "Timeout", Value, false},
    {144, "DisplayVoradavPrompt", Role, false},
    {145, "RaiseDelay", Value, false},
    {146, "AutoRecordStart", Value, false},
    {147, "AutoRecordStop", Value, false},
    {148, "PausedNotifyInterval", Value, false},
    {149, "FixedAudioDelay", Value, false},
    {150, "FixedAudioVolume", Value, false},
    {151, "FlvMaxWidth", Value, false},
    {152, "FlvMaxHeight", Value, false},
    {153, "FlvKeyFrequency", Value, false},
    {154, "JpgDampTime", Value, false},
    {155, "flv-qd", Value, false},
    {156, "FlvMaxSize", Value, false},
    {157, "FlvCursor", Value, false},
    {159, "DisableBandwidthMonitor", Flag, false},
    {160, "PassFloorStyle", Value, false},
    {161, "AllowClosedCaptioning", Flag, false},
    {162, "ShowClosedCaptioning", Flag, false},
    {163, "CaptionStreamName", Value, false},
    {164, "AllowAttendeeFloat", Role, false},
    {165, "RollInAdjust", Value, false},
    {166, "DisplayUserPictures", Role, false},
    {167, "UserLineTransparency", Value, false},
    {168, "AlwaysShowUserLine", Role, false},
    {169, "AlwaysShowUserLineMatrix", Role, false},
    {170, "TabDefaultVideoSize", Value, false},
    {171, "MaxTabAutofitSize", Value, false},
    {172, "FloorholderVideoSize", Value, false},
    {173, "AttendeeVideoMinSizeSeparate", Value, false},
    {174, "AttendeeVideoMinSizeNonSeparate", Value, false},
    {175, "FullScreenTipDelay", Value, false},
    {176, "", Value, false},
};

const int kUnnamedIds[] = {0,  1,  4,  13, 14, 15, 24, 30, 34, 35, 36, 37, 38, 39, 40,  41,
                           42, 43, 44, 45, 46, 47, 50, 52, 53, 54, 55, 59, 60, 61, 62,  63,
                           64, 65, 66, 67, 68, 69, 71, 72, 73, 76, 79, 105, 106, 107, 108};

const TSessionConfig::ERoles kRoles[] = {TSessionConfig::kRoleParticipant, TSessionConfig::kRoleAssistant,
                                         TSessionConfig::kRoleLeader};

}  // namespace

TEST(SessionOptionTable, HoldsEveryRecordInOrder) {
    ASSERT_EQ(std::size(kOptionTable), size_t(TSessionConfig::kOptionInfoCount));
    for (int i = 0; i < TSessionConfig::kOptionInfoCount; ++i) {
        const TSessionConfig::TOptionInfo& info = TSessionConfig::fgOptionInfo[i];
        const OptionRecord& expected = kOptionTable[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(int(info.id), expected.id);
        EXPECT_EQ(info.name, QString(expected.name));
        EXPECT_EQ(int(info.kind), int(expected.kind));
        EXPECT_EQ(info.defaultColor, expected.white ? QColor(255, 255, 255, 255) : QColor(0, 0, 0, 255));
    }
    QSet<int> named;
    for (const OptionRecord& record : kOptionTable) named.insert(record.id);
    for (const int id : kUnnamedIds) EXPECT_FALSE(named.contains(id)) << id;
    EXPECT_EQ(named.size() - 1 + int(std::size(kUnnamedIds)), int(TSessionConfig::kOptionEnd));
}

class SessionOptionsTest : public DescriptionTest {
protected:
    // A configuration whose options are the given "Config" entries.
    void readOptions(TSessionConfig& config, const QString& entries) {
        DescriptionBuilder builder;
        builder.append(kConfig, entries);
        ASSERT_TRUE(readJoining(builder, config));
    }
};

TEST_F(SessionOptionsTest, WithoutConfigEveryOptionIsEmpty) {
    TSessionMgr manager;
    manager.SetServerVersion(TFileVersion(10, 0, 0, 1));
    TSessionConfig& config = manager.Config();
    ASSERT_TRUE(readJoining(DescriptionBuilder(), config));
    for (const TSessionConfig::ERoles role : kRoles) {
        config.fRole = role;
        for (int id = 0; id < TSessionConfig::kOptionEnd; ++id) {
            const Options option = Options(id);
            SCOPED_TRACE(id);
            EXPECT_TRUE(config.GetOption(option).isEmpty());
            EXPECT_FALSE(config.CheckFlagOption(option));
            EXPECT_FALSE(config.CheckAnyRoleOption(option));
            EXPECT_FALSE(config.CheckRoleOption(option));
            EXPECT_FALSE(config.CheckOptionAsRole(option, TSessionConfig::ERoles(7)));
            EXPECT_EQ(config.GetInitialWindowStateOption(option), 0);
            EXPECT_EQ(config.GetColorOption(option), id == 77 ? QColor(Qt::white) : QColor(Qt::black));
        }
    }
    EXPECT_TRUE(config.fOptions.isEmpty());
}

TEST_F(SessionOptionsTest, IdentifiersOutsideTheVectorAreEmpty) {
    readOptions(fConfig, "<Option ID=\"0\">1</Option><Option ID=\"175\">1</Option>");
    fConfig.fRole = TSessionConfig::kRoleLeader;
    for (const int id : {-1, 176, 300}) {
        SCOPED_TRACE(id);
        const Options option = Options(id);
        EXPECT_TRUE(fConfig.GetOption(option).isEmpty());
        EXPECT_FALSE(fConfig.CheckFlagOption(option));
        EXPECT_FALSE(fConfig.CheckAnyRoleOption(option));
        EXPECT_FALSE(fConfig.CheckRoleOption(option));
        EXPECT_FALSE(fConfig.CheckOptionAsRole(option, TSessionConfig::kRoleLeader));
        EXPECT_EQ(fConfig.GetInitialWindowStateOption(option), 0);
    }
    EXPECT_TRUE(fConfig.CheckFlagOption(Options(0)));
    EXPECT_TRUE(fConfig.CheckFlagOption(Options(175)));
}

TEST_F(SessionOptionsTest, RoleAndFlagTexts) {
    readOptions(fConfig, "<CanSendVideo>6</CanSendVideo><CanSendAudio>0x7</CanSendAudio>"
                         "<AllowPNG>-1</AllowPNG><DisableUDP>yes</DisableUDP>");
    const struct {
        TSessionConfig::ERoles role;
        bool six;
    } cases[] = {{TSessionConfig::kRoleParticipant, false},
                 {TSessionConfig::kRoleAssistant, true},
                 {TSessionConfig::kRoleLeader, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        fConfig.fRole = c.role;
        EXPECT_EQ(fConfig.CheckRoleOption(TSessionConfig::kOptionCanSendVideo), c.six);
        EXPECT_EQ(fConfig.CheckOptionAsRole(TSessionConfig::kOptionCanSendVideo, c.role), c.six);
        EXPECT_FALSE(fConfig.CheckRoleOption(TSessionConfig::kOptionCanSendAudio));
    }
    EXPECT_TRUE(fConfig.CheckAnyRoleOption(TSessionConfig::kOptionCanSendVideo));
    EXPECT_FALSE(fConfig.CheckAnyRoleOption(TSessionConfig::kOptionCanSendAudio));
    EXPECT_TRUE(fConfig.CheckFlagOption(TSessionConfig::kOptionAllowPNG));
    EXPECT_FALSE(fConfig.CheckFlagOption(TSessionConfig::kOptionDisableUDP));
}

TEST_F(SessionOptionsTest, ColoursFallBackToTheRecordsDefault) {
    readOptions(fConfig, "<SplashCopyrightTextColor>nocolour</SplashCopyrightTextColor>"
                         "<LanguageName>#ff0000</LanguageName><Timeout>nocolour</Timeout>"
                         "<Option ID=\"4\">nocolour</Option><Option ID=\"1\">blue</Option>");
    EXPECT_EQ(fConfig.GetColorOption(TSessionConfig::kOptionSplashCopyrightTextColor), QColor(255, 255, 255, 255));
    EXPECT_EQ(fConfig.GetColorOption(TSessionConfig::kOptionLanguageName), QColor(255, 0, 0));
    EXPECT_EQ(fConfig.GetColorOption(TSessionConfig::kOptionTimeout), QColor(0, 0, 0, 255));
    EXPECT_EQ(fConfig.GetColorOption(Options(4)), QColor(0, 0, 0, 255));
    EXPECT_EQ(fConfig.GetColorOption(Options(1)), QColor(Qt::blue));
}

TEST_F(SessionOptionsTest, WindowStatesPickTheCharacterOfTheRole) {
    readOptions(fConfig, "<PresenterDisplay>315</PresenterDisplay><AttendeesDisplay>3x5</AttendeesDisplay>"
                         "<FeedbackDisplay>06 </FeedbackDisplay><TextChatDisplay>44</TextChatDisplay>"
                         "<ContentDisplay>4444</ContentDisplay>");
    const struct {
        TSessionConfig::ERoles role;
        int presenter;
        int attendees;
    } cases[] = {{TSessionConfig::kRoleLeader, 3, 3},
                 {TSessionConfig::kRoleAssistant, 1, 0},
                 {TSessionConfig::kRoleParticipant, 5, 5},
                 {TSessionConfig::ERoles(6), 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        fConfig.fRole = c.role;
        EXPECT_EQ(fConfig.GetInitialWindowStateOption(TSessionConfig::kOptionPresenterDisplay), c.presenter);
        EXPECT_EQ(fConfig.GetInitialWindowStateOption(TSessionConfig::kOptionAttendeesDisplay), c.attendees);
        EXPECT_EQ(fConfig.GetInitialWindowStateOption(TSessionConfig::kOptionFeedbackDisplay), 0);
        EXPECT_EQ(fConfig.GetInitialWindowStateOption(TSessionConfig::kOptionTextChatDisplay), 0);
        EXPECT_EQ(fConfig.GetInitialWindowStateOption(TSessionConfig::kOptionContentDisplay), 0);
    }
}

TEST_F(SessionOptionsTest, TheAttendeeListFallsBackToARoleMaskForOlderServers) {
    const struct {
        const char* name;
        std::function<void(TSessionMgr&)> server;
        int leader;
    } cases[] = {
        {"no connection", [](TSessionMgr&) {}, 3},
        {"an older server", [](TSessionMgr& m) { m.SetServerVersion(TFileVersion(10, 3, 0, 2251)); }, 3},
        {"a server of that version", [](TSessionMgr& m) { m.SetServerVersion(TFileVersion(10, 3, 0, 2252)); }, 0},
        {"a newer server", [](TSessionMgr& m) { m.SetServerVersion(TFileVersion(11, 0, 0, 0)); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionMgr manager;
        c.server(manager);
        TSessionConfig& config = manager.Config();
        ASSERT_EQ(config.fSessionMgr, &manager);
        readOptions(config, "<DisplayAttendeeList>4</DisplayAttendeeList><DisplayAttendeeListMin>4</DisplayAttendeeListMin>");
        config.fRole = TSessionConfig::kRoleLeader;
        EXPECT_EQ(config.GetInitialWindowStateOption(TSessionConfig::kOptionDisplayAttendeeList), c.leader);
        EXPECT_EQ(config.GetInitialWindowStateOption(TSessionConfig::kOptionDisplayAttendeeListMin), 0);
        config.fRole = TSessionConfig::kRoleAssistant;
        EXPECT_EQ(config.GetInitialWindowStateOption(TSessionConfig::kOptionDisplayAttendeeList), 0);
    }
    readOptions(fConfig, "<DisplayAttendeeList>4</DisplayAttendeeList>");
    fConfig.fRole = TSessionConfig::kRoleLeader;
    EXPECT_EQ(fConfig.fSessionMgr, nullptr);
    EXPECT_EQ(fConfig.GetInitialWindowStateOption(TSessionConfig::kOptionDisplayAttendeeList), 0);
}

TEST_F(SessionOptionsTest, FeatureSwitchesHideUnlessTheRoleIsAllowed) {
    using Switch = bool (TSessionConfig::*)() const;
    const struct {
        const char* name;
        Switch isHidden;
        const char* allow;
        const char* hide;
    } cases[] = {
        {"full screen", &TSessionConfig::IsLiteNoFullScreen, nullptr, "HideFullScreen"},
        {"recording", &TSessionConfig::IsLiteNoRecording, "CanMakeRecording", "HideRecording"},
        {"media link", &TSessionConfig::IsLiteNoMediaLink, "CanLaunchAudioVideo", "HideMediaLink"},
        {"co-browsing", &TSessionConfig::IsLiteNoQuenmar, "CanLaunchQuenmar", "HideQuenmar"},
        {"polling", &TSessionConfig::IsLiteNoPolling, "CanLaunchQnA", "HidePolling"},
        {"whiteboard", &TSessionConfig::IsLiteNoSlatewell, "CanLaunchSlatewell", "HideSlatewell"},
        {"sharing", &TSessionConfig::IsLiteNoSharing, "CanLaunchAppShare", "HideSharing"},
        {"take floor", &TSessionConfig::IsLiteNoTakeFloor, nullptr, "HideTakeFloor"},
        {"hand raise", &TSessionConfig::IsLiteNoHandRaise, nullptr, "HideHandRaise"},
        {"video", &TSessionConfig::IsLiteNoVideo, nullptr, "HideVideo"},
        {"audio", &TSessionConfig::IsLiteNoAudio, nullptr, "HideAudio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString hidden = QStringLiteral("<%1>1</%1>").arg(c.hide);
        TSessionConfig plain;
        readOptions(plain, QStringLiteral("<%1>0</%1>").arg(c.hide));
        EXPECT_FALSE((plain.*c.isHidden)());
        TSessionConfig hiding;
        readOptions(hiding, hidden);
        EXPECT_TRUE((hiding.*c.isHidden)());
        if (!c.allow) continue;
        // The participant is allowed; the leader is not.
        TSessionConfig allowed;
        readOptions(allowed, hidden + QStringLiteral("<%1>1</%1>").arg(c.allow));
        EXPECT_FALSE((allowed.*c.isHidden)());
        allowed.fRole = TSessionConfig::kRoleLeader;
        EXPECT_TRUE((allowed.*c.isHidden)());
    }
}

TEST_F(SessionOptionsTest, SetOptionStoresOneText) {
    fConfig.SetOption(TSessionConfig::kOptionDefaultChannelChunkSize, "1500");
    fConfig.SetOption(TSessionConfig::kOptionEnd, "1");
    fConfig.SetOption(Options(-1), "1");
    EXPECT_EQ(fConfig.GetOption(TSessionConfig::kOptionDefaultChannelChunkSize), "1500");
    EXPECT_EQ(fConfig.fOptions.size(), 176);
}

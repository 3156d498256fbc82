#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <functional>

#include "tests/meshtide/bvsession/description_fixture.h"
#include "tests/support/gui_application.h"

using Meshtide::Test::DescriptionBuilder;

namespace {

QStringList typeNames(const TSessionConfig& config) {
    QStringList names;
    for (const TContentType& type : config.fContentTypes) names << type.GetName();
    return names;
}

QVariant appShareSetting(const QString& key) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    return settings.GetValue(key);
}

}  // namespace

class DescriptionContentTest : public DescriptionTest {
protected:
    // A fresh configuration from the standard description with one change.
    std::unique_ptr<TSessionConfig> read(const std::function<void(DescriptionBuilder&)>& change, bool reads = true) {
        auto config = std::make_unique<TSessionConfig>();
        DescriptionBuilder builder;
        change(builder);
        EXPECT_EQ(readJoining(builder, *config), reads);
        return config;
    }
};

// --- Conferencing and bridge -------------------------------------------------

TEST_F(DescriptionContentTest, ACompleteBridgeTakesTheAudioOutOfTheConference) {
    auto config = read([](DescriptionBuilder& b) {
        b.set(kConferencing, "Type", "A/V")
            .set(kBridge, "BridgeID", "b-1")
            .set(kBridge, "Number", "555")
            .set(kBridge, "ConfID", "77")
            .set(kBridge, "Passcode", "1234")
            .set(kBridge, "DialOutOnly", "1")
            .set(kBridge, "AccountID", "acc");
    });
    EXPECT_EQ(config->fConferenceType, 2);
    EXPECT_EQ(config->fBridgeNumber, "555");
    EXPECT_EQ(config->fBridgeConfID, "77");
    EXPECT_TRUE(config->fBridgeDialOutOnly);
    EXPECT_EQ(config->fBridgeAccountID, "acc");

    const struct {
        const char* type;
        int bridged;
    } types[] = {{"Audio", 0}, {"MCAudio", 0}, {"A/V", 2}, {"MCVideo", 6}, {"VideoOnly", 2}, {"MCVideoOnly", 6}, {"x", 0}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        auto bridged = read([&t](DescriptionBuilder& b) {
            b.set(kConferencing, "Type", t.type).set(kBridge, "BridgeID", "b-1").set(kBridge, "Number", "1")
                .set(kBridge, "ConfID", "2").set(kBridge, "UniquePasscode", "3");
        });
        EXPECT_EQ(bridged->fConferenceType, t.bridged);
    }
}

TEST_F(DescriptionContentTest, AnIncompleteBridgeFailsAfterTheSessionsSubSections) {
    DescriptionBuilder builder;
    builder.set(kConferencing, "Type", "A/V")
        .set(kBridge, "BridgeID", "b-1")
        .set(kBridge, "Number", "555")
        .set(kBridge, "ConfID", "77")
        .set(kBridge, "ModeratorCode", "9")
        .set(kStyle + "/ButtonColors", "OnText", "red")
        .append("Settings/MaxSizes", "<Slatewell>1000</Slatewell>")
        .append("Contents/Resources", "<Resource ID=\"1\" InstanceId=\"2\" Name=\"S\" TypeId=\"101\"/>");
    EXPECT_FALSE(readJoining(builder));
    EXPECT_EQ(fError, "keep");
    EXPECT_EQ(fConfig.fConferenceType, 2);
    EXPECT_EQ(fConfig.GetStyleValue(TSessionConfig::kStyleOnText), "red");
    EXPECT_EQ(fConfig.fMaxSlatewellSize, 4294967295u);
    EXPECT_TRUE(fConfig.fContentTypes.isEmpty());
    EXPECT_TRUE(fConfig.fAgendaItems.isEmpty());

    // The leader's PIN is the moderator code.
    TSessionConfig leader;
    builder.set(kSession, "Leader", "2");
    EXPECT_TRUE(readJoining(builder, leader));
}

TEST_F(DescriptionContentTest, WithoutABridgeIdNothingIsChecked) {
    auto config = read([](DescriptionBuilder& b) { b.set(kConferencing, "Type", "A/V").set(kBridge, "Number", "555"); });
    EXPECT_EQ(config->fConferenceType, 3);
    EXPECT_EQ(config->fBridgeNumber, "555");
}

TEST_F(DescriptionContentTest, BridgeNumbersComeFromAnEnabledList) {
    const char* details = "<NumberDetail Location=\"Oslo\" Number=\"+47\"/><NumberDetail Location=\"\" Number=\"+1\"/>"
                          "<Other Location=\"x\" Number=\"y\"/><NumberDetail><Location>Rome</Location><Number>+39</Number></NumberDetail>";
    const struct {
        const char* name;
        const char* list;
        const char* enabled;
        bool withInternational;
        int count;
    } cases[] = {{"international disabled", "International", "0", false, 0},
                 {"international enabled", "International", "1", false, 2},
                 {"the other list", "RudideZizu", "1", false, 2},
                 {"international wins", "RudideZizu", "1", true, 0},
                 {"not a number", "International", "yes", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = read([&](DescriptionBuilder& b) {
            if (c.withInternational) b.setAttribute(kBridge + "/International", "Enabled", "0").append(kBridge + "/International", details);
            b.setAttribute(kBridge + "/" + c.list, "Enabled", c.enabled).append(kBridge + "/" + c.list, details);
        });
        EXPECT_EQ(config->fBridgeNumbers.size(), c.count);
        if (c.count) {
            EXPECT_EQ(config->fBridgeNumbers.at(0), qMakePair(QString("Oslo"), QString("+47")));
            EXPECT_EQ(config->fBridgeNumbers.at(1), qMakePair(QString("Rome"), QString("+39")));
        }
    }
}

TEST_F(DescriptionContentTest, ConferencingAddressesThrottlingAndRecorders) {
    auto config = read([](DescriptionBuilder& b) {
        b.set(kConferencing, "AudioAddress", "IP:10.1.2.3,5000")
            .set(kConferencing, "VideoAddress", "10.1.2.4,6000")
            .set(kConferencing, "UseBandwidthThrottling", "3")
            .set(kConferencing, "AudioBandwidth", "Medium")
            .append(kConferencing + "/RecorderNumbers",
                    "<RecorderNumber>111</RecorderNumber><Other>2</Other><RecorderNumber/><RecorderNumber>333</RecorderNumber>");
    });
    unsigned short port = 0;
    EXPECT_EQ(config->fAudioAddress.GetAddress(port), "10.1.2.3");
    EXPECT_EQ(port, 5000);
    EXPECT_EQ(config->fVideoAddress.GetAddress(port), "10.1.2.4");
    EXPECT_EQ(port, 6000);
    EXPECT_EQ(config->fUseBandwidthThrottling, 1);
    EXPECT_EQ(config->fAudioBandwidth, 2);
    EXPECT_EQ(config->fRecorderNumbers, (QStringList{"111", "333"}));

    for (const char* throttling : {"-1", "3"}) {
        auto clamped = read([throttling](DescriptionBuilder& b) { b.set(kConferencing, "UseBandwidthThrottling", throttling); });
        EXPECT_EQ(clamped->fUseBandwidthThrottling, 1) << throttling;
    }
    auto zero = read([](DescriptionBuilder& b) { b.set(kConferencing, "UseBandwidthThrottling", "0").set(kConferencing, "AudioBandwidth", "high"); });
    EXPECT_EQ(zero->fUseBandwidthThrottling, 0);
    EXPECT_EQ(zero->fAudioBandwidth, 0);
    ASSERT_EQ(zero->fRecorderNumbers.size(), 1);
    EXPECT_EQ(zero->fRecorderNumbers.at(0).size(), 10);
    EXPECT_TRUE(zero->fAudioAddress.IsEmpty());

    auto without = read([](DescriptionBuilder&) {});
    EXPECT_TRUE(without->fRecorderNumbers.isEmpty());
}

TEST_F(DescriptionContentTest, EveryConferencingAndSharingValueLandsInItsMember) {
    const struct {
        const char* section;
        const char* name;
        const char* text;
        std::function<QVariant(const TSessionConfig&)> member;
        QVariant initial;
        QVariant read;
    } cases[] = {
#define NUMBER(section, name, member, initial) \
    {section, name, "4242", [](const TSessionConfig& c) { return QVariant(c.member); }, initial, 4242}
#define FLAG(section, name, member) \
    {section, name, "1", [](const TSessionConfig& c) { return QVariant(c.member); }, false, true}
#define TEXT(section, name, member) \
    {section, name, "text", [](const TSessionConfig& c) { return QVariant(c.member); }, QString(), QString("text")}
        {"Conferencing", "Type", "MCVideo", [](const TSessionConfig& c) { return QVariant(c.fConferenceType); }, 0, 5},
        NUMBER("Conferencing", "VideoAutoAdjust", fVideoAutoAdjust, 0),
        NUMBER("Conferencing", "VideoFrameRate", fVideoFrameRate, 2),
        NUMBER("Conferencing", "VideoMode", fVideoMode, 1),
        NUMBER("Conferencing", "SmoothResize", fSmoothResize, 1),
        NUMBER("Conferencing", "MaxVidModeAllowed", fMaxVidModeAllowed, 6),
        NUMBER("Conferencing", "AudioPacketSize", fAudioPacketSize, 100),
        NUMBER("Conferencing", "SinWavePeriod", fSinWavePeriod, 360),
        NUMBER("Conferencing", "SinWaveAmplitude", fSinWaveAmplitude, 24000),
        FLAG("Conferencing", "ShowAudioMonitor", fShowAudioMonitor),
        FLAG("Conferencing", "ForceAudioWizard", fForceAudioWizard),
        FLAG("Conferencing", "GenerateSinWave", fGenerateSinWave),
        FLAG("Conferencing", "ListenToSelf", fListenToSelf),
        FLAG("Conferencing", "MuteParticipantOnEntry", fMuteParticipantOnEntry),
        FLAG("Conferencing", "LeaderControlledSpeakers", fLeaderControlledSpeakers),
        NUMBER("Conferencing", "ForceYUVFormat", fForceYUVFormat, 0),
        NUMBER("Conferencing", "ForceVFW", fForceVFW, 0),
        NUMBER("Conferencing", "EnableLoopback", fEnableLoopback, 0),
        NUMBER("Conferencing", "AVMaxPacketSize", fAVMaxPacketSize, 1350),
        NUMBER("Conferencing", "AVBufferedReassembly", fAVBufferedReassembly, 2),
        NUMBER("Conferencing", "ShowUserPicOnWait", fShowUserPicOnWait, 1),
        NUMBER("Conferencing", "VideoBandwidthAdjustment", fVideoBandwidthAdjustment, 1),
        NUMBER("Conferencing", "AudioCompressTrigger", fAudioCompressTrigger, 1500),
        NUMBER("Conferencing", "AudioCompressChunkSize", fAudioCompressChunkSize, 100),
        NUMBER("Conferencing", "AudioCompressRemoveSize", fAudioCompressRemoveSize, 4),
        NUMBER("Conferencing", "AudioCompressType", fAudioCompressType, 1),
        NUMBER("Conferencing", "AudioCompressSaturationUL", fAudioCompressSaturationUL, 9000),
        NUMBER("Conferencing", "AudioCompressSaturationLL", fAudioCompressSaturationLL, 10000),
        NUMBER("Conferencing", "RecordMP3Audio", fRecordMP3Audio, 0),
        NUMBER("Conferencing", "MixerLvlAdjust", fMixerLvlAdjust, 100),
        NUMBER("Conferencing", "SpeexEnabled", fSpeexEnabled, 1),
        NUMBER("Conferencing", "VP8KeyFrameInterval", fVP8KeyFrameInterval, 10),
        NUMBER("Conferencing", "VP8BandWidthMultiplier", fVP8BandWidthMultiplier, 100),
        TEXT("Conferencing", "ConferenceRecorder", fConferenceRecorder),
        TEXT("Conferencing", "RecordingServerURL", fRecordingServerUrl),
        FLAG("Conferencing", "VoipListenOnly", fVoipListenOnly),
        FLAG("Conferencing", "ForceVoipListenOnly", fForceVoipListenOnly),
        TEXT("Conferencing/PhoneBridge", "AlternateNumber", fBridgeAlternateNumber),
        TEXT("Conferencing/PhoneBridge", "PrePasscodePause", fBridgePrePasscodePause),
        TEXT("Conferencing/PhoneBridge", "PostPasscodePause", fBridgePostPasscodePause),
        TEXT("Conferencing/PhoneBridge", "Dialout", fBridgeDialout),
        NUMBER("AppShare", "MaxBandwidth", fShareMaxBandwidth, 500000),
        {"AppShare", "CanRemote", "0", [](const TSessionConfig& c) { return QVariant(c.fNoRemoteControl); }, false, true},
        {"AppShare", "Throttling", "1", [](const TSessionConfig& c) { return QVariant(c.fShareThrottling); }, 2, 1},
        {"AppShare", "DeltaQuality", "70", [](const TSessionConfig& c) { return QVariant(int(c.fShareDeltaQuality)); }, 60, 70},
        FLAG("AppShare", "StopAppshareOnRestore", fStopAppshareOnRestore),
        FLAG("AppShare", "MaxCompression", fMaxCompression),
        NUMBER("AppShare", "ThrottleCap", fThrottleCap, 0),
        FLAG("AppShare", "UseGl", fUseGl),
        NUMBER("AppShare", "ApplicationRefresh", fApplicationRefresh, 0),
        NUMBER("AppShare", "SnapFrameRate", fSnapFrameRate, 1),
        NUMBER("AppShare", "KeyFrameRate", fKeyFrameRate, 60),
        NUMBER("AppShare", "RecordFrameRate", fRecordFrameRate, 1),
        NUMBER("AppShare", "CursorFrameRate", fCursorFrameRate, 4),
        TEXT("AppShare", "AppShareTitle", fAppShareTitle),
        TEXT("AppShare", "RegionShareTitle", fRegionShareTitle),
        NUMBER("AppShare", "MaxCellSize", fMaxCellSize, 25600),
        NUMBER("AppShare", "CellScaleFactor", fCellScaleFactor, 20),
        NUMBER("AppShare", "DebugLevel", fDebugLevel, 0),
        TEXT("AppShare", "DebugLogFile", fDebugLogFile),
        TEXT("AppShare", "DebugLogPath", fDebugLogPath),
        NUMBER("AppShare", "BaseFrameInterval", fBaseFrameInterval, 20000),
        NUMBER("AppShare", "DeltaSizeBeforeBase", fDeltaSizeBeforeBase, 524288),
        NUMBER("AppShare", "MaxDiffWidth", fMaxDiffWidth, 16384),
        NUMBER("AppShare", "MaxDiffPixels", fMaxDiffPixels, 1000000),
        NUMBER("AppShare", "MaxDiffDeltaCount", fMaxDiffDeltaCount, 32),
        NUMBER("AppShare", "MaxPngByteCount", fMaxPngByteCount, 4194304),
#undef NUMBER
#undef FLAG
#undef TEXT
    };
    const auto without = read([](DescriptionBuilder&) {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.member(*without), c.initial);
        const auto config = read([&c](DescriptionBuilder& b) { b.set(kSession + "/" + c.section, c.name, c.text); });
        EXPECT_EQ(c.member(*config), c.read);
    }
}

// --- Sharing -------------------------------------------------------------------

TEST_F(DescriptionContentTest, ShareBandwidthWordsNumbersAndClamps) {
    const struct {
        const char* text;
        qint32 bandwidth;
        int depth;
    } cases[] = {{"high", 50000, 0},       {"Low", 14000, 0},        {"MEDIUM", 30000, 0},
                 {"4000", 30000, 0},       {"1000000", 1000000, 2}, {"1000001", 30000, 0},
                 {"abc", 30000, 0},        {"100000", 100000, 2},   {"89999", 89999, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto config = read([&c](DescriptionBuilder& b) { b.set(kShare, "Bandwidth", c.text); });
        EXPECT_EQ(config->fShareBandwidth, c.bandwidth);
        EXPECT_EQ(int(config->fShareColorDepth), c.depth);
    }
    const auto given = read([](DescriptionBuilder& b) { b.set(kShare, "Bandwidth", "100000").set(kShare, "ColorDepth", "9"); });
    EXPECT_EQ(int(given->fShareColorDepth), 3);
    const auto one = read([](DescriptionBuilder& b) { b.set(kShare, "ColorDepth", "1"); });
    EXPECT_EQ(int(one->fShareColorDepth), 1);
    const auto none = read([](DescriptionBuilder&) {});
    EXPECT_EQ(none->fShareBandwidth, 30000);
    EXPECT_EQ(int(none->fShareColorDepth), 3);
}

TEST_F(DescriptionContentTest, ShareDefaultsApplyOnlyWithTheSection) {
    const auto without = read([](DescriptionBuilder&) {});
    EXPECT_EQ(without->fShareBaselineQuality, 60);
    EXPECT_FALSE(without->fDesktopShareFullScreen);
    EXPECT_FALSE(appShareSetting(TSettings::ksSpeedLimit).isValid());

    const auto with = read([](DescriptionBuilder& b) { b.set(kShare, "Throttling", "7"); });
    EXPECT_EQ(with->fShareBaselineQuality, -1);
    EXPECT_EQ(with->fShareDeltaQuality, -1);
    EXPECT_TRUE(with->fDesktopShareFullScreen);
    EXPECT_EQ(with->fApplicationRefresh, 1000);
    EXPECT_EQ(with->fShareThrottling, 0);
    const auto absentThrottling = read([](DescriptionBuilder& b) { b.set(kShare, "Throttling", "high"); });
    EXPECT_EQ(absentThrottling->fShareThrottling, 2);

    const struct {
        const char* text;
        bool fullScreen;
    } flags[] = {{"true", true}, {"0", false}, {"2", true}};
    for (const auto& f : flags) {
        const auto config = read([&f](DescriptionBuilder& b) {
            b.set(kShare, "DesktopShareFullScreen", f.text).set(kShare, "UseGl", f.text).set(kShare, "BaselineQuality", "65537");
        });
        EXPECT_EQ(config->fDesktopShareFullScreen, f.fullScreen) << f.text;
        EXPECT_EQ(config->fUseGl, QString(f.text) == "2") << f.text;
        EXPECT_EQ(config->fShareBaselineQuality, 1);
    }
}

TEST_F(DescriptionContentTest, BlockSizeSetsEachPartOnItsOwn) {
    const struct {
        const char* text;
        qint32 width;
        qint32 height;
    } cases[] = {{"300", 300, 200}, {",150", 200, 150}, {"-1,-1", 200, 200},
                 {"10,20,30", 10, 0}, {"x,5", 0, 5}, {"", 200, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto config = read([&c](DescriptionBuilder& b) { b.set(kShare, "BlockSize", c.text); });
        EXPECT_EQ(config->fBlockWidth, c.width);
        EXPECT_EQ(config->fBlockHeight, c.height);
    }
}

TEST_F(DescriptionContentTest, ShareSettingsAreWrittenAndSavedSwitchesWin) {
    {
        TSettings settings;
        settings.BeginGroup(TSettings::ksAppShare);
        settings.SetValue(TSettings::ksAppShareDesktopFullScreen, false);
    }
    read([](DescriptionBuilder& b) {
        b.set(kShare, "Bandwidth", "60000").set(kShare, "Throttling", "1").set(kShare, "DesktopShareFullScreen", "1")
            .set(kShare, "StopAppshareOnRestore", "1");
    });
    EXPECT_EQ(appShareSetting(TSettings::ksSpeedLimit).toInt(), 60000);
    EXPECT_EQ(appShareSetting(TSettings::ksColorDepth).toInt(), 0);
    EXPECT_EQ(appShareSetting(TSettings::ksAppShareThrottle).toInt(), 1);
    EXPECT_FALSE(appShareSetting(TSettings::ksAppShareDesktopFullScreen).toBool());
    EXPECT_TRUE(appShareSetting(TSettings::ksShareEndOnRestore).toBool());

    read([](DescriptionBuilder& b) { b.set(kShare, "Bandwidth", "20000").set(kShare, "StopAppshareOnRestore", "0"); });
    EXPECT_EQ(appShareSetting(TSettings::ksSpeedLimit).toInt(), 20000);
    EXPECT_TRUE(appShareSetting(TSettings::ksShareEndOnRestore).toBool());
}

// --- Style, user settings, sizes ----------------------------------------------

TEST_F(DescriptionContentTest, StyleTextsAndColours) {
    const auto config = read([](DescriptionBuilder& b) {
        b.set(kStyle + "/ButtonColors", "OnText", "red")
            .set(kStyle + "/ButtonColors", "OffText", "nocolour")
            .setAttribute(kStyle + "/ButtonColors", "DownText", "")
            .set(kStyle + "/FeedbackColors", "FontSize", "red")
            .set(kStyle, "SwitchLayoutDirection", "1")
            .set(kStyle + "/MyControls", "SwitchLayoutDirection", "2")
            .set(kStyle + "/Captions", "Background", "#010203")
            .set(kStyle + "/WindowColors", "Highlight", "#123")
            .set(kStyle + "/Captions", "Nothing", "#010203");
    });
    EXPECT_EQ(config->GetStyleValue(TSessionConfig::kStyleOnText), "red");
    EXPECT_EQ(config->GetStyleColor(TSessionConfig::kStyleOnText), QColor(Qt::red));
    EXPECT_EQ(config->GetStyleValue(TSessionConfig::kStyleOffText), "nocolour");
    EXPECT_EQ(config->GetStyleColor(TSessionConfig::kStyleOffText), QColor("#7F7F7F"));
    EXPECT_EQ(config->GetStyleValue(TSessionConfig::kStyleDownText), "");
    EXPECT_EQ(config->GetStyleColor(TSessionConfig::kStyleDownText), QColor(0, 0, 0, 255));
    EXPECT_EQ(config->GetStyleValue(TSessionConfig::kStyleFeedbackFontSize), "red");
    EXPECT_FALSE(config->fStyleColors.contains(TSessionConfig::kStyleFeedbackFontSize));
    EXPECT_EQ(config->GetStyleColor(TSessionConfig::kStyleFeedbackFontSize), QColor(0, 0, 0, 255));
    EXPECT_EQ(config->GetStyleValue(TSessionConfig::kStyleSwitchLayoutDirection), "1");
    EXPECT_EQ(config->GetStyleColor(TSessionConfig::kStyleCaptionBackground), QColor(1, 2, 3));
    EXPECT_EQ(config->GetStyleColor(TSessionConfig::kStyleHighlight), QColor("#112233"));
    EXPECT_EQ(config->fStyleValues.size(), 7);
}

TEST_F(DescriptionContentTest, StyleDefaults) {
    const TSessionConfig config;
    EXPECT_EQ(config.fDefaultStyleValues.size(), 57);
    EXPECT_EQ(config.fDefaultStyleColors.size(), 43);
    EXPECT_EQ(config.GetStyleValue(TSessionConfig::EStyleValues(17)), "#E2E2E2");
    EXPECT_EQ(config.GetStyleColor(TSessionConfig::EStyleValues(17)), QColor(0xE2, 0xE2, 0xE2));
    EXPECT_EQ(config.GetStyleValue(TSessionConfig::kStyleCaptionFontSizeLarge), "20");
    EXPECT_EQ(config.GetStyleValue(TSessionConfig::kStyleVULowValue), "#01ba00");
    EXPECT_EQ(config.GetStyleValue(TSessionConfig::EStyleValues(57)), "");
    EXPECT_EQ(config.GetStyleColor(TSessionConfig::kStyleTransparency), QColor(0, 0, 0, 255));
}

TEST_F(DescriptionContentTest, UserSettingsAndSizeLimits) {
    const auto config = read([](DescriptionBuilder& b) {
        b.append(kSession + "/UserSettings",
                 "<UserSetting name=\"\">skipped</UserSetting><UserSetting name=\"a\">1</UserSetting>"
                 "<UserSetting name=\"a\">2</UserSetting><UserSetting><name>b</name>3</UserSetting>"
                 "<Other name=\"c\">4</Other><UserSetting name=\"d\"/>")
            .append("Settings/MaxSizes", "<Slatewell>1000</Slatewell><QNA>x</QNA><Recording>4294967296</Recording>");
    });
    EXPECT_EQ(config->fUserSettings, (QMap<QString, QString>{{"a", "2"}}));
    EXPECT_EQ(config->GetUserSetting("a"), "2");
    EXPECT_EQ(config->GetUserSetting("b", "fallback"), "fallback");
    EXPECT_EQ(config->fMaxSlatewellSize, 1000u);
    EXPECT_EQ(config->fMaxQnaSize, 4294967295u);
    EXPECT_EQ(config->fMaxRecordingSize, 4294967295u);
    EXPECT_EQ(config->fMaxFileTransferSize, 52428800u);
}

// --- Contents --------------------------------------------------------------------

TEST_F(DescriptionContentTest, TasksAndTheBuiltInTypes) {
    const auto config = read([](DescriptionBuilder& b) {
        b.set("StartTab", "Url", "http://127.0.0.1/start page")
            .set("Quenmar", "Url", "http://127.0.0.1/co browse")
            .append("Contents/Tasks",
                    "<Task ID=\"200\" Name=\"Mine\"/><Task ID=\"103\" Name=\"Video\"/>"
                    "<Task ID=\"101\" Name=\"Share it\" Ext=\"e\" BrowseTitle=\"t\" Visible=\"1\"/>"
                    "<Task ID=\"11\" Name=\"Browse\"/><Task ID=\"12\" Name=\"Media\"/>"
                    "<Task ID=\"13\"/><Task ID=\"x\" Name=\"X\"/><Other ID=\"7\" Name=\"Q\"/>"
                    "<Task ID=\"13\" Name=\"Board\" Path=\"given\"/><Task ID=\"13\" Name=\"Board 2\"/>");
    });
    EXPECT_EQ(typeNames(*config),
              (QStringList{"Share it", "Browse", "Media", "Board", "Board 2", "Start", "FeedBack", "Chat",
                           "Send Invite", "View Scores", "Green Meter", "Application Select", "Voradav",
                           "BrowserOnly", "VideoMatrix", "Waiting List", "ClientHelp", "About", "LiveVideo"}));
    const TContentType share = config->GetContentType(101);
    EXPECT_EQ(share.GetExt(), "e");
    EXPECT_EQ(share.GetBrowseTitle(), "t");
    EXPECT_TRUE(share.IsVisible());
    EXPECT_EQ(config->GetContentType(11).GetPath(), "http://127.0.0.1/co%20browse");
    EXPECT_EQ(config->GetContentType(12).GetPath(), "");
    EXPECT_EQ(config->GetContentType(13).GetPath(), "given");
    EXPECT_EQ(config->GetContentType(200).GetPath(), "http://127.0.0.1/start%20page");
    EXPECT_TRUE(config->GetContentType(200).IsVisible());
    EXPECT_EQ(config->GetContentType(208).GetPath(), "");
    EXPECT_EQ(config->GetContentType(7).GetType(), TContentType::kTypeNone);

    const auto plain = read([](DescriptionBuilder& b) { b.section("Contents"); });
    EXPECT_EQ(plain->fContentTypes.size(), 15);
    EXPECT_EQ(plain->fContentTypes.first().GetName(), "Sharing");
    const auto none = read([](DescriptionBuilder&) {});
    EXPECT_TRUE(none->fContentTypes.isEmpty());
}

TEST_F(DescriptionContentTest, ResourcesNeedTheirValuesAndAKnownType) {
    const auto config = read([](DescriptionBuilder& b) {
        b.append("Contents/Resources",
                 "<Resource ID=\"1\" InstanceId=\"10\" Name=\"Share\" TypeId=\"101\" quality=\"80\" Size=\"5\""
                 " Combined=\"c\" pvrInstanceID=\"4294967301\" Start=\"1\" FolderLevel=\"true\"/>"
                 "<Resource ID=\"2\" InstanceId=\"11\" Name=\"Other\" TypeId=\"8\"/>"
                 "<Resource ID=\"3\" InstanceId=\"12\" Name=\"Q\" TypeId=\"105\" Quality=\"9\" Visible=\"0\""
                 " Description=\"d\" pvrInstanceID=\"x\"/>"
                 "<Resource ID=\"4\" Name=\"No instance\" TypeId=\"105\"/>"
                 "<Resource ID=\"5\" InstanceId=\"13\" TypeId=\"105\"/>");
    });
    ASSERT_EQ(config->fAgendaItems.size(), 2);
    const TAgendaItem share = config->fAgendaItems.at(0);
    EXPECT_EQ(share.GetID(), 1);
    EXPECT_EQ(share.GetInstanceID(), 10);
    EXPECT_EQ(share.GetPvrInstanceID(), 4294967301ll);
    EXPECT_EQ(share.GetContentType().GetName(), "Sharing");
    EXPECT_TRUE(share.IsVisible());
    EXPECT_TRUE(share.IsStart());
    EXPECT_TRUE(share.IsFolderLevel());
    TAgendaItem::TAttributes attributes;
    share.attributes(attributes);
    EXPECT_EQ(attributes, (TAgendaItem::TAttributes{{"Combined", "c"}, {"Quality", "80"}, {"Size", "5"}}));
    const TAgendaItem chat = config->fAgendaItems.at(1);
    EXPECT_EQ(chat.GetDescription(), "d");
    EXPECT_FALSE(chat.IsVisible());
    EXPECT_EQ(chat.GetPvrInstanceID(), 0);
    chat.attributes(attributes);
    EXPECT_TRUE(attributes.isEmpty());
}

TEST_F(DescriptionContentTest, TaskIconsComeFromTheResourcesOrTheirCache) {
    TestSupport::EnsureGuiApplication();
    const QString cache = fFolder.filePath("cache/");
    TSettings().SetValue(TSettings::ksCachePath, cache);
    ASSERT_TRUE(QDir().mkpath(cache + "Resources"));
    QImage icon(4, 3, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    ASSERT_TRUE(icon.save(cache + "Resources/my_icon.png", "PNG"));
    ASSERT_TRUE(TResources::Initialize());
    const TResources::EResources known = TResources::GetResourceFromName("btn_invite");
    ASSERT_NE(known, TResources::eResNone);
    ASSERT_FALSE(TResources::GetNamedResourcePath("my_icon").isEmpty());

    const auto config = read([](DescriptionBuilder& b) {
        b.append("Contents/Tasks",
                 "<Task ID=\"7\" Name=\"Polls\" IconName=\"btn_invite\"/>"
                 "<Task ID=\"9\" Name=\"Player\" IconName=\"my_icon\"/>"
                 "<Task ID=\"10\" Name=\"Test\" IconName=\"../Resources/my_icon\"/>"
                 "<Task ID=\"13\" Name=\"Board\" IconName=\"absent.png\"/>");
    });
    EXPECT_EQ(config->GetContentType(7).GetImages().resource(TButtonImageSet::eImageNormal), known);
    EXPECT_EQ(config->GetContentType(9).GetImages().image(TButtonImageSet::eImageNormal).size(), QSize(4, 3));
    EXPECT_TRUE(config->GetContentType(10).GetImages().isEmpty());
    EXPECT_TRUE(config->GetContentType(13).GetImages().isEmpty());
    EXPECT_EQ(config->GetContentType(101).GetImages().resource(TButtonImageSet::eImageNormal),
              TResources::GetResourceFromName("btn_appshare_on"));
}

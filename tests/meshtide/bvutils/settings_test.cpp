#include "meshtide/bvutils/Settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QSettings>

#include "tests/meshtide/support/temp_user_home.h"

namespace {

struct KeyText {
    const QString* key;
    const char* text;
};

// Written out by hand, so that a wrong text in the library shows here.
const KeyText kKeyTable[] = {
    {&TSettings::ksCompany, "Brevan"},
    {&TSettings::ksProduct_Client, "Client"},
    {&TSettings::ksProduct_Server, "Server"},
    {&TSettings::ksProduct_VavIduzir, "VavIduzir"},
    {&TSettings::ksVersion_90, "9.0"},
    {&TSettings::ksVersion_100, "10.0"},
    {&TSettings::ksVersion_110, "11.0"},
    {&TSettings::ksVersion_120, "12.0"},
    {&TSettings::ksCurrentVersion, "12.0"},
    {&TSettings::ksShareMonitor, "Monitor"},
    {&TSettings::ksShareDefaultType, "Default"},
    {&TSettings::ksShareEndOnRestore, "EndOnRestore"},
    {&TSettings::kRendererTool, "Tool"},
    {&TSettings::kRendererColor, "Color"},
    {&TSettings::kRendererOpacity, "Opacity"},
    {&TSettings::kRendererThickness, "Thickness"},
    {&TSettings::kRendererStyle, "Style"},
    {&TSettings::kRendererFillColor, "FillColor"},
    {&TSettings::kRendererShapeStyle, "ShapeStyle"},
    {&TSettings::ksIsConfigured, "Configured"},
    {&TSettings::ksDontShowAudioWizard, "NoWizard"},
    {&TSettings::ksSilenceCounterThreshold, "SwitchReleaseTime"},
    {&TSettings::ksH264Identifier, "H264String"},
    {&TSettings::ksShowVidData, "VidStreamData"},
    {&TSettings::ksEnableProxyCacheAvoidance, "EnablePCA"},
    {&TSettings::ksHTTPCompatibilityMode, "CompatMode"},
    {&TSettings::ksIgnoreWinHttp, "DisableWinHttpLib"},
    {&TSettings::ksIgnoreWinInet, "DisableWinInetLib"},
    {&TSettings::ksShowError, "ShowErrors"},
    {&TSettings::ksNeverAsk, "DontShowAWDialog"},
    {&TSettings::ksRecorderNotifyWithGrowl, "NotifyWithGrowl"},
    {&TSettings::ksServerAddress, "ServerAddr"},
    {&TSettings::ksServerApiAddress, "ServerAPIAddress"},
    {&TSettings::ksFrameRateModifier, "FRD"},
    {&TSettings::ksMaxSDCConversions, "MaxSDCConversion"},
    {&TSettings::ks11xSdcPath, "PathTo11xSDC"},
    {&TSettings::ksSdcLogPath, "SDCLogDir"},
    {&TSettings::ksInstallPath, "InstallPath"},
    {&TSettings::ksCachePath, "CachePath"},
    {&TSettings::ksOemName, "OemName"},
    {&TSettings::ksServerGuid, "ServerGuid"},
    {&TSettings::ksClientID, "ClientID"},
    {&TSettings::ksDivisionID, "DivisionID"},
    {&TSettings::ksLanguage, "Language"},
    {&TSettings::ksTempDir, "TempDir"},
    {&TSettings::ksAppShare, "AppShare"},
    {&TSettings::ksAutoAllowRemoteSharing, "AutoAllowRemoteSharing"},
    {&TSettings::ksShareTransparentWindows, "ShareTransparentWindows"},
    {&TSettings::ksAllowFloorHolderToControl, "AllowFloorHolderToControl"},
    {&TSettings::ksColorDepth, "ColorDepth"},
    {&TSettings::ksSpeedLimit, "SpeedLimit"},
    {&TSettings::ksStartFullScreen, "StartFullScreen"},
    {&TSettings::ksAppSharePromptInstr, "AppSharePromptInstr"},
    {&TSettings::ksAppShareThrottle, "AppShareThrottle"},
    {&TSettings::ksAppShareDesktopFullScreen, "AppShareDesktopFullScreen"},
    {&TSettings::ksSlatewell, "Slatewell"},
    {&TSettings::ksDocument, "Document"},
    {&TSettings::ksPageWidth, "PageWidth"},
    {&TSettings::ksPageHeight, "PageHeight"},
    {&TSettings::ksUI, "UI"},
    {&TSettings::ksRestoreStateId, "RestoreStateId"},
    {&TSettings::ksToolbars, "Toolbars"},
    {&TSettings::ksStandard, "Standard"},
    {&TSettings::ksEdit, "Edit"},
    {&TSettings::ksToolButtonStyle, "ToolButtonStyle"},
    {&TSettings::ksGeometry, "Geometry"},
    {&TSettings::kRenderer, "Renderer"},
    {&TSettings::kHighlighter, "Highlighter"},
    {&TSettings::kLine, "Line"},
    {&TSettings::kRectangle, "Rectangle"},
    {&TSettings::kOval, "Oval"},
    {&TSettings::kStamp, "Stamp"},
    {&TSettings::kText, "Text"},
    {&TSettings::ksQuenmar, "Quenmar"},
    {&TSettings::ksAskShowPopupDlg, "AskShowPopupDlg"},
    {&TSettings::ksTextChat, "TextChat"},
    {&TSettings::ksFontSize, "FontSize"},
    {&TSettings::ksDontAskSaveOnExit, "DontAskSaveOnExit"},
    {&TSettings::ksSavePath, "SavePath"},
    {&TSettings::ksAttendees, "Attendees"},
    {&TSettings::ksAVConf, "AVConf"},
    {&TSettings::ksForcePushToTalk, "ForcePushToTalk"},
    {&TSettings::ksCapture, "Capture"},
    {&TSettings::ksPlayback, "Playback"},
    {&TSettings::ksDeviceName, "DeviceName"},
    {&TSettings::ksVolume, "Volume"},
    {&TSettings::ksSilenceThreshold, "SilenceThreshold"},
    {&TSettings::ksSilenceTest, "SilenceTest"},
    {&TSettings::ksVideoDevice, "VideoDevice"},
    {&TSettings::ksVideoDeviceName, "VideoDeviceName"},
    {&TSettings::ksDigitalBoost, "DigitalBoost"},
    {&TSettings::ksFileTransfer, "FileTransfer"},
    {&TSettings::ksAutoAccept, "AutoAccept"},
    {&TSettings::ksMyStatus, "MyStatus"},
    {&TSettings::ksAlwaysOnTop, "AlwaysOnTop"},
    {&TSettings::ksMainMenu, "MainMenu"},
    {&TSettings::ksLargeIcons, "LargeIcons"},
    {&TSettings::ksTextBelowIcons, "TextBelowIcons"},
    {&TSettings::ksNetwork, "Network"},
    {&TSettings::ksProxyInitialized, "ProxyInitialized"},
    {&TSettings::ksProxyType, "ProxyType"},
    {&TSettings::ksProxyAddr, "ProxyAddr"},
    {&TSettings::ksProxyPort, "ProxyPort"},
    {&TSettings::ksPACAddr, "PACAddr"},
    {&TSettings::ksSecurityType, "SecurityType"},
    {&TSettings::ksForceMaxBundleSize, "ForceMaxBundleSize"},
    {&TSettings::ksMaxBundleSize, "MaxBundleSize"},
    {&TSettings::ksBandwidth, "Bandwidth"},
    {&TSettings::ksHelpAddress, "HelpAddress"},
    {&TSettings::ksSendUserAgent, "SendUserAgent"},
    {&TSettings::ksUserAgentHeader, "UserAgentHeader"},
    {&TSettings::ksUseHttp10ForProxy, "UseHttp10ForProxy"},
    {&TSettings::ksUDP, "UDP"},
    {&TSettings::ksEnabled, "Enabled"},
    {&TSettings::ksTimeout, "Timeout"},
    {&TSettings::ksRetries, "Retries"},
    {&TSettings::ksSounds, "Sounds"},
    {&TSettings::ksJoin, "Join"},
    {&TSettings::ksLeave, "Leave"},
    {&TSettings::ksRaiseHand, "RaiseHand"},
    {&TSettings::ksChatReceived, "ChatReceived"},
    {&TSettings::ksFileName, "FileName"},
    {&TSettings::ksResources, "Resources"},
    {&TSettings::ksLogging, "Logging"},
    {&TSettings::ksShowInfo, "ShowInfo"},
    {&TSettings::ksShowWarnings, "ShowWarnings"},
    {&TSettings::ksLogFileName, "LogFileName"},
    {&TSettings::ksRecorder, "Recorder"},
    {&TSettings::ksRecorderPromptInstr, "RecorderPromptInstr"},
    {&TSettings::ksMain, "Main"},
    {&TSettings::ksVirtualDirectory, "VirtualDirectory"},
    {&TSettings::ksRootServerProxy, "RootServerProxy"},
    {&TSettings::ksSecurity, "Security"},
    {&TSettings::ksSecurityLevel, "SecurityLevel"},
    {&TSettings::ksWmvExport, "WmvExport"},
    {&TSettings::ksEncoder, "Encoder"},
    {&TSettings::ksFrameSize, "FrameSize"},
    {&TSettings::ksPvrsID, "PvrsID"},
    {&TSettings::ksIncomingDir, "IncomingDir"},
    {&TSettings::ksConvertDir, "ConvertDir"},
    {&TSettings::ksSDCLaunchOptions, "SDCLaunchOptions"},
    {&TSettings::ksIDSQueueTimerInterval, "IDSQueueTimerInterval"},
    {&TSettings::ksTerminateFilePath, "TerminateFilePath"},
    {&TSettings::ksEnableDebugLogging, "EnableDebugLogging"},
    {&TSettings::ksLoggingLevel, "LoggingLevel"},
};

TEST(SettingsKeys, EveryKeyHasItsExactText) {
    QSet<const QString*> seen;
    for (const KeyText& entry : kKeyTable) {
        EXPECT_EQ(*entry.key, QString::fromLatin1(entry.text)) << entry.text;
        seen.insert(entry.key);
    }
    EXPECT_EQ(seen.size(), 145);
}

class SettingsStore : public ::testing::Test {
protected:
    Meshtide::Test::TempUserHome home;
};

TEST_F(SettingsStore, DefaultScopeLandsUnderBrevanClientAndVersionGroup) {
    {
        TSettings settings;
        settings.SetValue(TSettings::ksOemName, QStringLiteral("acme"));
    }
    ASSERT_TRUE(QFile::exists(home.settingsFile("Brevan", "Client")));
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Brevan", "Client");
    EXPECT_EQ(raw.value("12.0/OemName").toString(), "acme");
    EXPECT_FALSE(raw.contains("OemName"));
}

TEST_F(SettingsStore, NestedGroupsAddressTheFullKeyAndFallBackToTheDefault) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    settings.BeginGroup(TSettings::ksUDP);
    EXPECT_EQ(settings.GetValue(TSettings::ksTimeout, 10000).toInt(), 10000);

    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Brevan", "Client");
    raw.setValue("12.0/Network/UDP/Timeout", 2500);
    raw.sync();
    settings.Sync();
    EXPECT_EQ(settings.GetValue(TSettings::ksTimeout, 10000).toInt(), 2500);

    settings.EndGroup();
    EXPECT_FALSE(settings.Contains(TSettings::ksTimeout));
    EXPECT_TRUE(settings.Contains("UDP/Timeout"));
}

TEST_F(SettingsStore, ExplicitScopeWithEmptyGroupAddressesTheTopLevel) {
    {
        TSettings settings(QString(), TSettings::ksProduct_Server, TSettings::ksCompany);
        settings.SetValue(TSettings::ksProxyAddr, QStringLiteral("proxy:8080"));
        TSettings older(TSettings::ksVersion_110, TSettings::ksProduct_Client, TSettings::ksCompany);
        older.SetValue(TSettings::ksProxyPort, 3128);
    }
    QSettings server(QSettings::NativeFormat, QSettings::UserScope, "Brevan", "Server");
    EXPECT_EQ(server.value("ProxyAddr").toString(), "proxy:8080");
    QSettings client(QSettings::NativeFormat, QSettings::UserScope, "Brevan", "Client");
    EXPECT_EQ(client.value("11.0/ProxyPort").toInt(), 3128);
}

TEST_F(SettingsStore, TwoObjectsOfOneScopeSeeEachOthersWrites) {
    TSettings writer;
    TSettings reader;
    writer.SetValue(TSettings::ksLanguage, QStringLiteral("de"));
    EXPECT_EQ(reader.GetValue(TSettings::ksLanguage).toString(), "de");
}

TEST_F(SettingsStore, RemovingAGroupRemovesEverythingBelowIt) {
    TSettings settings;
    settings.SetValue("AppShare/Monitor", 1);
    settings.SetValue("AppShare/SpeedLimit", 5);
    settings.SetValue(TSettings::ksLanguage, QStringLiteral("fr"));
    settings.RemoveValue(TSettings::ksAppShare);
    EXPECT_FALSE(settings.Contains("AppShare/Monitor"));
    EXPECT_FALSE(settings.Contains("AppShare/SpeedLimit"));
    EXPECT_TRUE(settings.Contains(TSettings::ksLanguage));
}

TEST_F(SettingsStore, TextStoredWhereANumberIsExpectedReadsAsZero) {
    TSettings settings;
    settings.SetValue(TSettings::ksBandwidth, QStringLiteral("fast"));
    EXPECT_EQ(settings.GetValue(TSettings::ksBandwidth, 7).toInt(), 0);
}

}  // namespace

#include "meshtide/bvutils/Settings.h"

#include <QSettings>

TSettings::TSettings(QObject* parent)
    : TSettings(ksCurrentVersion, ksProduct_Client, ksCompany, parent) {}

TSettings::TSettings(const QString& group, const QString& application,
                     const QString& organisation, QObject* parent)
    : QObject(parent),
      fSettings(new QSettings(QSettings::NativeFormat, QSettings::UserScope, organisation,
                              application, this)) {
    if (!group.isEmpty()) fSettings->beginGroup(group);
}

// The QSettings child writes pending changes when it is destroyed with us.
TSettings::~TSettings() = default;

QVariant TSettings::GetValue(const QString& key, const QVariant& defaultValue) const {
    return fSettings->value(key, defaultValue);
}

void TSettings::SetValue(const QString& key, const QVariant& value) {
    fSettings->setValue(key, value);
}

void TSettings::RemoveValue(const QString& key) { fSettings->remove(key); }

bool TSettings::Contains(const QString& key) const { return fSettings->contains(key); }

void TSettings::BeginGroup(const QString& prefix) { fSettings->beginGroup(prefix); }

void TSettings::EndGroup() { fSettings->endGroup(); }

void TSettings::Sync() { fSettings->sync(); }

// Most key texts are the constant's own name without its prefix.
#define MESHTIDE_KEY(prefix, name) const QString TSettings::prefix##name = QStringLiteral(#name)
#define MESHTIDE_NAMED_KEY(constant, text) const QString TSettings::constant = QStringLiteral(text)

MESHTIDE_NAMED_KEY(ksCompany, "Brevan");
MESHTIDE_NAMED_KEY(ksProduct_Client, "Client");
MESHTIDE_NAMED_KEY(ksProduct_Server, "Server");
MESHTIDE_NAMED_KEY(ksProduct_VavIduzir, "VavIduzir");
MESHTIDE_NAMED_KEY(ksVersion_90, "9.0");
MESHTIDE_NAMED_KEY(ksVersion_100, "10.0");
MESHTIDE_NAMED_KEY(ksVersion_110, "11.0");
MESHTIDE_NAMED_KEY(ksVersion_120, "12.0");
MESHTIDE_NAMED_KEY(ksCurrentVersion, "12.0");

MESHTIDE_KEY(ks, InstallPath);
MESHTIDE_KEY(ks, CachePath);
MESHTIDE_KEY(ks, OemName);
MESHTIDE_KEY(ks, ServerGuid);
MESHTIDE_KEY(ks, ClientID);
MESHTIDE_KEY(ks, DivisionID);
MESHTIDE_KEY(ks, Language);
MESHTIDE_KEY(ks, TempDir);
MESHTIDE_NAMED_KEY(ksIsConfigured, "Configured");

MESHTIDE_KEY(ks, AppShare);
MESHTIDE_KEY(ks, AutoAllowRemoteSharing);
MESHTIDE_KEY(ks, ShareTransparentWindows);
MESHTIDE_KEY(ks, AllowFloorHolderToControl);
MESHTIDE_KEY(ks, ColorDepth);
MESHTIDE_KEY(ks, SpeedLimit);
MESHTIDE_KEY(ks, StartFullScreen);
MESHTIDE_KEY(ks, AppSharePromptInstr);
MESHTIDE_KEY(ks, AppShareThrottle);
MESHTIDE_KEY(ks, AppShareDesktopFullScreen);
MESHTIDE_NAMED_KEY(ksShareMonitor, "Monitor");
MESHTIDE_NAMED_KEY(ksShareDefaultType, "Default");
MESHTIDE_NAMED_KEY(ksShareEndOnRestore, "EndOnRestore");

MESHTIDE_KEY(ks, Slatewell);
MESHTIDE_KEY(ks, Document);
MESHTIDE_KEY(ks, PageWidth);
MESHTIDE_KEY(ks, PageHeight);
MESHTIDE_KEY(ks, UI);
MESHTIDE_KEY(ks, RestoreStateId);
MESHTIDE_KEY(ks, Toolbars);
MESHTIDE_KEY(ks, Standard);
MESHTIDE_KEY(ks, Edit);
MESHTIDE_KEY(ks, ToolButtonStyle);
MESHTIDE_KEY(ks, Geometry);
MESHTIDE_KEY(k, Renderer);
MESHTIDE_KEY(k, Highlighter);
MESHTIDE_KEY(k, Line);
MESHTIDE_KEY(k, Rectangle);
MESHTIDE_KEY(k, Oval);
MESHTIDE_KEY(k, Stamp);
MESHTIDE_KEY(k, Text);
MESHTIDE_NAMED_KEY(kRendererTool, "Tool");
MESHTIDE_NAMED_KEY(kRendererColor, "Color");
MESHTIDE_NAMED_KEY(kRendererOpacity, "Opacity");
MESHTIDE_NAMED_KEY(kRendererThickness, "Thickness");
MESHTIDE_NAMED_KEY(kRendererStyle, "Style");
MESHTIDE_NAMED_KEY(kRendererFillColor, "FillColor");
MESHTIDE_NAMED_KEY(kRendererShapeStyle, "ShapeStyle");

MESHTIDE_KEY(ks, Quenmar);
MESHTIDE_KEY(ks, AskShowPopupDlg);
MESHTIDE_KEY(ks, TextChat);
MESHTIDE_KEY(ks, FontSize);
MESHTIDE_KEY(ks, DontAskSaveOnExit);
MESHTIDE_KEY(ks, SavePath);
MESHTIDE_KEY(ks, Attendees);

MESHTIDE_KEY(ks, AVConf);
MESHTIDE_KEY(ks, ForcePushToTalk);
MESHTIDE_KEY(ks, Capture);
MESHTIDE_KEY(ks, Playback);
MESHTIDE_KEY(ks, DeviceName);
MESHTIDE_KEY(ks, Volume);
MESHTIDE_KEY(ks, SilenceThreshold);
MESHTIDE_KEY(ks, SilenceTest);
MESHTIDE_KEY(ks, VideoDevice);
MESHTIDE_KEY(ks, VideoDeviceName);
MESHTIDE_KEY(ks, DigitalBoost);
MESHTIDE_NAMED_KEY(ksDontShowAudioWizard, "NoWizard");
MESHTIDE_NAMED_KEY(ksSilenceCounterThreshold, "SwitchReleaseTime");
MESHTIDE_NAMED_KEY(ksH264Identifier, "H264String");
MESHTIDE_NAMED_KEY(ksShowVidData, "VidStreamData");
MESHTIDE_NAMED_KEY(ksFrameRateModifier, "FRD");

MESHTIDE_KEY(ks, FileTransfer);
MESHTIDE_KEY(ks, AutoAccept);
MESHTIDE_KEY(ks, MyStatus);
MESHTIDE_KEY(ks, AlwaysOnTop);
MESHTIDE_KEY(ks, MainMenu);
MESHTIDE_KEY(ks, LargeIcons);
MESHTIDE_KEY(ks, TextBelowIcons);

MESHTIDE_KEY(ks, Network);
MESHTIDE_KEY(ks, ProxyInitialized);
MESHTIDE_KEY(ks, ProxyType);
MESHTIDE_KEY(ks, ProxyAddr);
MESHTIDE_KEY(ks, ProxyPort);
MESHTIDE_KEY(ks, PACAddr);
MESHTIDE_KEY(ks, SecurityType);
MESHTIDE_KEY(ks, ForceMaxBundleSize);
MESHTIDE_KEY(ks, MaxBundleSize);
MESHTIDE_KEY(ks, Bandwidth);
MESHTIDE_KEY(ks, HelpAddress);
MESHTIDE_KEY(ks, SendUserAgent);
MESHTIDE_KEY(ks, UserAgentHeader);
MESHTIDE_KEY(ks, UseHttp10ForProxy);
MESHTIDE_KEY(ks, UDP);
MESHTIDE_KEY(ks, Enabled);
MESHTIDE_KEY(ks, Timeout);
MESHTIDE_KEY(ks, Retries);
MESHTIDE_KEY(ks, HTTP);
MESHTIDE_KEY(ks, ConnectTimeout);
MESHTIDE_KEY(ks, IdleTimeout);
MESHTIDE_KEY(ks, DroppedBodyLimit);
MESHTIDE_NAMED_KEY(ksEnableProxyCacheAvoidance, "EnablePCA");
MESHTIDE_NAMED_KEY(ksHTTPCompatibilityMode, "CompatMode");
MESHTIDE_NAMED_KEY(ksIgnoreWinHttp, "DisableWinHttpLib");
MESHTIDE_NAMED_KEY(ksIgnoreWinInet, "DisableWinInetLib");
MESHTIDE_NAMED_KEY(ksServerAddress, "ServerAddr");
MESHTIDE_NAMED_KEY(ksServerApiAddress, "ServerAPIAddress");

MESHTIDE_KEY(ks, Sounds);
MESHTIDE_KEY(ks, Join);
MESHTIDE_KEY(ks, Leave);
MESHTIDE_KEY(ks, RaiseHand);
MESHTIDE_KEY(ks, ChatReceived);
MESHTIDE_KEY(ks, FileName);
MESHTIDE_KEY(ks, Resources);

MESHTIDE_KEY(ks, Logging);
MESHTIDE_KEY(ks, ShowInfo);
MESHTIDE_KEY(ks, ShowWarnings);
MESHTIDE_NAMED_KEY(ksShowError, "ShowErrors");
MESHTIDE_KEY(ks, LogFileName);
MESHTIDE_NAMED_KEY(ksNeverAsk, "DontShowAWDialog");
MESHTIDE_KEY(ks, EnableDebugLogging);
MESHTIDE_KEY(ks, LoggingLevel);

MESHTIDE_KEY(ks, Recorder);
MESHTIDE_KEY(ks, RecorderPromptInstr);
MESHTIDE_NAMED_KEY(ksRecorderNotifyWithGrowl, "NotifyWithGrowl");
MESHTIDE_KEY(ks, Main);
MESHTIDE_KEY(ks, VirtualDirectory);
MESHTIDE_KEY(ks, RootServerProxy);
MESHTIDE_KEY(ks, Security);
MESHTIDE_KEY(ks, SecurityLevel);
MESHTIDE_KEY(ks, WmvExport);
MESHTIDE_KEY(ks, Encoder);
MESHTIDE_KEY(ks, FrameSize);
MESHTIDE_KEY(ks, PvrsID);
MESHTIDE_KEY(ks, IncomingDir);
MESHTIDE_KEY(ks, ConvertDir);
MESHTIDE_KEY(ks, SDCLaunchOptions);
MESHTIDE_KEY(ks, IDSQueueTimerInterval);
MESHTIDE_KEY(ks, TerminateFilePath);
MESHTIDE_NAMED_KEY(ksMaxSDCConversions, "MaxSDCConversion");
MESHTIDE_NAMED_KEY(ks11xSdcPath, "PathTo11xSDC");
MESHTIDE_NAMED_KEY(ksSdcLogPath, "SDCLogDir");

#undef MESHTIDE_KEY
#undef MESHTIDE_NAMED_KEY

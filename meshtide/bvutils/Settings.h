#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QSettings;

// The library's persistent per-user settings: one QSettings in native format
// and user scope. Callers make a short-lived object for each read or write and
// name keys only through the constants below, never by writing the texts.
class TSettings : public QObject {
    Q_OBJECT

public:
    // Organisation "Brevan", application "Client", group "12.0" entered.
    explicit TSettings(QObject* parent = nullptr);
    // Opens another product's or version's settings; an empty group enters none.
    TSettings(const QString& group, const QString& application, const QString& organisation,
              QObject* parent = nullptr);
    ~TSettings() override;

    QVariant GetValue(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void SetValue(const QString& key, const QVariant& value);
    // Removes the key and, when it names a group, everything below it.
    void RemoveValue(const QString& key);
    bool Contains(const QString& key) const;

    void BeginGroup(const QString& prefix);
    void EndGroup();

public slots:
    // Writes pending changes and reloads what other objects or processes wrote.
    void Sync();

public:
    // Scope names.
    static const QString ksCompany;
    static const QString ksProduct_Client;
    static const QString ksProduct_Server;
    static const QString ksProduct_VavIduzir;
    static const QString ksVersion_90;
    static const QString ksVersion_100;
    static const QString ksVersion_110;
    static const QString ksVersion_120;
    static const QString ksCurrentVersion;

    // General.
    static const QString ksInstallPath;
    static const QString ksCachePath;
    static const QString ksOemName;
    static const QString ksServerGuid;
    static const QString ksClientID;
    static const QString ksDivisionID;
    static const QString ksLanguage;
    static const QString ksTempDir;
    static const QString ksIsConfigured;

    // Application sharing.
    static const QString ksAppShare;
    static const QString ksAutoAllowRemoteSharing;
    static const QString ksShareTransparentWindows;
    static const QString ksAllowFloorHolderToControl;
    static const QString ksColorDepth;
    static const QString ksSpeedLimit;
    static const QString ksStartFullScreen;
    static const QString ksAppSharePromptInstr;
    static const QString ksAppShareThrottle;
    static const QString ksAppShareDesktopFullScreen;
    static const QString ksShareMonitor;
    static const QString ksShareDefaultType;
    static const QString ksShareEndOnRestore;

    // Whiteboard and its drawing tools.
    static const QString ksSlatewell;
    static const QString ksDocument;
    static const QString ksPageWidth;
    static const QString ksPageHeight;
    static const QString ksUI;
    static const QString ksRestoreStateId;
    static const QString ksToolbars;
    static const QString ksStandard;
    static const QString ksEdit;
    static const QString ksToolButtonStyle;
    static const QString ksGeometry;
    static const QString kRenderer;
    static const QString kHighlighter;
    static const QString kLine;
    static const QString kRectangle;
    static const QString kOval;
    static const QString kStamp;
    static const QString kText;
    static const QString kRendererTool;
    static const QString kRendererColor;
    static const QString kRendererOpacity;
    static const QString kRendererThickness;
    static const QString kRendererStyle;
    static const QString kRendererFillColor;
    static const QString kRendererShapeStyle;

    // Session window, chat and attendees.
    static const QString ksQuenmar;
    static const QString ksAskShowPopupDlg;
    static const QString ksTextChat;
    static const QString ksFontSize;
    static const QString ksDontAskSaveOnExit;
    static const QString ksSavePath;
    static const QString ksAttendees;

    // Audio and video.
    static const QString ksAVConf;
    static const QString ksForcePushToTalk;
    static const QString ksCapture;
    static const QString ksPlayback;
    static const QString ksDeviceName;
    static const QString ksVolume;
    static const QString ksSilenceThreshold;
    static const QString ksSilenceTest;
    static const QString ksVideoDevice;
    static const QString ksVideoDeviceName;
    static const QString ksDigitalBoost;
    static const QString ksDontShowAudioWizard;
    static const QString ksSilenceCounterThreshold;
    static const QString ksH264Identifier;
    static const QString ksShowVidData;
    static const QString ksFrameRateModifier;

    // File transfer and status.
    static const QString ksFileTransfer;
    static const QString ksAutoAccept;
    static const QString ksMyStatus;
    static const QString ksAlwaysOnTop;
    static const QString ksMainMenu;
    static const QString ksLargeIcons;
    static const QString ksTextBelowIcons;

    // Network.
    static const QString ksNetwork;
    static const QString ksProxyInitialized;
    static const QString ksProxyType;
    static const QString ksProxyAddr;
    static const QString ksProxyPort;
    static const QString ksPACAddr;
    static const QString ksSecurityType;
    static const QString ksForceMaxBundleSize;
    static const QString ksMaxBundleSize;
    static const QString ksBandwidth;
    static const QString ksHelpAddress;
    static const QString ksSendUserAgent;
    static const QString ksUserAgentHeader;
    static const QString ksUseHttp10ForProxy;
    static const QString ksUDP;
    static const QString ksEnabled;
    static const QString ksTimeout;
    static const QString ksRetries;
    // The HTTP client's limits, in the subgroup "HTTP".
    static const QString ksHTTP;
    static const QString ksConnectTimeout;
    static const QString ksIdleTimeout;
    static const QString ksDroppedBodyLimit;
    static const QString ksEnableProxyCacheAvoidance;
    static const QString ksHTTPCompatibilityMode;
    static const QString ksIgnoreWinHttp;
    static const QString ksIgnoreWinInet;
    static const QString ksServerAddress;
    static const QString ksServerApiAddress;

    // Sounds and resources.
    static const QString ksSounds;
    static const QString ksJoin;
    static const QString ksLeave;
    static const QString ksRaiseHand;
    static const QString ksChatReceived;
    static const QString ksFileName;
    static const QString ksResources;

    // Logging and diagnostics.
    static const QString ksLogging;
    static const QString ksShowInfo;
    static const QString ksShowWarnings;
    static const QString ksShowError;
    static const QString ksLogFileName;
    static const QString ksNeverAsk;
    static const QString ksEnableDebugLogging;
    static const QString ksLoggingLevel;

    // Recorder and server-side conversion.
    static const QString ksRecorder;
    static const QString ksRecorderPromptInstr;
    static const QString ksRecorderNotifyWithGrowl;
    static const QString ksMain;
    static const QString ksVirtualDirectory;
    static const QString ksRootServerProxy;
    static const QString ksSecurity;
    static const QString ksSecurityLevel;
    static const QString ksWmvExport;
    static const QString ksEncoder;
    static const QString ksFrameSize;
    static const QString ksPvrsID;
    static const QString ksIncomingDir;
    static const QString ksConvertDir;
    static const QString ksSDCLaunchOptions;
    static const QString ksIDSQueueTimerInterval;
    static const QString ksTerminateFilePath;
    static const QString ksMaxSDCConversions;
    static const QString ks11xSdcPath;
    static const QString ksSdcLogPath;

private:
    QSettings* fSettings;
};

#pragma once

#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvutils/WebAddress.h"

#include <QColor>
#include <QDomDocument>
#include <QMap>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

class QByteArray;
class QDomElement;
class TSessionMgr;

// The named-value rule of a session description: an attribute of that name,
// else the text that is the first child of the child element of that name.
// Each sets its output only when the value is present and converts.
bool ReadNamedValue(const QDomElement& element, const QString& name, QString& out);
// A base-10 signed 32-bit number.
bool ReadNamedLong(const QDomElement& element, const QString& name, qint32& out);
// A base-10 unsigned 32-bit number.
void ReadNamedULong(const QDomElement& element, const QString& name, quint32& out);
// A base-10 unsigned number (non-zero is true), or "true"/"false" in any case.
bool ReadNamedBool(const QDomElement& element, const QString& name, bool& out);
// "host:port", assigned whenever present.
void ReadNamedAddress(const QDomElement& element, const QString& name, TWebAddress& out);
// A tolerant url, set only when valid.
bool ReadNamedUrl(const QDomElement& element, const QString& name, QUrl& out);

// The parsed session description, owned by the session manager: every value
// the session reads, and the session options with their accessors.
class TSessionConfig : public QObject {
    Q_OBJECT

public:
    enum ERoles { kRoleParticipant = 1, kRoleAssistant = 2, kRoleLeader = 4 };

    // Identifiers of the session options; ids without a name hold values only
    // through the numeric form of "Config". 176 names none.
    enum EOptions : int {
        kOptionPromptSaveTextChat = 2,
        kOptionPromptSaveAttendees = 3,
        kOptionCanVoradav = 5,
        kOptionCanLaunchAppShare = 6,
        kOptionAllowFloorholderTakeControl = 7,
        kOptionAllowSlatewellFreeMovement = 8,
        kOptionCanLaunchSlatewell = 9,
        kOptionCanLaunchQnA = 10,
        kOptionCanLaunchQuenmar = 11,
        kOptionCanLaunchAudioVideo = 12,
        kOptionShowAttendeeParticipationMeter = 16,
        kOptionAttendeesDisplay = 17,
        kOptionContentDisplay = 18,
        kOptionFeedbackDisplay = 19,
        kOptionShowAttendeeFeedback = 20,
        kOptionTextChatDisplay = 21,
        kOptionCanBreakOutGroups = 22,
        kOptionCanViewScores = 23,
        kOptionCanAddAgendaItem = 25,
        kOptionCanDismissAllAttendees = 26,
        kOptionCanFileTransfer = 27,
        kOptionCanSendInvite = 28,
        kOptionPromptDismissAttendees = 29,
        kOptionPlayAlertAttendeeJoin = 31,
        kOptionPlayAlertAttendeeLeave = 32,
        kOptionPlayAlertAttendeeHandRaise = 33,
        kOptionCanSaveSlatewell = 48,
        kOptionCanPrintSlatewell = 49,
        kOptionCanUndockTextChat = 51,
        kOptionCanMakeRecording = 56,
        kOptionCanUploadRecording = 57,
        kOptionShowAttendeeHandraise = 58,
        kOptionHideDesktopWallpaper = 70,
        kOptionPluginJoinGraphic = 74,
        kOptionPluginPrefsGraphic = 75,
        kOptionSplashCopyrightTextColor = 77,
        kOptionLanguageFile = 78,
        kOptionCanSendVideo = 80,
        kOptionCanSendAudio = 81,
        kOptionPresenterDisplay = 82,
        kOptionPresenterMinDisplay = 83,
        kOptionAttendeesMinDisplay = 84,
        kOptionFeedbackMinDisplay = 85,
        kOptionTextChatMinDisplay = 86,
        kOptionAllowTabClosing = 87,
        kOptionStopAppshareOnFloorPass = 88,
        kOptionCanTextLeader = 89,
        kOptionCanTextAssts = 90,
        kOptionCanTextFloorholder = 91,
        kOptionCanTextParticipants = 92,
        kOptionCanTextEveryone = 93,
        kOptionCanSaveTextChat = 94,
        kOptionAllowEmoticons = 95,
        kOptionAllowTabFreeMovement = 96,
        kOptionCanUndockAttendees = 97,
        kOptionStartRecordingOnJoin = 98,
        kOptionPlayAlertTextChat = 99,
        kOptionDisplayAttendeeAudio = 100,
        kOptionDisplayAttendeeVideo = 101,
        kOptionCanUndockPresenter = 102,
        kOptionAllowQuenmarFreeMovement = 103,
        kOptionDefaultPIP = 104,
        kOptionShareVideoOnJoin = 109,
        kOptionRestrictedCanTextLeader = 110,
        kOptionRestrictedCanTextAssts = 111,
        kOptionRestrictedCanTextFloorholder = 112,
        kOptionRestrictedCanTextParticipants = 113,
        kOptionRestrictedCanTextEveryone = 114,
        kOptionCanShareVideo = 115,
        kOptionDisableUDP = 116,
        kOptionAutomaticallyAllowRD = 117,
        kOptionAllowPNG = 118,
        kOptionDisplayAttendeeList = 119,
        kOptionDisplayAttendeeListMin = 120,
        kOptionSeparateFloorHolder = 121,
        kOptionSeparateFloorHolderMin = 122,
        kOptionAllowVoipOnPPC = 123,
        kOptionZididAvivi = 124,
        kOptionCanViewBusinessCard = 125,
        kOptionLanguageName = 126,
        kOptionHideVideo = 127,
        kOptionHideAudio = 128,
        kOptionHideHandRaise = 129,
        kOptionHideTakeFloor = 130,
        kOptionHideTakeFloorMyControls = 131,
        kOptionHideSharing = 132,
        kOptionHideSharingDesktop = 133,
        kOptionHideSharingRegion = 134,
        kOptionHideSharingApp = 135,
        kOptionHideSlatewell = 136,
        kOptionHideQuenmar = 137,
        kOptionHidePolling = 138,
        kOptionHideMediaLink = 139,
        kOptionHideRecording = 140,
        kOptionHideFullScreen = 141,
        kOptionBrowserDelay = 142,
        kOptionTimeout = 143,
        kOptionDisplayVoradavPrompt = 144,
        kOptionRaiseDelay = 145,
        kOptionAutoRecordStart = 146,
        kOptionAutoRecordStop = 147,
        kOptionPausedNotifyInterval = 148,
        kOptionFixedAudioDelay = 149,
        kOptionFixedAudioVolume = 150,
        kOptionFlvMaxWidth = 151,
        kOptionFlvMaxHeight = 152,
        kOptionFlvKeyFrequency = 153,
        kOptionJpgDampTime = 154,
        kOptionFlvQd = 155,
        kOptionFlvMaxSize = 156,
        kOptionFlvCursor = 157,
        kOptionDefaultChannelChunkSize = 158,
        kOptionDisableBandwidthMonitor = 159,
        kOptionPassFloorStyle = 160,
        kOptionAllowClosedCaptioning = 161,
        kOptionShowClosedCaptioning = 162,
        kOptionCaptionStreamName = 163,
        kOptionAllowAttendeeFloat = 164,
        kOptionRollInAdjust = 165,
        kOptionDisplayUserPictures = 166,
        kOptionUserLineTransparency = 167,
        kOptionAlwaysShowUserLine = 168,
        kOptionAlwaysShowUserLineMatrix = 169,
        kOptionTabDefaultVideoSize = 170,
        kOptionMaxTabAutofitSize = 171,
        kOptionFloorholderVideoSize = 172,
        kOptionAttendeeVideoMinSizeSeparate = 173,
        kOptionAttendeeVideoMinSizeNonSeparate = 174,
        kOptionFullScreenTipDelay = 175,
        kOptionEnd = 176
    };

    // The value format of an option; the caller picks the accessor.
    enum EOptionKind { kOptionValue = 0, kOptionFlag = 1, kOptionRole = 2, kOptionWindowState = 3, kOptionColor = 4 };

    struct TOptionInfo {
        EOptions id;
        QString name;
        EOptionKind kind;
        QColor defaultColor;
    };
    static constexpr int kOptionInfoCount = 130;
    // The named options in table order, the end marker last; immutable.
    static const TOptionInfo fgOptionInfo[kOptionInfoCount];

    enum ESessionKind { kSessionDorvane = 0, kSessionQuillon = 1, kSessionPelmora = 2, kSessionStavrin = 3 };
    enum EFloorPolicy {
        kFloorInstructorLed = 0,
        kFloorOpenDiscussion = 1,
        kFloorWebcast = 2,
        kFloorHelpdesk = 3
    };
    enum ESpecialUrls {
        kUrlStartTab = 0,
        kUrlHelp = 1,
        kUrlSendInvite = 2,
        kUrlViewScores = 3,
        kUrlQuenmar = 5,
        kUrlQuenmarDefault = 6,
        kUrlMediaLink = 7,
        kUrlBrowserOnExit = 8,
        kUrlWaitingList = 9,
        kUrlAboutTab = 10
    };

    // The colour depth of shared pictures.
    enum EColorDepth { kColorDepthPalette = 0, kColorDepthGrey = 1, kColorDepth16Bit = 2, kColorDepthFull = 3 };

    // The style values of the session's windows; those with a default colour
    // are colours.
    enum EStyleValues : int {
        kStyleBackground = 0,
        kStyleTitleText = 1,
        kStyleTitleGradient1 = 2,
        kStyleTitleGradient2 = 3,
        kStyleGradient1 = 4,
        kStyleGradient2 = 5,
        kStyleFlash = 6,
        kStyleBorderColor = 7,
        kStyleFHSideBars = 8,
        kStyleMouseOver = 9,
        kStyleSelected = 10,
        kStyleBCardBorder = 11,
        kStyleBCardBackground = 12,
        kStyleVideoFrame = 13,
        kStyleVideoFrameHighlight = 14,
        kStyleVideoFrameInfoBar = 15,
        kStyleMatrixBackgroundColor = 16,
        kStyleReserved17 = 17,
        kStyleOnGradient1 = 18,
        kStyleOnGradient2 = 19,
        kStyleOnText = 20,
        kStyleOffGradient1 = 21,
        kStyleOffGradient2 = 22,
        kStyleOffText = 23,
        kStyleOverGradient1 = 24,
        kStyleOverGradient2 = 25,
        kStyleOverText = 26,
        kStyleDownGradient1 = 27,
        kStyleDownGradient2 = 28,
        kStyleDownText = 29,
        kStyleNoAnswer = 30,
        kStyleFeedbackFontSize = 31,
        kStyleChatLeader = 32,
        kStyleChatSender = 33,
        kStyleChatReceiver = 34,
        kStyleVULowValue = 35,
        kStyleVUMediumValue = 36,
        kStyleVUHighValue = 37,
        kStyleTransparency = 38,
        kStyleSwitchLayoutDirection = 39,
        kStyleHighlight = 40,
        kStyleTextOn = 41,
        kStyleTextOff = 42,
        kStyleSpacing = 43,
        kStyleShowLabel = 44,
        kStyleInfoFontSize1 = 45,
        kStyleInfoFontSize2 = 46,
        kStyleMyControlsFontSize = 47,
        kStyleInfoMinWidth = 48,
        kStyleInfoMaxWidth = 49,
        kStyleUseTextDrop = 50,
        kStyleTextDrop = 51,
        kStyleCaptionForeground = 52,
        kStyleCaptionBackground = 53,
        kStyleCaptionFontSizeSmall = 54,
        kStyleCaptionFontSizeMedium = 55,
        kStyleCaptionFontSizeLarge = 56,
        kStyleValueCount = 57
    };

    explicit TSessionConfig(QObject* parent = nullptr);
    ~TSessionConfig() override;

    // The description file, read in the joining form.
    bool Initialize(QString path, QString& error);
    // A recorded session's description, read in the playback form.
    bool Initialize(QByteArray& bytes, QString& error);
    // An already parsed description; unlike the two above it never refuses.
    bool Initialize(QDomDocument& doc, QString& error, bool joining);

    // The option accessors. An option's text is empty for an id that is
    // negative or beyond the values held; its number is the text read as a
    // signed base-10 long, 0 when it is none.
    QString GetOption(EOptions id) const;
    // Sets one option's text, as a "Config" entry would.
    void SetOption(EOptions id, const QString& value);
    bool CheckFlagOption(EOptions id) const;
    bool CheckAnyRoleOption(EOptions id) const;
    bool CheckRoleOption(EOptions id) const;
    bool CheckOptionAsRole(EOptions id, ERoles roles) const;
    QColor GetColorOption(EOptions id) const;
    // 0 (no state given) or 1 to 5, for the current role.
    int GetInitialWindowStateOption(EOptions id) const;

    // Feature switches: hidden unless the current role is allowed.
    bool IsLiteNoFullScreen() const;
    bool IsLiteNoRecording() const;
    bool IsLiteNoMediaLink() const;
    bool IsLiteNoQuenmar() const;
    bool IsLiteNoPolling() const;
    bool IsLiteNoSlatewell() const;
    bool IsLiteNoSharing() const;
    bool IsLiteNoTakeFloor() const;
    bool IsLiteNoHandRaise() const;
    bool IsLiteNoVideo() const;
    bool IsLiteNoAudio() const;

    // The conference carries video: VideoOnly, A/V, MCVideo, MCVideoOnly.
    bool IsVideoSession() const;
    // The conference carries audio and this machine may take part in it.
    bool IsAudioSession() const;
    QString GetFloorPolicyString() const;
    // The unique passcode, else the moderator code for the leader, else the passcode.
    QString GetConfBridgePin() const;

    void GetContentTypes(QList<TContentType>& types) const;
    // The first type of that number; the empty type when none has it.
    TContentType GetContentType(long type) const;
    void GetAgendaItems(QList<TAgendaItem>& items) const;
    // The first entry of that agenda id; an empty entry when none has it.
    TAgendaItem GetAgendaItem(long instanceId) const;

    // The description's value, else the default.
    QString GetStyleValue(EStyleValues id) const;
    // The description's colour, else the default, else opaque black.
    QColor GetStyleColor(EStyleValues id) const;
    // Stores a present value's text, and its colour when it is a colour value
    // and the text names one.
    void ParseStyleValueFromNode(const QDomNode& node, QString name, EStyleValues id);

    // Answer n is stored at position n and read back as n + 1.
    void SetAnswerColor(QColor color, int n);
    QColor GetAnswerColor(int n) const;

    // The child element of "SessionInfo" of that name; false without the root.
    bool GetSettingsNode(QString name, QDomNode& node);
    QString GetUserSetting(QString name, QString defaultValue = QString()) const;
    QUrl GetSpecialUrl(ESpecialUrls id) const;

    // Inert: kept for the host application.
    bool CanRejoin() const { return false; }
    bool SetSettingsNodeDeleteQxj(bool) { return false; }
    bool SetSettingsNodeLastShutdownTime() { return false; }
    void Cleanup() {}

    // Rewrites the description's "Resources" from the agenda and saves the
    // file when anything changed.
    void SaveAgendaChanges();
    // Writes the whole description back to its file; true when it came from memory.
    bool WriteQxjSettings() const;

    // The holder's values, read by the session manager and the share views.
    TSessionMgr* fSessionMgr = nullptr;
    QDomDocument fDocument;
    QString fFilePath;

    int fSessionKind = kSessionQuillon;
    QString fEditionName;

    TWebAddress fHttpServer;
    TWebAddress fSecureServer;
    QString fServerGUID;
    QString fContentServer;
    QString fPvrUploadServer;
    QString fRevoVarazu;
    QString fSiteProxy;
    bool fRequireSecurity = false;
    bool fForceSSL = false;

    QString fCustomerID;
    QString fCID;
    QString fDID;
    QString fOEMName;
    QString fCompanyName;
    bool fDoNotDelete = false;

    QMap<ESpecialUrls, QUrl> fSpecialUrls;
    bool fCustomStartTab = false;

    qint32 fUserID = 0;
    QString fUserName;
    QString fPassword;
    QString fUserFullName;
    QString fUserEmail;
    ERoles fRole = kRoleParticipant;

    qint32 fSessionID = 0;
    QString fSessionName;
    qint32 fLeaderID = 0;
    QString fLeaderFullName;
    int fFloorPolicy = kFloorInstructorLed;
    bool fRestrictedLeader = false;
    QString fSessionPassword;
    QString fJoinMessage;
    qint32 fUserLimit = 32768;
    bool fMulticast = false;
    QSet<qint32> fAssistants;
    QVector<qint32> fPMParams;

    QVector<QString> fOptions;
    qint32 fFixedAudioDelay = 3000;
    qint32 fFixedAudioVolume = 80;

    // Conferencing.
    qint32 fConferenceType = 0;
    qint32 fAudioBandwidth = 0;
    TWebAddress fAudioAddress;
    TWebAddress fVideoAddress;
    qint32 fUseBandwidthThrottling = 1;
    qint32 fVideoAutoAdjust = 0;
    qint32 fVideoFrameRate = 2;
    qint32 fVideoMode = 1;
    qint32 fSmoothResize = 1;
    qint32 fMaxVidModeAllowed = 6;
    qint32 fAudioPacketSize = 100;
    qint32 fSinWavePeriod = 360;
    qint32 fSinWaveAmplitude = 24000;
    qint32 fForceYUVFormat = 0;
    qint32 fForceVFW = 0;
    qint32 fEnableLoopback = 0;
    qint32 fAVMaxPacketSize = 1350;
    qint32 fAVBufferedReassembly = 2;
    qint32 fShowUserPicOnWait = 1;
    qint32 fVideoBandwidthAdjustment = 1;
    qint32 fAudioCompressTrigger = 1500;
    qint32 fAudioCompressChunkSize = 100;
    qint32 fAudioCompressRemoveSize = 4;
    qint32 fAudioCompressType = 1;
    qint32 fAudioCompressSaturationUL = 9000;
    qint32 fAudioCompressSaturationLL = 10000;
    qint32 fRecordMP3Audio = 0;
    qint32 fMixerLvlAdjust = 100;
    qint32 fSpeexEnabled = 1;
    qint32 fVP8KeyFrameInterval = 10;
    qint32 fVP8BandWidthMultiplier = 100;
    bool fShowAudioMonitor = false;
    bool fForceAudioWizard = false;
    bool fGenerateSinWave = false;
    bool fListenToSelf = false;
    bool fMuteParticipantOnEntry = false;
    bool fLeaderControlledSpeakers = false;
    QString fConferenceRecorder;
    QString fRecordingServerUrl;
    bool fVoipListenOnly = false;
    bool fForceVoipListenOnly = false;
    QStringList fRecorderNumbers;

    // The telephone bridge: the meeting's dial-in credentials, in memory only.
    QString fBridgeID;
    QString fBridgeNumber;
    QString fBridgeAlternateNumber;
    QString fBridgeConfID;
    QString fBridgeModeratorCode;
    QString fBridgePasscode;
    QString fBridgeUniquePasscode;
    QString fBridgePrePasscodePause;
    QString fBridgePostPasscodePause;
    QString fBridgeDialout;
    bool fBridgeDialOutOnly = false;
    QString fBridgeAccountID;
    // (location, number)
    QList<QPair<QString, QString>> fBridgeNumbers;

    // Application sharing.
    qint32 fShareBandwidth = 30000;
    qint32 fShareMaxBandwidth = 500000;
    EColorDepth fShareColorDepth = kColorDepthFull;
    qint32 fShareThrottling = 2;
    bool fNoRemoteControl = false;
    qint16 fShareBaselineQuality = 60;
    qint16 fShareDeltaQuality = 60;
    bool fDesktopShareFullScreen = false;
    bool fStopAppshareOnRestore = false;
    bool fMaxCompression = false;
    qint32 fThrottleCap = 0;
    bool fUseGl = false;
    qint32 fApplicationRefresh = 0;
    qint32 fSnapFrameRate = 1;
    qint32 fKeyFrameRate = 60;
    qint32 fRecordFrameRate = 1;
    qint32 fCursorFrameRate = 4;
    QString fAppShareTitle;
    QString fRegionShareTitle;
    qint32 fMaxCellSize = 25600;
    qint32 fCellScaleFactor = 20;
    qint32 fDebugLevel = 0;
    QString fDebugLogFile;
    QString fDebugLogPath;
    qint32 fBaseFrameInterval = 20000;
    qint32 fDeltaSizeBeforeBase = 524288;
    qint32 fMaxDiffWidth = 16384;
    qint32 fMaxDiffPixels = 1000000;
    qint32 fMaxDiffDeltaCount = 32;
    qint32 fMaxPngByteCount = 4194304;
    qint32 fBlockWidth = 200;
    qint32 fBlockHeight = 200;

    QMap<QString, QString> fUserSettings;
    QMap<EStyleValues, QString> fStyleValues;
    QMap<EStyleValues, QColor> fStyleColors;
    QMap<EStyleValues, QString> fDefaultStyleValues;
    QMap<EStyleValues, QColor> fDefaultStyleColors;
    QVector<QColor> fAnswerColors;

    quint32 fMaxSlatewellSize = 4294967295u;
    quint32 fMaxQnaSize = 4294967295u;
    quint32 fMaxPowerPointSize = 4294967295u;
    quint32 fMaxRecordingSize = 4294967295u;
    quint32 fMaxFileTransferSize = 52428800u;

    QList<TContentType> fContentTypes;
    QList<TAgendaItem> fAgendaItems;

    QString fPvrBackgroundColor;
    QString fPvrHtml;
    QString fPvrLogoUrl;

private:
    void InitStyleDefaults();
    // The outer forms refuse once a description is held.
    bool HoldsDescription() const;
    long OptionNumber(EOptions id) const;
};

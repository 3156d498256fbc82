#pragma once

#include "meshtide/bvutils/WebAddress.h"

#include <QColor>
#include <QDomDocument>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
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

    // Completed with the description's conferencing section: no session
    // carries video or audio yet.
    bool IsVideoSession() const { return false; }
    bool IsAudioSession() const { return false; }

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

    // Completed with the description's phone bridge.
    QString fBridgeID;

    QString fPvrBackgroundColor;
    QString fPvrHtml;
    QString fPvrLogoUrl;

private:
    // The outer forms refuse once a description is held.
    bool HoldsDescription() const;
    long OptionNumber(EOptions id) const;
};

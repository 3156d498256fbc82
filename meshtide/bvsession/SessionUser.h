#pragma once

#include <QAtomicInt>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <Qt>

#include <functional>

#include "meshtide/bvsession/SessionConfig.h"
#include "meshtide/bvsession/SessionMsg.h"

class TSessionGroup;
class TSessionMgr;
class TSessionPicture;

// A participant's status: 0 none, 1 raised hand, 2 stepped away, 3 applause,
// 4 thumbs up, 5 thumbs down.
enum ESessionUserStatus : quint32 {
    kStatusNone = 0,
    kStatusRaisedHand = 1,
    kStatusSteppedAway = 2,
    kStatusApplause = 3,
    kStatusThumbsUp = 4,
    kStatusThumbsDown = 5,
};

// The one object behind a participant's handles. The group manager and the
// session manager change its fields directly and then call the matching emit
// operation; everyone else reads it through TSessionUser.
class TSessionUserImpl : public QObject {
    Q_OBJECT

public:
    TSessionUserImpl(TSessionMgr* mgr, long userId, QString displayName, QString phone, long databaseId,
                     int groupId, TSessionConfig::ERoles role, bool floorExcluded);

    QAtomicInt fRefCount{1};
    TSessionMgr* const fSessionMgr;
    qint32 fUserID;
    QString fReceivedName;
    QString fDisplayName;
    QString fPhone;
    QString fPhoneDigits;
    qint32 fDatabaseID;
    qint32 fGroupID;
    TSessionConfig::ERoles fRole;
    quint32 fCreationTime;
    quint32 fStatusTime = 0;
    ESessionUserStatus fStatus = kStatusNone;
    qint32 fFeedbackAnswer = 0;
    quint32 fPrevConfStatus = 0;
    quint32 fConfStatus = 0;
    QString fCaptionText;
    QString fCaptionName;
    quint32 fCaptionPosition = 0;
    bool fCaptionsEnabled;
    bool fFloorExcluded;
    bool fPresent = true;

    void emitUserLeft();
    void emitFloorHolder();
    void emitStatus();
    void emitFeedback();
    void emitUserChangedGroup();
    void emitConfUserStatus();
    void emitRenameUser();
    void emitCaptionModified(long start, long end, QString text);
    void emitCaptionMoved();
    void emitCaptionEnabled(bool enabled);
    void emitCaptionRenamed();

    // The user id is the floor holder of the participant's group.
    bool HoldsFloor() const;
    void UpdateDisplayName();

signals:
    void sigUserLeft();
    void sigFloorHolder(bool isFloorHolder);
    void sigStatus(ESessionUserStatus status);
    void sigFeedback(int answer);
    void sigUserChangedGroup();
    void sigConfUserStatus();
    void sigRenameUser();
    void sigCaptionModified(long start, long end, QString text);
    void sigCaptionModified();
    void sigCaptionMoved();
    void sigCaptionEnabled(bool enabled);
    void sigCaptionRenamed();
};

// A participant of a collaboration session: a handle on one shared object,
// counted atomically, the object deleted with its last handle. The empty
// handle answers every query with its neutral value and sends nothing.
class TSessionUser {
public:
    // Conference status bits.
    enum EConfStatus : quint32 {
        kBridgeOnline = 0x1,
        kBridgeTalking = 0x2,
        kBridgeMuted = 0x4,
        kBridgeOnHold = 0x8,
        kBridgeDialing = 0x10,
        kBridgeRecOnline = 0x20,
        kBridgeRecording = 0x80,
        kBridgePaused = 0x100,
        kVoIPCanSend = 0x1000,
        kVoIPHalfDuplex = 0x2000,
        kVoIPMuted = 0x4000,
        kVoIPListenOnly = 0x10000,
        kSpeakerMuted = 0x80000,
        kVideoCanSend = 0x100000,
        kVideoMuted = 0x200000,
        kMuteControlBlocked = 0x4000000,
    };

    TSessionUser() = default;
    TSessionUser(TSessionMgr* mgr, long userId, QString displayName, QString phone, long databaseId, int groupId,
                 TSessionConfig::ERoles role, bool floorExcluded);
    TSessionUser(const TSessionUser& other);
    TSessionUser& operator=(const TSessionUser& other);
    ~TSessionUser();

    bool IsEmpty() const { return !fImpl; }
    // The object the group manager and the session manager change; null for
    // the empty participant.
    TSessionUserImpl* Impl() const { return fImpl; }

    long GetID() const { return fImpl ? fImpl->fUserID : 0; }
    // Floor-control ids are the participants' user ids in this system.
    long GetFCID() const { return GetID(); }
    // The name shown.
    QString GetName() const { return fImpl ? fImpl->fDisplayName : QString(); }
    QString GetReceivedName() const { return fImpl ? fImpl->fReceivedName : QString(); }
    QString GetPhone() const { return fImpl ? fImpl->fPhone : QString(); }
    QString GetPhoneDigits() const { return fImpl ? fImpl->fPhoneDigits : QString(); }
    long GetDatabaseID() const { return fImpl ? fImpl->fDatabaseID : -1; }
    int GetGroupID() const { return fImpl ? fImpl->fGroupID : -2; }
    TSessionConfig::ERoles GetRole() const { return fImpl ? fImpl->fRole : TSessionConfig::kRoleParticipant; }
    quint32 GetCreationTime() const { return fImpl ? fImpl->fCreationTime : 0; }
    quint32 GetStatusTime() const { return fImpl ? fImpl->fStatusTime : 0; }
    ESessionUserStatus GetStatus() const { return fImpl ? fImpl->fStatus : kStatusNone; }
    int GetFeedbackAnswer() const { return fImpl ? fImpl->fFeedbackAnswer : 0; }
    quint32 GetPrevConfStatus() const { return fImpl ? fImpl->fPrevConfStatus : 0; }
    quint32 GetConfStatus() const { return fImpl ? fImpl->fConfStatus : 0; }
    QString GetCaptionText() const { return fImpl ? fImpl->fCaptionText : QString(); }
    QString GetCaptionName() const { return fImpl ? fImpl->fCaptionName : QString(); }
    quint32 GetCaptionPosition() const { return fImpl ? fImpl->fCaptionPosition : 0; }
    bool IsCaptionsEnabled() const { return fImpl && fImpl->fCaptionsEnabled; }
    bool IsFloorExcluded() const { return fImpl && fImpl->fFloorExcluded; }
    bool IsPresent() const { return fImpl && fImpl->fPresent; }

    // The user id is the group manager's own-user id.
    bool IsMe() const;
    bool IsBridgeOnly() const { return fImpl && fImpl->fDatabaseID == 0; }
    // Bridge-only, with a phone number among the description's recorders.
    bool IsRecorder() const;
    // The user id is the floor holder of the participant's group.
    bool IsFloorHolder() const { return fImpl && fImpl->HoldsFloor(); }
    TSessionGroup GetGroup() const;

    bool IsBridgeOnline() const { return HasConfBit(kBridgeOnline); }
    bool IsBridgeTalking() const { return HasConfBit(kBridgeTalking); }
    bool IsBridgeMuted() const { return HasConfBit(kBridgeMuted); }
    bool IsBridgeOnHold() const { return HasConfBit(kBridgeOnHold); }
    bool IsBridgeDialing() const { return HasConfBit(kBridgeDialing); }
    bool IsBridgeRecOnline() const { return HasConfBit(kBridgeRecOnline); }
    bool IsBridgeRecording() const { return HasConfBit(kBridgeRecording); }
    bool IsBridgePaused() const { return HasConfBit(kBridgePaused); }
    bool IsVoIPCanSend() const { return HasConfBit(kVoIPCanSend); }
    bool IsVoIPHalfDuplex() const { return HasConfBit(kVoIPHalfDuplex); }
    bool IsVoIPMuted() const { return HasConfBit(kVoIPMuted); }
    bool IsVoIPListenOnly() const { return HasConfBit(kVoIPListenOnly); }
    bool IsSpeakerMuted() const { return HasConfBit(kSpeakerMuted); }
    bool IsVideoCanSend() const { return HasConfBit(kVideoCanSend); }
    bool IsVideoMuted() const { return HasConfBit(kVideoMuted); }
    bool IsParticipantMuteControlBlocked() const { return HasConfBit(kMuteControlBlocked); }
    // Bit 0 changed with the last conference status.
    bool IsOnlineStatusChanging() const {
        return fImpl && ((fImpl->fPrevConfStatus ^ fImpl->fConfStatus) & kBridgeOnline);
    }

    bool HasCustomPicture() const;
    TSessionPicture GetPicture() const;

    // A signal of the participant object by its signature text; false for
    // the empty participant.
    bool Connect(char const* signal, QObject const* receiver, char const* method,
                 Qt::ConnectionType type = Qt::AutoConnection) const;
    bool Disconnect(char const* signal, QObject const* receiver, char const* method) const;
    void emitCaptionModified(long start, long end, QString text) const;

    // Keeps ASCII digits, other decimal digits from code 128 up and, with
    // keepDashes, "-"; then drops leading "-" and "0". The count removed.
    static int StripNonNumeric(QString& text, bool keepDashes);
    static QString FormatPhoneNumber(QString text);
    // The name shown for a received name: that name trimmed, or for a blank
    // one the phone digits to a local leader or assistant and "Unidentified
    // Number" to anyone else.
    static QString DisplayNameFor(const QString& received, QString phoneDigits, TSessionConfig::ERoles localRole);
    void SetPhoneNumber(QString phone);
    void UpdateDisplayName();

    // Commands: each sends one message at priority 3 and answers the send,
    // false (nothing sent) for the empty participant or user id 0.
    bool BlockParticipantMuteControl(bool block);
    bool MuteVideo(bool mute);
    bool SetVideoCanSend(bool canSend);
    bool SetSpeakerMuted(bool muted);
    bool SetVoIPListenOnly(bool listenOnly);
    bool SetVoIPHalfDuplex(bool halfDuplex);
    bool SetVoIPCanSend(bool canSend);
    bool Mute(bool mute);
    bool HangUp();
    bool CancelDialOut();
    bool Hold(bool hold);
    bool VoiceLevel(bool flag);
    bool Merge(TSessionUser other);
    bool Rename(QString name);
    bool DialOut(QString first, QString second);
    bool Dismiss(bool flag);
    bool Blacklist();
    bool SetStatus(ESessionUserStatus status);
    bool AnswerFeedback(int answer);
    // These three answer false even when sent.
    bool GiveFloor();
    bool ReleaseFloor();
    bool ChangeGroup(int groupId);
    bool EnableCaptions(bool enable);
    bool MakeDefaultCaptioner();
    bool SetCaptionName(QString name);
    bool ClearCaption();
    bool TrimCaption(long count);
    bool ModifyCaption(long start, long end, QString text);
    bool AppendCaption(QString text);
    bool SetCaption(QString text);
    bool WatchCaptioner();

private:
    bool HasConfBit(quint32 mask) const { return fImpl && (fImpl->fConfStatus & mask); }
    bool CanCommand() const { return fImpl && fImpl->fUserID != 0 && fImpl->fSessionMgr; }
    bool HasBridgeCaps(quint32 mask) const;
    long OwnID() const;
    // The command with the user id first and then what params adds.
    bool SendUserCommand(int number, const std::function<bool(TSessionMsg&)>& params = {});
    bool SendMediaState(quint32 set, quint32 clear);
    bool SendMediaBit(quint32 bit, bool on) { return SendMediaState(on ? bit : 0, on ? 0 : bit); }
    // Caption text in chunks of 4096 characters, each its own message with
    // the start and end that chunk's number gives.
    // advance: each later chunk goes in at the previous start plus the
    // characters the previous chunk carried (4096, or 4095 before a pair);
    // otherwise it is appended. An empty text is sent (as one message
    // without bytes) only with sendEmpty.
    bool SendCaptionChunks(QString text, quint32 start, quint32 end, bool advance, bool sendEmpty);

    TSessionUserImpl* fImpl = nullptr;
};
Q_DECLARE_METATYPE(TSessionUser)
Q_DECLARE_METATYPE(ESessionUserStatus)

#pragma once

#include "meshtide/bvsession/SessionScope.h"

#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

// One session variable: name, value and scope, shared between copies until
// one of them is written. The default scope is the global one.
class TSessionVariable {
public:
    TSessionVariable();
    TSessionVariable(const QString& name, const QString& value, const TSessionScope& scope);
    TSessionVariable(const TSessionVariable& other);
    TSessionVariable& operator=(const TSessionVariable& other);
    ~TSessionVariable();

    QString GetName() const;
    QString GetValue() const;
    TSessionScope GetScope() const;
    void SetName(const QString& name);
    void SetValue(const QString& value);
    void SetScope(const TSessionScope& scope);

private:
    class TData;
    QSharedDataPointer<TData> fData;
};

Q_DECLARE_METATYPE(TSessionVariable)

// The well-known variable names; their texts travel on the wire as they stand.
extern const QString kBandwidthState;
extern const QString kParticipationScore;
extern const QString kAudioJoinMode;
extern const QString kMyVideoSetting;
extern const QString kShowCompactAttendeeView;
extern const QString kHalfDuplexMicMuteState;
extern const QString kViewActive;
extern const QString kAttendeesEmail;
extern const QString kAttendeesOS;
extern const QString kAttendeesPhone;
extern const QString kAteendeesLang;
extern const QString kIsBridgeStreamingAudio;
extern const QString kIsBridgeReceivingAudio;
extern const QString kIsBridgeConnecting;
extern const QString kIsBridgeConnectionComplete;
extern const QString kUserIsConnectingToBridge;
extern const QString kSomeoneIsAttemptingAudioConnect;
extern const QString kHasLeaderArrived;
extern const QString kTurnOnUsersVidDebug;
extern const QString kIsMuteAllActive;
extern const QString kAudioInfoValues;
extern const QString kCaptionStreamForAllID;
extern const QString kCaptionEntry;
extern const QString kVidFeedStreamID;
extern const QString kVidFeedStreamZoomForAll;
extern const QString kVidFeedStreamPaused;
extern const QString kSharingPendingRequest;
extern const QString kRecordingSilentPause;
extern const QString kTabVideoSizeAll;
extern const QString kAttendeeVideoSizeAll;

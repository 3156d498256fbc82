#include "meshtide/bvsession/SessionVariable.h"

class TSessionVariable::TData : public QSharedData {
public:
    QString fName;
    QString fValue;
    // Global, built here rather than copied: a variable may be made before
    // the static scopes are.
    TSessionScope fScope = TSessionScope::FromScopeParam(0xC000000Fu, nullptr);
};

TSessionVariable::TSessionVariable() : fData(new TData) {}

TSessionVariable::TSessionVariable(const QString& name, const QString& value, const TSessionScope& scope)
    : fData(new TData) {
    fData->fName = name;
    fData->fValue = value;
    fData->fScope = scope;
}

TSessionVariable::TSessionVariable(const TSessionVariable& other) = default;
TSessionVariable& TSessionVariable::operator=(const TSessionVariable& other) = default;
TSessionVariable::~TSessionVariable() = default;

QString TSessionVariable::GetName() const { return fData->fName; }
QString TSessionVariable::GetValue() const { return fData->fValue; }
TSessionScope TSessionVariable::GetScope() const { return fData->fScope; }
void TSessionVariable::SetName(const QString& name) { fData->fName = name; }
void TSessionVariable::SetValue(const QString& value) { fData->fValue = value; }
void TSessionVariable::SetScope(const TSessionScope& scope) { fData->fScope = scope; }

const QString kBandwidthState = QStringLiteral("bandwidth");
const QString kParticipationScore = QStringLiteral("participation");
const QString kAudioJoinMode = QStringLiteral("AudioJoinMode");
const QString kMyVideoSetting = QStringLiteral("myvidsetting");
const QString kShowCompactAttendeeView = QStringLiteral("ShowAttendeePane");
const QString kHalfDuplexMicMuteState = QStringLiteral("hdmutestate");
const QString kViewActive = QStringLiteral("AttendeesActive");
const QString kAttendeesEmail = QStringLiteral("emailaddy");
const QString kAttendeesOS = QStringLiteral("ostype");
const QString kAttendeesPhone = QStringLiteral("phonenumber");
const QString kAteendeesLang = QStringLiteral("language");
const QString kIsBridgeStreamingAudio = QStringLiteral("BridgeStreamingAudio");
const QString kIsBridgeReceivingAudio = QStringLiteral("BridgeReceivingAudio");
const QString kIsBridgeConnecting = QStringLiteral("BridgeConnecting");
const QString kIsBridgeConnectionComplete = QStringLiteral("BridgeConnectionComplete");
const QString kUserIsConnectingToBridge = QStringLiteral("UserConnectingToBridge");
const QString kSomeoneIsAttemptingAudioConnect = QStringLiteral("AttemptingAudioConnect");
const QString kHasLeaderArrived = QStringLiteral("BridgeHasLeaderArrived");
const QString kTurnOnUsersVidDebug = QStringLiteral("showlights");
const QString kIsMuteAllActive = QStringLiteral("IsMuteAllActive");
const QString kAudioInfoValues = QStringLiteral("AudioInfo");
const QString kCaptionStreamForAllID = QStringLiteral("CCStream");
const QString kCaptionEntry = QStringLiteral("CCEntry");
const QString kVidFeedStreamID = QStringLiteral("vidfeedstreamid");
const QString kVidFeedStreamZoomForAll = QStringLiteral("vidfeedstreamzoomforall");
const QString kVidFeedStreamPaused = QStringLiteral("vidfeedispaused");
const QString kSharingPendingRequest = QStringLiteral("SharingPending");
const QString kRecordingSilentPause = QStringLiteral("RecordSilentPause");
const QString kTabVideoSizeAll = QStringLiteral("TabVideoSizeAll");
const QString kAttendeeVideoSizeAll = QStringLiteral("kAttendeeVideoSizeAll");

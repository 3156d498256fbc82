#include "meshtide/bvsession/SessionUser.h"

#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionPicture.h"
#include "meshtide/bvsession/SessionPictureCache.h"
#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/System.h"

#include <QCoreApplication>

namespace {

constexpr int kCaptionChunk = 4096;
constexpr quint32 kCaptionEnd = 0xFFFFFFFF;

TSessionMsg Command(int number) { return TSessionMsg(TSessionMsg::ECommands(number), 128); }

bool Send(TSessionMgr* mgr, const TSessionMsg& msg, bool built) {
    return built && mgr->SendMsg(msg, TSessionMsg::ePriority3);
}

TResources::EResources BuiltInPicture(TSessionConfig::ERoles role, int sessionKind) {
    switch (role) {
    case TSessionConfig::kRoleAssistant: return TResources::eRes_img_assistant;
    case TSessionConfig::kRoleLeader:
        if (sessionKind == TSessionConfig::kSessionQuillon) return TResources::eRes_img_instructor;
        if (sessionKind == TSessionConfig::kSessionStavrin) return TResources::eRes_img_technician;
        return TResources::eRes_img_leader;
    default:
        return sessionKind == TSessionConfig::kSessionQuillon ? TResources::eRes_img_student
                                                                : TResources::eRes_img_attendee;
    }
}

// The parameters after the user id: one flag byte, or the caption's byte 0
// with a start and an end.
std::function<bool(TSessionMsg&)> Flag(bool flag) {
    return [flag](TSessionMsg& msg) { return msg.AddParam(quint8(flag ? 1 : 0)); };
}
std::function<bool(TSessionMsg&)> CaptionRange(quint32 start, quint32 end) {
    return [start, end](TSessionMsg& msg) { return msg.AddParam(quint8(0)) && msg.AddParam(start) && msg.AddParam(end); };
}

}  // namespace

// --- The participant object -----------------------------------------------------------

TSessionUserImpl::TSessionUserImpl(TSessionMgr* mgr, long userId, QString displayName, QString phone,
                                   long databaseId, int groupId, TSessionConfig::ERoles role, bool floorExcluded)
    : fSessionMgr(mgr),
      fUserID(qint32(userId)),
      fReceivedName(std::move(displayName)),
      fPhone(phone),
      fPhoneDigits(TSessionUser::FormatPhoneNumber(phone)),
      fDatabaseID(qint32(databaseId)),
      fGroupID(groupId),
      fRole(role),
      fCreationTime(quint32(TSystem::GetTicks())),
      fCaptionsEnabled(role == TSessionConfig::kRoleAssistant || role == TSessionConfig::kRoleLeader),
      fFloorExcluded(floorExcluded) {
    UpdateDisplayName();
}

bool TSessionUserImpl::HoldsFloor() const {
    if (!fSessionMgr || !fSessionMgr->fGroupMgr) return false;
    const TSessionGroup group = fSessionMgr->fGroupMgr->At(fGroupID);
    return !group.IsEmpty() && fUserID == group.GetFloorHolderFCID();
}

void TSessionUserImpl::UpdateDisplayName() {
    const TSessionConfig::ERoles localRole =
        fSessionMgr ? fSessionMgr->GetConfig().fRole : TSessionConfig::kRoleParticipant;
    fDisplayName = TSessionUser::DisplayNameFor(fReceivedName, fPhoneDigits, localRole);
}

void TSessionUserImpl::emitUserLeft() { emit sigUserLeft(); }
void TSessionUserImpl::emitFloorHolder() { emit sigFloorHolder(HoldsFloor()); }
void TSessionUserImpl::emitStatus() { emit sigStatus(fStatus); }
void TSessionUserImpl::emitFeedback() { emit sigFeedback(fFeedbackAnswer); }
void TSessionUserImpl::emitUserChangedGroup() { emit sigUserChangedGroup(); }
void TSessionUserImpl::emitConfUserStatus() { emit sigConfUserStatus(); }
void TSessionUserImpl::emitRenameUser() { emit sigRenameUser(); }
void TSessionUserImpl::emitCaptionModified(long start, long end, QString text) {
    emit sigCaptionModified(start, end, text);
    emit sigCaptionModified();
}
void TSessionUserImpl::emitCaptionMoved() { emit sigCaptionMoved(); }
void TSessionUserImpl::emitCaptionEnabled(bool enabled) { emit sigCaptionEnabled(enabled); }
void TSessionUserImpl::emitCaptionRenamed() { emit sigCaptionRenamed(); }

// --- The handle -------------------------------------------------------------------------

TSessionUser::TSessionUser(TSessionMgr* mgr, long userId, QString displayName, QString phone, long databaseId,
                           int groupId, TSessionConfig::ERoles role, bool floorExcluded)
    : fImpl(new TSessionUserImpl(mgr, userId, std::move(displayName), std::move(phone), databaseId, groupId, role,
                                 floorExcluded)) {}

TSessionUser::TSessionUser(const TSessionUser& other) : fImpl(other.fImpl) {
    if (fImpl) fImpl->fRefCount.ref();
}

TSessionUser& TSessionUser::operator=(const TSessionUser& other) {
    if (other.fImpl == fImpl) return *this;
    if (other.fImpl) other.fImpl->fRefCount.ref();
    TSessionUserImpl* old = fImpl;
    fImpl = other.fImpl;
    if (old && !old->fRefCount.deref()) delete old;
    return *this;
}

TSessionUser::~TSessionUser() {
    if (fImpl && !fImpl->fRefCount.deref()) delete fImpl;
}

bool TSessionUser::IsMe() const {
    return fImpl && fImpl->fUserID != 0 && fImpl->fSessionMgr && fImpl->fSessionMgr->fGroupMgr &&
           fImpl->fUserID == fImpl->fSessionMgr->fGroupMgr->fMyFCID;
}

bool TSessionUser::IsRecorder() const {
    return IsBridgeOnly() && fImpl->fSessionMgr &&
           fImpl->fSessionMgr->GetConfig().fRecorderNumbers.contains(fImpl->fPhone, Qt::CaseSensitive);
}

TSessionGroup TSessionUser::GetGroup() const {
    if (!fImpl || !fImpl->fSessionMgr || !fImpl->fSessionMgr->fGroupMgr) return TSessionGroup();
    return fImpl->fSessionMgr->fGroupMgr->At(fImpl->fGroupID);
}

bool TSessionUser::HasCustomPicture() const {
    if (!fImpl || fImpl->fDatabaseID <= 0 || !fImpl->fSessionMgr) return false;
    return fImpl->fSessionMgr->fPictureCache->At(QString::number(fImpl->fDatabaseID)).IsValid();
}

TSessionPicture TSessionUser::GetPicture() const {
    if (!fImpl || fImpl->fDatabaseID <= 0) return TSessionPicture();
    if (fImpl->fSessionMgr) {
        const TSessionPicture custom = fImpl->fSessionMgr->fPictureCache->At(QString::number(fImpl->fDatabaseID));
        if (custom.IsValid()) return custom;
    }
    const int kind = fImpl->fSessionMgr ? fImpl->fSessionMgr->GetConfig().fSessionKind : -1;
    return TSessionPicture(TResources::GetPixmap(BuiltInPicture(fImpl->fRole, kind)));
}

bool TSessionUser::Connect(char const* signal, QObject const* receiver, char const* method,
                           Qt::ConnectionType type) const {
    return fImpl && QObject::connect(fImpl, signal, receiver, method, type);
}

bool TSessionUser::Disconnect(char const* signal, QObject const* receiver, char const* method) const {
    return fImpl && QObject::disconnect(fImpl, signal, receiver, method);
}

void TSessionUser::emitCaptionModified(long start, long end, QString text) const {
    if (fImpl) fImpl->emitCaptionModified(start, end, text);
}

// --- Names --------------------------------------------------------------------------------

int TSessionUser::StripNonNumeric(QString& text, bool keepDashes) {
    if (text.isEmpty()) return 0;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c.unicode() >= 128 && c.category() == QChar::Number_DecimalDigit);
        if (digit || (keepDashes && c == QLatin1Char('-'))) kept.append(c);
    }
    int lead = 0;
    while (lead < kept.size() && (kept[lead] == QLatin1Char('-') || kept[lead] == QLatin1Char('0'))) ++lead;
    kept.remove(0, lead);
    const int removed = text.size() - kept.size();
    text = kept;
    return removed;
}

QString TSessionUser::FormatPhoneNumber(QString text) {
    StripNonNumeric(text, false);
    return text;
}

QString TSessionUser::DisplayNameFor(const QString& received, QString phoneDigits, TSessionConfig::ERoles localRole) {
    const QString trimmed = received.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
    if (localRole == TSessionConfig::kRoleAssistant || localRole == TSessionConfig::kRoleLeader) {
        StripNonNumeric(phoneDigits, false);
        return phoneDigits;
    }
    return QCoreApplication::translate("TSessionUser", "Unidentified Number");
}

void TSessionUser::SetPhoneNumber(QString phone) {
    if (!fImpl) return;
    fImpl->fPhone = phone;
    fImpl->fPhoneDigits = FormatPhoneNumber(phone);
    fImpl->UpdateDisplayName();
}

void TSessionUser::UpdateDisplayName() {
    if (fImpl) fImpl->UpdateDisplayName();
}

// --- Commands -------------------------------------------------------------------------------

bool TSessionUser::HasBridgeCaps(quint32 mask) const {
    return (fImpl->fSessionMgr->fBridgeCaps.caps & mask) == mask;
}

long TSessionUser::OwnID() const {
    return fImpl->fSessionMgr->fGroupMgr ? fImpl->fSessionMgr->fGroupMgr->fMyFCID : 0;
}

bool TSessionUser::SendMediaState(quint32 set, quint32 clear) {
    return SendUserCommand(TSessionMsg::kCmd_SetUserMediaState,
                           [set, clear](TSessionMsg& msg) { return msg.AddParam(set) && msg.AddParam(clear); });
}

bool TSessionUser::BlockParticipantMuteControl(bool block) {
    return SendMediaBit(kMuteControlBlocked, block && GetRole() != TSessionConfig::kRoleLeader);
}
bool TSessionUser::MuteVideo(bool mute) { return SendMediaBit(kVideoMuted, mute); }
bool TSessionUser::SetVideoCanSend(bool canSend) { return SendMediaBit(kVideoCanSend, canSend); }
bool TSessionUser::SetSpeakerMuted(bool muted) { return SendMediaBit(kSpeakerMuted, muted); }
bool TSessionUser::SetVoIPListenOnly(bool listenOnly) { return SendMediaBit(kVoIPListenOnly, listenOnly); }
bool TSessionUser::SetVoIPHalfDuplex(bool halfDuplex) { return SendMediaBit(kVoIPHalfDuplex, halfDuplex); }
bool TSessionUser::SetVoIPCanSend(bool canSend) { return SendMediaBit(kVoIPCanSend, canSend); }

bool TSessionUser::Mute(bool mute) {
    if (!CanCommand()) return false;
    if (IsBridgeOnline() && HasBridgeCaps(0x17)) return SendUserCommand(TSessionMsg::kCmd_MuteUser, Flag(mute));
    return mute ? SendMediaState(kVoIPMuted, 0) : SendMediaState(0, kVoIPMuted | kMuteControlBlocked);
}

bool TSessionUser::SendUserCommand(int number, const std::function<bool(TSessionMsg&)>& params) {
    if (!CanCommand()) return false;
    TSessionMsg msg = Command(number);
    return Send(fImpl->fSessionMgr, msg, msg.AddParam(quint32(fImpl->fUserID)) && (!params || params(msg)));
}


bool TSessionUser::HangUp() { return CanCommand() && HasBridgeCaps(0x47) && SendUserCommand(TSessionMsg::kCmd_HangUpUser); }
bool TSessionUser::CancelDialOut() { return IsBridgeDialing() && SendUserCommand(TSessionMsg::kCmd_CancelDialOut); }
bool TSessionUser::Hold(bool hold) {
    return CanCommand() && HasBridgeCaps(0x27) && SendUserCommand(TSessionMsg::kCmd_HoldUser, Flag(hold));
}
bool TSessionUser::VoiceLevel(bool flag) {
    return CanCommand() && HasBridgeCaps(0x407) && SendUserCommand(TSessionMsg::kCmd_VoiceLevel, Flag(flag));
}
bool TSessionUser::Dismiss(bool flag) {
    // A leader cannot be sent away for good.
    return !IsMe() && SendUserCommand(17, Flag(flag && GetRole() != TSessionConfig::kRoleLeader));
}
bool TSessionUser::AnswerFeedback(int answer) {
    return SendUserCommand(68, [answer](TSessionMsg& msg) { return msg.AddParam(quint16(answer)); });
}
bool TSessionUser::EnableCaptions(bool enable) { return SendUserCommand(58, Flag(enable)); }
bool TSessionUser::MakeDefaultCaptioner() { return IsCaptionsEnabled() && SendUserCommand(60); }
bool TSessionUser::SetCaptionName(QString name) {
    return SendUserCommand(TSessionMsg::kCmd_CaptionSetName,
                           [&name](TSessionMsg& msg) { return msg.AddParam(quint8(0)) && msg.AddParam(name); });
}
bool TSessionUser::ClearCaption() { return SendUserCommand(56, CaptionRange(0, kCaptionEnd)); }
bool TSessionUser::TrimCaption(long count) { return SendUserCommand(56, CaptionRange(~quint32(count), kCaptionEnd)); }

bool TSessionUser::SetStatus(ESessionUserStatus status) {
    const bool sent = SendUserCommand(64, [status](TSessionMsg& msg) { return msg.AddParam(quint32(status)); });
    if (sent && IsMe()) fImpl->fSessionMgr->OnUserSetStatus(OwnID(), uint(status));
    return sent;
}

bool TSessionUser::Merge(TSessionUser other) {
    if (!CanCommand() || !IsBridgeOnly() || other.IsEmpty() || other.GetID() == 0 || other.GetDatabaseID() <= 0 ||
        !HasBridgeCaps(0x7))
        return false;
    TSessionMsg msg = Command(TSessionMsg::kCmd_MergeUser);
    return Send(fImpl->fSessionMgr, msg,
                msg.AddParam(quint32(OwnID())) && msg.AddParam(quint32(fImpl->fUserID)) &&
                    msg.AddParam(quint32(other.GetID())));
}

bool TSessionUser::Rename(QString name) {
    if (!CanCommand() || !IsBridgeOnly() || !HasBridgeCaps(0x7)) return false;
    TSessionMsg msg = Command(186);
    return Send(fImpl->fSessionMgr, msg,
                msg.AddParam(quint32(OwnID())) && msg.AddParam(quint32(fImpl->fUserID)) && msg.AddParam(name));
}

bool TSessionUser::DialOut(QString first, QString second) {
    if (!CanCommand() || first.isEmpty() || !HasBridgeCaps(0xF)) return false;
    TSessionMsg msg = Command(TSessionMsg::kCmd_DialOut);
    return Send(fImpl->fSessionMgr, msg,
                msg.AddParam(quint32(OwnID())) && msg.AddParam(quint32(fImpl->fUserID)) && msg.AddParam(first) &&
                    msg.AddParam(second) && msg.AddParam(QString()));
}

bool TSessionUser::Blacklist() {
    if (!CanCommand() || fImpl->fDatabaseID <= 0 || GetRole() == TSessionConfig::kRoleLeader) return false;
    TSessionMsg msg = Command(14);
    return Send(fImpl->fSessionMgr, msg, msg.AddParam(quint32(fImpl->fDatabaseID)));
}

bool TSessionUser::GiveFloor() {
    if (!CanCommand() || IsFloorExcluded()) return false;
    // Answered by the group status that names the new floor holder.
    TSessionMsg msg = Command(77);
    Send(fImpl->fSessionMgr, msg, msg.AddParam(quint16(fImpl->fGroupID)) && msg.AddParam(quint32(fImpl->fUserID)));
    return false;
}

bool TSessionUser::ReleaseFloor() {
    if (!CanCommand() || !IsFloorHolder()) return false;
    TSessionMsg msg = Command(77);
    Send(fImpl->fSessionMgr, msg, msg.AddParam(quint16(fImpl->fGroupID)) && msg.AddParam(0u));
    return false;
}

bool TSessionUser::ChangeGroup(int groupId) {
    if (!CanCommand()) return false;
    TSessionMsg msg = Command(TSessionMsg::kCmd_UserGroupChange);
    Send(fImpl->fSessionMgr, msg, msg.AddParam(quint32(fImpl->fUserID)) && msg.AddParam(quint16(groupId)));
    return false;
}

bool TSessionUser::WatchCaptioner() {
    if (!CanCommand() || !IsCaptionsEnabled()) return false;
    return fImpl->fSessionMgr->SetWatchedCaptioner(*this);
}

// --- Captions in chunks ---------------------------------------------------------------------

bool TSessionUser::SendCaptionChunks(QString text, quint32 start, quint32 end, bool advance, bool sendEmpty) {
    if (!CanCommand()) return false;
    if (text.isEmpty() && !sendEmpty) return true;
    bool sent = false;
    do {
        int size = qMin(kCaptionChunk, text.size());
        // Never between the two halves of a character outside the BMP.
        if (size < text.size() && size > 1 && text.at(size - 1).isHighSurrogate()) --size;
        const QByteArray bytes = text.left(size).toUtf8();
        const auto range = CaptionRange(start, end);
        sent = SendUserCommand(56, [&](TSessionMsg& msg) { return range(msg) && (bytes.isEmpty() || msg.AddParam(bytes)); });
        text.remove(0, size);
        if (advance) {
            // The next chunk goes in right after the characters this one carried.
            start += quint32(size);
            end = start;
        } else {
            start = end = kCaptionEnd;
        }
    } while (sent && !text.isEmpty());
    return sent;
}

bool TSessionUser::ModifyCaption(long start, long end, QString text) {
    // An edit that runs to the end from a position counted from the end
    // goes on after its own first chunk.
    const bool append = start < 0 && end == -1;
    return SendCaptionChunks(std::move(text), quint32(start), quint32(end), !append, true);
}

bool TSessionUser::AppendCaption(QString text) {
    return SendCaptionChunks(std::move(text), kCaptionEnd, kCaptionEnd, false, false);
}

bool TSessionUser::SetCaption(QString text) { return SendCaptionChunks(std::move(text), 0, kCaptionEnd, false, true); }

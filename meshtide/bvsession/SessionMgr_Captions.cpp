// Captions: the relayed caption events applied to the roster's
// participants, the local watching state and style, and the caption actions
// kept in step.
#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

namespace {

// The caption actions and their groups.
constexpr int kActionShow = 258;
constexpr int kActionEntry = 259;
constexpr int kActionClear = 260;
constexpr int kFirstForeground = 267;
constexpr int kLastForeground = 273;
constexpr int kFirstBackground = 274;
constexpr int kLastBackground = 280;
constexpr int kActionSerif = 281;
constexpr int kActionSansSerif = 282;
constexpr int kFirstFontSize = 283;
constexpr int kLastFontSize = 294;
const QString kForegroundGroup = QStringLiteral("CCFore");
const QString kBackgroundGroup = QStringLiteral("CCBack");
const QString kFontGroup = QStringLiteral("CCFont");
const QString kFontSizeGroup = QStringLiteral("CCFontSize");

void UncheckGroup(const QString& group) {
    const int checked = TMetaAction::GetGroupCheckedID(group);
    if (checked >= 0) TMetaAction::SetChecked(checked, false, false);
}

}  // namespace

TSessionUser TSessionMgr::PresentUser(long userID) const {
    const TSessionUser user = fGroupMgr->At(-1).GetUser(userID);
    return user.IsEmpty() || user.GetID() == 0 ? TSessionUser() : user;
}

TSessionUser TSessionMgr::GetDefaultCaptioner() const { return fGroupMgr->At(-1).GetUser(fDefaultCaptioner); }

TSessionUser TSessionMgr::GetWatchedCaptioner() const {
    if (!fCaptionWatching) return TSessionUser();
    const TSessionUser picked = PresentUser(fWatchedCaptioner);
    return picked.IsEmpty() ? GetDefaultCaptioner() : picked;
}

bool TSessionMgr::SetWatchedCaptioner(TSessionUser user) {
    long id = 0;
    bool result = true;
    if (!user.IsEmpty() && user.GetID() > 0) {
        result = user.IsCaptionsEnabled();
        id = result ? user.GetID() : 0;
    }
    const bool changed = id != fWatchedCaptioner;
    fWatchedCaptioner = id;
    if (!fCaptionWatching) {
        fCaptionWatching = true;
        TMetaAction::SetChecked(kActionShow, true, false);
    } else if (!changed) {
        return result;
    }
    emit sigCaptionWatching(true, GetWatchedCaptioner());
    return result;
}

TSessionUser TSessionMgr::WatchCaptions(bool watch) {
    const bool was = fCaptionWatching;
    fCaptionWatching = watch;
    const TSessionUser watched = GetWatchedCaptioner();
    TMetaAction::SetChecked(kActionShow, fCaptionWatching, false);
    if (was != fCaptionWatching) {
        SaveUserSetting(ksSetting_CaptionEnabled, fCaptionWatching ? QStringLiteral("1") : QStringLiteral("0"));
        emit sigCaptionWatching(fCaptionWatching, watched);
    }
    return watched;
}

void TSessionMgr::OnCaptionShowClicked() { WatchCaptions(!fCaptionWatching); }

// --- Style ---------------------------------------------------------------------------

void TSessionMgr::CheckColourAction(const QString& group, int first, int last, const QColor& color) {
    UncheckGroup(group);
    for (int id = first; id <= last; ++id)
        if (QColor(TMetaAction::GetData(id).toString()) == color) TMetaAction::SetChecked(id, true, false);
}

void TSessionMgr::SetCaptionForeground(QColor const& color) {
    if (color == fCaptionForeground) return;
    fCaptionForeground = color;
    CheckColourAction(kForegroundGroup, kFirstForeground, kLastForeground, color);
    SaveUserSetting(ksSetting_CaptionFGColor, color.name());
    emit sigCaptionForegroundChanged();
}

void TSessionMgr::SetCaptionBackground(QColor const& color) {
    if (color == fCaptionBackground) return;
    fCaptionBackground = color;
    CheckColourAction(kBackgroundGroup, kFirstBackground, kLastBackground, color);
    SaveUserSetting(ksSetting_CaptionBGColor, color.name());
    emit sigCaptionBackgroundChanged();
}

void TSessionMgr::SetCaptionFont(QFont const& font) {
    fCaptionFont = font;
    UncheckGroup(kFontSizeGroup);
    for (int id = kFirstFontSize; id <= kLastFontSize; ++id) {
        bool number = false;
        const int size = TMetaAction::GetInfo(id).displayName(TMetaAction::TInfo::kDisplay_Normal).toInt(&number);
        if (number && size == font.pointSize()) TMetaAction::SetChecked(id, true, false);
    }
    if (font.styleHint() == QFont::Serif)
        TMetaAction::SetChecked(kActionSerif, true, false);
    else if (font.styleHint() == QFont::SansSerif)
        TMetaAction::SetChecked(kActionSansSerif, true, false);
    else
        UncheckGroup(kFontGroup);
    SaveUserSetting(ksSetting_CaptionFont, font.toString());
    emit sigCaptionFontChanged();
}

bool TSessionMgr::SaveUserSetting(QString name, QString value) {
    if (fGroupMgr->fMyFCID == 0) return false;
    return SendOwnCommand(TSessionMsg::kCmd_SaveUserSetting, [&](TSessionMsg& msg) {
        const QByteArray bytes = value.toUtf8();
        return msg.AddParam(name) && msg.AddParam(bytes.constData(), bytes.size());
    });
}

// --- Events --------------------------------------------------------------------------

void TSessionMgr::OnCaptionModified(long userID, int start, int end, QString caption) {
    const TSessionUser user = PresentUser(userID);
    if (user.IsEmpty()) return;
    QString& text = user.Impl()->fCaptionText;
    const qint64 length = text.size();
    qint64 from = start;
    qint64 to = end;
    if (from < 0) from = qMax<qint64>(from + length + 1, 0);
    if (to < from || to > length) to = length;
    bool removed = false;
    if (from > length) {
        from = length;
    } else if (from < to) {
        text.remove(int(from), int(to - from));
        removed = true;
    }
    text.insert(int(from), caption);
    if (caption.isEmpty() && !removed) return;
    emit sigCaptionModified(user, long(from), long(to), caption);
    emit sigCaptionModified(user);
    user.emitCaptionModified(long(from), long(to), caption);
}

void TSessionMgr::OnCaptionPositionChanged(long userID, uint pos) {
    const TSessionUser user = PresentUser(userID);
    if (user.IsEmpty() || user.Impl()->fCaptionPosition == pos) return;
    user.Impl()->fCaptionPosition = pos;
    emit sigCaptionMoved(user);
    user.Impl()->emitCaptionMoved();
}

void TSessionMgr::OnCaptionSetName(long userID, QString name) {
    const TSessionUser user = PresentUser(userID);
    if (user.IsEmpty() || user.Impl()->fCaptionName == name) return;
    user.Impl()->fCaptionName = name;
    emit sigCaptionRenamed(user);
    user.Impl()->emitCaptionRenamed();
}

void TSessionMgr::OnCaptionEnabled(long userID, bool enabled) {
    const TSessionUser user = PresentUser(userID);
    if (user.IsEmpty()) return;
    if (user.Impl()->fCaptionsEnabled != enabled) {
        user.Impl()->fCaptionsEnabled = enabled;
        for (TSessionGroup group : {fGroupMgr->At(-1), fGroupMgr->At(user.GetGroupID())})
            group.HandleCaptionerChanged(user, enabled);
        emit sigCaptionEnabled(user, enabled);
        user.Impl()->emitCaptionEnabled(enabled);
    }
    if (user.GetID() == fGroupMgr->fMyFCID) {
        TMetaAction::SetEnabled(kActionEntry, enabled);
        TMetaAction::SetEnabled(kActionClear, enabled);
    }
}

void TSessionMgr::OnCaptionSetDefault(long userID) {
    if (userID == fDefaultCaptioner) return;
    fDefaultCaptioner = userID;
    const TSessionUser user = GetDefaultCaptioner();
    emit sigCaptionDefault(user);
    if (fCaptionWatching && fWatchedCaptioner == 0) emit sigCaptionWatching(true, user);
}

#include "meshtide/actions/MetaAction.h"

#include <QAbstractButton>
#include <QAction>
#include <QMutex>

#include "meshtide/actions/MetaActionCatalogue.h"
#include "meshtide/bvutils/ThreadLocks.h"

QMap<int, TMetaAction*>& TMetaAction::fgMetaActions = *new QMap<int, TMetaAction*>;
QMultiMap<QString, TMetaAction*>& TMetaAction::fgGroupedMetaActions =
    *new QMultiMap<QString, TMetaAction*>;
QMutex* TMetaAction::fgMAMutex = nullptr;

namespace {

const char* const kImageSetProperty = "imageSet";

using EDisplayType = TMetaAction::TInfo::EDisplayType;

// The source's own entry when it has one, else the action's; empty when both are.
template <typename T, typename Read>
T Chosen(const TMetaAction::TInfo& action, const TMetaAction::TInfo* own, EDisplayType type,
         Read read, bool (*empty)(const T&)) {
    if (own) {
        T value = read(*own, type);
        if (!empty(value)) return value;
    }
    return read(action, type);
}

bool EmptyText(const QString& text) { return text.isEmpty(); }
bool EmptyImages(const TButtonImageSet& images) { return images.isEmpty(); }

// What one source shows: text, tool tip and images, each falling back on its own.
struct TDress {
    QString text;
    QString toolTip;
    TButtonImageSet images;

    void Take(const TMetaAction::TInfo& action, const TMetaAction::TInfo* own, EDisplayType type) {
        auto name = [](const TMetaAction::TInfo& i, EDisplayType t) { return i.displayName(t); };
        auto tip = [](const TMetaAction::TInfo& i, EDisplayType t) { return i.toolTipText(t); };
        auto img = [](const TMetaAction::TInfo& i, EDisplayType t) { return i.image(t); };
        const QString chosenText = Chosen<QString>(action, own, type, name, EmptyText);
        const QString chosenTip = Chosen<QString>(action, own, type, tip, EmptyText);
        const TButtonImageSet chosenImages =
            Chosen<TButtonImageSet>(action, own, type, img, EmptyImages);
        if (type == TMetaAction::TInfo::kDisplay_Normal || !chosenText.isEmpty()) text = chosenText;
        if (type == TMetaAction::TInfo::kDisplay_Normal || !chosenTip.isEmpty()) toolTip = chosenTip;
        if (type == TMetaAction::TInfo::kDisplay_Normal || !chosenImages.isEmpty())
            images = chosenImages;
    }
};

struct TSourceState {
    bool visible;
    bool enabled;
    bool checkable;
    bool hasToggleText;
    bool on;
};

// A menu item and a button take the same calls under the same names.
template <typename Source>
void ApplyDress(Source* source, const TDress& dress, const TSourceState& state) {
    source->setText(dress.text);
    source->setToolTip(dress.toolTip);
    source->setIcon(dress.images.icon());
    source->setProperty(kImageSetProperty, QVariant::fromValue(dress.images));
    source->setVisible(state.visible);
    source->setEnabled(state.enabled);
    // An action that is not checkable leaves the source's own check alone.
    if (!state.checkable) return;
    const bool wasBlocked = source->blockSignals(true);
    source->setCheckable(!state.hasToggleText);
    source->setChecked(!state.hasToggleText && state.on);
    source->blockSignals(wasBlocked);
}

}  // namespace

TMetaAction::TMetaAction() = default;

TMetaAction::TMetaAction(const TInfo& info, QObject* parent)
    : QObject(parent), fInfo(new TInfo(info)), fVisible(true) {
    fEnabled = fInfo->defaultEnabled();
    fChecked = fInfo->checkable() && fInfo->defaultChecked();

    auto* item = new QAction(fInfo->displayName(TInfo::kDisplay_Normal), parent);
    fOwnMenuItem = item;
    const TButtonImageSet images = fInfo->image(TInfo::kDisplay_Normal);
    if (!images.isEmpty()) item->setIcon(images.icon());
    if (!fInfo->hotKeys().isEmpty()) {
        item->setShortcuts(fInfo->hotKeys());
        item->setShortcutContext(Qt::ApplicationShortcut);
    }
    fSources.append(TSource(item, nullptr));
    bool hasToggleText = false;
    UpdateSourceState(item, nullptr, hasToggleText);
    ConnectSource(item, SIGNAL(triggered(bool)), fInfo->checkable() && !hasToggleText, true);
}

TMetaAction::~TMetaAction() {
    for (const TSource& source : fSources) delete source.second;
    delete fInfo;
    fSources.clear();
}

void TMetaAction::ConnectSource(QObject* source, const char* clickSignal, bool withToggle,
                                bool withHover) {
    connect(source, clickSignal, this, SLOT(OnTriggered(bool)), Qt::AutoConnection);
    if (withToggle) connect(source, SIGNAL(toggled(bool)), this, SLOT(OnToggled(bool)));
    if (withHover) connect(source, SIGNAL(hovered()), this, SLOT(OnHovered()));
    connect(source, SIGNAL(destroyed(QObject*)), this, SLOT(OnSourceDestroyed(QObject*)));
}

// ---- registry --------------------------------------------------------------

void TMetaAction::Initialize() {
    if (!fgMAMutex) fgMAMutex = new QMutex;
}

TMetaAction* TMetaAction::LookupMA(int id) {
    TMutexLocker lock(fgMAMutex);
    if (TMetaAction* known = fgMetaActions.value(id, nullptr)) return known;
    TInfo info;
    info.setId(id);
    if (!TMetaActionCatalogue::Current().FillRow(id, info)) return nullptr;
    auto* action = new TMetaAction(info, nullptr);
    fgMetaActions.insert(id, action);
    // insert() puts a new value ahead of the earlier ones under its key.
    if (!info.group().isEmpty()) fgGroupedMetaActions.insert(info.group(), action);
    return action;
}

bool TMetaAction::GetChecked(int id) {
    TMetaAction* action = LookupMA(id);
    if (!action) return false;
    TMutexLocker lock(fgMAMutex);
    return action->fChecked;
}

bool TMetaAction::GetEnabled(int id) {
    TMetaAction* action = LookupMA(id);
    if (!action) return false;
    TMutexLocker lock(fgMAMutex);
    return action->fEnabled;
}

bool TMetaAction::GetVisible(int id) {
    TMetaAction* action = LookupMA(id);
    if (!action) return false;
    TMutexLocker lock(fgMAMutex);
    return action->fVisible;
}

void TMetaAction::SetChecked(int id, bool checked, bool keepOwner) {
    TMetaAction* action = LookupMA(id);
    if (!action || !action->fInfo->checkable()) return;
    {
        TMutexLocker lock(fgMAMutex);
        if (checked) UncheckGroupPeers(action);
        action->SetChecked(checked);
    }
    if (!checked) return;

    const int owningID = action->fInfo->owningID();
    if (owningID < 0) return;
    TMetaAction* owner = LookupMA(owningID);
    if (!owner) return;
    if (!keepOwner && owner->fInfo->checkable()) SetChecked(owningID, true, false);
    if (action->fInfo->shouldUpdateOwningIDImage()) HandOwnerImages(action, owner);
}

void TMetaAction::UncheckGroupPeers(const TMetaAction* action) {
    const QString group = action->fInfo->group();
    if (group.isEmpty()) return;
    for (TMetaAction* peer : fgGroupedMetaActions.values(group))
        if (peer != action) peer->SetChecked(false);
}

void TMetaAction::HandOwnerImages(const TMetaAction* action, TMetaAction* owner) {
    TMutexLocker lock(fgMAMutex);
    bool handed = false;
    for (int type = 0; type < TInfo::kDisplayTypeCount; ++type) {
        const auto displayType = static_cast<TInfo::EDisplayType>(type);
        const TButtonImageSet images = action->fInfo->image(displayType);
        if (images.isEmpty()) continue;
        owner->fInfo->setImage(images, displayType);
        handed = true;
    }
    if (handed) owner->UpdateAllSources();
}

void TMetaAction::SetEnabled(int id, bool enabled) {
    if (TMetaAction* action = LookupMA(id)) action->SetEnabled(enabled);
}

void TMetaAction::SetVisible(int id, bool visible) {
    if (TMetaAction* action = LookupMA(id)) action->SetVisible(visible);
}

void TMetaAction::Trigger(int id, bool checked) {
    TMetaAction* action = LookupMA(id);
    if (action && action->fEnabled) action->HandleTriggered(checked, nullptr);
}

bool TMetaAction::Connect(int id, const char* signal, QObject* receiver, const char* method) {
    TMetaAction* action = LookupMA(id);
    if (!action) return false;
    return bool(QObject::connect(action, signal, receiver, method, Qt::AutoConnection));
}

bool TMetaAction::Disconnect(int id, const char* signal, QObject* receiver, const char* method) {
    TMetaAction* action = LookupMA(id);
    if (!action) return false;
    return QObject::disconnect(action, signal, receiver, method);
}

void TMetaAction::SetData(int id, const QVariant& value) {
    TMetaAction* action = LookupMA(id);
    if (!action) return;
    TMutexLocker lock(fgMAMutex);
    action->fInfo->setUserData(value);
}

QVariant TMetaAction::GetData(int id) {
    TMetaAction* action = LookupMA(id);
    if (!action) return QVariant();
    TMutexLocker lock(fgMAMutex);
    return action->fInfo->userData();
}

TMetaAction::TInfo TMetaAction::GetInfo(int id) {
    TMetaAction* action = LookupMA(id);
    if (!action) return TInfo();
    TMutexLocker lock(fgMAMutex);
    return *action->fInfo;
}

void TMetaAction::SetDefaultDisplayName(int id, const QString& text, TInfo::EDisplayType type) {
    TMetaAction* action = LookupMA(id);
    if (!action) return;
    TMutexLocker lock(fgMAMutex);
    action->fInfo->setDisplayName(text, type);
    action->UpdateAllSources();
}

int TMetaAction::GetGroupCheckedID(const QString& group) {
    for (TMetaAction* member : fgGroupedMetaActions.values(group))
        if (member->fChecked) return member->fInfo->id();
    return -1;
}

void TMetaAction::SetGroupUnchecked(const QString& group) {
    TMutexLocker lock(fgMAMutex);
    for (TMetaAction* member : fgGroupedMetaActions.values(group)) member->SetChecked(false);
}

void TMetaAction::SetGroupEnabled(const QString& group, bool enabled) {
    TMutexLocker lock(fgMAMutex);
    for (TMetaAction* member : fgGroupedMetaActions.values(group)) member->SetEnabled(enabled);
}

void TMetaAction::ResetToDefaults() {
    static const char* const kSignals[] = {SIGNAL(sigTriggered()), SIGNAL(sigTriggered(bool)),
                                           SIGNAL(sigTriggered(int)), SIGNAL(sigToggled(bool)),
                                           SIGNAL(sigHovered())};
    TMutexLocker lock(fgMAMutex);
    for (TMetaAction* action : fgMetaActions) {
        if (!action->fInfo->retargetable()) continue;
        for (const char* signal : kSignals) QObject::disconnect(action, signal, nullptr, nullptr);
        action->SetEnabled(action->fInfo->defaultEnabled());
        if (action->fInfo->checkable()) action->SetChecked(action->fInfo->defaultChecked());
    }
}

// ---- sources ---------------------------------------------------------------

bool TMetaAction::Attach(int id, QAction* item, const TInfo& info) {
    return AttachSource(id, item, SIGNAL(triggered(bool)), info);
}

bool TMetaAction::Attach(int id, QAction* item) { return Attach(id, item, TInfo()); }

bool TMetaAction::Attach(int id, QAbstractButton* button, const TInfo& info) {
    return AttachSource(id, button, SIGNAL(clicked(bool)), info);
}

bool TMetaAction::Attach(int id, QAbstractButton* button) {
    TInfo none;
    none.setId(id);
    return Attach(id, button, none);
}

bool TMetaAction::AttachSource(int id, QObject* source, const char* clickSignal,
                               const TInfo& info) {
    TMetaAction* action = LookupMA(id);
    if (!action) return false;
    const TInfo& own = *action->fInfo;
    if (info.checkReversed() && (!own.checkable() || !own.group().isEmpty())) return false;

    TMutexLocker lock(fgMAMutex);
    TInfo* ownInfo = info.id() == id ? nullptr : new TInfo(info);
    action->fSources.append(TSource(source, ownInfo));
    bool hasToggleText = false;
    action->UpdateSourceState(source, ownInfo, hasToggleText);
    const bool isMenuItem = qobject_cast<QAction*>(source) != nullptr;
    action->ConnectSource(source, clickSignal, own.checkable() && !hasToggleText, isMenuItem);
    return true;
}

bool TMetaAction::Detach(int id, QObject* source) {
    TMetaAction* action = LookupMA(id);
    if (!action) return false;
    TMutexLocker lock(fgMAMutex);
    if (source && source == action->fOwnMenuItem) return true;
    for (int i = 0; i < action->fSources.size(); ++i) {
        if (action->fSources.at(i).first != source) continue;
        QObject::disconnect(source, nullptr, action, nullptr);
        delete action->fSources.at(i).second;
        action->fSources.removeAt(i);
        // An entry of a second attachment must still go with the widget.
        for (const TSource& rest : action->fSources)
            if (rest.first == source) {
                connect(source, SIGNAL(destroyed(QObject*)), action,
                        SLOT(OnSourceDestroyed(QObject*)));
                break;
            }
        return true;
    }
    return false;
}

QAction* TMetaAction::CreateAction(int id, QObject* parent, bool createNew) {
    TMetaAction* action = LookupMA(id);
    if (!action) return nullptr;
    QAction* item = nullptr;
    TInfo info;
    {
        TMutexLocker lock(fgMAMutex);
        if (!createNew) return action->fOwnMenuItem;
        item = new QAction(action->fInfo->displayName(TInfo::kDisplay_Normal), parent);
        info = *action->fInfo;
    }
    Attach(id, item, info);
    return item;
}

void TMetaAction::SetChecked(bool checked) {
    if (checked == fChecked) return;
    fChecked = checked;
    UpdateAllSources();
}

void TMetaAction::SetEnabled(bool enabled) {
    if (enabled == fEnabled) return;
    fEnabled = enabled;
    UpdateAllSources();
}

void TMetaAction::SetVisible(bool visible) {
    fVisible = visible;
    const QList<TSource> sources = fSources;
    for (const TSource& source : sources) {
        if (auto* item = qobject_cast<QAction*>(source.first))
            item->setVisible(visible);
        else if (auto* button = qobject_cast<QAbstractButton*>(source.first))
            button->setVisible(visible);
    }
}

void TMetaAction::UpdateAllSources() {
    const QList<TSource> sources = fSources;
    bool hasToggleText = false;
    for (const TSource& source : sources) UpdateSourceState(source.first, source.second, hasToggleText);
}

void TMetaAction::UpdateSourceState(QObject* source, TInfo* ownInfo, bool& hasToggleText) {
    hasToggleText = false;
    bool reversed = false;
    const TInfo& info = *fInfo;
    TDress dress;
    dress.Take(info, ownInfo, TInfo::kDisplay_Normal);
    if (!fEnabled) {
        dress.Take(info, ownInfo, TInfo::kDisplay_Disabled);
    } else if (info.checkable()) {
        QString toggleText = ownInfo ? ownInfo->displayName(TInfo::kDisplay_Checked) : QString();
        if (toggleText.isEmpty()) toggleText = info.displayName(TInfo::kDisplay_Checked);
        hasToggleText = !toggleText.isEmpty();
        reversed = ownInfo && ownInfo->checkReversed();
        if (fChecked != reversed) dress.Take(info, ownInfo, TInfo::kDisplay_Checked);
    }
    const bool on = fChecked != reversed;
    const TSourceState state{fVisible, fEnabled, info.checkable(), hasToggleText, on};
    if (auto* item = qobject_cast<QAction*>(source))
        ApplyDress(item, dress, state);
    else if (auto* button = qobject_cast<QAbstractButton*>(source))
        ApplyDress(button, dress, state);
}

bool TMetaAction::IsCheckReversed(QObject* source) const {
    TMutexLocker lock(fgMAMutex);
    for (const TSource& entry : fSources)
        if (entry.first == source) return entry.second && entry.second->checkReversed();
    return false;
}

void TMetaAction::OnTriggered(bool checked) { HandleTriggered(checked, sender()); }

void TMetaAction::HandleTriggered(bool checked, QObject* source) {
    if (fInfo->checkable()) {
        const bool value = IsCheckReversed(source) ? !checked : checked;
        SetChecked(fInfo->id(), value, false);
        emit sigTriggered(value);
    }
    emit sigTriggered();
    emit sigTriggered(fInfo->id());
}

void TMetaAction::OnToggled(bool checked) {
    const bool value = IsCheckReversed(sender()) ? !checked : checked;
    SetChecked(fInfo->id(), value, false);
    emit sigToggled(value);
}

void TMetaAction::OnHovered() { emit sigHovered(); }

void TMetaAction::OnSourceDestroyed(QObject* source) {
    TMutexLocker lock(fgMAMutex);
    // Every entry goes: a twice-attached widget must leave no dangling entry.
    for (int i = fSources.size() - 1; i >= 0; --i) {
        if (fSources.at(i).first != source) continue;
        delete fSources.at(i).second;
        fSources.removeAt(i);
    }
}

#include "ui/pc/Utils/actions_helper.h"

#include <QAction>
#include <QMenu>

#include "ovra/core/log.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/timeline.h"
#include "ui/pc/Providers/provider_factory.h"

OVRA_LOG_SOURCE("ui/pc/Utils/actions_helper")

namespace Utils {
namespace {

using Corlen::Actions::Action;
using Corlen::Actions::ActionData;
using Corlen::Actions::Provider;
using Corlen::Actions::Source;
using Corlen::Actions::SourceComposite;
using Corlen::Contacts::IContact;
using Corlen::Contacts::IGroup;
using Corlen::Controllers::CommunicationSession;

bool opensContactGroup(int id, QFlags<MenuContext> context) {
    return id == Action::CopyPhoneNumber || id == Action::SetFavorite ||
           id == Action::RemoveFavorite || id == Action::ViewProfile ||
           (id == Action::JoinRoom && context == EActiveComms);
}

// The menu filters of menuFromProvider(); they compare the whole context.
bool filteredOut(int id, QFlags<MenuContext> context) {
    const bool communication = Action::isCommunicationAction(id);
    const bool answer = id == Action::AnswerCall || id == Action::AnswerCallFromPhone;
    if (context == ESearchField && !communication) return true;
    if (context != EBlfContact && answer) return true;
    if ((context == EHistory || context == EBlfContact) && !communication &&
        !(id == Action::CopyPhoneNumber || id == Action::ViewProfile ||
          id == Action::EditProfile || id == Action::AddContact || answer))
        return true;
    return id == Action::CopyPhoneNumber && context != EHistory;
}

// The contact a contact-type source stands for: a contact itself or a
// history entry's.
const IContact* contactOf(const Source* source) {
    if (const auto* contact = qobject_cast<const IContact*>(source)) return contact;
    if (const auto* entry = qobject_cast<const Corlen::Models::TimelineEntry*>(source))
        return entry->getContact();
    return nullptr;
}

QAction* separatorAction(QObject* parent) {
    auto* separator = new QAction(parent);
    separator->setSeparator(true);
    return separator;
}

}  // namespace

const char ActionsHelper::kSubmenuAction[] = "SUBMENU_ACTION";

ActionsHelper::ActionsHelper(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             const Providers::Factory* factory)
    : m_Contacts(contacts), m_Factory(factory) {}

ActionsHelper::ActionsHelper(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             Corlen::Controllers::CommsSessionController* controller,
                             const Providers::Factory* factory)
    : m_Contacts(contacts), m_Controller(controller), m_Factory(factory) {}

const Source* ActionsHelper::singleSource(const Source* source) {
    const auto* composite = qobject_cast<const SourceComposite*>(source);
    if (!composite) return nullptr;
    const QList<Source*> sources = composite->getSources();
    return sources.size() == 1 ? sources.first() : nullptr;
}

bool ActionsHelper::refusedForSource(int id, const Provider& provider,
                                     QFlags<MenuContext> context) const {
    const Source* source = singleSource(provider.getActionSource());
    if (!source) return false;
    if (source->getSourceType() == Source::SessionSource) {
        const auto* session = qobject_cast<const CommunicationSession*>(source);
        if (!session || !context.testFlag(EActiveComms)) return false;
        // The active communications pop-up never offers "End Chat" or "Hang Up".
        if (id == Action::Chat || id == Action::Call) return isRemove(id, source);
        if (id == Action::Share) {
            const auto* meshtide = qobject_cast<const Corlen::Meshtide::MeshtideBase*>(
                session->getMeshtide());
            return meshtide && meshtide->isActive();
        }
        return false;
    }
    if (source->getSourceType() != Source::ContactSource) return false;
    const IContact* contact = nullptr;
    if (context.testFlag(EHistory)) {
        if (const auto* entry = qobject_cast<const Corlen::Models::TimelineEntry*>(source))
            contact = entry->getContact();
    } else if (context.testFlag(EContactList)) {
        contact = qobject_cast<const IContact*>(source);
    }
    const bool inUserList = id == Action::AddContact && m_Contacts &&
                            m_Contacts->getContact(contact, 0) != nullptr;
    if (inUserList || getCallActive(id, contact)) {
        OVRA_INFO << "";
        return true;
    }
    return false;
}

QAction* ActionsHelper::createAction(const Action& action, const Provider& provider,
                                     QObject* parent, QFlags<MenuContext> context) const {
    if (!action.isEnabled()) return nullptr;
    const int id = action.getActionData().getId();
    if (refusedForSource(id, provider, context)) return nullptr;

    // Only the active communications pop-up uses the add wording.
    auto* qaction = new QAction(getTextForAction(id, &provider, context == EActiveComms), parent);
    if (!getCallActive(id, provider.getActionSource())) createSubActions(qaction, action, provider);
    action.linkQAction(qaction, true);
    return qaction;
}

QMenu* ActionsHelper::menuFromProvider(const Provider& provider, QAction* extra,
                                       QFlags<MenuContext> context, int* groupPosition) const {
    auto* menu = new QMenu;
    bool groupStarted = false;
    // The provider is a model: its row count is read anew after each action.
    for (int i = 0; i < provider.rowCount(); ++i) {
        const Action* action = provider.getAction(i);
        if (!action) continue;
        QAction* qaction = createAction(*action, provider, menu, context);
        if (!qaction) continue;
        const int id = action->getId();
        if (filteredOut(id, context)) {
            delete qaction;
            continue;
        }
        if (opensContactGroup(id, context)) {
            if (groupPosition && *groupPosition == -1) *groupPosition = menu->actions().size();
            if (id == Action::ViewProfile && extra) menu->addAction(extra);
            if (!groupStarted) menu->addSeparator();
            groupStarted = true;
        }
        menu->addAction(qaction);

        const Action* next = provider.getAction(i + 1);
        const bool afterRoom = context == EActiveComms && id == Action::JoinRoom;
        const bool afterAnswers =
            (context == EBlfContact && id == Action::AnswerCallFromPhone) ||
            (id == Action::AnswerCall && next && next->getId() != Action::AnswerCallFromPhone);
        if (afterRoom || afterAnswers) menu->addSeparator();
    }
    const Source* source = provider.getActionSource();
    if (extra && source && source->getSourceType() == Source::ContactSource &&
        !menu->actions().contains(extra)) {
        menu->addSeparator();
        menu->addAction(extra);
    }
    return menu;
}

void ActionsHelper::addCreatedActions(QMenu* menu, const Provider& provider,
                                      QFlags<MenuContext> context) const {
    for (int i = 0; i < provider.rowCount(); ++i)
        if (const Action* action = provider.getAction(i))
            if (QAction* qaction = createAction(*action, provider, menu, context))
                menu->addAction(qaction);
}

QMenu* ActionsHelper::mixedMenuFromProvider(const Provider& provider,
                                            QFlags<MenuContext> context) const {
    auto* menu = new QMenu;
    addCreatedActions(menu, provider, context);
    return menu;
}

QMenu* ActionsHelper::groupMenuFromProvider(const Provider* provider) const {
    auto* menu = new QMenu;
    if (!provider) return menu;
    addCreatedActions(menu, *provider, EContactList);
    const auto* group = qobject_cast<const IGroup*>(provider->getActionSource());
    if (!group || !m_Contacts || m_Contacts->isReadOnly()) return menu;
    const QList<QAction*> groupActions = createGroupActions(group, menu, true);
    if (!groupActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(groupActions);
    }
    return menu;
}

QAction* ActionsHelper::getCreateAction(int id, const Provider& provider, QObject* parent,
                                        bool addWording) const {
    const Action* action = provider.getActionById(id);
    if (!action) return nullptr;
    auto* qaction = new QAction(getTextForAction(id, &provider, addWording), parent);
    action->linkQAction(qaction, true);
    return qaction;
}

QList<QAction*> ActionsHelper::createGroupActions(const IGroup* group, QObject* parent,
                                                  bool withName) const {
    QList<QAction*> actions;
    // The order of the groups is the contacts manager's; without it there
    // are no group actions.
    if (!group || !m_Contacts) return actions;
    const int id = group->getId();
    if (id == IGroup::kFavoritesId) return actions;

    const QString name = group->getName();
    auto* edit = new QAction(withName ? tr("Edit %1").arg(name) : tr("Edit"), parent);
    auto* remove = new QAction(withName ? tr("Remove %1").arg(name) : tr("Remove"), parent);
    edit->setData(id);
    remove->setData(id);
    if (m_Factory) {
        connect(edit, SIGNAL(triggered()), m_Factory, SLOT(editGroupTriggered()));
        connect(remove, SIGNAL(triggered()), m_Factory, SLOT(removeGroupTriggered()));
    }
    actions << edit << remove << separatorAction(parent);
    if (id == IGroup::kMyContactsId) return actions;

    const auto moveAction = [&](const QString& text, const char* slot) {
        auto* move = new QAction(text, parent);
        connect(move, SIGNAL(triggered()), group, slot);
        actions << move;
    };
    if (!m_Contacts->isFirstGroup(group->getPosition())) {
        moveAction(tr("Move First"), SLOT(moveFirst()));
        moveAction(tr("Move Up"), SLOT(moveUp()));
    }
    if (!m_Contacts->isLastGroup(group->getPosition())) {
        moveAction(tr("Move Down"), SLOT(moveDown()));
        moveAction(tr("Move Last"), SLOT(moveLast()));
    }
    return actions;
}

void ActionsHelper::createSubActions(QAction* qaction, const Action& action,
                                     const Provider& provider) const {
    const Source* source = provider.getActionSource();
    const IContact* contact = qobject_cast<const IContact*>(source);
    if (!contact) {
        if (const Source* single = singleSource(source)) {
            if (single->getSourceType() == Source::ContactSource)
                contact = contactOf(single);
            else if (single->getSourceType() == Source::SessionSource)
                if (const auto* session = qobject_cast<const CommunicationSession*>(single))
                    contact = session->getContact();
        }
    }
    if (!contact) return;
    const QList<ActionData>& subActions = action.getActionData().getSubActions();
    if (subActions.isEmpty()) return;

    // The sub-menu lives as long as its action.
    auto* menu = new QMenu;
    connect(qaction, &QObject::destroyed, menu, &QObject::deleteLater);
    for (int i = 0; i < subActions.size(); ++i) {
        auto* entry = new QAction(getTextForSubmenuAction(subActions.at(i), contact, false), menu);
        entry->setProperty(kSubmenuAction, i);
        menu->addAction(entry);
        action.linkQAction(entry, true);
    }
    qaction->setMenu(menu);
}

QString ActionsHelper::getTextForAction(int id, const Provider* provider, bool addWording) {
    const bool remove = isRemove(id, provider);
    // The wording of a table row: end, start and add texts.
    const auto pick = [&](const QString& end, const QString& start, const QString& add) {
        return remove ? end : addWording ? add : start;
    };
    switch (id) {
        case Action::AnswerCall: return tr("Answer Call");
        case Action::AnswerCallFromPhone: return tr("Answer Call from Phone");
        case Action::Chat: return pick(tr("End Chat"), tr("Chat"), tr("Add Chat"));
        case Action::Call: return pick(tr("Hang Up"), tr("Call"), tr("Add Call"));
        case Action::CallFromPhone:
            return pick(tr("Hang Up"), tr("Call from Phone"), tr("Add Call from Phone"));
        case Action::VideoCall: return pick(tr("Remove Video"), tr("Video Call"), tr("Add Video"));
        case Action::Share:
            return pick(tr("End Sharing"), tr("Start Sharing"), tr("Start Sharing"));
        case Action::JoinRoom: return tr("Join Room");
        case Action::JoinHangout: return tr("Join Hangout");
        case Action::Email: return tr("Email");
        case Action::CopyPhoneNumber: return tr("Copy Phone Number");
        case Action::SetFavorite: return tr("Set as Favorite");
        case Action::RemoveFavorite: return tr("Remove from Favorites");
        case Action::ViewProfile: return tr("View Profile");
        case Action::EditProfile: return tr("Edit Profile");
        case Action::AddContact: return tr("Add Contact");
        case Action::Subscribe: return tr("Subscribe");
        case Action::Unsubscribe: return tr("Unsubscribe");
        case Action::DeleteContact: return tr("Delete Contact");
        case Action::EndAllCalls: return tr("End All Calls");
        case Action::EndAllChats: return tr("End All Chats");
        case Action::Conference: return tr("Conference");
        case Action::Transfer: return tr("Transfer");
        default: return QString();
    }
}

QString ActionsHelper::getTextForSubmenuAction(const ActionData& subAction,
                                               const IContact* contact, bool withHotkey) {
    namespace Properties = Corlen::Contacts::Properties;
    const QString hotkey = withHotkey ? QStringLiteral("&") : QString();
    QString label;
    switch (subAction.getPropertyType()) {
        case Properties::WorkNumberProperty:
            //: %1 is the hotkey location
            label = tr("%1Work").arg(hotkey);
            break;
        case Properties::MobileNumberProperty:
            //: %1 is the hotkey location
            label = tr("%1Mobile").arg(hotkey);
            break;
        case Properties::PersonalNumberProperty:
            //: %1 is the hotkey location
            label = tr("%1Personal").arg(hotkey);
            break;
        case Properties::ExtensionProperty:
            //: %1 is the hotkey location
            label = tr("%1Extension").arg(hotkey);
            break;
        case Properties::ConferenceNumberProperty:
            //: %1 is the hotkey location
            label = tr("%1Conference").arg(hotkey);
            break;
        default: break;
    }
    const QString value =
        contact ? contact->getProperty(subAction.getPropertyType()).toString() : QString();
    return label + QStringLiteral(": ") + value;
}

bool ActionsHelper::isRemove(int id, const Source* source) {
    const auto* session = qobject_cast<const CommunicationSession*>(source);
    if (!session) return false;
    switch (id) {
        case Action::Chat: return session->chatActive();
        case Action::Call: return session->callActive();
        case Action::CallFromPhone: return session->teqaCallActive();
        case Action::VideoCall: return session->callActive() && session->getCall() && session->getCall()->isVideo();
        case Action::Share: return session->meshtideActive();
        default: return false;
    }
}

bool ActionsHelper::isRemove(int id, const Provider* provider) {
    if (!provider) return false;
    const Source* source = provider->getActionSource();
    if (qobject_cast<const SourceComposite*>(source)) {
        const Source* single = singleSource(source);
        return single && single->getSourceType() == Source::SessionSource && isRemove(id, single);
    }
    return isRemove(id, source);
}

bool ActionsHelper::getCallActive(int id, const Source* source) const {
    if (!Action::isCallAction(id) || !source || !m_Controller) return false;
    if (const auto* composite = qobject_cast<const SourceComposite*>(source)) {
        for (const Source* entry : composite->getSources()) {
            const auto* session = qobject_cast<const CommunicationSession*>(entry);
            if (session && session->callActive()) return true;
        }
        return false;
    }
    const auto* contact = qobject_cast<const IContact*>(source);
    if (!contact) return false;
    for (const CommunicationSession* session : m_Controller->commsList())
        if (session && session->callActive() && !session->isGroup() &&
            session->getContact() == contact)
            return true;
    return false;
}

}  // namespace Utils

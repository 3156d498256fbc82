/*
 * Builds the context and button menus and gives the finished QMenu to the receivers of openMenu();
 * nothing here pops a menu up itself. The menus for contacts, history and active communications
 * first load the shared m_Provider with accepted actions, a source and the watcher enabler through
 * prepareProvider(), then let ActionsHelper build the menu and insert the program's own entries.
 * Several others are assembled by hand. Entries report through this object's signals or act on the
 * session, timeline entry, factory or window they concern. The provider outlives a single menu, so
 * it must be prepared anew before the next one.
 */
#include "ui/pc/Utils/menu_handler.h"

#include <QAction>
#include <QMenu>
#include <QMetaType>
#include <QSet>

#include <algorithm>

#include "ovra/core/assert.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/models/timeline_entry_voice_mail.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/chat_room_actions.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/text_field_actions_handler.h"

OVRA_LOG_SOURCE("ui/pc/Utils/menu_handler")

using Corlen::Actions::Action;
using Corlen::Configuration::Config;
using WindowActions = Utils::Actions::CommunicationsWindowMenuActions;

namespace Utils {

namespace {

// Without a configuration each option reads as off, so callers need no null check of their own.
bool configured(const Config* config, Config::Attribute attribute) {
    return config && config->getValue(attribute).toBool();
}

// A contact the user did not store: made for one conversation, or a hit of
// a directory search.
bool notStored(const Corlen::Contacts::IContact* contact) {
    return contact->isAdHoc() || contact->isSearchResult();
}

// Keeps the two special groups out of the add and remove sub-menus. Favorites are changed through
// the SetFavorite and RemoveFavorite actions, which setAcceptedActions() lets through.
bool listedGroup(int id) {
    return id != Corlen::Contacts::IGroup::kMyContactsId &&
           id != Corlen::Contacts::IGroup::kFavoritesId;
}

// Narrows the common group ids by one contact's; false once nothing is
// common any more.
bool intersectGroups(QSet<int>& common, const Corlen::Contacts::IContact* contact) {
    const QList<int> ids = contact->getGroupIdsAttribute().value<QList<int>>();
    const QSet<int> own(ids.cbegin(), ids.cend());
    // An empty set stands for "nothing gathered yet", so the first contact's groups are taken over
    // whole. The set is empty too once nothing is common, hence callers must stop at false: {1, 2}
    // followed by {3} leaves it empty, and a further contact in group 4 would then make 4 look
    // common to everyone.
    if (common.isEmpty())
        common = own;
    else
        common.intersect(own);
    return !common.isEmpty();
}

}  // namespace

MenuHandler::MenuHandler(const Corlen::Sessions::SessionManagerBase* session,
                         Providers::Factory* factory,
                         Providers::MenuActionProvider* menuActionProvider, const Config* config,
                         Corlen::Actions::SourceComposite* activeCommsSource,
                         Corlen::Actions::SourceComposite* contactsSource,
                         ChatRoomActions* chatRoomActions, CommunicationsWindowManager* windowManager,
                         QObject* parent)
    : QObject(parent),
      m_Session(session),
      m_Contacts(session ? session->contactsManager()
                         : Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>()),
      m_Factory(factory),
      m_Controller(session ? session->getCommsSessionController() : nullptr),
      m_Config(config),
      m_ContactsSource(contactsSource),
      m_ActiveCommsSource(activeCommsSource),
      m_ChatRoomActions(chatRoomActions),
      m_MenuActionProvider(menuActionProvider),
      m_CommsWindowManager(windowManager) {
    // Without a factory no provider is created here, and the menus that need one return before
    // they emit openMenu().
    if (m_Factory) m_Provider = m_Factory->createActionsProvider(this, true);
    m_TextFieldHandler = new TextFieldActionsHandler(this);
}

MenuHandler::~MenuHandler() = default;

// This setter and the three below emit on each call, even when the value stays the same, so a
// receiver must not take the signal as proof of a change.
void MenuHandler::setAddMenuVisible(bool visible) {
    m_AddMenuVisible = visible;
    emit addMenuVisibleChanged();
}

void MenuHandler::setOptionsMenuVisible(bool visible) {
    m_OptionsMenuVisible = visible;
    emit optionsMenuVisibleChanged();
}

void MenuHandler::setActiveCommsMenuVisible(bool visible) {
    m_ActiveCommsMenuVisible = visible;
    emit activeCommsMenuVisibleChanged();
}

void MenuHandler::setPopUpMenuVisible(bool visible) {
    m_PopUpMenuVisible = visible;
    emit popUpMenuVisibleChanged();
}

// The add, active communications and pop-up slots are named in SLOT() strings passed to
// handOver(). Qt resolves such strings at run time, so a rename here would still compile but lose
// the connection, and the flag would stay true after the menu closes.
void MenuHandler::addMenuAboutToHide() { setAddMenuVisible(false); }

void MenuHandler::optionsMenuAboutToHide() { setOptionsMenuVisible(false); }

void MenuHandler::activeCommsMenuAboutToHide() { setActiveCommsMenuVisible(false); }

void MenuHandler::popUpMenuAboutToHide() { setPopUpMenuVisible(false); }

void MenuHandler::setActionCheckedInMenu(int id, bool checked) {
    QAction* action = m_MenuActionProvider
                          ? m_MenuActionProvider->getAction(static_cast<Providers::MenuActionId>(id))
                          : nullptr;
    if (!action) return;
    // Made checkable first, because an action that is not checkable does not show a checked state.
    action->setCheckable(true);
    action->setChecked(checked);
}

Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> MenuHandler::getContactsManager() const {
    return m_Contacts;
}

ActionsHelper MenuHandler::helper() const { return ActionsHelper(m_Contacts, m_Controller, m_Factory); }

// The ids listed first are common to both kinds of menu. Active communications add just Share,
// while the others add contact management, phone number, e-mail and answering actions.
// DeleteContact, for example, is accepted for a contact menu but not for the active communications
// menu.
void MenuHandler::setAcceptedActions(bool activeComms) {
    QList<int> ids{Action::Call,        Action::Chat,       Action::VideoCall,   Action::ViewProfile,
                   Action::EditProfile, Action::AddContact, Action::EndAllCalls, Action::EndAllChats,
                   Action::JoinRoom,    Action::Conference, Action::Transfer};
    if (activeComms)
        ids << Action::Share;
    else
        ids << Action::CallFromPhone << Action::JoinHangout << Action::CopyPhoneNumber
            << Action::Email << Action::SetFavorite << Action::RemoveFavorite << Action::Subscribe
            << Action::Unsubscribe << Action::DeleteContact << Action::AnswerCall
            << Action::AnswerCallFromPhone;
    if (m_Provider) m_Provider->setAcceptedActions(ids, false);
    // This runs again for later menus on the same provider. Qt::UniqueConnection refuses a second
    // identical connection, so one chosen action still emits commActionTriggered() once, however
    // many menus were shown before.
    PONDREL_UNIQUE_CONNECT_CHECK(
        3, m_Provider && connect(m_Provider,
                                 SIGNAL(actionTriggered(Corlen::Actions::ActionData&,
                                                        Corlen::Actions::Source&)),
                                 this, SIGNAL(commActionTriggered(Corlen::Actions::ActionData&)),
                                 Qt::UniqueConnection));
}

// Brings the shared provider into the state one menu needs: accepted actions, then the source,
// then the watcher enabler. It reports nothing back, so callers test m_Provider themselves
// afterwards and give up when it is null.
void MenuHandler::prepareProvider(bool activeComms, Corlen::Actions::Source* source, bool watcher) {
    setAcceptedActions(activeComms);
    if (!m_Provider) return;
    m_Provider->setActionSource(source);
    const Corlen::Actions::Enabler* enabler =
        m_Factory ? m_Factory->getCommsSessionWatcherEnabler() : nullptr;
    if (!enabler) return;
    // Both branches are needed because the provider keeps its enablers between menus. Without the
    // unregistering, the enabler added for a contact menu would still have its say when the active
    // communications menu is built next.
    if (watcher)
        m_Provider->registerActionEnabler(enabler);
    else
        m_Provider->unregisterActionEnabler(enabler);
}

// Common last step for menus whose visibility is tracked. A null menu is still passed on through
// openMenu(), but the flag stays as it was and nothing is connected.
void MenuHandler::handOver(QMenu* menu, const char* aboutToHideSlot,
                           void (MenuHandler::*setFlag)(bool)) {
    if (menu) {
        // The slot is connected and the flag raised before openMenu() is emitted. A receiver that
        // runs the menu at once may return only after it has closed; raising the flag then would
        // leave it true for a menu that is gone.
        PONDREL_CONNECT_CHECK(4, connect(menu, SIGNAL(aboutToHide()), this, aboutToHideSlot));
        (this->*setFlag)(true);
    }
    emit openMenu(menu);
}

void MenuHandler::showPopupMenu(bool forHistoryEntry, bool newComms) {
    OVRA_INFO << "Showing the pop-up menu, history entry: " << forHistoryEntry;
    // With sources on both sides, one mixed menu replaces the two separate ones: two contacts and
    // one call lead to showMixedPopupMenu(), two contacts and no call stay here. A history entry
    // stays here in either case.
    if (!forHistoryEntry && m_ContactsSource && m_ActiveCommsSource &&
        !m_ContactsSource->getSources().isEmpty() && !m_ActiveCommsSource->getSources().isEmpty()) {
        showMixedPopupMenu();
        return;
    }
    // History entries are read from the contacts source as well; what differs for them is the
    // context given to the helper and the entries added below.
    prepareProvider(false, m_ContactsSource, true);
    if (!m_Provider) return;
    const QFlags<MenuContext> context = forHistoryEntry ? EHistory : EContactList;
    // Only marks the place of the program's own entries.
    auto* extra = new QAction(nullptr);
    QMenu* menu = helper().menuFromProvider(*m_Provider, extra, context, nullptr);
    if (!forHistoryEntry) addCustomContactActionsToMenu(*m_Provider, menu, extra, context);
    // The timeline entries are anchored to the first action, so they end up above those of the
    // provider and the group sub-menus. In an empty menu `extra` serves as anchor although it is
    // not in the menu; Qt appends when the anchor is not found.
    QAction* first = menu->actions().isEmpty() ? extra : menu->actions().first();
    addCustomTimeLineActionsToMenu(*m_Provider, menu, newComms, first);
    // A destroyed QAction removes itself from the widgets that show it, so this takes the marker
    // out of the menu. It must follow both insertion steps, which use it as anchor, and precede
    // handOver(), or an empty entry would be shown.
    delete extra;
    handOver(menu, SLOT(popUpMenuAboutToHide()), &MenuHandler::setPopUpMenuVisible);
}

void MenuHandler::showMixedPopupMenu() {
    OVRA_INFO << "Showing the menu of contacts and active communications";
    auto* contacts = qobject_cast<Corlen::Actions::ContactSourceComposite*>(m_ContactsSource);
    auto* activeComms = qobject_cast<Corlen::Actions::ActiveCommsSourceComposite*>(m_ActiveCommsSource);
    // qobject_cast gives null for a null pointer as well as for another type, so this one test
    // covers a missing source too. No menu is opened then.
    if (!contacts || !activeComms) return;
    auto* mixed = new Corlen::Actions::MixedSourceComposite(m_Config, contacts, activeComms, this);
    prepareProvider(false, mixed, true);
    if (!m_Provider) return;
    QMenu* menu = helper().mixedMenuFromProvider(*m_Provider, EActiveComms | EContactList);
    // The entries act on both parts, so the menu closes as soon as either one reports its end;
    // otherwise an entry could still be chosen for a source that has gone.
    connect(contacts, SIGNAL(sourceDestroyed()), menu, SLOT(close()));
    connect(activeComms, SIGNAL(sourceDestroyed()), menu, SLOT(close()));
    // The combined source has to last as long as the menu whose entries use it, so it is deleted
    // after the menu is destroyed. Having this object as parent frees it at the latest when the
    // handler goes.
    connect(menu, SIGNAL(destroyed(QObject*)), mixed, SLOT(deleteLater()));
    // Emitted directly instead of through handOver(), so opening the mixed menu changes none of
    // the visible flags.
    emit openMenu(menu);
}

void MenuHandler::showActiveCommsPopupMenu(bool moreButtonClicked) {
    OVRA_INFO << "Showing the active communications menu, more button: " << moreButtonClicked;
    if (!moreButtonClicked && m_ContactsSource && m_ActiveCommsSource &&
        !m_ContactsSource->getSources().isEmpty() && !m_ActiveCommsSource->getSources().isEmpty()) {
        showMixedPopupMenu();
        return;
    }
    prepareProvider(true, m_ActiveCommsSource, false);
    if (!m_Provider) return;
    const ActionsHelper actions = helper();
    int groupPosition = -1;
    QMenu* menu = actions.menuFromProvider(*m_Provider, nullptr, EActiveComms, &groupPosition);

    const QList<Corlen::Actions::Source*> sessions =
        m_ActiveCommsSource ? m_ActiveCommsSource->getSources() : QList<Corlen::Actions::Source*>();
    // The window's entries concern one conversation, so they need exactly one source, and it must
    // be a session. Two calls, for instance, give a null session here, and the menu keeps just
    // what the helper put in.
    auto* session = sessions.size() == 1
                        ? qobject_cast<Corlen::Controllers::CommunicationSession*>(sessions.first())
                        : nullptr;
    if (session) {
        const QList<QAction*> custom = createCustomCommsActions(session, menu, moreButtonClicked);
        // The helper reports the index at which the window's entries belong, and -1 means the end.
        // With index 2 in a menu A, B, C, D, the anchor is C and the result is A, B, separator,
        // the window's entries, C, D.
        if (groupPosition == -1) {
            menu->addSeparator();
            menu->addActions(custom);
        } else {
            QAction* group = menu->actions().value(groupPosition);
            menu->insertSeparator(group);
            menu->insertActions(group, custom);
        }

        if (WindowActions* window = m_CommsWindowManager
                                        ? m_CommsWindowManager->getCommunicationWindowActions(session)
                                        : nullptr) {
            PONDREL_CONNECT_CHECK(4, connect(session, SIGNAL(destroyed(QObject*)), menu, SLOT(close())));
            // The separator goes to the top first and then serves as the anchor. Inserting one
            // action after another before it keeps their order, so end, hold and mute stand above
            // it in that sequence. In an empty menu value(0) is null and the separator is simply
            // appended.
            QAction* separator = menu->insertSeparator(menu->actions().value(0));
            QList<QAction*> leading;
            // Opened from the more button, the menu omits end, hold and mute; it leads with the
            // Chat action at most, and that only while the session has an active chat.
            if (!moreButtonClicked) {
                leading << window->getActionByType(WindowActions::ActionEndCommunications);
                if (session->callActive())
                    leading << window->getActionByType(WindowActions::ActionHoldCall)
                            << window->getActionByType(WindowActions::ActionMuteMic);
            } else if (session->chatActive()) {
                leading << actions.getCreateAction(Action::Chat, *m_Provider, menu, true);
            }
            // The list was filled without checks and may hold null for an action the window does
            // not offer, so each one is tested here.
            for (QAction* action : leading)
                if (action) menu->insertAction(separator, action);
            menu->addSeparator();
            if (QAction* open = window->getActionByType(WindowActions::ActionOpenWindow))
                menu->addAction(open);
        }
    } else if (m_ActiveCommsSource) {
        // There is no single session to watch in this case, so the composite's own signal closes
        // the menu when its sources go away.
        PONDREL_CONNECT_CHECK(
            4, connect(m_ActiveCommsSource, SIGNAL(sourceDestroyed()), menu, SLOT(close())));
    }
    handOver(menu, SLOT(activeCommsMenuAboutToHide()), &MenuHandler::setActiveCommsMenuVisible);
}

QList<QAction*> MenuHandler::createCustomCommsActions(
    const Corlen::Controllers::CommunicationSession* session, QWidget* parent,
    bool moreButtonClicked) {
    QList<QAction*> entries;
    WindowActions* window = session && m_CommsWindowManager
                                ? m_CommsWindowManager->getCommunicationWindowActions(session)
                                : nullptr;
    // With no window for the session the list stays empty, without even the leading separator made
    // below.
    if (!window) return entries;

    auto* separator = new QAction(parent);
    separator->setSeparator(true);
    entries << separator;
    QList<QAction*> targets =
        window->getCallSpecificActions(parent, session, WindowActions::ActionInvalid, true);
    if (moreButtonClicked) {
        // The buttons beside the menu offer these already.
        if (configured(m_Config, Config::ShowConferenceButton))
            targets.removeAll(window->getActionByType(WindowActions::ActionAddParticipants));
        if (configured(m_Config, Config::ShowTransferButton))
            targets.removeAll(window->getActionByType(WindowActions::ActionTransferCall));
    }
    entries << targets;
    // A sub-menu for recording takes the place of the separate start and stop entries; those are
    // looked up only when the window has no such sub-menu.
    if (QAction* record = window->getActionByType(WindowActions::ActionCallRecordSubmenu)) {
        entries << record;
    } else {
        for (WindowActions::ActionType type :
             {WindowActions::ActionCallRecordStart, WindowActions::ActionCallRecordStop})
            if (QAction* action = window->getActionByType(type)) entries << action;
    }
    // Parking is added here rather than removed from a list, so the test is the reverse of the two
    // above: the entry is left out only when the more button was clicked and ShowParkButton is on.
    if (QAction* park = window->getActionByType(WindowActions::ActionCallPark))
        if (!moreButtonClicked || !configured(m_Config, Config::ShowParkButton)) entries << park;
    return entries;
}

void MenuHandler::showBlfContactMenu(QObject* contact) {
    prepareProvider(false, qobject_cast<Corlen::Contacts::IContact*>(contact), true);
    if (!m_Provider) return;
    // This comes on top of the connection made in setAcceptedActions(): one choice emits
    // commActionTriggered() and also menuActionTriggered(), which carries the source as well. It
    // is unique for the same reason, as the method runs once for each menu opened.
    connect(m_Provider,
            SIGNAL(actionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&)), this,
            SIGNAL(menuActionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&)),
            Qt::UniqueConnection);
    auto* extra = new QAction(nullptr);
    QMenu* menu = helper().menuFromProvider(*m_Provider, extra, EBlfContact, nullptr);
    addCustomContactActionsToMenu(*m_Provider, menu, extra, EBlfContact);
    delete extra;
    emit openMenu(menu);
}

void MenuHandler::popupGroupMenu(QVariant v) {
    // The variant must hold a QObject pointer. Any other content converts to null, which fails the
    // cast, and no menu is opened.
    auto* group = qobject_cast<Corlen::Contacts::IGroup*>(v.value<QObject*>());
    if (!group) return;
    // Fixed groups get no menu, with the favorites group as the one exception.
    if (group->isFixed() && group->getId() != Corlen::Contacts::IGroup::kFavoritesId) return;
    prepareProvider(false, group, true);
    if (!m_Provider) return;
    emit openMenu(ActionsHelper(m_Contacts, m_Factory).groupMenuFromProvider(m_Provider));
}

void MenuHandler::openSearchFieldMenu() {
    prepareProvider(false, m_ContactsSource, true);
    if (!m_Provider) return;
    QMenu* menu =
        ActionsHelper(m_Contacts, m_Factory).menuFromProvider(*m_Provider, nullptr, ESearchField, nullptr);
    if (m_TextFieldHandler) {
        menu->addSeparator();
        menu->addActions(m_TextFieldHandler->getActions(menu, false));
    }
    emit openMenu(menu);
}

// Does not touch the shared provider: the entries come wholly from the session's window, so the
// provider keeps the source and accepted actions of the previous menu. Without a window nothing is
// emitted.
void MenuHandler::showExecutiveCallTransferMenu(Corlen::Controllers::CommunicationSession* session) {
    WindowActions* window = session && m_CommsWindowManager
                                ? m_CommsWindowManager->getCommunicationWindowActions(session)
                                : nullptr;
    if (!window) return;
    auto* menu = new QMenu;
    menu->addActions(
        window->getCallSpecificActions(menu, session, WindowActions::ActionTransferCall, false));
    emit openMenu(menu);
}

// Reads the same options by which createCustomCommsActions() thins out the more button's menu, so
// an action is offered either as a button or in that menu. The ids differ for two of them:
// ActionTransferCallNew and ActionAddParticipantsNew here, the ones without "New" there. Any other
// id counts as disabled.
bool MenuHandler::getButtonEnabled(int actionId) {
    switch (actionId) {
    case WindowActions::ActionTransferCallNew:
        return configured(m_Config, Config::ShowTransferButton);
    case WindowActions::ActionAddParticipantsNew:
        return configured(m_Config, Config::ShowConferenceButton);
    case WindowActions::ActionCallPark:
        return configured(m_Config, Config::ShowParkButton);
    default:
        return false;
    }
}

QObject* MenuHandler::getCommsWindowAction(Corlen::Controllers::CommunicationSession* sess,
                                           int actionId) {
    WindowActions* window = m_CommsWindowManager
                                ? m_CommsWindowManager->getCommunicationWindowActions(sess)
                                : nullptr;
    // The number is cast without a range check, so callers must pass a value of ActionType.
    return window ? window->getActionByType(static_cast<WindowActions::ActionType>(actionId))
                  : nullptr;
}

}  // namespace Utils

// The program's own entries of the contact and history menus.
namespace Utils {

namespace {

// Voice mail is excluded because it gets entries of its own. A source that is no timeline entry
// fails too, so a call together with a contact gets no Delete entry.
bool isHistoryRow(const Corlen::Actions::Source* source) {
    const auto* entry = qobject_cast<const Corlen::Models::TimelineEntry*>(source);
    return entry && entry->getType() != Corlen::Models::TimelineEntry::VoiceMailEntry;
}

}  // namespace

void MenuHandler::addCustomTimeLineActionsToMenu(const Corlen::Actions::Provider& provider,
                                                 QMenu* menu, bool newComms, QAction* before) {
    auto* composite =
        qobject_cast<Corlen::Actions::ContactSourceComposite*>(provider.getActionSource());
    const QList<Corlen::Actions::Source*> sources =
        composite ? composite->getSources() : QList<Corlen::Actions::Source*>();
    // A source that is not a contact composite also ends up here with an empty list; the menu is
    // then left untouched, without even the closing separator.
    if (sources.isEmpty()) return;
    const int count = sources.size();
    bool voiceMail = false;

    // The menu is the parent of these entries, so they and their connections are gone once it is
    // deleted.
    const auto entry = [menu](const QString& text) { return new QAction(text, menu); };
    auto* first = qobject_cast<Corlen::Models::TimelineEntryVoiceMail*>(sources.first());
    // The first source decides how the whole selection is treated: a voice mail there leads to the
    // voice mail entries, whatever follows it. Otherwise Delete is offered when the sources are
    // history rows throughout.
    if (first && first->getType() == Corlen::Models::TimelineEntry::VoiceMailEntry) {
        voiceMail = true;
        QList<QAction*> entries;
        if (count == 1) {
            using VoiceMail = Corlen::Models::TimelineEntryVoiceMail;
            QAction* media = nullptr;
            if (first->isFax()) {
                media = entry(tr("Open"));
                // Queued, so the slot runs from the event loop after triggered() has returned, and
                // a long or modal step does not run inside the menu's own handling. Save As below
                // does the same, while pause and play are called directly.
                PONDREL_CONNECT_CHECK(5, connect(media, SIGNAL(triggered()), first,
                                                 SLOT(openFaxMessage()), Qt::QueuedConnection));
            } else if (first->getMediaState() == VoiceMail::Playing) {
                media = entry(tr("Pause"));
                PONDREL_CONNECT_CHECK(4, connect(media, SIGNAL(triggered()), first, SLOT(pauseMedia())));
            } else {
                media = entry(tr("Play"));
                // A message whose media is unavailable keeps its Play entry, but greyed out.
                media->setEnabled(first->getMediaState() != VoiceMail::Unavailable);
                PONDREL_CONNECT_CHECK(4, connect(media, SIGNAL(triggered()), first, SLOT(playMedia())));
            }
            entries << media;
            // A new message gets Mark as Viewed further down instead, so the menu of a single
            // voice mail shows exactly one of the two.
            if (!newComms) {
                QAction* unread = entry(tr("Mark as New"));
                PONDREL_CONNECT_CHECK(
                    4, connect(unread, SIGNAL(triggered()), first, SIGNAL(voiceMailUnRead())));
                entries << unread;
            }
            QAction* save = entry(tr("Save As..."));
            PONDREL_CONNECT_CHECK(5, connect(save, SIGNAL(triggered()), first, SLOT(saveMedia()),
                                             Qt::QueuedConnection));
            QAction* remove = entry(tr("Delete"));
            // This only asks for the deletion. The signal carries no ids, so its receiver has to
            // know the selection itself.
            PONDREL_CONNECT_CHECK(4, connect(remove, SIGNAL(triggered()), this, SIGNAL(deleteVoiceMails())));
            entries << save << remove;
        } else {
            QAction* read = entry(tr("Mark Selected Viewed"));
            QAction* unread = entry(tr("Mark Selected New"));
            QAction* remove = entry(tr("Delete Selected"));
            PONDREL_CONNECT_CHECK(4, connect(remove, SIGNAL(triggered()), this, SIGNAL(deleteVoiceMails())));
            entries << read << unread << remove;
            // One menu entry is connected to each timeline source, so a single click on Mark
            // Selected Viewed with three voice mails emits voiceMailRead() three times, once from
            // each. Delete is connected once, outside the loop, because its request covers the
            // selection as a whole.
            for (Corlen::Actions::Source* source : sources) {
                auto* timeline = qobject_cast<Corlen::Models::TimelineEntry*>(source);
                if (!timeline) continue;
                PONDREL_CONNECT_CHECK(4, connect(read, SIGNAL(triggered()), timeline, SIGNAL(voiceMailRead())));
                PONDREL_CONNECT_CHECK(
                    4, connect(unread, SIGNAL(triggered()), timeline, SIGNAL(voiceMailUnRead())));
            }
        }
        menu->insertActions(before, entries);
    } else if (std::all_of(sources.begin(), sources.end(), isHistoryRow)) {
        // Calls and chats are deleted as voice mail is, through the window's question.
        QAction* remove = entry(count == 1 ? tr("Delete") : tr("Delete Selected"));
        PONDREL_CONNECT_CHECK(4, connect(remove, SIGNAL(triggered()), this, SIGNAL(deleteVoiceMails())));
        menu->insertAction(before, remove);
    }

    // Several voice mails already have Mark Selected Viewed, so they are the one case of new
    // entries left out here.
    if (newComms && !(voiceMail && count > 1)) {
        QAction* viewed = entry(tr("Mark as Viewed"));
        // With the entries above inserted at the top, index 1 lies just behind Open, Pause or
        // Play, giving Play, Mark as Viewed, Save As..., Delete. Calls and chats use index 0 and a
        // separator, giving Mark as Viewed, separator, Delete.
        menu->insertAction(menu->actions().value(voiceMail ? 1 : 0), viewed);
        if (!voiceMail) {
            const int at = menu->actions().indexOf(viewed) + 1;
            menu->insertSeparator(menu->actions().value(at));
        }
        for (Corlen::Actions::Source* source : sources) {
            auto* timeline = qobject_cast<Corlen::Models::TimelineEntry*>(source);
            if (!timeline) continue;
            // The kinds drop their new state in different ways: voice mail and chat entries emit a
            // signal of their own, while calls have a slot that resets the missed count. An entry
            // of another type is not connected.
            if (voiceMail)
                PONDREL_CONNECT_CHECK(
                    4, connect(viewed, SIGNAL(triggered()), timeline, SIGNAL(voiceMailRead())));
            else if (timeline->getType() == Corlen::Models::TimelineEntry::ChatEntry)
                PONDREL_CONNECT_CHECK(4, connect(viewed, SIGNAL(triggered()), timeline,
                                                 SIGNAL(dismissUnreadMessages())));
            else if (timeline->getType() == Corlen::Models::TimelineEntry::CallEntry)
                PONDREL_CONNECT_CHECK(
                    4, connect(viewed, SIGNAL(triggered()), timeline, SLOT(resetMissedCalls())));
        }
    }
    // Parts these entries from those that follow. When `before` is not in the menu, as with an
    // empty one, null puts the separator at the end.
    menu->insertSeparator(menu->actions().contains(before) ? before : nullptr);
}

void MenuHandler::addCustomContactActionsToMenu(const Corlen::Actions::Provider& provider,
                                                QMenu* menu, QAction* before,
                                                QFlags<MenuContext> context) {
    auto* composite =
        qobject_cast<Corlen::Actions::ContactSourceComposite*>(provider.getActionSource());
    const QList<Corlen::Actions::Source*> sources =
        composite ? composite->getSources() : QList<Corlen::Actions::Source*>();
    if (sources.isEmpty()) return;

    GroupList groups;
    if (m_Contacts)
        for (Corlen::Contacts::IGroup* group : m_Contacts->getGroups()) groups << group;

    if (sources.size() == 1) {
        auto* contact = qobject_cast<Corlen::Contacts::IContact*>(sources.first());
        // Group membership is offered for stored contacts alone; an ad hoc contact or a search hit
        // leaves the menu as it is.
        if (contact && !notStored(contact))
            addSingleContactCustomActionsToMenu(contact, groups, menu, before);
        return;
    }
    if (groups.isEmpty()) return;
    for (Corlen::Actions::Source* source : sources) {
        auto* contact = qobject_cast<Corlen::Contacts::IContact*>(source);
        // One contact that is not stored withholds the entries from the whole selection instead of
        // being skipped: four stored contacts and one search hit get no group sub-menus and no
        // Delete Contacts.
        if (contact && notStored(contact)) return;
    }
    addMultipleContactCustomActionsToMenu(sources, groups, menu, before, context);
}

void MenuHandler::addSingleContactCustomActionsToMenu(const Corlen::Contacts::IContact* contact,
                                                      const GroupList&, QMenu* menu,
                                                      QAction* before) {
    QMenu* add = menu->addMenu(tr("Add to Group"));
    QMenu* remove = menu->addMenu(tr("Remove from Group"));
    // The sub-menus' actions were appended; they belong before `before`.
    if (menu->actions().contains(before)) {
        menu->removeAction(add->menuAction());
        menu->removeAction(remove->menuAction());
        menu->insertActions(before, {add->menuAction(), remove->menuAction()});
    }
    // The groups are read from m_Contacts inside this call, which is why the GroupList parameter
    // has no name. A sub-menu that gets no entries is disabled there.
    populateAddRemoveGroupMenus({contact}, add, remove);
}

void MenuHandler::addMultipleContactCustomActionsToMenu(
    const QList<Corlen::Actions::Source*>& sources, const GroupList& groups, QMenu* menu,
    QAction* before, QFlags<MenuContext> context) {
    QSet<int> common;
    for (Corlen::Actions::Source* source : sources) {
        auto* contact = qobject_cast<Corlen::Contacts::IContact*>(source);
        // Stops as soon as nothing is common, because another call would refill the empty set from
        // the next contact alone.
        if (contact && !intersectGroups(common, contact)) break;
    }

    const bool readOnly = !m_Contacts || m_Contacts->isReadOnly();
    QList<QAction*> entries;
    if (!readOnly) {
        auto* add = new QMenu(tr("Add to Group"), menu);
        auto* remove = new QMenu(tr("Remove from Group"), menu);
        for (const auto& group : groups) {
            if (!group || !listedGroup(group->getId())) continue;
            // A group that holds all the contacts goes under Remove, the others under Add,
            // including those that hold some of them. With one contact in {5, 7} and another in
            // {7, 8}, the common set is {7}: group 7 can be removed, 5 and 8 can be added.
            const bool shared = common.contains(group->getId());
            QMenu* target = shared ? remove : add;
            QAction* entry = target->addAction(group->getName());
            // The slots take no arguments; they get the group id back from this data through the
            // sender.
            entry->setData(group->getId());
            if (shared)
                connect(entry, SIGNAL(triggered()), this, SLOT(removeContactsFromGroupTriggered()));
            else
                connect(entry, SIGNAL(triggered()), this, SLOT(addContactsToGroupTriggered()));
        }
        for (QMenu* sub : {add, remove}) {
            // A sub-menu without entries stays visible but disabled, so the layout of the menu
            // does not depend on the groups.
            sub->menuAction()->setEnabled(!sub->actions().isEmpty());
            entries << sub->menuAction();
        }
    }
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    entries << separator;
    if (context != EHistory) {
        auto* remove = new QAction(tr("Delete Contacts"), menu);
        // With a read-only store this entry is shown disabled, whereas the two group sub-menus are
        // not added at all.
        remove->setEnabled(!readOnly);
        connect(remove, SIGNAL(triggered()), this, SIGNAL(removeContactsTriggered()));
        entries << remove;
    }
    menu->insertActions(menu->actions().contains(before) ? before : nullptr, entries);
}

void MenuHandler::populateAddRemoveGroupMenus(QList<const Corlen::Contacts::IContact*> contacts,
                                              QMenu* addMenu, QMenu* removeMenu) const {
    populateAddRemoveGroupMenus(m_Contacts, m_Factory, contacts, addMenu, removeMenu);
}

// Takes the store and the factory as arguments, so it can fill such sub-menus without a
// MenuHandler. Either menu may be null; the groups that belong in it are then skipped.
void MenuHandler::populateAddRemoveGroupMenus(
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contactsStore,
    const Providers::Factory* factory, QList<const Corlen::Contacts::IContact*> contacts,
    QMenu* addMenu, QMenu* removeMenu) {
    // A function-local static is initialised once, so the type is registered at the first call and
    // not again. The contact ids below travel in a property of this type.
    static const int registered = qRegisterMetaType<QList<int>>("QList<int>");
    Q_UNUSED(registered)

    QList<int> ids;
    QSet<int> common;
    bool intersecting = true;
    for (const Corlen::Contacts::IContact* contact : contacts) {
        if (!contact) continue;
        ids << contact->getId();
        // The ids are gathered from the remaining contacts even after the intersection has run
        // empty; only the intersecting stops, since going on would start the set afresh.
        if (intersecting) intersecting = intersectGroups(common, contact);
    }

    if (contactsStore && !contactsStore->isReadOnly() && !ids.isEmpty()) {
        for (Corlen::Contacts::IGroup* group : contactsStore->getGroups()) {
            if (!listedGroup(group->getId())) continue;
            const bool shared = common.contains(group->getId());
            QMenu* target = shared ? removeMenu : addMenu;
            if (!target) continue;
            QAction* entry = target->addAction(group->getName());
            // The factory's slots get no arguments, so the entry itself carries what they need.
            // For contacts 3 and 9 and group 7, the data is 7 and CONTACT_ID holds {3, 9}.
            entry->setData(group->getId());
            entry->setProperty("CONTACT_ID", QVariant::fromValue(ids));
            if (factory)
                PONDREL_CONNECT_CHECK(
                    4, connect(entry, SIGNAL(triggered()), factory,
                               shared ? SLOT(removeFromGroupTriggered()) : SLOT(addToGroupTriggered())));
        }
    }
    // A QMenu passes its enabled state on to its menuAction(), so a sub-menu without entries is
    // greyed out in its parent. This stands outside the condition above, so two fresh sub-menus
    // are disabled for a read-only store too.
    for (QMenu* sub : {addMenu, removeMenu})
        if (sub) sub->setEnabled(!sub->actions().isEmpty());
}

// sender() is set only while a signal is calling the slot, so neither this slot nor the next may
// be called directly. The group id comes from the data that
// addMultipleContactCustomActionsToMenu() put on the entry.
void MenuHandler::addContactsToGroupTriggered() {
    const QVariant data = Providers::Factory::getDataFromSender(sender());
    OVRA_ASSERT_RETURN(data.isValid());
    emit addContactsToGroup(data.toInt());
}

void MenuHandler::removeContactsFromGroupTriggered() {
    const QVariant data = Providers::Factory::getDataFromSender(sender());
    OVRA_ASSERT_RETURN(data.isValid());
    emit removeContactsFromGroup(data.toInt());
}

// The program's own menus

QAction* MenuHandler::createAddRoomAction(QObject* parent) const {
    // Both options must be on. With null returned, the callers leave out the separator along with
    // the entry.
    if (!configured(m_Config, Config::RoomsEnabled) ||
        !configured(m_Config, Config::AddRoomEnabled))
        return nullptr;
    auto* addRoom = new QAction(tr("Add Room"), parent);
    const Corlen::Sessions::SubSession* xmpp = m_Session ? m_Session->getXmppSubSession() : nullptr;
    // Rooms are not about the contact the previous menu left on the
    // provider: only whether chat may run at all.
    addRoom->setEnabled(m_Provider && m_Provider->allowsAction(Action::Chat) && xmpp &&
                        xmpp->getState() == Corlen::Sessions::SubSession::Connected);
    // qOverload<>() picks the createChat() without parameters; the name alone would be ambiguous,
    // and the checked flag of triggered() is dropped.
    if (m_Controller)
        connect(addRoom, &QAction::triggered, m_Controller,
                qOverload<>(&Corlen::Controllers::CommsSessionController::createChat));
    return addRoom;
}

void MenuHandler::showAddMenu() {
    setAcceptedActions(false);
    // The menu has no parent, so nothing here deletes it: its lifetime is in the hands of whoever
    // receives openMenu(). The same holds for the other menus created this way below.
    auto* menu = new QMenu();
    QAction* addContact = menu->addAction(tr("Add Contact"));
    connect(addContact, &QAction::triggered, this, &MenuHandler::addContactTriggered);
    QAction* addGroup = menu->addAction(tr("Add Group"));
    connect(addGroup, &QAction::triggered, this, &MenuHandler::addGroupTriggered);
    if (QAction* addRoom = createAddRoomAction(menu)) {
        menu->addSeparator();
        menu->addAction(addRoom);
    }
    // As the Contacts menu's Add Contact stands: the source a previous menu
    // left on the shared provider is no one's to add.
    const QAction* contactsAdd =
        m_MenuActionProvider ? m_MenuActionProvider->getAction(Providers::MenuAddContact) : nullptr;
    // A missing action counts as a disabled one. Add Group follows the state of Add Contact, while
    // Add Room keeps the state createAddRoomAction() gave it.
    if (!contactsAdd || !contactsAdd->isEnabled()) {
        addContact->setEnabled(false);
        addGroup->setEnabled(false);
    }
    handOver(menu, SLOT(addMenuAboutToHide()), &MenuHandler::setAddMenuVisible);
}

void MenuHandler::showMyRoomMenu(bool forLeftPaneIcon) {
    setAcceptedActions(false);
    auto* menu = new QMenu();
    if (configured(m_Config, Config::MyRoomEnabled)) {
        connect(menu->addAction(tr("Join My Room")), &QAction::triggered, this,
                &MenuHandler::startMyRoom);
        menu->addSeparator();
        connect(menu->addAction(tr("Copy My Room Invitation")), &QAction::triggered, this,
                &MenuHandler::copyMyRoomInvitation);
        QAction* email = menu->addAction(tr("Email My Room Invitation"));
        connect(email, &QAction::triggered, this, &MenuHandler::emailMyRoomInvitation);
        // The entry is disabled only when an enabler says that no mail application is set; with no
        // enabler, or one of another type, it stays enabled.
        if (const auto* enabler = qobject_cast<const Corlen::Actions::EmailEnabler*>(
                m_Factory ? m_Factory->getDefaultEmailAppEnabler() : nullptr))
            email->setEnabled(enabler->isDefaultMailAppSet());

        // These are the provider's shared actions, not new ones. QMenu::addAction() does not take
        // ownership of an action passed to it, so they outlive this menu.
        if (m_Session && m_Session->guestHandler()) {
            menu->addSeparator();
            if (m_MenuActionProvider) {
                for (Providers::MenuActionId id :
                     {Providers::MenuCopyGuestJoinLink, Providers::MenuResetGuestJoinLink})
                    if (QAction* guest = m_MenuActionProvider->getAction(id)) menu->addAction(guest);
            }
        }

        QAction* preferences =
            m_MenuActionProvider ? m_MenuActionProvider->getAction(Providers::MenuPreferences)
                                 : nullptr;
        // The test for `preferences` is needed because the lambda below uses it. The action is
        // also the context of that connection, so the lambda cannot run once the action is
        // destroyed.
        if (configured(m_Config, Config::AudioEnabled) &&
            !configured(m_Config, Config::BridgeAutoDetection) &&
            !configured(m_Config, Config::RoomsOverVideoService) && preferences) {
            menu->addSeparator();
            // The place goes on the shared action only when chosen, so a menu
            // left without a choice does not steer the next Preferences.
            connect(menu->addAction(tr("Configure My Room")), &QAction::triggered, preferences,
                    [preferences] { Settings::triggerMyRoomPreferences(preferences); });
        }
    }
    if (forLeftPaneIcon) {
        if (QAction* addRoom = createAddRoomAction(menu)) {
            menu->addSeparator();
            menu->addAction(addRoom);
        }
    }
    emit openMenu(menu);
}

void MenuHandler::showContactsMenu() {
    setAcceptedActions(false);
    // The menu may be null and openMenu() is emitted all the same, so its receivers must accept
    // null. The chat room and options menus follow the same rule.
    emit openMenu(m_MenuActionProvider ? m_MenuActionProvider->getSortContactsMenuItems(nullptr, nullptr)
                                       : nullptr);
}

void MenuHandler::showOwnContactMenu(bool showAvailabilityMenu) {
    setAcceptedActions(false);
    auto* menu = new QMenu();
    Utils::PresenceHelper* presence = m_Factory ? m_Factory->getPresenceHelper() : nullptr;
    if (showAvailabilityMenu && presence) {
        if (QMenu* availability = presence->getAvailabilityMenu()) {
            // The sub-menu stays the helper's.
            menu->addMenu(availability);
            menu->addSeparator();
        }
    }
    QAction* change = menu->addAction(tr("Change Profile Photo"));
    connect(change, &QAction::triggered, this, &MenuHandler::changeAvatarTriggered);
    QAction* clear = menu->addAction(tr("Clear Profile Photo"));
    connect(clear, &QAction::triggered, this, &MenuHandler::clearAvatarTriggered);
    const Corlen::Contacts::IContact* own = m_Contacts ? m_Contacts->getOwnContact(0) : nullptr;
    const Corlen::Presence::PresenceData* ownPresence = own ? own->getPresenceData() : nullptr;
    // The photo entries are disabled only when the own presence is known and offline. Without an
    // own contact or presence data they stay enabled.
    if (ownPresence && !ownPresence->online()) {
        change->setEnabled(false);
        clear->setEnabled(false);
    }
    emit openMenu(menu);
}

void MenuHandler::showChatRoomMenu(QString roomJid, QString roomName) {
    setAcceptedActions(false);
    emit openMenu(m_ChatRoomActions ? m_ChatRoomActions->createChatRoomMenu(roomJid, roomName)
                                    : nullptr);
}

void MenuHandler::showOptionsMenu() {
    setAcceptedActions(false);
    QMenu* menu = m_MenuActionProvider ? m_MenuActionProvider->getOptionsMenu() : nullptr;
    if (menu)
        PONDREL_CONNECT_CHECK(4, connect(menu, &QMenu::aboutToHide, this,
                                         &MenuHandler::optionsMenuAboutToHide));
    // Unlike handOver(), this also writes the flag for a null menu, setting it to false. It still
    // comes before openMenu(), so that a hide during the emission has the last word.
    setOptionsMenuVisible(menu != nullptr);
    emit openMenu(menu);
}

void MenuHandler::showHistoryMenu() {
    setAcceptedActions(false);
    auto* menu = new QMenu();
    if (configured(m_Config, Config::ChatEnabled))
        connect(menu->addAction(tr("Mark Chats as Viewed")), &QAction::triggered, this,
                &MenuHandler::clearMissedChats);
    connect(menu->addAction(tr("Mark Calls as Viewed")), &QAction::triggered, this,
            &MenuHandler::clearMissedCalls);
    if (configured(m_Config, Config::VisualVoiceMailEnabled))
        connect(menu->addAction(tr("Mark Voicemails as Viewed")), &QAction::triggered, this,
                &MenuHandler::clearUnreadVoiceMails);
    // Mark Calls is added without a condition, so there are one to three entries here, and a lone
    // one needs no Mark All. With chat on and voice mail off the menu becomes Mark All, separator,
    // Mark Chats, Mark Calls, separator, Clear History.
    if (menu->actions().size() > 1) {
        QAction* first = menu->actions().first();
        auto* all = new QAction(tr("Mark All as Viewed"), menu);
        connect(all, &QAction::triggered, this, &MenuHandler::clearMissedHistory);
        menu->insertAction(first, all);
        menu->insertSeparator(first);
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Clear History")), &QAction::triggered, this, &MenuHandler::clearHistory);
    emit openMenu(menu);
}

}  // namespace Utils

/*
 * Joins the user interface to the session: it builds the helpers that the session and its
 * configuration allow, opens contact cards, and carries out or confirms what the action providers
 * report. Both constructors end in construct(), which ties session signals to the slots here.
 * Providers made by createActionsProvider() send triggered actions to onActionTriggered() and
 * questions to onActionConfirmationRequired(), which triggers the action again once the answer is
 * given. The group slots read group and contact ids from their sender, so they do nothing when
 * called directly. Session and contacts may be null, and the features that need them then stay
 * off.
 */
#include "ui/pc/Providers/provider_factory.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include "ovra/core/assert.h"
#include "platform/corlen/actions/source_contacts.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/call_requester.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/collaboration/meshtide_controller_new.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/outlook/integration.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Providers/config_xml.h"
#include "ui/pc/Providers/image_providers.h"
#include "ui/pc/Providers/media_volume_helper.h"
#include "ui/pc/Providers/profile_picture_helper.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/confirmations.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/default_apps.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"
#include "ui/pc/Widgets/input_widget.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/mainwindow.h"

OVRA_LOG_SOURCE("ui/pc/Providers/provider_factory")

using Corlen::Configuration::Config;

namespace Providers {

namespace {

// Names in boxes are cut to this many characters and "...".
constexpr int kShownNameLength = 30;

// A name of exactly 30 characters stays whole; one of 31 becomes its first 30 plus the dots, 33
// characters in all.
QString shortened(const QString& name) {
    return name.length() > kShownNameLength
               ? name.left(kShownNameLength) + QStringLiteral("...")
               : name;
}

// A null configuration counts as every flag being off. A true result therefore proves that the
// configuration exists, which construct() relies on.
bool configFlag(const Config* config, Config::Attribute attribute) {
    return config && config->getValue(attribute).toBool();
}

}  // namespace

// The base class gets no configuration here, and the parent, if there is one, deletes the factory.
Factory::Factory(QObject* parent)
    : Corlen::Actions::ActionsProviderFactory(nullptr, parent) {
    construct();
}

// Takes the configuration from the session for the base class. The parent is null, so no parent
// object deletes this factory and its creator has to.
Factory::Factory(Corlen::Sessions::SessionManagerBase* session,
                 Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                 Utils::CommunicationsWindowManager* windowManager,
                 Corlen::Controllers::FtController* ftController)
    : Corlen::Actions::ActionsProviderFactory(session ? session->getConfig() : nullptr, nullptr),
      m_Session(session),
      m_Contacts(contacts),
      m_FtController(ftController),
      m_CommsWindowMgr(windowManager) {
    // Has to follow the initialiser list, because construct() reads the contacts, the window
    // manager and the file transfer controller.
    construct();
}

// Each step leaves out what the session lacks; a failed connection is only
// logged.
void Factory::construct() {
    Corlen::Sessions::SessionManagerBase* session = getSessionManager();
    const Config* config = session ? session->getConfig() : nullptr;
    if (session) {
        // The lambda keeps a plain pointer to the requester. The requester is a child of this
        // factory, so it is deleted together with it and not before.
        auto* requester = new Corlen::Actions::CallRequester(session, this);
        setActionRunner([requester](Corlen::Actions::ActionData& data, Corlen::Actions::Source& source) {
            requester->run(data, source);
        });
    }

    // These three are made with or without a session. showProfilePhotosTriggered() uses the
    // picture helper without a null check, so its creation must stay unconditional.
    m_ConfigXML = new ConfigXML(session, this);
    m_ProfilePictureHelper = new ProfilePictureHelper(this);
    m_CommsSessionUiHelper =
        new Utils::CommunicationSessionUiHelper(session, getCallServicesEnabler(), this);

    // Either calling mode is enough. Even then the volume helper needs a call controller with an
    // audio handler, otherwise its pointer is not set here.
    const bool calls = configFlag(config, Config::VoipCallingEnabled) ||
                       configFlag(config, Config::SecondCallingModeEnabled);
    Corlen::MediaEngine::CallControllerBase* callController =
        session ? session->getCallController() : nullptr;
    if (calls && callController && callController->GetMediaHandlerAudio())
        m_MediaVolumeHelper = new MediaVolumeHelper(callController->GetMediaHandlerAudio(), this);

    // The connections here name signals and slots as text, which is matched at run time. Renaming
    // a slot or changing its parameters still compiles, but the connection then fails.
    if (m_CommsWindowMgr && m_FtController)
        PONDREL_CONNECT_CHECK(
            4, connect(m_CommsWindowMgr,
                       SIGNAL(startFileTransfer(Corlen::Controllers::ChatInterface*, const QString&)),
                       m_FtController,
                       SLOT(startFileTransfer(Corlen::Controllers::ChatInterface*, const QString&))));

    if (Corlen::Services::CallSettingsHandler* services =
            session ? session->getCallSettingsHandler() : nullptr)
        PONDREL_CONNECT_CHECK(3, connect(services, SIGNAL(servicesReady()), this,
                                         SLOT(onCallSettingsServicesReady())));

    // Made without any condition, since onCallSettingsServicesReady() uses it unchecked. The
    // connection above can stand before this line as long as servicesReady() is not emitted in
    // between.
    m_CallSettingsEnabler = new Utils::AggregationEnabler(this, true);

    // A true flag means that config is not null, and config comes from the session, so the code
    // inside this block uses the session without checking it again.
    if (configFlag(config, Config::PresenceEnabled)) {
        Corlen::Contacts::IContact* own = m_Contacts ? m_Contacts->getOwnContact(0) : nullptr;
        if (Corlen::Presence::PresenceData* ownPresence = own ? own->getPresenceData() : nullptr) {
            // Made only when the user's own contact has presence data. The other methods check
            // this pointer for null before they use it.
            m_PresenceHelper = new Utils::PresenceHelper(ownPresence, this);
            PONDREL_CONNECT_CHECK(
                3, connect(session,
                           SIGNAL(reconnectionStateChanged(Corlen::Sessions::SessionManagerBase*, bool)),
                           m_PresenceHelper,
                           SLOT(sessionReconnectionStateChanged(Corlen::Sessions::SessionManagerBase*,
                                                                bool))));
            // The availability menu depends on three things: the first own presence, the offline
            // mode and the state of the chat connection. Each has its own signal, and all lead to
            // the same slot, which works the answer out afresh and needs no arguments.
            PONDREL_CONNECT_CHECK(3, connect(ownPresence, SIGNAL(initialPresenceReceivedChanged()),
                                             this, SLOT(updateAvailabilityMenuEnabled())));
        }
        if (Corlen::Controllers::IPresenceController* presence = session->getPresenceController())
            PONDREL_CONNECT_CHECK(3, connect(presence, SIGNAL(offlineModeChanged()), this,
                                             SLOT(updateAvailabilityMenuEnabled())));
        if (const Corlen::Sessions::SubSession* chat = session->getXmppSubSession()) {
            PONDREL_CONNECT_CHECK(
                3, connect(chat,
                           SIGNAL(stateChanged(const Corlen::Sessions::SubSession*,
                                               Corlen::Sessions::SubSession::State)),
                           this, SLOT(updateAvailabilityMenuEnabled())));
            // The signals report later changes only, so the present state is applied once here. It
            // must come after the presence helper is created, because the slot skips a missing
            // helper.
            updateAvailabilityMenuEnabled();
        }
    }

    // Queued, so the error box opens from the event loop after the code that emitted the error has
    // returned, not in the middle of it.
    if (Corlen::Controllers::CommsSessionController* comms =
            session ? session->getCommsSessionController() : nullptr)
        PONDREL_CONNECT_CHECK(4, connect(comms, SIGNAL(groupCommunicationError(int, bool)), this,
                                         SLOT(cbGroupCommunicationError(int, bool)),
                                         Qt::QueuedConnection));

    // The cast gives null when the default enabler is of another type, and the mail setting is
    // then skipped. Whether a mail program handles "mailto" is asked once here, at construction.
    if (auto* mail = qobject_cast<Corlen::Actions::EmailEnabler*>(getDefaultEmailAppEnabler()))
        mail->setDefaultMailApp(
            Utils::DefaultApps::isDefaultAppSetForProtocol(QStringLiteral("mailto")));
}

Factory::~Factory() {
    // Each deletion takes its own entry out of the map.
    const QList<QWindow*> cards = m_ContactCards.values();
    // The loop runs over a copy of the values, because contactCardClosed() erases from the map
    // while the cards are being deleted. Doing this in the destructor's body matters too: the map
    // and the slot still exist here.
    for (QWindow* card : cards) {
        card->close();
        delete card;
    }
}

// Takes the base class's provider and adds the two connections through which its actions reach
// this factory. A provider made in another way would trigger actions without the handling in
// onActionTriggered() or the questions.
Corlen::Actions::Provider* Factory::createActionsProvider(QObject* parent, bool flag) const {
    Corlen::Actions::Provider* provider =
        Corlen::Actions::ActionsProviderFactory::createActionsProvider(parent, flag);
    PONDREL_CONNECT_CHECK(
        3, connect(provider,
                   SIGNAL(actionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&)),
                   this, SLOT(onActionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&))));
    PONDREL_CONNECT_CHECK(
        3, connect(provider,
                   SIGNAL(actionConfirmationRequired(Corlen::Actions::Action&,
                                                     Corlen::Actions::ActionData&)),
                   this,
                   SLOT(onActionConfirmationRequired(Corlen::Actions::Action&,
                                                     Corlen::Actions::ActionData&))));
    return provider;
}

// The on-demand handler may be null now and appear later. The session's signal then passes it on
// to the provider, so a provider made early need not be replaced.
AvatarImageProvider* Factory::createAvatarImageProvider() const {
    Corlen::Sessions::SessionManagerBase* session = getSessionManager();
    auto* provider = new AvatarImageProvider(
        m_Contacts, session ? session->getPresenceOnDemandHandler() : nullptr, nullptr);
    if (session)
        PONDREL_CONNECT_CHECK(
            3, connect(session,
                       SIGNAL(presenceOnDemandFeatureEnabled(Corlen::Presence::PresenceOnDemandHandler*)),
                       provider,
                       SLOT(onPODHandlerChanged(Corlen::Presence::PresenceOnDemandHandler*))));
    return provider;
}

ScrapePreviewProvider* Factory::createShareScrapePreviewProvider() const {
    Corlen::Sessions::SessionManagerBase* session = getSessionManager();
    // The cast accepts a null controller and also gives null for a controller of another type;
    // both cases lead to a preview provider without one.
    auto* controller = qobject_cast<Corlen::Meshtide::MeshtideControllerNew*>(
        session ? session->getMeshtideController() : nullptr);
    // The pictures and icons of what can be shared come from the desktop
    // even without the session's controller (a collaboration room's).
    return new ScrapePreviewProvider(controller);
}

// Needs the window manager: without one the assertion reports it and the answer is false. The
// boxes and cards opened here ask this each time, so they follow the state at the moment of
// opening.
bool Factory::isWindowAlwaysOnTop() const {
    OVRA_ASSERT_RETURN_VALUE(m_CommsWindowMgr, false);
    return m_CommsWindowMgr->IsCommsWindowOnTop();
}

// Passes the value to the presence helper only. It does not change what isWindowAlwaysOnTop()
// returns, which comes from the window manager, and it has no effect without a presence helper.
void Factory::setAlwaysOnTop(bool onTop) {
    if (m_PresenceHelper) m_PresenceHelper->setAlwaysOnTop(onTop);
}

// Recomputes the menu state from the controllers instead of from signal arguments, so it can be
// called at any time and repeatedly. Without a presence controller the menu keeps its last state.
void Factory::updateAvailabilityMenuEnabled() {
    Corlen::Sessions::SessionManagerBase* session = getSessionManager();
    Corlen::Controllers::IPresenceController* presence =
        session ? session->getPresenceController() : nullptr;
    if (!presence) return;
    const Corlen::Sessions::SubSession* chat = session->getXmppSubSession();
    const bool connected = chat && chat->getState() == Corlen::Sessions::SubSession::Connected;
    const Corlen::Presence::PresenceData* own = presence->getOwnPresence();
    const bool ready = own && own->initialPresenceReceived();
    // Offline mode is enough by itself. Otherwise the chat must be connected and the first own
    // presence received: connected but still waiting for that presence gives false, and so does a
    // presence received before the connection dropped.
    if (m_PresenceHelper)
        m_PresenceHelper->setAvailabilityMenuEnabled(presence->getOfflineMode() ||
                                                     (connected && ready));
}

// Runs when the call services have reported and decides whether the call settings are offered.
// That takes the three general flags and at least one of the listed services; for example, all
// three flags with only HideNumberServiceEnabled give true, while the same flags with no service
// give false.
void Factory::onCallSettingsServicesReady() {
    Corlen::Sessions::SessionManagerBase* session = getSessionManager();
    const Config* config = session ? session->getConfig() : nullptr;
    // A missing configuration counts as fulfilled here, but the check below then leaves offered
    // false, so the enabler still ends up disabled.
    const bool prerequisites = !config || (configFlag(config, Config::TeqaInterfaceEnabled) &&
                                           configFlag(config, Config::CallSettingsEnabled) &&
                                           configFlag(config, Config::CallSettingsMenuEnabled));

    auto* watcher =
        new Utils::SessionStateWatcherEnabler(session, Utils::SessionStateWatcherEnabler::NoSubSession, this);

    bool offered = false;
    if (session && session->getCallSettingsHandler() && prerequisites && config) {
        // One enabled service is enough. A new service has to be added to this list, or the
        // settings stay disabled for a user who has that service alone.
        for (Config::Attribute service :
             {Config::DoNotDisturbServiceEnabled, Config::CallForwardingAlwaysServiceEnabled,
              Config::CallForwardingBusyServiceEnabled, Config::CallForwardingNoAnswerServiceEnabled,
              Config::CallForwardingNotReachableServiceEnabled,
              Config::SimultaneousRingServiceEnabled, Config::RemoteOfficeServiceEnabled,
              Config::AnywhereServiceEnabled, Config::HideNumberServiceEnabled})
            offered = offered || configFlag(config, service);
    }
    m_CallSettingsEnabler->setEnabled(prerequisites && offered, this);
    watcher->connect(m_CallSettingsEnabler);
}

// Brings up the card of a contact, reusing an open one where the contact can be recognised again.
// With edit set, an open card changes to edit mode; without it, an open card keeps the mode it is
// in.
void Factory::showContactCard(Corlen::Contacts::IContact* c, bool edit) {
    // Stored contacts and the user's own (id 0) have one card each; any
    // other contact without an id gets a card of its own every time.
    const auto keyed = [this](const Corlen::Contacts::IContact* contact) {
        // An id of 0 does not identify a contact by itself, so only the user's own contact may use
        // it as a key. Without this test, any two contacts without an id would share one card.
        return contact && (contact->getId() != 0 || (m_Contacts && contact == m_Contacts->getOwnContact(0)));
    };
    if (keyed(c)) {
        // The map is searched by id and not by pointer, so another object with the same id also
        // finds the open card.
        const auto open = m_ContactCards.constFind(c->getId());
        if (open != m_ContactCards.constEnd()) {
            if (auto* card = qobject_cast<QML::ContactCard*>(open.value())) {
                if (edit) card->setEditMode(true);
                card->raise();
            }
            return;
        }
    }

    Corlen::Sessions::SessionManagerBase* session = getSessionManager();
    auto* card = new QML::ContactCard(m_Contacts, c, session ? session->getConfig() : nullptr, this,
                                      session ? session->getSearchController() : nullptr,
                                      isWindowAlwaysOnTop(), nullptr);
    // The mode is set before the card is shown. Editing takes precedence: a temporary contact that
    // can be added opens in add mode only when edit was not asked for.
    if (edit)
        card->setEditMode(true);
    else if (c && c->isTemporary() && c->canBeAdded())
        card->setAddMode(true);
    card->activate();
    card->showAndActivate();

    // The key comes from the contact the card really holds, not from the argument, which may be
    // null or differ from it. A contact without a key gets no entry, so the next call opens
    // another card.
    Corlen::Contacts::IContact* shown = card->getContact();
    if (keyed(shown)) m_ContactCards.insert(shown->getId(), card);
    // Connected for cards without an entry too; the slot then finds nothing and leaves the map
    // alone.
    PONDREL_CONNECT_CHECK(
        3, connect(card, SIGNAL(destroyed(QObject*)), this, SLOT(contactCardClosed(QObject*))));
    // With another kind of application object, or before there is a main window, the card works
    // without the jump to the contact list.
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    if (QML::MainWindow* main = app ? app->getMainWindow() : nullptr)
        PONDREL_CONNECT_CHECK(
            3, connect(card, SIGNAL(contactAdded()), main, SLOT(showContactList())));
}

// Runs on destroyed(), when the card's own class is already torn down, so the pointer serves only
// as an address to compare. The contact id can't be asked for any more, which is why the map is
// searched by value.
void Factory::contactCardClosed(QObject* card) {
    for (auto it = m_ContactCards.begin(); it != m_ContactCards.end(); ++it) {
        if (it.value() == card) {
            m_ContactCards.erase(it);
            return;
        }
    }
}

// Chooses among three texts. A new session with a limit of 5 names the limit of 5; an existing
// session with 2 names 2; an existing session with 0 or less says that nobody can be added,
// because a number would make no sense there.
void Factory::cbGroupCommunicationError(int max, bool existingSession) {
    QString text;
    if (!existingSession)
        text = tr("Initiating group communication failed. You cannot select more than %1 contacts "
                  "to start a group communication with. Check your selection and try again.",
                  "ERROR DESCRIPTION GENERIC ERROR when adding participants to group "
                  "communication and exceeding maximum limit.")
                   .arg(max);
    else if (max < 1)
        text = tr("Failed to add contacts to the communication. You cannot add any more contacts "
                  "to your group communication.",
                  "ERROR DESCRIPTION GENERIC ERROR when adding participants to group "
                  "communication and exceeding maximum limit.");
    else
        text = tr("Failed to add contacts to the communication. You cannot add more than %1 "
                  "contacts to your group communication. Check your selection and try again.",
                  "ERROR DESCRIPTION GENERIC ERROR when adding participants to group "
                  "communication and exceeding maximum limit.")
                   .arg(max);
    const QString title = tr("Error",
                             "ERROR TITLE for GENERIC ERROR when adding participants to group "
                             "communication and exceeding maximum limit.");
    // The asynchronous box does not hold up the caller, and nothing here depends on its being
    // closed.
    Dialogs::MessageWindow::asynch_information(title, text, isWindowAlwaysOnTop(), 0,
                                               QDialogButtonBox::Ok, false, nullptr);
}

// True when at least one Outlook feature is allowed by the configuration but has no stored user
// setting yet. Only the presence of the key counts, not its value, so a stored "no" is not asked
// about again.
bool Factory::checkOutlookFeaturesExistence() const {
    Corlen::Sessions::SessionManagerBase* session = getSessionManager();
    const Config* config = session ? session->getConfig() : nullptr;
    const bool search = configFlag(config, Config::OutlookContactSearchEnabled);
    // Calendar events also need presence; with presence off, a missing calendar setting does not
    // bring up the question.
    const bool calendar = configFlag(config, Config::OutlookCalendarEnabled) &&
                          configFlag(config, Config::PresenceEnabled);
    Corlen::Settings settings(Corlen::Settings::User);
    if (search && !settings.contains(QStringLiteral("settings/outlook_search_enabled")))
        return true;
    return calendar && !settings.contains(QStringLiteral("settings/outlook_calendar_enabled"));
}

// With nothing to ask, the signal is emitted at once, so whoever waits for it goes on in both
// cases. Otherwise the answer travels by signals after this method has returned.
void Factory::showOutlookFirstRunDialog() {
    if (!checkOutlookFeaturesExistence()) {
        emit outlookFirstRunQueryAccepted();
        return;
    }
    Dialogs::MessageWindow* box = Dialogs::MessageWindow::asynch_question(
        tr("Outlook integration"),
        tr("If you have Outlook installed on your computer, you can allow the client to search "
           "your Outlook contacts and observe calendar events. To do this you need to allow %1 "
           "to access the information in Outlook.\n\nYou can change these settings later "
           "through Preferences in the General tab.\nAllow? ")
            .arg(QCoreApplication::applicationName()),
        isWindowAlwaysOnTop(), QDialogButtonBox::Yes | QDialogButtonBox::No, false, false,
        nullptr);
    PONDREL_CONNECT_CHECK(
        3, connect(box, SIGNAL(messageAccepted(bool)), this, SIGNAL(outlookFirstRunQueryAccepted())));
    Corlen::Sessions::SessionManagerBase* session = getSessionManager();
    // This slot takes only the first of the signal's two values. The session's signal below
    // receives both.
    if (Corlen::Outlook::Integration* outlook = session ? session->getOutlookIntegration() : nullptr)
        PONDREL_CONNECT_CHECK(3, connect(box, SIGNAL(accepted(bool, bool)), outlook,
                                         SLOT(outlookQueryResponse(bool))));
    if (session)
        PONDREL_CONNECT_CHECK(3, connect(box, SIGNAL(accepted(bool, bool)), session,
                                         SIGNAL(outlookFirstRunDialogAccepted(bool, bool))));
}

}  // namespace Providers

// What the core's providers trigger or want confirmed, and the contact
// list's group commands.
namespace Providers {

// Handles the actions on contacts. Communication actions leave at once, since the runner set in
// construct() is there for calls. Favourites work on a whole selection, while the other cases need
// exactly one contact and ignore a larger or empty selection.
void Factory::onActionTriggered(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source) {
    using Corlen::Actions::Action;
    if (Action::isCommunicationAction(data.getId())) return;

    const QList<QPointer<Corlen::Contacts::IContact>> contacts =
        Corlen::Actions::contactsOfSource(source);
    // The entries are guarded pointers, so a contact deleted in the meantime gives null here and
    // is treated like no contact.
    Corlen::Contacts::IContact* single = contacts.size() == 1 ? contacts.first().data() : nullptr;

    switch (data.getId()) {
    case Action::CopyPhoneNumber:
        if (single) {
            const QString text = single->getProperty(data.getPropertyType()).toString();
            if (!text.isEmpty()) {
                QClipboard* clipboard = QGuiApplication::clipboard();
                clipboard->setText(text, QClipboard::Clipboard);
                // The selection is the X11 one that the middle mouse button pastes; platforms
                // without it have only the normal clipboard.
                clipboard->setText(text, QClipboard::Selection);
            }
        }
        break;
    case Action::SetFavorite:
    case Action::RemoveFavorite:
        for (const QPointer<Corlen::Contacts::IContact>& contact : contacts) {
            if (!contact || !m_Contacts) continue;
            // The present state is checked so that a mixed selection changes only what differs:
            // with three contacts of which one is a favourite, SetFavorite acts on the other two.
            const bool favorite = contact->isFavorite();
            if (data.getId() == Action::SetFavorite && !favorite)
                m_Contacts->setFavorite(contact->getId());
            else if (data.getId() == Action::RemoveFavorite && favorite)
                m_Contacts->removeFavorite(contact->getId());
        }
        break;
    case Action::ViewProfile:
    case Action::EditProfile:
        if (single) showContactCard(single, data.getId() == Action::EditProfile);
        break;
    case Action::AddContact:
        if (single) {
            OVRA_INFO << "Adding manually: " << single->getIdentityKey();
            // Started before the contact is added, while it still counts as temporary. The
            // directory's answer comes later by signal and is written into the contact in
            // onContactSynchronized().
            if (single->isTemporary()) syncContact(single);
            if (m_Contacts) m_Contacts->addContact(single, true, false);
        }
        break;
    case Action::Subscribe:
        if (single) {
            OVRA_TRACE << "Subscribing contact: " << single->getIdentityKey();
            single->subscribe();
        }
        break;
    case Action::Unsubscribe:
        if (single) {
            OVRA_TRACE << "Unsubscribing contact: " << single->getIdentityKey();
            single->unsubscribe();
        }
        break;
    case Action::DeleteContact:
        if (single) deleteContact(single);
        break;
    default:
        break;
    }
}

// Asks before an action runs and triggers it with the data it was asked about. Calls can skip the
// question through the user's setting; a share is always asked about. Other actions are dropped
// without running, so a new action that needs confirmation must get a case here.
void Factory::onActionConfirmationRequired(Corlen::Actions::Action& a,
                                           Corlen::Actions::ActionData& data) {
    using Corlen::Actions::Action;
    // Opening the box may let other code run and delete the action, so it is watched from here on
    // and checked again after the switch.
    QPointer<Action> action(&a);
    // The data of the moment of asking, whatever becomes of the action.
    const Corlen::Actions::ActionData asked = data;

    Dialogs::MessageWindow* box = nullptr;
    switch (asked.getId()) {
    case Action::AnswerCall:
    case Action::Call:
    case Action::VideoCall:
        if (!Utils::confirmationWanted("settings/confirmations/holdCall")) {
            a.trigger(asked);
            return;
        }
        box = Dialogs::MessageWindow::asynch_question(
            tr("Confirm Call"), tr("Starting a call will put ongoing call on hold. Continue?"),
            isWindowAlwaysOnTop(), QDialogButtonBox::Yes | QDialogButtonBox::No, false, true,
            nullptr);
        break;
    case Action::Share: {
        Corlen::Sessions::SessionManagerBase* session = getSessionManager();
        const bool several =
            configFlag(session ? session->getConfig() : nullptr, Config::MultipleSharesEnabled);
        box = Dialogs::MessageWindow::asynch_question(
            tr("Confirm Share"),
            several ? tr("You have selected to start multiple shares. By selecting Yes you will "
                         "stream your desktop in multiple communications. Note that ending one "
                         "sharing session will not end all sharing session. Each session needs "
                         "to be closed individually.")
                    : tr("Starting a share will end ongoing share. Continue?"),
            isWindowAlwaysOnTop(), QDialogButtonBox::Yes | QDialogButtonBox::No, false, false,
            nullptr);
        break;
    }
    default:
        return;
    }

    if (!action) {
        OVRA_ERROR << "action was deleted while message window opened";
        box->close();
        return;
    }
    // A child of the action, so it goes with it.
    Action* target = action.data();
    // The functor belongs to the action: if the action goes while the box is open, the connection
    // goes as well and a late answer triggers nothing. The data is copied into the lambda, since
    // the reference would not outlast this call.
    auto* functor = new Utils::Functor([target, asked] { target->trigger(asked); }, target);
    PONDREL_CONNECT_CHECK(4, connect(box, SIGNAL(messageAccepted(bool)), functor, SLOT(exec())));
    // Once the box is gone no answer can come, so the functor is removed. Otherwise a long-lived
    // action would gather one for each question.
    PONDREL_CONNECT_CHECK(4, connect(box, SIGNAL(destroyed()), functor, SLOT(deleteLater())));
}

// Menu entries come in two kinds, and each is asked in its own way. A null or unknown sender gives
// an invalid value, which the group slots take as nothing to do.
QVariant Factory::getDataFromSender(const QObject* sender) {
    if (const auto* action = qobject_cast<const QAction*>(sender)) return action->data();
    if (const auto* item = qobject_cast<const Utils::Menu::MenuItem*>(sender))
        return item->getData();
    return QVariant();
}

// The property holds either one id or a list: 7 becomes a list of one, while a list of 7 and 9
// fails the integer conversion and is returned as it is. A missing property gives an empty list.
QList<int> Factory::getContactIdsFrom(const QObject* object) const {
    OVRA_ASSERT_RETURN_VALUE(object, QList<int>());
    const QVariant ids = object->property("CONTACT_ID");
    bool single = false;
    const int id = ids.toInt(&single);
    if (single) return {id};
    return ids.value<QList<int>>();
}

void Factory::applyGroupCommand(bool join) {
    // sender() is valid only while a slot runs because of a signal. The two slots below call this
    // method directly, so it still sees the entry that was chosen.
    const QObject* origin = sender();
    const QVariant data = getDataFromSender(origin);
    OVRA_ASSERT_RETURN(data.isValid());
    const int groupId = data.toInt();
    for (int contactId : getContactIdsFrom(origin)) {
        Corlen::Contacts::IContact* contact =
            m_Contacts ? m_Contacts->getContactById(contactId) : nullptr;
        // A contact may have gone since the menu was built; the rest of the selection is still
        // handled.
        if (!contact) continue;
        if (join)
            contact->joinGroup(groupId);
        else
            contact->leaveGroup(groupId);
    }
}

void Factory::addToGroupTriggered() { applyGroupCommand(true); }

void Factory::removeFromGroupTriggered() { applyGroupCommand(false); }

void Factory::editGroupTriggered() {
    const QVariant data = getDataFromSender(sender());
    Corlen::Contacts::IGroup* group =
        data.isValid() && m_Contacts ? m_Contacts->getGroupById(data.toInt()) : nullptr;
    if (!group) return;
    // The window has no parent, so it is closed by the connection to this factory's destroyed()
    // below. The new name goes straight to the group, and Qt drops that connection if the group is
    // deleted first.
    auto* input = new Widgets::GroupNameInput(group->getName(), isWindowAlwaysOnTop(), nullptr);
    PONDREL_CONNECT_CHECK(
        4, connect(input, SIGNAL(accepted(const QString&)), group, SLOT(setName(const QString&))));
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(destroyed()), input, SLOT(close())));
    input->show();
}

// Removes the group at once if the user has turned the question off, otherwise only after the box
// is accepted.
void Factory::removeGroupTriggered() {
    const QVariant data = getDataFromSender(sender());
    Corlen::Contacts::IGroup* group =
        data.isValid() && m_Contacts ? m_Contacts->getGroupById(data.toInt()) : nullptr;
    if (!group) return;
    const int groupId = group->getId();
    if (!Utils::confirmationWanted("settings/confirmations/removeGroup")) {
        m_Contacts->removeGroup(groupId);
        return;
    }
    Dialogs::MessageWindow* box = Dialogs::MessageWindow::asynch_question(
        tr("Confirm Deletion"),
        tr("Are you sure you want to remove %1 group from your list?")
            .arg(shortened(group->getName())),
        isWindowAlwaysOnTop(), QDialogButtonBox::NoButton, false, false, nullptr);
    box->addButton(tr("Remove Group"), QDialogButtonBox::YesRole, true);
    box->addButton(tr("Cancel"), QDialogButtonBox::NoRole, false);
    // The box carries the id and not the group pointer, because the group may disappear while the
    // question is open. removeGroupAccepted() reads the id back from its sender.
    box->setData(groupId);
    PONDREL_CONNECT_CHECK(
        4, connect(box, SIGNAL(messageAccepted(bool)), this, SLOT(removeGroupAccepted())));
}

void Factory::removeGroupAccepted() {
    auto* box = qobject_cast<Dialogs::MessageWindow*>(sender());
    if (box && m_Contacts) m_Contacts->removeGroup(box->data().toInt());
}

// The helper also stores the choice, so it is still there at the next start.
void Factory::showProfilePhotosTriggered(bool show) {
    m_ProfilePictureHelper->setShowProfilePictures(show);
}

// Asks first unless the user turned the question off, and waits for the answer. Any answer other
// than Yes should leave the contact in place, and No is the preselected button.
void Factory::deleteContact(Corlen::Contacts::IContact* contact) {
    if (!contact) return;
    QPointer<Corlen::Contacts::IContact> guarded(contact);
    // Named by the display name, as the list and the card's own deletion
    // name it; the name texts only without one.
    QString name = contact->getDisplayName();
    if (name.isEmpty()) name = contact->getFirstNameText();
    if (name.isEmpty()) name = contact->getSecondNameText();
    if (Utils::confirmationWanted("settings/confirmations/removeContact") &&
        !Dialogs::MessageWindow::synch_question(
            tr("Confirm Deletion"),
            tr("Are you sure you want to remove %1 from your contact list?").arg(shortened(name)),
            true, isWindowAlwaysOnTop(), QDialogButtonBox::Yes | QDialogButtonBox::No, nullptr,
            QDialogButtonBox::No, nullptr))
        return;
    // The question ran an event loop of its own.
    if (guarded && m_Contacts) m_Contacts->removeContact(guarded.data());
}

// Looks the contact up in the directory only if its second name text begins with the first,
// ignoring case: "Ann" and "ann Lee" go on, "Ann" and "Lee" stop. An empty first text counts as a
// beginning of any text.
void Factory::syncContact(Corlen::Contacts::IContact* contact) const {
    if (!contact) return;
    const QString second = contact->getSecondNameText();
    if (second.isEmpty()) return;
    if (!second.startsWith(contact->getFirstNameText(), Qt::CaseInsensitive)) return;
    Corlen::Sessions::SessionManagerBase* session = getSessionManager();
    Corlen::Controllers::Search::SearchController* search =
        session ? session->getSearchController() : nullptr;
    if (!search) return;
    OVRA_DEBUG << "Synchronising the contact with the directory: " << contact->getIdentityKey();
    // A null result means there is nothing to wait for. The slot is connected after the search has
    // started, so the result has to report its end later, not within the call.
    if (Corlen::Controllers::Search::ContactSyncResult* result =
            search->syncContact(contact, QStringList()))
        PONDREL_CONNECT_CHECK(
            3, connect(result, SIGNAL(syncDone()), this, SLOT(onContactSynchronized())));
}

// Takes over the directory's properties. With several matches it is unclear which one is meant, so
// the contact stays as it was.
void Factory::onContactSynchronized() {
    auto* result = qobject_cast<Corlen::Controllers::Search::ContactSyncResult*>(sender());
    Corlen::Contacts::IContact* contact = result ? result->getContact() : nullptr;
    if (!contact || result->hasMultipleMatches()) return;
    // Cleared before the update, not after it, so that a second name among the new properties is
    // not wiped again.
    contact->setSecondNameText(QString());
    contact->updateProperties(result->getProperties(), QVariantMap());
}

}  // namespace Providers

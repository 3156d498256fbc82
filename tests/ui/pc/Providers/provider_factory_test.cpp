// The session's provider factory: its helpers, contact cards, questions and
// the contact and group commands it carries out.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/outlook/integration.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_ft_controller.h"
#include "tests/support/recording_outlook.h"
#include "tests/support/scripted_search_controller.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "tests/ui/pc/support/settings_folder.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Providers/profile_picture_helper.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/default_apps.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"
#include "ui/pc/Widgets/input_widget.h"
#include "ui/pc/libqml/components/contactcard.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Actions::ActionData;
using Corlen::Configuration::Config;
using Corlen::Contacts::IContact;
using Corlen::Contacts::IGroup;
using Corlen::Sessions::SubSession;
using PondrelTest::MessageBoxAnswerer;

// Filters every top-level window by its meta-object type, so a card that is hidden but not yet
// destroyed still counts. The list is a snapshot of unowned pointers: deleting cards while walking
// it does not disturb the walk, but a list taken earlier goes stale once a card dies.
QList<QML::ContactCard*> openCards() {
    QList<QML::ContactCard*> cards;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* card = qobject_cast<QML::ContactCard*>(window)) cards << card;
    return cards;
}

// The widget counterpart of openCards(), kept apart because widgets and QML windows are listed by
// different application classes. T needs its own Q_OBJECT for qobject_cast to tell it from its
// base.
template <typename T>
QList<T*> openWidgets() {
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<T*>(widget)) found << typed;
    return found;
}

// A session of the stand-in with its contacts, and the factory made for it.
class FactoryTest : public ::testing::Test {
protected:
    // Builds all that a factory needs but not the factory itself, because tests set configuration
    // flags first and then call make(). The session has to exist before the window manager, which
    // takes the session's contact list.
    FactoryTest() {
        m_Session = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("me"),
                                                                            &m_Config);
        m_Own.setPresenceData(&m_OwnPresence);
        m_Session->contactsManager()->setOwnContact(&m_Own);
        m_Session->getPresenceController()->setOwnPresence(&m_OwnPresence);
        m_WindowManager = std::make_unique<Utils::CommunicationsWindowManager>(
            nullptr, m_Session->contactsManager(), &m_Watcher);
    }
    // The factory goes first, while the session, the window manager and the configuration it was
    // given are still alive; the remaining members are destroyed only after this body.
    ~FactoryTest() override {
        m_Factory.reset();
        // Windows left open by one test would be counted by openCards() in the next one of the
        // same process, so the leftovers are deleted here by hand.
        for (QML::ContactCard* card : openCards()) delete card;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Widgets::Window*>(widget)) delete widget;
        // User settings outlive the objects that write them; without the clearing, a confirmation
        // switched off in one test could stay off for the next.
        Corlen::Settings(Corlen::Settings::User).clear();
    }

    // The factory, over the session's file transfers unless others are given.
    Providers::Factory& make(bool withWindowManager = true,
                             Corlen::Controllers::FtController* transfers = nullptr) {
        // A second call replaces the factory: the new one is constructed before the assignment
        // destroys the old one, so both exist for a moment. References returned by earlier calls
        // dangle afterwards, which is why tests go back through m_Factory.
        m_Factory = std::make_unique<Providers::Factory>(
            m_Session.get(), m_Session->contactsManager(),
            withWindowManager ? m_WindowManager.get() : nullptr,
            transfers ? transfers : m_Session->getFtController());
        return *m_Factory;
    }
    Corlen::Contacts::Contacts& contacts() { return *m_Session->contactsManager(); }
    // Makes a contact and puts it into the session's list. It belongs to m_Owner, which is
    // declared before m_Session and so is destroyed after it; the list never outlives its
    // contacts. Id 7 gets the identity key user7@localhost, so distinct ids give distinct keys.
    IContact& listed(int id, const char* first = "", const char* second = "") {
        auto* contact = new IContact(&m_Owner);
        contact->setId(id);
        contact->setFirstNameText(QString::fromUtf8(first));
        contact->setSecondNameText(QString::fromUtf8(second));
        contact->setIdentityKey(QStringLiteral("user%1@localhost").arg(id));
        contacts().addToList(contact);
        return *contact;
    }
    // Writes straight to the user scope, as a stored preference would be found; the fixture's
    // destructor removes it again.
    static void setting(const char* key, const QVariant& value) {
        Corlen::Settings(Corlen::Settings::User).setValue(QString::fromLatin1(key), value);
    }
    // The action of that id offered for the source, triggered through a
    // provider of the factory.
    void trigger(Action::Id id, Corlen::Actions::Source* source, int propertyType = 0) {
        // The provider lives only for this call, so effects that tests check afterwards must not
        // depend on it. The source must offer the action before it is handed to the provider,
        // since the lookup by id follows from that offer. A failed assertion here leaves only this
        // helper, not the test that called it.
        std::unique_ptr<Corlen::Actions::Provider> provider(
            m_Factory->createActionsProvider(nullptr, false));
        source->setActions({ActionData(id, propertyType)});
        provider->setActionSource(source);
        Action* action = provider->getActionById(id);
        ASSERT_NE(action, nullptr);
        action->trigger();
    }

    // Members are built in this order and destroyed in reverse. The settings folder comes first so
    // that it is in place before anything else is constructed and remains until everything else is
    // gone.
    PondrelTest::SettingsFolder m_Settings;
    // Wrapping the call in a member's constructor makes it run during member initialisation, ahead
    // of the members below. In the body of the fixture's constructor it would come too late for
    // them.
    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    Ovra::Test::LogCapture m_Log;
    Config m_Config;
    Preferences::WatcherImpl m_Watcher;
    QObject m_Owner;
    IContact m_Own;
    Corlen::Presence::PresenceData m_OwnPresence;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Session;
    std::unique_ptr<Utils::CommunicationsWindowManager> m_WindowManager;
    MessageBoxAnswerer m_Boxes;
    // Declared last, so it would be destroyed first even without the explicit reset in the
    // destructor.
    std::unique_ptr<Providers::Factory> m_Factory;
};

TEST_F(FactoryTest, HelpersExistOnlyForWhatTheSessionHas) {
    // Neither call-media switch: no volume helper; presence off: no presence
    // helper, and always-on-top goes nowhere.
    make().setAlwaysOnTop(true);
    EXPECT_NE(m_Factory->getConfigXML(), nullptr);
    EXPECT_NE(m_Factory->getProfilePictureHelper(), nullptr);
    EXPECT_NE(m_Factory->getCommsSessionUiHelper(), nullptr);
    EXPECT_NE(m_Factory->getCallSettingsEnabler(), nullptr);
    EXPECT_EQ(m_Factory->getMediaVolumeHelper(), nullptr);
    EXPECT_EQ(m_Factory->getPresenceHelper(), nullptr);
    EXPECT_EQ(m_Factory->getCommsWindowManager(), m_WindowManager.get());

    // Either media switch alone must bring the volume helper. Clearing the configuration keeps the
    // first pass's switch out of the second, but it also drops the presence flag, which is
    // therefore set again each time.
    for (Config::Attribute media : {Config::VoipCallingEnabled, Config::SecondCallingModeEnabled}) {
        m_Config.clear();
        m_Config.setValue(media, true);
        m_Config.setValue(Config::PresenceEnabled, true);
        // The flag set on the factory is read back from the presence helper below, which shows
        // that the call is forwarded there.
        make().setAlwaysOnTop(true);
        EXPECT_NE(m_Factory->getMediaVolumeHelper(), nullptr);
        ASSERT_NE(m_Factory->getPresenceHelper(), nullptr);
        EXPECT_TRUE(m_Factory->getPresenceHelper()->isAlwaysOnTop());
        // The helper follows the session's state while it lives: the change is made after the
        // factory was built and is visible without building another.
        m_Session->setReconnecting(true);
        EXPECT_TRUE(m_Factory->getPresenceHelper()->isSessionReconnecting());
        m_Session->setReconnecting(false);
    }

    // Presence on but no own presence record: no helper either.
    m_Own.setPresenceData(nullptr);
    // The presence flag is still on from the loop's last pass, so the missing record is the only
    // thing that can withhold the helper. A new factory is made because the one from the loop
    // already has its helper.
    EXPECT_EQ(make().getPresenceHelper(), nullptr);

    auto* mail = qobject_cast<Corlen::Actions::EmailEnabler*>(m_Factory->getDefaultEmailAppEnabler());
    ASSERT_NE(mail, nullptr);
    // Which mail program is set depends on the machine running the test, so the expected value is
    // asked from the same system query rather than written down.
    EXPECT_EQ(mail->isDefaultMailAppSet(),
              Utils::DefaultApps::isDefaultAppSetForProtocol(QStringLiteral("mailto")));
}

TEST_F(FactoryTest, WithoutAWindowManagerNothingIsOnTop) {
    EXPECT_FALSE(make(false).isWindowAlwaysOnTop());
    EXPECT_TRUE(m_Log.contains(
        "m_CommsWindowMgr failed. Returning from failed assertion with return value"));
    // Without the clearing, the message logged by the first factory would still be found by the
    // check below.
    m_Log.clear();
    EXPECT_FALSE(make(true).isWindowAlwaysOnTop());
    EXPECT_FALSE(m_Log.contains("m_CommsWindowMgr"));
}

TEST_F(FactoryTest, FileTransfersOfTheWindowsReachTheController) {
    TestSupport::RecordingFtController transfers(&m_Config);
    make(true, &transfers);
    // Emitting the window manager's signal by hand stands for a window asking for a transfer. The
    // path must arrive at the controller handed to make(), not at the session's own.
    emit m_WindowManager->startFileTransfer(nullptr, QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(transfers.startedTransfers(), QStringList{"/tmp/a.txt"});
    // The controller is a local and dies at the end of the test, before the fixture's destructor
    // runs. The factory has to go first, or it would be left holding a dead controller.
    m_Factory.reset();
}

TEST_F(FactoryTest, TheAvailabilityMenuWaitsForTheChatServiceAndTheFirstPresence) {
    // The flag has to be on before make(), because a factory made without it has no presence
    // helper to test.
    m_Config.setValue(Config::PresenceEnabled, true);
    SubSession chat(QStringLiteral("xmpp"), nullptr, SubSession::XMPP);
    m_Session->setSubSession(&chat);
    Utils::PresenceHelper* helper = make().getPresenceHelper();
    ASSERT_NE(helper, nullptr);
    EXPECT_FALSE(helper->isAvailabilityMenuEnabled());

    // Offline mode enables it before the chat service connects.
    m_Session->getPresenceController()->setOfflineMode(true);
    EXPECT_TRUE(helper->isAvailabilityMenuEnabled());
    // Leaving offline mode takes the menu away again, so the steps below start from disabled and
    // each condition shows its own effect.
    m_Session->getPresenceController()->setOfflineMode(false);
    EXPECT_FALSE(helper->isAvailabilityMenuEnabled());

    chat.setState(SubSession::Connected);
    // A connected chat service is not enough by itself; the first presence is still outstanding.
    EXPECT_FALSE(helper->isAvailabilityMenuEnabled());
    m_OwnPresence.setInitialPresenceReceived(true);
    EXPECT_TRUE(helper->isAvailabilityMenuEnabled());
    // The initial presence stays marked as received, so losing the connection alone must disable
    // the menu: both conditions have to hold at the same time.
    chat.setState(SubSession::Disconnected);
    EXPECT_FALSE(helper->isAvailabilityMenuEnabled());
}

TEST_F(FactoryTest, CallSettingsAreEnabledWhenPrerequisitesHoldAndAServiceIsOffered) {
    Corlen::Services::CallSettingsHandler services;
    m_Session->setCallSettingsHandler(&services);
    const QList<Config::Attribute> prerequisites{Config::TeqaInterfaceEnabled,
                                                 Config::CallSettingsEnabled,
                                                 Config::CallSettingsMenuEnabled};
    // Each row leaves out at most one thing. With missingPrerequisite 1, the first and third flags
    // are set and the second is not; with -1 all three are. The rows with a gap still name a
    // service, so the gap alone explains the disabled result.
    struct Case {
        const char* name;
        int missingPrerequisite;  // index, or -1
        Config::Attribute service;
        bool enabled;
    };
    const Case cases[] = {
        {"all hold, do not disturb", -1, Config::DoNotDisturbServiceEnabled, true},
        {"all hold, hide number", -1, Config::HideNumberServiceEnabled, true},
        {"all hold, no service", -1, Config::Attribute(0), false},
        {"no Teqa", 0, Config::AnywhereServiceEnabled, false},
        {"second missing", 1, Config::RemoteOfficeServiceEnabled, false},
        {"third missing", 2, Config::SimultaneousRingServiceEnabled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Config.clear();
        for (int i = 0; i < prerequisites.size(); ++i)
            if (i != c.missingPrerequisite) m_Config.setValue(prerequisites.at(i), true);
        // Attribute value 0 serves as the table's mark for no service and is skipped instead of
        // being set.
        if (c.service) m_Config.setValue(c.service, true);
        Utils::AggregationEnabler* enabler = make().getCallSettingsEnabler();
        // A plain action put under the enabler shows that the verdict is passed on to aggregated
        // items and not merely kept in the enabler.
        QAction incoming(QStringLiteral("Incoming Calls"), nullptr);
        enabler->aggregate(&incoming);
        // The announcement comes after the factory is made and the action is aggregated, and the
        // result is checked right after it with no turn of the event loop, so the whole chain has
        // to run directly.
        services.announceReady();
        EXPECT_EQ(enabler->isEnabled(), c.enabled);
        EXPECT_EQ(incoming.isEnabled(), c.enabled);
    }

    // Every run adds a watcher whose vote disables while reconnecting.
    m_Config.clear();
    // The table's last row left one prerequisite out, so all three are set afresh, together with a
    // service that no row uses.
    for (Config::Attribute flag : prerequisites) m_Config.setValue(flag, true);
    m_Config.setValue(Config::CallForwardingAlwaysServiceEnabled, true);
    Utils::AggregationEnabler* enabler = make().getCallSettingsEnabler();
    services.announceReady();
    services.announceReady();
    // Two announcements leave two watchers behind, since a later one does not replace the earlier.
    // Both have to agree again after the reconnect for the enabler to come back on.
    EXPECT_EQ(m_Factory->findChildren<Utils::SessionStateWatcherEnabler*>().size(), 2);
    EXPECT_TRUE(enabler->isEnabled());
    m_Session->setReconnecting(true);
    EXPECT_FALSE(enabler->isEnabled());
    m_Session->setReconnecting(false);
    EXPECT_TRUE(enabler->isEnabled());
}

TEST_F(FactoryTest, OneCardPerContactRaisedAgainAndForgottenWhenClosed) {
    make();
    IContact& alice = listed(7, "Alice");
    m_Factory->showContactCard(&alice, false);
    ASSERT_EQ(openCards().size(), 1);
    // A guarded pointer, because the card is deleted further down and must not be left dangling
    // here.
    QPointer<QML::ContactCard> card = openCards().first();
    EXPECT_FALSE(card->editMode());
    EXPECT_EQ(card->getContact(), &alice);
    EXPECT_TRUE(card->isVisible());

    // Asking again with the edit flag switches the open card to editing instead of opening a
    // second one.
    m_Factory->showContactCard(&alice, true);
    EXPECT_EQ(openCards().size(), 1);
    EXPECT_TRUE(card->editMode());

    // Deleting the window stands for its being closed. The factory must drop its record of the
    // card at that moment; otherwise the next request for Alice would reach for a deleted window
    // instead of opening a new one.
    delete card.data();
    EXPECT_TRUE(openCards().isEmpty());
    m_Factory->showContactCard(&alice, false);
    EXPECT_EQ(openCards().size(), 1);
    EXPECT_NE(openCards().first(), card.data());

    // Cards for a new contact open every time and are not kept.
    m_Factory->showContactCard(nullptr, false);
    m_Factory->showContactCard(nullptr, false);
    // One card for Alice and two for the new contacts.
    EXPECT_EQ(openCards().size(), 3);
    // Alice's card is still the one shown for her.
    m_Factory->showContactCard(&alice, false);
    EXPECT_EQ(openCards().size(), 3);

    // The user's own contact has no id in the list, and still one card.
    auto* own = new IContact(&contacts());
    contacts().setOwnContact(own);
    m_Factory->showContactCard(own, false);
    m_Factory->showContactCard(own, true);
    // The second call only switched the own card to editing, so the count rises by one, from 3 to
    // 4.
    EXPECT_EQ(openCards().size(), 4);
    // Both keep their one card.
    m_Factory->showContactCard(&alice, false);
    m_Factory->showContactCard(own, false);
    EXPECT_EQ(openCards().size(), 4);
    // Another contact without an id is not taken for it.
    IContact stranger;
    // Like the own contact, this one was never given an id. A lookup by id alone would mix the two
    // up and raise the own card, leaving the count at 4 instead of 5.
    stranger.setTemporary(true);
    m_Factory->showContactCard(&stranger, false);
    EXPECT_EQ(openCards().size(), 5);
}

TEST_F(FactoryTest, ATemporaryContactThatMayBeAddedOpensInAddMode) {
    make();
    IContact& stranger = listed(9, "Sam");
    stranger.setTemporary(true);
    m_Factory->showContactCard(&stranger, false);
    ASSERT_EQ(openCards().size(), 1);
    // Being temporary does not suffice for add mode; the contact must also be allowed to be added.
    EXPECT_FALSE(openCards().first()->addMode());
    // An open card would be raised again for the same contact, so it is removed to make the second
    // request build a new one with the changed flag.
    delete openCards().first();

    stranger.setCanBeAdded(true);
    m_Factory->showContactCard(&stranger, false);
    ASSERT_EQ(openCards().size(), 1);
    EXPECT_TRUE(openCards().first()->addMode());
}

TEST_F(FactoryTest, DeletingTheFactoryClosesAndDeletesItsCards) {
    make();
    m_Factory->showContactCard(&listed(1), false);
    m_Factory->showContactCard(&listed(2), false);
    // Guarded pointers turn null when their card is destroyed. They are checked straight after the
    // reset with no event loop turn between, so the cards must be deleted at once and not merely
    // scheduled for deletion.
    QList<QPointer<QML::ContactCard>> cards;
    for (QML::ContactCard* card : openCards()) cards << card;
    ASSERT_EQ(cards.size(), 2);
    m_Factory.reset();
    for (const auto& card : cards) EXPECT_TRUE(card.isNull());
}

TEST_F(FactoryTest, GroupCommunicationErrorsComeOnALaterTurn) {
    // The wording depends on two inputs: whether the communication already exists and, if it does,
    // whether the limit is zero. A limit of 0 says that no more contacts can be added, while 8 is
    // quoted as the number not to exceed.
    struct Case {
        int max;
        bool existing;
        const char* text;
    };
    const Case cases[] = {
        {5, false,
         "Initiating group communication failed. You cannot select more than 5 contacts to "
         "start a group communication with. Check your selection and try again."},
        {0, true,
         "Failed to add contacts to the communication. You cannot add any more contacts to your "
         "group communication."},
        {8, true,
         "Failed to add contacts to the communication. You cannot add more than 8 contacts to "
         "your group communication. Check your selection and try again."},
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Boxes add up over the rows, so each row compares with the count at its start.
        const int before = m_Boxes.count();
        m_Session->getCommsSessionController()->emitGroupCommunicationError(c.max, c.existing);
        // Nothing may appear while the signal is still being handled; the box comes only once the
        // event loop runs, which the wait below allows.
        EXPECT_EQ(m_Boxes.count(), before);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == before + 1; }));
        EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Error"));
        EXPECT_EQ(m_Boxes.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(m_Boxes.last().buttons, QDialogButtonBox::Ok);
        EXPECT_FALSE(m_Boxes.last().hasParent);
    }
}

TEST_F(FactoryTest, TheOutlookQuestionIsAskedOnlyForFeaturesNotYetAnswered) {
    TestSupport::RecordingOutlook outlook;
    m_Session->setOutlookIntegration(&outlook);
    m_Config.setValue(Config::OutlookContactSearchEnabled, true);
    m_Config.setValue(Config::OutlookCalendarEnabled, true);
    m_Config.setValue(Config::PresenceEnabled, true);
    // The spy holds on to this particular factory, so the rest of the test must not call make()
    // again.
    QSignalSpy accepted(&make(), SIGNAL(outlookFirstRunQueryAccepted()));
    QSignalSpy answered(m_Session.get(), SIGNAL(outlookFirstRunDialogAccepted(bool, bool)));

    setting("settings/outlook_search_enabled", true);
    // A stored refusal is an answer too. With both keys present there is nothing to ask, and the
    // factory reports acceptance directly without a box.
    setting("settings/outlook_calendar_enabled", false);
    m_Factory->showOutlookFirstRunDialog();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(m_Boxes.count(), 0);

    // Calendar counts only with presence.
    Corlen::Settings(Corlen::Settings::User).remove(QStringLiteral("settings/outlook_calendar_enabled"));
    m_Config.setValue(Config::PresenceEnabled, false);
    // The search feature is already answered, so the calendar is the only candidate left. Without
    // presence it drops out and nothing remains to ask about.
    EXPECT_FALSE(m_Factory->checkOutlookFeaturesExistence());
    m_Config.setValue(Config::PresenceEnabled, true);
    EXPECT_TRUE(m_Factory->checkOutlookFeaturesExistence());

    // The answers are used up in order: Yes for the next question and No for the one after.
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Yes),
                    MessageBoxAnswerer::press(QDialogButtonBox::No)});
    m_Factory->showOutlookFirstRunDialog();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return answered.count() == 1; }));
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Outlook integration"));
    EXPECT_TRUE(m_Boxes.last().text.endsWith(QStringLiteral("General tab.\nAllow? ")));
    EXPECT_TRUE(m_Boxes.last().text.contains(QCoreApplication::applicationName() +
                                             QStringLiteral(" to access the information")));
    // One acceptance came from the call that had nothing to ask and the second from the Yes. The
    // No further down must leave the count at 2.
    EXPECT_EQ(accepted.count(), 2);
    EXPECT_TRUE(answered.first().first().toBool());

    // The calendar still counts as unanswered after the Yes, so the same call asks once more and
    // takes the second scripted answer.
    m_Factory->showOutlookFirstRunDialog();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return answered.count() == 2; }));
    EXPECT_EQ(accepted.count(), 2);
    EXPECT_FALSE(answered.last().first().toBool());
    // Both answers, the refusal included, are passed on to the Outlook integration in the order
    // given.
    EXPECT_EQ(outlook.queryResponses(), (QList<bool>{true, false}));
}

TEST_F(FactoryTest, ContactActionsOfTheProviders) {
    make();
    IContact& alice = listed(1, "Alice");
    IContact& bob = listed(2, "Bob");
    IContact& carol = listed(3, "Carol");
    // Makes the starting state mixed: no, yes, no for Alice, Bob and Carol. Setting favourites
    // must then give yes for all three, whereas a mere toggle would give yes, no, yes.
    bob.setFavorite(true);
    alice.setPropertyValue(Corlen::Contacts::Properties::MobileNumberProperty,
                           QStringLiteral("+15550100"));

    QClipboard* clipboard = QGuiApplication::clipboard();
    // A marker text. Alice has a mobile number but no work number, so copying the work number has
    // to leave the marker alone instead of emptying the clipboard.
    clipboard->setText(QStringLiteral("before"), QClipboard::Clipboard);
    trigger(Action::CopyPhoneNumber, &alice, Corlen::Contacts::Properties::WorkNumberProperty);
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard), QStringLiteral("before"));
    trigger(Action::CopyPhoneNumber, &alice, Corlen::Contacts::Properties::MobileNumberProperty);
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard), QStringLiteral("+15550100"));
    // The separate selection clipboard exists only on some platforms, such as X11; elsewhere there
    // is nothing to compare.
    if (clipboard->supportsSelection()) {
        EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("+15550100"));
    }

    Corlen::Actions::ContactSourceComposite three;
    for (IContact* contact : {&alice, &bob, &carol}) three.addSource(contact);
    // Reads the flags afresh at every call, in the order Alice, Bob, Carol.
    const auto favourites = [&] {
        QList<bool> flags;
        for (const IContact* contact : {&alice, &bob, &carol}) flags << contact->isFavorite();
        return flags;
    };
    trigger(Action::SetFavorite, &three);
    EXPECT_EQ(favourites(), (QList<bool>{true, true, true}));
    trigger(Action::RemoveFavorite, &three);
    EXPECT_EQ(favourites(), (QList<bool>{false, false, false}));

    // Profiles need exactly one contact; a history entry stands for its.
    trigger(Action::ViewProfile, &three);
    EXPECT_TRUE(openCards().isEmpty());
    Corlen::Models::TimelineEntry entry;
    entry.setContact(&alice);
    Corlen::Actions::ContactSourceComposite history;
    history.addSource(&entry);
    trigger(Action::ViewProfile, &history);
    ASSERT_EQ(openCards().size(), 1);
    EXPECT_FALSE(openCards().first()->editMode());
    trigger(Action::EditProfile, &alice);
    // The card opened through the history entry is found again for Alice herself, so both routes
    // lead to the same contact and the same card.
    EXPECT_EQ(openCards().size(), 1);
    EXPECT_TRUE(openCards().first()->editMode());

    QSignalSpy subscribed(&carol, &IContact::subscribeRequested);
    QSignalSpy unsubscribed(&carol, &IContact::unsubscribeRequested);
    trigger(Action::Subscribe, &carol);
    EXPECT_EQ(subscribed.count(), 1);
    EXPECT_EQ(unsubscribed.count(), 0);
    trigger(Action::Unsubscribe, &carol);
    EXPECT_EQ(subscribed.count(), 1);
    EXPECT_EQ(unsubscribed.count(), 1);

    // Communication actions are the core's.
    const int boxes = m_Boxes.count();
    // An unchanged number of boxes and cards shows that the factory adds no interface of its own
    // to a plain call.
    trigger(Action::Call, &alice);
    EXPECT_EQ(m_Boxes.count(), boxes);
    EXPECT_EQ(openCards().size(), 1);
}

TEST_F(FactoryTest, AddingATemporaryContactSynchronisesItWithTheDirectory) {
    TestSupport::ScriptedSearchController search;
    // Set before make(), so that the factory finds this search controller in the session.
    m_Session->setSearchController(&search);
    make();
    IContact stranger;
    stranger.setId(40);
    stranger.setTemporary(true);
    stranger.setIdentityKey(QStringLiteral("sam@localhost"));
    stranger.setFirstNameText(QStringLiteral("Sam"));
    // The second name starts with the first name, compared without regard to case: "sam Smith"
    // begins with "Sam". That is the condition for looking the contact up in the directory.
    stranger.setSecondNameText(QStringLiteral("sam Smith"));
    trigger(Action::AddContact, &stranger);
    EXPECT_TRUE(m_Log.contains("Adding manually: sam@localhost"));
    EXPECT_EQ(contacts().getContactById(40), &stranger);
    EXPECT_FALSE(stranger.isTemporary());
    // The contact is already in the list and no longer temporary while the search is still
    // pending; the directory's answer only fills in details later.
    ASSERT_EQ(search.results().size(), 1);

    // A single match is taken over: its work number is stored, and the second name, which the
    // match does not carry, ends up empty. Properties are keyed by their number written as text.
    search.results().first()->finish({{QString::number(Corlen::Contacts::Properties::WorkNumberProperty),
                                       QStringLiteral("100")}},
                                      false);
    EXPECT_TRUE(stranger.getSecondNameText().isEmpty());
    EXPECT_EQ(stranger.getProperty(Corlen::Contacts::Properties::WorkNumberProperty).toString(),
              QStringLiteral("100"));

    // Several matches change nothing; a second name not led by the first
    // name is not looked up.
    stranger.setSecondNameText(QStringLiteral("sam Jones"));
    // The first addition cleared the temporary mark, so it is put back before the contact is added
    // again.
    stranger.setTemporary(true);
    trigger(Action::AddContact, &stranger);
    ASSERT_EQ(search.results().size(), 2);
    search.results().last()->finish({}, true);
    EXPECT_EQ(stranger.getSecondNameText(), QStringLiteral("sam Jones"));
    stranger.setSecondNameText(QStringLiteral("Jones"));
    stranger.setTemporary(true);
    trigger(Action::AddContact, &stranger);
    // "Jones" does not begin with "Sam", so no third search is started and the count stays at 2.
    EXPECT_EQ(search.results().size(), 2);
}

// A call confirmation asked through a provider of the factory.
class ConfirmationTest : public FactoryTest {
protected:
    // Set up here and not in a constructor because a fatal assertion returns from its function,
    // which a constructor does not permit.
    void SetUp() override {
        make();
        m_Provider.reset(m_Factory->createActionsProvider(nullptr, false));
        m_Source.setActions({ActionData(Action::Call, 11), ActionData(Action::Share)});
        m_Provider->setActionSource(&m_Source);
        m_Action = m_Provider->getActionById(Action::Call);
        ASSERT_NE(m_Action, nullptr);
        // The data arrives by reference and is only good during the signal, so the property is
        // copied out for the later comparison with the one in the question.
        QObject::connect(m_Action.data(), &Action::triggered,
                         [this](ActionData& data, Corlen::Actions::Source&) {
                             ++m_Runs;
                             m_RunProperty = data.getPropertyType();
                         });
    }
    // Emits the provider's signal directly, so the question is raised whether or not a call is
    // really in progress. The data is a local that is gone when this returns, while the box may
    // still be open; a later answer therefore has to work from a copy. The id in the data may
    // differ from that of the action.
    void ask(Action* action, int id = Action::Call, int property = 11) {
        ActionData data(id, property);
        emit m_Provider->actionConfirmationRequired(*action, data);
    }
    int runs() const { return m_Runs; }

    // Members of the derived fixture are destroyed before its base, so the provider goes while the
    // factory that created it is still alive.
    std::unique_ptr<Corlen::Actions::Provider> m_Provider;
    IContact m_Source;
    QPointer<Action> m_Action;
    int m_Runs = 0;
    // Starts at a value that no question uses, so a run that never happened cannot pass for one
    // with property 11.
    int m_RunProperty = -1;
};

TEST_F(ConfirmationTest, YesRunsTheActionOnceWithTheDataOfTheQuestion) {
    // Scripted beforehand, because the box is answered when it appears and not by a later step of
    // the test.
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    ask(m_Action);
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Confirm Call"));
    EXPECT_EQ(m_Boxes.last().text,
              QStringLiteral("Starting a call will put ongoing call on hold. Continue?"));
    EXPECT_EQ(m_Boxes.last().buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_TRUE(m_Boxes.last().modal);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return runs() == 1; }));
    ASSERT_TRUE(PondrelTest::deletedSoon(m_Boxes.last().box));
    // Keeps the event loop turning after the box is gone, so that a second run arriving late would
    // still be caught by the count below.
    TestSupport::spinFor(20);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(m_RunProperty, 11);
}

TEST_F(ConfirmationTest, NoOrClosingRunsNothing) {
    // Dismissing the box without choosing a button has to count as No.
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::No), MessageBoxAnswerer::closeIt()});
    ask(m_Action);
    ask(m_Action);
    ASSERT_EQ(m_Boxes.count(), 2);
    ASSERT_TRUE(PondrelTest::deletedSoon(m_Boxes.seen().at(0).box));
    ASSERT_TRUE(PondrelTest::deletedSoon(m_Boxes.seen().at(1).box));
    EXPECT_EQ(runs(), 0);
    // The functors went with their boxes.
    EXPECT_TRUE(m_Action->findChildren<Utils::Functor*>().isEmpty());
}

TEST_F(ConfirmationTest, WithoutTheHoldConfirmationTheCallRunsAtOnce) {
    setting("settings/confirmations/holdCall", false);
    // The action is the plain call, but the data says video call: the same stored setting also
    // governs the video question. The run is checked without a wait, so it must happen inside the
    // signal.
    ask(m_Action, Action::VideoCall);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(m_Boxes.count(), 0);
}

TEST_F(ConfirmationTest, AnActionDeletedAsTheBoxOpensClosesTheBox) {
    QPointer<Action> doomed = new Action(ActionData(Action::Call, 11), &m_Source);
    // Runs while the box is being opened, in the middle of ask(). The handler was given a
    // reference to the action, so it has to notice the deletion before touching the action again;
    // it logs this and closes the box, which would otherwise ask about nothing.
    m_Boxes.onAppear([&doomed](Dialogs::MessageWindow*) { delete doomed.data(); });
    ask(doomed);
    EXPECT_TRUE(m_Log.contains("action was deleted while message window opened"));
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Boxes.last().closed, 1);
}

TEST_F(ConfirmationTest, AnActionDeletedWithTheBoxOpenTakesItsFunctor) {
    QPointer<Action> doomed = new Action(ActionData(Action::Call, 11), &m_Source);
    int runs = 0;
    // The fixture's counter follows only m_Action, so this separate action needs a count of its
    // own.
    QObject::connect(doomed.data(), &Action::triggered, [&runs] { ++runs; });
    ask(doomed);
    ASSERT_EQ(m_Boxes.count(), 1);
    // The functor that would run the action is a child of the action and not of the box, so Qt
    // deletes it together with its parent.
    QPointer<Utils::Functor> functor = doomed->findChild<Utils::Functor*>();
    ASSERT_FALSE(functor.isNull());
    delete doomed.data();
    EXPECT_TRUE(functor.isNull());
    QPointer<Dialogs::MessageWindow> box = m_Boxes.last().box;
    ASSERT_FALSE(box.isNull());
    // Accepting the box after the action has gone must do nothing, because no functor is left to
    // receive the signal.
    box->emitMessageAccepted();
    EXPECT_EQ(runs, 0);
    // That message belongs to a deletion during the opening of the box, not to one that comes
    // later.
    EXPECT_FALSE(m_Log.contains("action was deleted"));
}

TEST_F(ConfirmationTest, TheShareQuestionFollowsTheSeveralSharesFlag) {
    Action* share = m_Provider->getActionById(Action::Share);
    ASSERT_NE(share, nullptr);
    ask(share, Action::Share, 0);
    // Switched on after the factory was made, and the next question already follows it: the flag
    // is read at each question and not stored at construction.
    m_Config.setValue(Config::MultipleSharesEnabled, true);
    ask(share, Action::Share, 0);
    ASSERT_EQ(m_Boxes.count(), 2);
    EXPECT_EQ(m_Boxes.seen().at(0).title, QStringLiteral("Confirm Share"));
    EXPECT_EQ(m_Boxes.seen().at(0).text,
              QStringLiteral("Starting a share will end ongoing share. Continue?"));
    // Unlike the call question, which is modal, this one leaves the other windows usable.
    EXPECT_FALSE(m_Boxes.seen().at(0).modal);
    EXPECT_TRUE(m_Boxes.seen().at(1).text.startsWith(
        QStringLiteral("You have selected to start multiple shares.")));
}

// Group commands read the group id and the contacts from the sender.
class GroupCommandTest : public FactoryTest {
protected:
    // Every test here starts with contacts 1, 2 and 3, none of them in a group, and with the group
    // 50, which m_Owner owns.
    GroupCommandTest() {
        make();
        for (int id : {1, 2, 3}) listed(id);
        m_Group = new IGroup(50, QStringLiteral("Team"), 1, &m_Owner);
        contacts().addGroup(m_Group);
    }
    // An entry of the menus carrying the group id and contacts.
    QAction* entry(const char* slot, const QVariant& groupId, const QVariant& contactIds) {
        auto* action = new QAction(&m_Owner);
        action->setData(groupId);
        action->setProperty("CONTACT_ID", contactIds);
        QObject::connect(action, SIGNAL(triggered()), m_Factory.get(), slot);
        return action;
    }
    // The id must be in the contact list; the lookup gives null for an unknown one, and the result
    // is used without a check.
    QList<int> groupsOf(int id) { return contacts().getContactById(id)->getGroupIds(); }

    bool hasGroup(int id) {
        for (const IGroup* group : contacts().getGroups())
            if (group->getId() == id) return true;
        return false;
    }
    IGroup* m_Group;
};

TEST_F(GroupCommandTest, AddAndRemoveApplyToEveryContactInTheData) {
    // Contact 2 is left out of the data on purpose: it must stay without a group while 1 and 3
    // join.
    entry(SLOT(addToGroupTriggered()), 50, QVariant::fromValue(QList<int>{1, 3}))->trigger();
    EXPECT_EQ(groupsOf(1), QList<int>{50});
    EXPECT_TRUE(groupsOf(2).isEmpty());
    EXPECT_EQ(groupsOf(3), QList<int>{50});
    contacts().getContactById(2)->joinGroup(50);
    // A bare number is accepted in place of a list and stands for one contact. Contact 1 is in the
    // same group but not in the data, so it keeps its membership.
    entry(SLOT(removeFromGroupTriggered()), 50, 2)->trigger();
    EXPECT_TRUE(groupsOf(2).isEmpty());
    EXPECT_EQ(groupsOf(1), QList<int>{50});

    // A menu item of QML works like an action.
    Utils::Menu::MenuItem item(nullptr, Utils::MenuBar::WindowContext::EAllContexts);
    item.setData(50);
    item.setProperty("CONTACT_ID", 1);
    EXPECT_EQ(Providers::Factory::getDataFromSender(&item), QVariant(50));
    EXPECT_EQ(m_Factory->getContactIdsFrom(&item), QList<int>{1});
    // A plain object is neither an action nor a menu item, so it yields an invalid value instead
    // of a group id.
    EXPECT_FALSE(Providers::Factory::getDataFromSender(&m_Owner).isValid());

    // Without a group id the slot stops at its check and changes no membership; contact 1 keeps
    // the group it already had.
    entry(SLOT(addToGroupTriggered()), QVariant(), 1)->trigger();
    EXPECT_TRUE(m_Log.contains("data.isValid() failed. Returning from failed assertion"));
    EXPECT_EQ(groupsOf(1), QList<int>{50});
    EXPECT_TRUE(m_Factory->getContactIdsFrom(nullptr).isEmpty());
    EXPECT_TRUE(m_Log.contains("object failed. Returning from failed assertion with return value"));
}

TEST_F(GroupCommandTest, EditAsksForTheNameAndRenamesTheGroup) {
    entry(SLOT(editGroupTriggered()), 51, 1)->trigger();  // unknown group
    // Only a group that exists in the list gets a name input; the unknown id 51 passes without
    // one.
    EXPECT_TRUE(openWidgets<Widgets::GroupNameInput>().isEmpty());
    entry(SLOT(editGroupTriggered()), 50, 1)->trigger();
    ASSERT_EQ(openWidgets<Widgets::GroupNameInput>().size(), 1);
    Widgets::GroupNameInput* input = openWidgets<Widgets::GroupNameInput>().first();
    EXPECT_TRUE(input->isVisible());
    // Stands for the user confirming the new name. The rename reaches the group object within the
    // signal, with no waiting.
    emit input->accepted(QStringLiteral("Core team"));
    EXPECT_EQ(m_Group->getName(), QStringLiteral("Core team"));

    // The input goes with the factory.
    QPointer<Widgets::GroupNameInput> guard(input);
    m_Factory.reset();
    // Either outcome will do: the input has been deleted, or it is at least hidden. The guard is
    // dereferenced only when the first half is false, that is, while the input still exists.
    EXPECT_TRUE(PondrelTest::deletedSoon(guard) || !guard->isVisible());
}

TEST_F(GroupCommandTest, RemovingAGroupAsksWithItsShortenedName) {
    struct Case {
        QString name;
        QString shown;
    };
    const QString thirty(30, QLatin1Char('x'));
    // Thirty characters is the longest name shown whole. With one more, the first 30 are kept and
    // three dots follow: 30 times x and a y turn into 30 times x and "...".
    const Case cases[] = {{thirty, thirty}, {thirty + QLatin1Char('y'), thirty + QStringLiteral("...")}};
    for (const Case& c : cases) {
        m_Group->setName(c.name);
        entry(SLOT(removeGroupTriggered()), 50, 1)->trigger();
        ASSERT_GE(m_Boxes.count(), 1);
        EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Confirm Deletion"));
        EXPECT_EQ(m_Boxes.last().text,
                  QStringLiteral("Are you sure you want to remove %1 group from your list?").arg(c.shown));
        // The box carries the group id itself, so the answer can be matched to the group after the
        // triggering action has finished.
        EXPECT_EQ(m_Boxes.last().box->data(), QVariant(50));
        // Closing counts as a refusal. It also lets the second row ask again about the same group,
        // which is still there after the loop.
        m_Boxes.last().box->close();
    }
    EXPECT_TRUE(hasGroup(50));

    // The confirming button has a label of its own and is therefore picked by its text and not as
    // a standard button.
    m_Boxes.script({MessageBoxAnswerer::press(QStringLiteral("Remove Group"))});
    entry(SLOT(removeGroupTriggered()), 50, 1)->trigger();
    QPointer<Dialogs::MessageWindow> box = m_Boxes.last().box;
    const QList<QAbstractButton*> buttons =
        PondrelTest::child<QDialogButtonBox>(box, "buttonBox")->buttons();
    ASSERT_EQ(buttons.size(), 2);
    // The removal may follow on a later turn of the event loop, so it is awaited rather than
    // checked at once.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !hasGroup(50); }));
}

TEST_F(GroupCommandTest, WithoutTheConfirmationTheGroupGoesAtOnce) {
    setting("settings/confirmations/removeGroup", false);
    entry(SLOT(removeGroupTriggered()), 50, 1)->trigger();
    EXPECT_EQ(m_Boxes.count(), 0);
    // Checked without waiting: with the question switched off, the group is removed within the
    // slot itself.
    EXPECT_FALSE(hasGroup(50));
}

TEST_F(GroupCommandTest, DeletingAContactAsksOnlyWhileConfirmationsAreOn) {
    // With an empty first name the question shows just "Dora", with no stray space before it.
    IContact& dora = listed(4, "", "Dora");
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::No),
                    MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    m_Factory->deleteContact(&dora);
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Boxes.last().text,
              QStringLiteral("Are you sure you want to remove Dora from your contact list?"));
    EXPECT_TRUE(m_Boxes.last().modal);
    // The contact is looked up right after the call returns, so by then the refusal has already
    // been dealt with.
    EXPECT_EQ(contacts().getContactById(4), &dora);
    // Deleting through a provider's action leads to the same question as the direct call, and this
    // time the scripted Yes removes the contact.
    trigger(Action::DeleteContact, &dora);
    EXPECT_EQ(m_Boxes.count(), 2);
    EXPECT_EQ(contacts().getContactById(4), nullptr);

    setting("settings/confirmations/removeContact", false);
    m_Factory->deleteContact(contacts().getContactById(1));
    EXPECT_EQ(m_Boxes.count(), 2);
    EXPECT_EQ(contacts().getContactById(1), nullptr);
    // A null contact has to be tolerated; the call merely has to return.
    m_Factory->deleteContact(nullptr);
}

// The question names the contact as the list shows it.
TEST_F(GroupCommandTest, DeletingAContactNamesItAsTheListShowsIt) {
    IContact& temp = listed(5, "Temp", "Delete");
    // The display name is set separately from the two name parts and is what the question has to
    // quote.
    temp.setDisplayName(QStringLiteral("Temp Delete"));
    // No display name is set here, so the first name alone is used, without a trailing space for
    // the empty second name.
    IContact& unnamed = listed(6, "Una", "");
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::No),
                    MessageBoxAnswerer::press(QDialogButtonBox::No)});
    m_Factory->deleteContact(&temp);
    m_Factory->deleteContact(&unnamed);
    ASSERT_EQ(m_Boxes.count(), 2);
    EXPECT_EQ(m_Boxes.seen().at(0).text.toStdString(),
              "Are you sure you want to remove Temp Delete from your contact list?");
    EXPECT_EQ(m_Boxes.seen().at(1).text.toStdString(), "Are you sure you want to remove Una from your contact list?");
    // Both questions were answered with No, so both contacts must still be listed.
    EXPECT_EQ(contacts().getContactById(5), &temp);
    EXPECT_EQ(contacts().getContactById(6), &unnamed);
}

TEST_F(GroupCommandTest, TheProfilePhotoSwitchReachesItsHelper) {
    QSignalSpy changed(m_Factory->getProfilePictureHelper(), SIGNAL(showProfilePicturesChanged()));
    m_Factory->showProfilePhotosTriggered(false);
    EXPECT_EQ(changed.count(), 1);
    // The fallback is true, so false can only come from a value that was really stored.
    EXPECT_FALSE(Corlen::Settings(Corlen::Settings::User)
                     .value(QStringLiteral("contactlist/showProfilePhotos"), true)
                     .toBool());
}

}  // namespace

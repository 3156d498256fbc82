#include <QAbstractItemModelTester>
#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/call_requester.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/qt_message_capture.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Actions::ActionData;
using Corlen::Actions::Enabler;
using Corlen::Actions::Provider;
using Corlen::Actions::Source;

// Runs a factory's triggered actions through the requester, as the program's
// factory does.
void runActionsThrough(Corlen::Actions::ActionsProviderFactory& factory,
                       Corlen::Actions::CallRequester& requester) {
    factory.setActionRunner(
        [&requester](ActionData& data, Source& source) { requester.run(data, source); });
}

class CoreActionsTest : public ::testing::Test {
protected:
    CoreActionsTest() {
        m_Source.setActions({ActionData(Action::Call), ActionData(Action::Chat),
                             ActionData(Action::VideoCall)});
        m_Provider = m_Factory.createActionsProvider(&m_Owner, true);
    }

    int m_Argc = 1;
    char m_Name[8] = "actions";
    char* m_Argv[2] = {m_Name, nullptr};
    QCoreApplication m_App{m_Argc, m_Argv};
    Source m_Source;
    Corlen::Actions::ActionsProviderFactory m_Factory;
    QObject m_Owner;
    Provider* m_Provider = nullptr;
};

TEST_F(CoreActionsTest, IdsKeepTheCoreNumbersAndNames) {
    const struct {
        int id;
        const char* name;
    } cases[] = {{1, "AnswerCall"},  {3, "Chat"},         {4, "Call"},          {5, "CallFromPhone"},
                 {6, "VideoCall"},   {7, "Share"},        {8, "JoinRoom"},      {9, "JoinHangout"},
                 {11, "Email"},      {12, "CopyPhoneNumber"}, {13, "SetFavorite"},
                 {14, "RemoveFavorite"}, {15, "ViewProfile"}, {16, "EditProfile"},
                 {17, "AddContact"}, {18, "Subscribe"},   {19, "Unsubscribe"}, {20, "DeleteContact"}};
    for (const auto& c : cases) EXPECT_EQ(Action::enumToString(c.id), QLatin1String(c.name));
    EXPECT_EQ(Action::enumToString(10), QStringLiteral("10"));
    EXPECT_EQ(Action::enumToString(21), QStringLiteral("21"));
    EXPECT_TRUE(Action::isCommunicationAction(Action::Chat));
    EXPECT_TRUE(Action::isCommunicationAction(Action::Share));
    EXPECT_FALSE(Action::isCommunicationAction(Action::ViewProfile));
    EXPECT_FALSE(Action::isCommunicationAction(Action::CopyGuestJoinLink));
}

TEST_F(CoreActionsTest, ALinkedQActionRunsItsActionOnTheSourceOnce) {
    m_Provider->setActionSource(&m_Source);
    ActionData sub(Action::Call, 2);
    QSignalSpy triggered(m_Provider, &Provider::actionTriggered);
    const Source* seenSource = nullptr;
    int seenId = 0;
    QObject::connect(m_Provider, &Provider::actionTriggered,
                     [&](ActionData& data, Source& source) {
                         seenSource = &source;
                         seenId = data.getId();
                     });
    QAction qaction(nullptr);
    m_Provider->linkQAction(&qaction, Action::Chat);
    qaction.trigger();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(seenSource, &m_Source);
    EXPECT_EQ(seenId, static_cast<int>(Action::Chat));
}

TEST_F(CoreActionsTest, AcceptedIdsLimitTheOfferedActions) {
    m_Provider->setActionSource(&m_Source);
    EXPECT_EQ(m_Provider->getActionCount(), 3);
    m_Provider->setAcceptedActions({Action::VideoCall, Action::Call, Action::Email}, true);
    ASSERT_EQ(m_Provider->getActionCount(), 2);
    EXPECT_EQ(m_Provider->getAction(0)->getId(), static_cast<int>(Action::Call));
    EXPECT_EQ(m_Provider->getAction(1)->getId(), static_cast<int>(Action::VideoCall));
    EXPECT_EQ(m_Provider->getActionById(Action::Chat), nullptr);
    EXPECT_EQ(m_Provider->getActionById(Action::Email), nullptr);
    EXPECT_EQ(m_Provider->getAction(2), nullptr);
}

TEST_F(CoreActionsTest, AScriptedSourceGivesStatesAndSubActions) {
    ActionData call(Action::Call);
    call.addSubAction(ActionData(Action::Call, 1));
    call.addSubAction(ActionData(Action::Call, 2));
    ActionData chat(Action::Chat);
    chat.setEnabled(false);
    m_Source.setActions({call, chat});
    m_Source.setSourceType(Source::ContactSource);
    m_Provider->setActionSource(&m_Source);
    EXPECT_EQ(m_Provider->getActionSource()->getSourceType(), 1);
    EXPECT_EQ(m_Provider->getActionById(Action::Call)->getActionData().getSubActions().size(), 2);
    EXPECT_TRUE(m_Provider->getActionById(Action::Call)->isEnabled());
    EXPECT_FALSE(m_Provider->getActionById(Action::Chat)->isEnabled());
}

TEST_F(CoreActionsTest, EnablerVerdictsReachTheActionsAndTheirQActions) {
    m_Provider->setActionSource(&m_Source);
    Enabler enabler;
    m_Provider->registerActionEnabler(&enabler);
    Action* call = m_Provider->getActionById(Action::Call);
    Action* chat = m_Provider->getActionById(Action::Chat);
    QAction qaction(nullptr);
    call->linkQAction(&qaction, true);
    QList<const Enabler*> verdicts;
    QObject::connect(&enabler, &Enabler::enable,
                     [&verdicts](const Enabler* sender) { verdicts << sender; });

    enabler.setEnabled(Action::Call, false);
    ASSERT_EQ(verdicts.count(), 1);
    EXPECT_EQ(verdicts.at(0), &enabler);
    EXPECT_FALSE(call->isEnabledByEnablers());
    EXPECT_TRUE(chat->isEnabledByEnablers());
    EXPECT_FALSE(qaction.isEnabled());

    enabler.setEnabled(false);
    EXPECT_FALSE(chat->isEnabledByEnablers());
    enabler.setEnabled(Action::Call, true);
    EXPECT_TRUE(call->isEnabledByEnablers());
    EXPECT_TRUE(qaction.isEnabled());
    EXPECT_EQ(verdicts.count(), 3);

    m_Provider->unregisterActionEnabler(&enabler);
    EXPECT_TRUE(chat->isEnabledByEnablers());
    EXPECT_NE(m_Factory.getCallServicesEnabler(), nullptr);
}

TEST_F(CoreActionsTest, TheProviderIsASoundModelOfItsActions) {
    TestSupport::QtMessageCapture messages;
    QAbstractItemModelTester tester(m_Provider,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    m_Provider->setActionSource(&m_Source);
    ASSERT_EQ(m_Provider->rowCount(), 3);
    EXPECT_EQ(m_Provider->data(m_Provider->index(1), Provider::ActionRole).value<QObject*>(),
              m_Provider->getAction(1));
    EXPECT_EQ(m_Provider->roleNames().value(333), QByteArray("action"));
    m_Provider->setAcceptedActions({Action::Chat}, true);
    m_Source.setActions({ActionData(Action::Chat), ActionData(Action::Email)});
    Source other;
    other.setActions({ActionData(Action::Chat)});
    m_Provider->setActionSource(&other);
    m_Provider->setAcceptedActions({}, false);
    m_Provider->setActionSource(nullptr);
    EXPECT_EQ(m_Provider->rowCount(), 0);
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
    EXPECT_TRUE(messages.texts(QtCriticalMsg).isEmpty());

    QSignalSpy defaults(m_Provider, &Provider::defaultActionChanged);
    m_Provider->setDefaultAction(Action::VideoCall);
    m_Provider->setDefaultAction(Action::VideoCall);
    EXPECT_EQ(m_Provider->getDefaultAction(), Action::VideoCall);
    EXPECT_EQ(defaults.count(), 1);
}

TEST_F(CoreActionsTest, CompositesAndTheGroupHelper) {
    Corlen::Actions::ContactSourceComposite contacts;
    Corlen::Actions::ActiveCommsSourceComposite sessions;
    EXPECT_EQ(sessions.getSourceType(), 6);
    contacts.setActions({ActionData(Action::Call), ActionData(Action::Chat)});
    sessions.setActions({ActionData(Action::Chat), ActionData(Action::Share)});
    Corlen::Configuration::Config config;
    Corlen::Actions::MixedSourceComposite mixed(&config, &contacts, &sessions);
    QList<int> ids;
    for (const ActionData& data : mixed.getActions()) ids << data.getId();
    EXPECT_EQ(ids, (QList<int>{Action::Call, Action::Chat, Action::Share}));
    QSignalSpy changed(&mixed, &Source::actionsChanged);
    sessions.setActions({});
    EXPECT_EQ(changed.count(), 1);

    contacts.addSource(&m_Source);
    EXPECT_EQ(contacts.getSources(), QList<Source*>{&m_Source});

    Corlen::Actions::Helper helper(&config);
    EXPECT_FALSE(helper.isEnabledForGroup(Action::Call, true, false));
    config.setValue(Corlen::Configuration::Config::AudioEnabled, true);
    EXPECT_TRUE(helper.isEnabledForGroup(Action::Call, true, false));
    EXPECT_FALSE(Corlen::Actions::Helper(nullptr).isEnabledForGroup(Action::Call, true, false));
}

// A selection offers what all its contacts offer, in the first one's order.
TEST_F(CoreActionsTest, AContactSelectionOffersWhatAllItsMembersOffer) {
    Corlen::Contacts::IContact alice;
    Corlen::Contacts::IContact bob;
    alice.setActions({ActionData(Action::Chat), ActionData(Action::Call), ActionData(Action::AddContact)});
    bob.setActions({ActionData(Action::Call), ActionData(Action::Chat)});
    Corlen::Actions::ContactSourceComposite selection;
    const auto ids = [&selection] {
        QList<int> result;
        for (const ActionData& data : selection.getActions()) result << data.getId();
        return result;
    };
    EXPECT_TRUE(ids().isEmpty());
    selection.addSource(&alice);
    EXPECT_EQ(ids(), (QList<int>{Action::Chat, Action::Call, Action::AddContact}));
    selection.addSource(&bob);
    EXPECT_EQ(ids(), (QList<int>{Action::Chat, Action::Call}));
    QSignalSpy changed(&selection, &Source::actionsChanged);
    bob.setActions({ActionData(Action::Call)});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ids(), QList<int>{Action::Call});
}

// The call actions of a factory's providers ask the session's controller for
// a call to the contacts behind the source, read from the field the action
// names, else the dialled number, else the contact's address; other actions
// and runs waiting for a confirmation ask for nothing.
TEST_F(CoreActionsTest, CallActionsBecomeCallRequestsOfTheSession) {
    namespace Properties = Corlen::Contacts::Properties;
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("u"), nullptr);
    Corlen::Actions::ActionsProviderFactory factory(session.getConfig());
    Corlen::Actions::CallRequester requester(&session);
    runActionsThrough(factory, requester);
    Provider* provider = factory.createActionsProvider(&m_Owner, true);
    struct Request {
        int contacts;
        int key;
        int action;
    };
    QList<Request> requests;
    QObject::connect(session.getCommsSessionController(),
                     &Corlen::Controllers::CommsSessionController::callRequested, &m_Owner,
                     [&requests](const QList<Corlen::Contacts::ContactPtr>& contacts, Properties::Key key,
                                 Action::Id action) { requests.append({int(contacts.size()), key, action}); });

    Corlen::Contacts::IContact alice;
    Corlen::Contacts::IContact dialled;
    dialled.setPropertyValue(Properties::DialNumberProperty, QStringLiteral("5550100"));
    ActionData byMobile(Action::Call, Properties::MobileNumberProperty);
    ActionData waiting(Action::Call);
    waiting.setConfirmState(1);
    const struct {
        const char* name;
        Corlen::Contacts::IContact* contact;
        ActionData data;
        int key;  // -1: no request
    } cases[] = {
        {"call", &alice, ActionData(Action::Call), Properties::None},
        {"video call", &alice, ActionData(Action::VideoCall), Properties::None},
        {"call from phone", &alice, ActionData(Action::CallFromPhone), Properties::None},
        {"a number of the contact", &alice, byMobile, Properties::MobileNumberProperty},
        {"the dialled number", &dialled, ActionData(Action::Call), Properties::DialNumberProperty},
        {"chat", &alice, ActionData(Action::Chat), -1},
        {"waiting for the user", &alice, waiting, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        Corlen::Actions::ContactSourceComposite selection;
        selection.addSource(c.contact);
        Action action(c.data, &selection);
        QObject::connect(&action, &Action::triggered, provider, &Provider::actionTriggered);
        action.trigger();
        if (c.key < 0) {
            EXPECT_TRUE(requests.isEmpty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().contacts, 1);
        EXPECT_EQ(requests.first().key, c.key);
        EXPECT_EQ(requests.first().action, c.data.getId());
    }

    // A call window's own action is about the party of its session.
    requests.clear();
    Corlen::Controllers::CommunicationSession window;
    Action partyless(ActionData(Action::VideoCall), &window);
    QObject::connect(&partyless, &Action::triggered, provider, &Provider::actionTriggered);
    partyless.trigger();
    EXPECT_TRUE(requests.isEmpty());
    window.setContact(&alice);
    Action addVideo(ActionData(Action::VideoCall), &window);
    QObject::connect(&addVideo, &Action::triggered, provider, &Provider::actionTriggered);
    addVideo.trigger();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().contacts, 1);
    EXPECT_EQ(requests.first().action, Action::VideoCall);
    window.setContact(nullptr);

    // Nothing behind the source: no request.
    requests.clear();
    Corlen::Actions::ContactSourceComposite empty;
    Action call(ActionData(Action::Call), &empty);
    QObject::connect(&call, &Action::triggered, provider, &Provider::actionTriggered);
    call.trigger();
    EXPECT_TRUE(requests.isEmpty());
}

// The Chat action asks the session's controller for a chat with the
// contacts behind the source: one contact a conversation, several a group
// chat; a run waiting for a confirmation asks for nothing.
TEST_F(CoreActionsTest, TheChatActionBecomesAChatRequestOfTheSession) {
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("u"), nullptr);
    Corlen::Actions::ActionsProviderFactory factory(session.getConfig());
    Corlen::Actions::CallRequester requester(&session);
    runActionsThrough(factory, requester);
    Provider* provider = factory.createActionsProvider(&m_Owner, true);
    QList<std::pair<int, bool>> requests;
    QObject::connect(session.getCommsSessionController(),
                     &Corlen::Controllers::CommsSessionController::chatRequested, &m_Owner,
                     [&requests](const QList<Corlen::Contacts::ContactPtr>& contacts, bool group) {
                         requests.append({int(contacts.size()), group});
                     });
    Corlen::Contacts::IContact alice;
    Corlen::Contacts::IContact bob;
    ActionData waiting(Action::Chat);
    waiting.setConfirmState(1);
    const struct {
        const char* name;
        QList<Corlen::Contacts::IContact*> contacts;
        ActionData data;
        QList<std::pair<int, bool>> expected;
    } cases[] = {
        {"one contact", {&alice}, ActionData(Action::Chat), {{1, false}}},
        {"two contacts", {&alice, &bob}, ActionData(Action::Chat), {{2, true}}},
        {"waiting for the user", {&alice}, waiting, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        Corlen::Actions::ContactSourceComposite selection;
        for (Corlen::Contacts::IContact* contact : c.contacts) selection.addSource(contact);
        Action action(c.data, &selection);
        QObject::connect(&action, &Action::triggered, provider, &Provider::actionTriggered);
        action.trigger();
        EXPECT_EQ(requests, c.expected);
    }
}

}  // namespace

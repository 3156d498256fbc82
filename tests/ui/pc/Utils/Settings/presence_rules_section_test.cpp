// The availability rules of the Services page over the stand-in's rules
// handler: the tree, what a change sends, what a reply applies, when the
// rules are asked for, and the number field's validator.
#include <QRegExpValidator>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/account_settings/presence_rules_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_presence_rules.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Utils/Settings/PageContentProviders/services/services_page_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"

namespace {

using namespace Utils::Settings;
using Id = SettingsItemTextId;
using Corlen::Services::PresenceRulesData;
using Corlen::Services::PresenceRulesHandler;
using Corlen::Sessions::SubSession;

// The fixture seeds the rules that the handler serves, wires up a session with two sub-sessions,
// and lets each test build the section through the page handler. Tests then act on items of the
// built tree or on the model's records, drive replies with setTransactionState, and read the
// outcome from the tree, sentRules() and requests(). The rules live in static storage, so they are
// set before build() and cleared when the test ends. The column and rules pointers are filled by
// build(), and item() and record() need it to have run.
class PresenceRulesSectionTest : public ::testing::Test {
public:
    PresenceRulesSectionTest() {
        // Each entry is state, action, parameter and a flag. The states 12, 7, 19 and 2 show up as
        // Available, Away, Busy and Offline, and their order here is the order of the groups and
        // of the sent strings.
        PresenceRulesHandler::serverRules() = {{12, PresenceRulesData::ForwardTo, "+4930123", true},
                                               {7, PresenceRulesData::NoAction, "", true},
                                               {19, PresenceRulesData::SilentAlertMode, "", true},
                                               {2, PresenceRulesData::NoRules, "", true}};
        session.setSubSession(&sip);
        session.setSubSession(&xmpp);
        // The section's enabled state and its recovery request follow this sub-session, so it has
        // to be connected before a test builds the tree.
        xmpp.setState(SubSession::Connected);
        session.setReconnecting(false);
    }
    ~PresenceRulesSectionTest() override { PresenceRulesHandler::serverRules().clear(); }
    void build() {
        // The ASSERT macros need a function returning void. A failed one leaves build() but not
        // the test that called it.
        const QList<SettingsItem*> items = handler->getSectionContent(SettingsSectionType::PresenceRules, &session, &owner);
        ASSERT_EQ(items.size(), 1);
        column = items.first();
        // The rules handler is a child of the page handler, looked up by its base type. The cast
        // succeeds because the page handler used here creates the recording subclass. The pointer
        // goes stale when the page handler is replaced, until the next build().
        rules = dynamic_cast<TestSupport::RecordingPresenceRules*>(handler->findChild<PresenceRulesHandler*>());
        ASSERT_TRUE(rules);
    }
    // Builds, then lets a first reply make the records known.
    void buildAndReceive() {
        build();
        rules->setTransactionState(4);
    }
    // Depth-first search in tree order that returns the first match, or null when no item has the
    // id. Without a second argument it starts below the column, so the column itself is not
    // compared. The recursion is needed because the number field sits below its radio button.
    SettingsItem* item(Id::Value id, SettingsItem* under = nullptr) {
        for (SettingsItem* each : (under ? under : column.data())->childItems()) {
            if (each->getTextId() == id) return each;
            if (SettingsItem* inner = item(id, each)) return inner;
        }
        return nullptr;
    }
    // Finds the model's own record rather than a copy, so a test can edit it and then let a reply
    // apply the edit. Returns null for a state the rules do not hold.
    PresenceRulesData* record(int state) {
        for (PresenceRulesData* each : qobject_cast<Corlen::Models::PresenceRules*>(rules->getModel())->list())
            if (each->state() == state) return each;
        return nullptr;
    }

    // The session makes widgets.
    const bool guiReady = (TestSupport::EnsureGuiApplication(), true);
    // Members are initialised in declaration order, so guiReady has to stay above this one for the
    // application to exist when the session is made.
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), nullptr};
    SubSession sip{QStringLiteral("sip"), nullptr, SubSession::SIP};
    SubSession xmpp{QStringLiteral("xmpp"), nullptr, SubSession::XMPP};
    // Declared before the page handler and therefore destroyed after it.
    QObject owner;
    std::unique_ptr<ServicesPageHandler> handler = std::make_unique<TestSupport::ServicesPageWithRecordingRules>(nullptr);
    // Becomes null by itself if the item is deleted, unlike the plain pointer below.
    QPointer<SettingsItem> column;
    TestSupport::RecordingPresenceRules* rules = nullptr;
};

TEST_F(PresenceRulesSectionTest, TheTreeShowsOneGroupPerRuleInTheModelsOrder) {
    build();
    EXPECT_EQ(column->getType(), SettingsItemType::Column);
    const QList<SettingsItem*> rows = column->childItems();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0)->getType(), SettingsItemType::Label);
    EXPECT_EQ(rows.at(0)->getDescription(),
              QStringLiteral("You can choose actions to trigger when your availability changes. These automatic "
                             "changes will only happen if you have not set these actions manually elsewhere."));
    const QStringList groups{"Available", "Away", "Busy", "Offline"};
    for (int i = 0; i < 4; ++i) {
        // Row 0 is the help label, so group i sits at row i + 1.
        SettingsItem* group = rows.at(i + 1);
        EXPECT_EQ(group->getType(), SettingsItemType::RadioButtonGroup);
        EXPECT_EQ(group->getDescription(), groups.at(i));
        QStringList choices;
        for (SettingsItem* choice : group->childItems()) choices << choice->getDescription();
        EXPECT_EQ(choices, (QStringList{"No rules", "Forward to", "Silent alert mode"}));
        EXPECT_EQ(group->childItems().at(1)->getType(), SettingsItemType::RadioButtonWithEdit);
        ASSERT_EQ(group->childItems().at(1)->childItems().size(), 1);
        EXPECT_EQ(group->childItems().at(1)->childItems().first()->getDescription(), QStringLiteral("Set number"));
    }
    // State 12 has the action ForwardTo and a number, so its button is on and its field is filled
    // and enabled. State 7 does not forward, so its field is disabled.
    EXPECT_TRUE(item(Id::PresenceRuleAvailableForwardTo)->isOn());
    SettingsItem* number = item(Id::PresenceRuleAvailableForwardToSetNumber);
    EXPECT_TRUE(number->isEnabled());
    EXPECT_TRUE(number->isOn());
    EXPECT_EQ(number->getValue(), QStringLiteral("+4930123"));
    EXPECT_FALSE(item(Id::PresenceRuleAwayForwardToSetNumber)->isEnabled());
    // Action 0 shows as no rules.
    EXPECT_TRUE(item(Id::PresenceRuleAwayNoRules)->isOn());
    EXPECT_FALSE(item(Id::PresenceRuleAwayForwardTo)->isOn());
    EXPECT_TRUE(item(Id::PresenceRuleBusySilentAlertMode)->isOn());
    // State 2 holds NoRules while state 7 holds NoAction. They are different values in the record,
    // yet both turn on the same choice.
    EXPECT_TRUE(item(Id::PresenceRuleOfflineNoRules)->isOn());
    // Choosing forward-to enables its field.
    item(Id::PresenceRuleAwayForwardTo)->setOn(true);
    EXPECT_TRUE(item(Id::PresenceRuleAwayForwardToSetNumber)->isEnabled());
}

TEST_F(PresenceRulesSectionTest, ARuleOfAnotherStateGetsAnEmptyGroup) {
    PresenceRulesHandler::serverRules() = {{5, PresenceRulesData::ForwardTo, "+49", true}};
    // The capture has to exist before build(), because the message is logged while the tree is
    // being made.
    Ovra::Test::LogCapture log;
    build();
    ASSERT_EQ(column->childItems().size(), 2);
    SettingsItem* group = column->childItems().at(1);
    // State 5 is none of the four known states. Its row is still added, but it carries the help
    // text's id and has no choices.
    EXPECT_EQ(group->getTextId(), Id::PresenceRulesHelpText);
    EXPECT_TRUE(group->childItems().isEmpty());
    EXPECT_TRUE(log.contains("false failed"));
    // The reply has to cope with a group without choices, and it must not send anything.
    rules->setTransactionState(4);
    EXPECT_TRUE(rules->sentRules().isEmpty());
}

TEST_F(PresenceRulesSectionTest, ChangesSendTheRuleSetOnlyWhenTheyChangeSomething) {
    // A sent string lists the whole rule set as state:action:parameter, in the model's order.
    // Choosing no rules for state 12 turns 12:1:+4930123 into 12:3:+4930123, so the number is
    // kept. State 7 stays at action 0 although it is shown as no rules.
    const struct {
        const char* what;
        std::function<void(PresenceRulesSectionTest&)> change;
        QStringList sent;
        const char* logged;
    } cases[] = {
        {"no rules for available",
         [](PresenceRulesSectionTest& t) { t.item(Id::PresenceRuleAvailableNoRules)->setOn(true); },
         {"12:3:+4930123 7:0: 19:2: 2:3:"}, nullptr},
        {"forward to without a number",
         [](PresenceRulesSectionTest& t) { t.item(Id::PresenceRuleAwayForwardTo)->setOn(true); }, {},
         "no action was set, possibly enabled forward to number but there is no number yet"},
        {"then a number typed",
         [](PresenceRulesSectionTest& t) {
             // Switching forward-to on sends nothing while the number is missing. Typing the
             // number then sends both at once, as 7:1:+4930999.
             t.item(Id::PresenceRuleAwayForwardTo)->setOn(true);
             t.item(Id::PresenceRuleAwayForwardToSetNumber)->setValue(QStringLiteral("+4930999"));
         },
         {"12:1:+4930123 7:1:+4930999 19:2: 2:3:"}, nullptr},
        {"the number the rule has",
         [](PresenceRulesSectionTest& t) {
             // The value equals the one in the record, so nothing changes and nothing is sent. The
             // log line is the same as for a missing number.
             t.item(Id::PresenceRuleAvailableForwardToSetNumber)->setValue(QStringLiteral("+4930123"));
         },
         {}, "no action was set, possibly enabled forward to number but there is no number yet"},
        {"while waiting",
         [](PresenceRulesSectionTest& t) {
             // A waiting column means that received rules are being applied, and changes made in
             // that time are not taken as the user's.
             t.column->setWaiting(true);
             t.item(Id::PresenceRuleBusyNoRules)->setOn(true);
         },
         {}, "Not going to send rules since we are applying received rules"},
        {"a choice switched off",
         [](PresenceRulesSectionTest& t) { t.item(Id::PresenceRuleBusySilentAlertMode)->setOn(false); }, {},
         "item is not on so we don't need to change anything since some other item was set on and we handle that"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // A new page handler gives each case the constructor's rules again, without the previous
        // case's changes. buildAndReceive() then refreshes the column and rules pointers.
        handler = std::make_unique<TestSupport::ServicesPageWithRecordingRules>(nullptr);
        buildAndReceive();
        Ovra::Test::LogCapture log;
        each.change(*this);
        EXPECT_EQ(rules->sentRules(), each.sent);
        // A send leaves the column waiting because no reply follows here. The one case that waits
        // without sending has set the flag itself. QByteArray makes the comparison go by text
        // instead of by pointer.
        EXPECT_EQ(column->isWaiting(), !each.sent.isEmpty() || QByteArray(each.what) == "while waiting");
        if (each.logged) {
            EXPECT_TRUE(log.contains(each.logged));
        }
    }
}

// A rule the user set to no rules keeps its forwarding number in the field;
// the language change shows the field again and sends no rule back.
TEST_F(PresenceRulesSectionTest, ALanguageChangeSendsNoRules) {
    buildAndReceive();
    item(Id::PresenceRuleAvailableNoRules)->setOn(true);
    ASSERT_EQ(rules->sentRules().size(), 1);
    rules->setTransactionState(4);
    // The waiting has to be over, because changes in a waiting column are not sent and the check
    // below would then prove nothing.
    ASSERT_FALSE(column->isWaiting());
    // The field's valueChanged tells that the language change has reached it. Counting the sent
    // rules earlier could miss a late send.
    QSignalSpy announced(item(Id::PresenceRuleAvailableForwardToSetNumber), &SettingsItem::valueChanged);
    ASSERT_TRUE(PondrelTest::switchLanguageUntil([&] { return announced.count() > 0; }));
    EXPECT_EQ(rules->sentRules().size(), 1) << rules->sentRules().join(" | ").toStdString();
    EXPECT_FALSE(column->isWaiting());
}

TEST_F(PresenceRulesSectionTest, ChangesBeforeTheFirstReplyAreNotSent) {
    build();
    // The same change is sent in the table above, where a reply came first. Here the records are
    // not yet known.
    item(Id::PresenceRuleAvailableNoRules)->setOn(true);
    EXPECT_TRUE(rules->sentRules().isEmpty());
}

TEST_F(PresenceRulesSectionTest, AReplyAppliesTheRulesWithoutSendingThemBack) {
    build();
    handler->activate(true);
    EXPECT_TRUE(column->isWaiting());
    // The edits go straight into the model, as if the service had answered with them. State 7 goes
    // from no action to forwarding and state 12 from forwarding to silent alert. The tree follows
    // with the reply.
    record(7)->setAction(PresenceRulesData::ForwardTo);
    record(7)->setParam(QStringLiteral("+4930777"));
    record(12)->setAction(PresenceRulesData::SilentAlertMode);
    rules->setTransactionState(4);
    EXPECT_TRUE(item(Id::PresenceRuleAwayForwardTo)->isOn());
    EXPECT_TRUE(item(Id::PresenceRuleAwayForwardToSetNumber)->isEnabled());
    EXPECT_EQ(item(Id::PresenceRuleAwayForwardToSetNumber)->getValue(), QStringLiteral("+4930777"));
    EXPECT_TRUE(item(Id::PresenceRuleAvailableSilentAlertMode)->isOn());
    EXPECT_FALSE(item(Id::PresenceRuleAvailableForwardTo)->isOn());
    // Applying the reply switches buttons and fills the number field, which are the same signals a
    // user's change gives. None of them may lead to a send.
    EXPECT_TRUE(rules->sentRules().isEmpty());
    EXPECT_FALSE(column->isWaiting());

    rules->setTransactionState(3);
    EXPECT_TRUE(item(Id::PresenceRuleAwayForwardTo)->isOn());
    const int requests = rules->requests();
    rules->setTransactionState(2);
    // State 2 asks for the rules again, but later from the event loop, so the count is unchanged
    // right after the call. The second round shows that each such state leads to another request.
    EXPECT_EQ(rules->requests(), requests);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rules->requests() == requests + 1; }));
    rules->setTransactionState(2);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rules->requests() == requests + 2; }));
}

TEST_F(PresenceRulesSectionTest, RulesAreAskedForOnActivationAndRecoveryWhileActive) {
    build();
    handler->activate(false);
    EXPECT_EQ(rules->requests(), 0);
    handler->activate(true);
    EXPECT_EQ(rules->requests(), 1);
    EXPECT_TRUE(column->isWaiting());
    // Losing the connection disables the section. Its return asks for the rules again, which takes
    // the count from 1 to 2, but only while the page is active.
    xmpp.setState(SubSession::Disconnected);
    EXPECT_FALSE(column->isEnabled());
    xmpp.setState(SubSession::Connected);
    EXPECT_EQ(rules->requests(), 2);
    handler->activate(false);
    xmpp.setState(SubSession::Disconnected);
    xmpp.setState(SubSession::Connected);
    EXPECT_EQ(rules->requests(), 2);
}

TEST_F(PresenceRulesSectionTest, WithoutTheSectionEverySlotDoesNothing) {
    handler->activate(true);
    // The slots are called by name and without arguments. invokeMethod returns true only if such a
    // slot exists, so a renamed slot fails here too.
    for (const char* slot : {"sendPresenceRulesRequest", "presenceRulesTransactionStateChanged", "presenceRuleChanged"})
        EXPECT_TRUE(QMetaObject::invokeMethod(handler.get(), slot)) << slot;
    EXPECT_TRUE(handler->findChildren<PresenceRulesHandler*>().isEmpty());
}

TEST_F(PresenceRulesSectionTest, TheNumberFieldAcceptsAddressesAndDialStrings) {
    build();
    // The first alternative takes a scheme and an address at the start of the text. The second
    // takes one dial character with an optional plus, and the outer star repeats it: +49-30-1*#
    // passes as +4, 9, -, 3 and so on. A space fits neither, so 12 34 is refused.
    const QRegExp pattern = item(Id::PresenceRuleAvailableForwardToSetNumber)->getValidatorRegExp();
    EXPECT_EQ(pattern.pattern(), QStringLiteral(R"((^(sip|sips|tel):([a-zA-Z0-9@.+;=\-]*)|[+]?[\d*#-])*)"));
    EXPECT_EQ(pattern.pattern().size(), 52);
    EXPECT_EQ(pattern.caseSensitivity(), Qt::CaseSensitive);
    EXPECT_EQ(pattern.patternSyntax(), QRegExp::RegExp);
    QRegExpValidator validator(pattern);
    for (QString good : {"sip:a@b.c", "sips:x;y=z", "tel:+4930", "+49-30-1*#"}) {
        // validate() takes the text and the position by reference, so both have to be variables
        // and the loop works on copies.
        int at = 0;
        EXPECT_EQ(validator.validate(good, at), QValidator::Acceptable) << good.toStdString();
    }
    for (QString bad : {"abc", "12 34"}) {
        int at = 0;
        EXPECT_NE(validator.validate(bad, at), QValidator::Acceptable) << bad.toStdString();
    }
}

}  // namespace

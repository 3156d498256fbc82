// The Voicemail page over the stand-in's voice-mail service: the tree, the
// inverted radio choices, values read through the handler, the ring count,
// progress and errors.
#include <QMetaEnum>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/corlen/account_settings/voicemail_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_voicemail_settings.h"
#include "ui/pc/Utils/Settings/PageContentProviders/voicemail/voicemail_page_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"

namespace {

using namespace Utils::Settings;
using Id = SettingsItemTextId;
using Type = SettingsItemType;
using Voicemail = Corlen::Services::VoicemailSettingsHandler;

// "type id on|off|value" per item, indented by depth.
void describe(const SettingsItem* item, int depth, QStringList& lines) {
    // Stays empty for a radio group, which has no value of its own; the blank that leaves after
    // the id is cut by trimmed(), giving "RadioButtonGroup WhenAMessageArrives".
    QString state;
    switch (item->getType()) {
        case Type::InputField:
        case Type::NumberOfRingsDropDown: state = item->getValue(); break;
        case Type::RadioButtonGroup: break;
        default: state = item->isOn() ? QStringLiteral("on") : QStringLiteral("off");
    }
    lines << QStringLiteral("%1%2 %3 %4")
                 .arg(QString(depth * 2, ' '),
                      QLatin1String(QMetaEnum::fromType<Type::Value>().valueToKey(item->getType())),
                      QLatin1String(QMetaEnum::fromType<Id::Value>().valueToKey(item->getTextId())), state)
                 .trimmed();
    // A parent is written before its children and siblings keep their order, so the result reads
    // from top to bottom like the page. The golden list relies on this.
    for (const SettingsItem* child : item->childItems()) describe(child, depth + 1, lines);
}

// Searches depth first, beginning with the item itself, and returns the first match or nullptr.
// Ids therefore have to be unique within the tree, and the tests dereference the result directly,
// so a missing item shows up as a crash and not as a failed check.
SettingsItem* find(SettingsItem* from, Id::Value id) {
    if (from->getTextId() == id) return from;
    for (SettingsItem* child : from->childItems())
        if (SettingsItem* found = find(child, id)) return found;
    return nullptr;
}

// Holds a page built over a recording service. The members are destroyed from the bottom up, so
// the owner handed to the handler goes before the handler, the session and the service.
class VoicemailPageTest : public ::testing::Test {
protected:
    VoicemailPageTest() {
        TestSupport::EnsureGuiApplication();
        session.setVoicemailSettingsHandler(&service);
    }
    // Builds the tree from whatever the service holds at that moment, so values meant to be there
    // from the start are reported before this call. It returns void and stores the result in root
    // because ASSERT_* can only be used in a void function.
    void build() {
        const QList<SettingsItem*> items =
            handler.getSectionContent(SettingsSectionType::Voicemail, &session, &owner);
        ASSERT_EQ(items.size(), 1);
        root = items.first();
        // Drops whatever was recorded up to here, so a test that looks at requests() sees only
        // what its own steps caused.
        service.clearRequests();
    }
    SettingsItem* item(Id::Value id) { return find(root, id); }

    TestSupport::RecordingVoicemailSettings service;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), nullptr};
    VoicemailPageHandler handler{nullptr};
    QObject owner;
    SettingsItem* root = nullptr;
};

TEST_F(VoicemailPageTest, TheTreeShowsEveryValueOfTheService) {
    service.report(&Voicemail::setActive, true);
    service.report(&Voicemail::setBusyRedirectToVoiceMail, true);
    service.report(&Voicemail::setUseUnifiedVoiceAndEmailMessaging, true);
    service.report(&Voicemail::setUsePhoneMessageWaitingIndicator, true);
    service.report(&Voicemail::setDeliveryEmailAddress, QStringLiteral("vm@example.test"));
    service.report(&Voicemail::setSendNotifyEmail, true);
    service.report(&Voicemail::setNotifyEmailAddress, QStringLiteral("me@example.test"));
    service.report(&Voicemail::setCarbonCopyEmailAddress, QStringLiteral("cc@example.test"));
    service.report(&Voicemail::setUseTransferOnZero, true);
    service.report(&Voicemail::setTransferPhoneNumber, QStringLiteral("+4930100"));
    service.report(&Voicemail::setNoAnswerNumberOfRings, 3);
    service.report(&Voicemail::setGreetingOnlyForwardNumber, QStringLiteral("+4930200"));
    build();
    QStringList lines;
    describe(root, 0, lines);
    // The two radio pairs show the inversion. Unified messaging is true, so UseUnifiedMessaging is
    // on and ForwardItToThisEmailAddress is off; disconnecting after the greeting was never
    // reported and counts as false, so DisconnectCallAfterGreeting is off and
    // ForwardCallAfterGreetingTo is on.
    const QStringList golden{
        "SwitchWithColumn VoicemailService on",
        "Checkbox SendAllCallsToVoicemail off",
        "Checkbox SendBusyCallsToVoicemail on",
        "Checkbox SendUnansweredCallsToVoicemail off",
        "RadioButtonGroup WhenAMessageArrives",
        "RadioButtonWithCheckBox UseUnifiedMessaging on",
        "Checkbox UsePhoneMessageWaitingIndicator on",
        "RadioButtonWithEditOnSeparateLine ForwardItToThisEmailAddress off",
        "InputField ForwardItToThisEmailAddressInput vm@example.test",
        "SwitchWithColumn NotifyOfAnyNewMessages on",
        "InputField NotifyOfAnyNewMessagesEmailAddress me@example.test",
        "SwitchWithColumn EmailACarbonCopyOfMessageTo off",
        "InputField EmailACarbonCopyOfMessageToEmailAddress cc@example.test",
        "SwitchWithColumn PressZeroToTransferTo on",
        "InputField PressZeroToTransferToNumber +4930100",
        "NumberOfRingsDropDown NumberOfRingsBeforeGreeting 3",
        "SwitchWithColumn DoNotAllowCallerToLeaveMessage off",
        "RadioButtonGroup None",
        "RadioButton DisconnectCallAfterGreeting off",
        "RadioButtonWithEditOnSeparateLine ForwardCallAfterGreetingTo on",
        "InputField ForwardCallAfterGreetingToNumber +4930200",
    };
    // Nesting is left out of the comparison; order, type, id and state count. Joining the lines
    // into one text lets googletest print a line by line difference when something changes.
    QStringList flat;
    for (const QString& line : lines) flat << line.trimmed();
    EXPECT_EQ(flat.join(QLatin1Char('\n')).toStdString(), golden.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(root->getDescription(), QStringLiteral("Voicemail Service"));
    EXPECT_EQ(item(Id::ForwardItToThisEmailAddressInput)->getDescription(), QStringLiteral("set e-mail address"));
    EXPECT_EQ(item(Id::PressZeroToTransferTo)->getDescription(), QStringLiteral("Press '0' to transfer to"));
    // Building and reading the tree must not look like a user's change, so no setter request may
    // have been sent.
    EXPECT_TRUE(service.requests().isEmpty());
}

// A wrong section is a caller's error and leaves a line in the log, while a null session or a
// session without a voicemail handler simply yields an empty list.
TEST_F(VoicemailPageTest, AWrongSectionOrNoServiceGivesNothing) {
    Ovra::Test::LogCapture log;
    EXPECT_TRUE(handler.getSectionContent(SettingsSectionType::OutgoingCalls, &session, &owner).isEmpty());
    EXPECT_TRUE(log.contains(
        "type == SettingsSectionType::Voicemail failed. Returning from failed assertion with static return value"));
    EXPECT_TRUE(handler.getSectionContent(SettingsSectionType::Voicemail, nullptr, &owner).isEmpty());
    Corlen::Sessions::SessionManagerBase without(QStringLiteral("bob"), nullptr);
    EXPECT_TRUE(handler.getSectionContent(SettingsSectionType::Voicemail, &without, &owner).isEmpty());
}

// Both items of a pair write to the same boolean, one directly and one negated. The test takes
// each pair from its stored value to the opposite choice and back again.
TEST_F(VoicemailPageTest, EachRadioGroupShowsOneChoiceOfOneBoolean) {
    const struct {
        const char* name;
        // The setter is used to report a stored value, the signal to announce it again later; both
        // are member pointers so that one loop can serve both pairs.
        void (Voicemail::*set)(bool);
        void (Voicemail::*changed)(bool);
        bool stored;
        Id::Value plain;
        Id::Value inverted;
        Id::Value chosen;
        // The single request the choice must cause. Choosing ForwardItToThisEmailAddress while
        // true is stored asks for false; choosing DisconnectCallAfterGreeting while false is
        // stored asks for true.
        const char* request;
    } cases[] = {
        {"unified messaging", &Voicemail::setUseUnifiedVoiceAndEmailMessaging,
         &Voicemail::useUnifiedVoiceAndEmailMessagingChanged, true, Id::UseUnifiedMessaging,
         Id::ForwardItToThisEmailAddress, Id::ForwardItToThisEmailAddress,
         "setUseUnifiedVoiceAndEmailMessaging(false)"},
        {"after greeting", &Voicemail::setDisconnectAfterGreeting, &Voicemail::disconnectAfterGreetingChanged, false,
         Id::DisconnectCallAfterGreeting, Id::ForwardCallAfterGreetingTo, Id::DisconnectCallAfterGreeting,
         "setDisconnectAfterGreeting(true)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.report(c.set, c.stored);
        build();
        EXPECT_EQ(item(c.plain)->isOn(), c.stored);
        EXPECT_EQ(item(c.inverted)->isOn(), !c.stored);
        // The exclusive group as the view drives it: the chosen one on, the other off.
        SettingsItem* other = item(c.chosen == c.plain ? c.inverted : c.plain);
        // The two calls stand for one click. Turning the other item off describes the same new
        // value again, so the list below must hold one request, not two.
        item(c.chosen)->setOn(true);
        other->setOn(false);
        EXPECT_EQ(service.requests(), QStringList{c.request});
        // Announces the old value after the choice, as when the change did not take hold. Both
        // items have to return to it, so the page follows the service and not the last click.
        emit(service.*c.changed)(c.stored);
        EXPECT_EQ(item(c.plain)->isOn(), c.stored);
        EXPECT_EQ(item(c.inverted)->isOn(), !c.stored);
    }
}

TEST_F(VoicemailPageTest, AReportedBooleanMovesTheBoxAndGoesBackOnceWithoutReachingTheServer) {
    service.report(&Voicemail::setNoAnswerRedirectToVoiceMail, true);
    build();
    SettingsItem* box = item(Id::SendUnansweredCallsToVoicemail);
    ASSERT_TRUE(box->isOn());
    // The spy is created after the tree, so it counts only the changes that the reports below
    // cause.
    QSignalSpy changes(box, &SettingsItem::onChanged);
    service.report(&Voicemail::setNoAnswerRedirectToVoiceMail, false);
    EXPECT_FALSE(box->isOn());
    EXPECT_EQ(changes.count(), 1);
    // Repeating a value the box already shows must not raise onChanged again; the count stays at
    // 1.
    emit service.noAnswerRedirectToVoiceMailChanged(false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(VoicemailPageTest, ValuesGoAsTypedAndTheRingCountMustBeANumber) {
    build();
    SettingsItem* rings = item(Id::NumberOfRingsBeforeGreeting);
    QSignalSpy shown(rings, &SettingsItem::valueChanged);
    // A count coming from the service reaches the item as text, both through getValue() and as the
    // argument of valueChanged, and adds no request of its own: the list below holds just the 6
    // set by hand.
    service.report(&Voicemail::setNoAnswerNumberOfRings, 4);
    EXPECT_EQ(rings->getValue(), QStringLiteral("4"));
    EXPECT_EQ(shown.last().at(0).toString(), QStringLiteral("4"));
    rings->setValue(QStringLiteral("6"));
    EXPECT_EQ(service.requests(), QStringList{"setNoAnswerNumberOfRings(6)"});
    Ovra::Test::LogCapture log;
    // Text that is no number is logged and dropped before it reaches the service, which keeps the
    // 6 from the previous step.
    rings->setValue(QStringLiteral("abc"));
    EXPECT_TRUE(log.contains("not able to convert abc to integer"));
    EXPECT_EQ(service.getNoAnswerNumberOfRings(), 6);

    service.clearRequests();
    // An address is passed on unchanged, and the field then reads it back from the service.
    item(Id::ForwardItToThisEmailAddressInput)->setValue(QStringLiteral("vm@example.test"));
    EXPECT_EQ(service.requests(), QStringList{"setDeliveryEmailAddress(vm@example.test)"});
    EXPECT_EQ(item(Id::ForwardItToThisEmailAddressInput)->getValue(), QStringLiteral("vm@example.test"));
}

TEST_F(VoicemailPageTest, OnlyTheServiceSwitchCarriesProgressAndErrors) {
    build();
    // The change is made on a child, yet the waiting state appears on the root item. The same
    // holds for the error below: the child stays at NoError.
    item(Id::SendAllCallsToVoicemail)->setOn(true);
    EXPECT_TRUE(root->isWaiting());
    service.reportError(5, 507, QStringLiteral("Mailbox full"));
    EXPECT_FALSE(root->isWaiting());
    EXPECT_EQ(root->getErrorTextId(), Id::VoicemailServiceError);
    // The text is the message followed by the second number of the report, here 507; the first, 5,
    // does not appear in it.
    EXPECT_EQ(root->getErrorText(), QStringLiteral("Mailbox full\nError Code: 507"));
    EXPECT_EQ(item(Id::SendAllCallsToVoicemail)->getErrorTextId(), Id::NoError);
    service.reportDone();
    EXPECT_EQ(root->getErrorTextId(), Id::NoError);

    // Each activation fetches again, even when the page is already active, and deactivation
    // fetches nothing: two calls with true and one with false give 2. Building the page has not
    // fetched either.
    handler.activate(true);
    handler.activate(true);
    handler.activate(false);
    EXPECT_EQ(service.fetchCount(), 2);
}

}  // namespace

// Preferences identifiers and items over a scripted handler.
#include <QCoreApplication>
#include <QMetaEnum>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/scripted_pages.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using PondrelTest::ScriptedPageContentProvider;

// "Key=value" for every value of the enumeration, in declaration order.
template <typename Enum>
QStringList keysOf() {
    // Entries are fetched by index and not by value, so negative values are covered too: the first
    // entry for SettingsPageType is "Invalid=-1".
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    QStringList keys;
    for (int i = 0; i < meta.keyCount(); ++i)
        keys << QStringLiteral("%1=%2").arg(QLatin1String(meta.key(i))).arg(meta.value(i));
    return keys;
}

// Builds the expected counterpart of keysOf() by counting up from first: the names "Invalid
// General" with -1 give "Invalid=-1" and "General=0". Names must be parted by exactly one space,
// because split() keeps empty parts and a doubled space would take a number of its own. For the
// same reason each continued literal in the calls below ends in a space.
QStringList numbered(const char* names, int first) {
    QStringList keys;
    int value = first;
    for (const QString& name : QString::fromLatin1(names).split(QLatin1Char(' ')))
        keys << QStringLiteral("%1=%2").arg(name).arg(value++);
    return keys;
}

// Compares whole lists, so a renamed, moved or inserted key fails the test. One key inserted in
// the middle also shifts the number of each key after it.
TEST(SettingsIdentifiersTest, TheEnumerationsHoldTheirKeysAndValues) {
    EXPECT_EQ(keysOf<SettingsPageType::Value>(),
              numbered("Invalid General Media IncomingCalls OutgoingCalls Voicemail Services "
                       "Extensions Advanced",
                       -1));
    EXPECT_EQ(keysOf<SettingsSectionType::Value>(),
              numbered("Invalid Language Login Notifications DeviceID Audio Video TestCall "
                       "IncomingCalls OutgoingCalls Voicemail TeamTelephony PresenceRules Queues "
                       "ContactsAndCalendars ExtensionSettings ManageExtensions Troubleshoot Proxy "
                       "Credentials Cookies",
                       -1));
    // Unlike the other three enumerations, the item types have no Invalid entry and start at 0
    // with Switch.
    EXPECT_EQ(keysOf<SettingsItemType::Value>(),
              numbered("Switch Checkbox RadioButtonGroup RadioButton DropDown Button Label Link "
                       "InputField PasswordInputField ShortcutInputField LevelIndicator "
                       "SideBySideItems Column SwitchWithColumn RadioButtonWithEdit "
                       "RadioButtonWithCheckBox RadioButtonWithEditOnSeparateLine "
                       "VantrelAnywhereLocation Credentials ButtonSecondary CallForwarding "
                       "ProxySelection SimultaneousRingDetail NumberOfRingsDropDown SelectableLabel",
                       0));
    const QStringList textIds = numbered(
        "Invalid None Languages SignInAutomatically UpdatePassword CurrentPassword NewPassword "
        "ForgotPassword VerifyNewPassword RememberPassword AskBeforeDeletingContact "
        "AskBeforeDeletingHistoryInformation AskBeforePublishingLocation "
        "AskBeforeEndingCommunication AskBeforeHoldingCall DeviceId OutputDevices InputDevices "
        "InputLevelIndicator RingingDevices RingSignalLabel RingSignals RingSignalsPlayButton "
        "PlayIncomingMessageTone VideoCaptureDevices VideoSizes TestCall DoNotDisturb "
        "AnonymousCallRejection CallForwarding CallForwardingAlways CallForwardingWhenBusy "
        "CallForwardingWhenUnaswered CallForwardingWhenUnreachable SimultaneousRing "
        "SimultaneousRingHelpText SimultaneousRingDontRingWhenOnACall SimultaneousRingDetail "
        "RemoteOffice RemoteOfficeHelpText RemoteOfficeNumber CallWaiting VantrelAnywhere "
        "VantrelAnywhereHelpText VantrelAnywhereAlertAllLocationsClickToDial "
        "VantrelAnywhereLocation AutomaticCallback HighlightCall HighlightCallHelpText "
        "HighlightCallKeySequence HighlightCallServicesLinkText HideNumber VoicemailService "
        "SendAllCallsToVoicemail SendBusyCallsToVoicemail SendUnansweredCallsToVoicemail "
        "WhenAMessageArrives UseUnifiedMessaging UsePhoneMessageWaitingIndicator "
        "ForwardItToThisEmailAddress ForwardItToThisEmailAddressInput NotifyOfAnyNewMessages "
        "NotifyOfAnyNewMessagesEmailAddress EmailACarbonCopyOfMessageTo "
        "EmailACarbonCopyOfMessageToEmailAddress PressZeroToTransferTo PressZeroToTransferToNumber "
        "NumberOfRingsBeforeGreeting DoNotAllowCallerToLeaveMessage DisconnectCallAfterGreeting "
        "ForwardCallAfterGreetingTo ForwardCallAfterGreetingToNumber ShowTeamTelephonyWindow "
        "AlwaysOnTop OpenWhenTeamMemberRings BringToFrontWhenLineRings "
        "AlwaysAskBeforeClosingWindow ChooseSoundLabel ChooseSound ChooseSoundPlayButton "
        "PresenceRulesHelpText PresenceRuleAvailable PresenceRuleAvailableNoRules "
        "PresenceRuleAvailableForwardTo PresenceRuleAvailableForwardToSetNumber "
        "PresenceRuleAvailableSilentAlertMode PresenceRuleAway PresenceRuleAwayNoRules "
        "PresenceRuleAwayForwardTo PresenceRuleAwayForwardToSetNumber "
        "PresenceRuleAwaySilentAlertMode PresenceRuleBusy PresenceRuleBusyNoRules "
        "PresenceRuleBusyForwardTo PresenceRuleBusyForwardToSetNumber "
        "PresenceRuleBusySilentAlertMode PresenceRuleOffline PresenceRuleOfflineNoRules "
        "PresenceRuleOfflineForwardTo PresenceRuleOfflineForwardToSetNumber "
        "PresenceRuleOfflineSilentAlertMode ShowQueuesWindow NoQueuesAssigned QueuesStates "
        "QueuesStatusText QueuesLineName QueuesLineAvailability EnableOutlookContactSearch "
        "EnableOutlookCalendar Allow3rdPartyExtensions AutoAnswerExtensionRequests "
        "AlwaysAcceptExtensions AlwaysDeclineExtensions ManageExtensionsHelpText ConnectorName "
        "ConnectorConnected ConnectorVendor ConnectorDescription ConnectorVersion "
        "EnableBasicLogging EnableAdvancedLogging ClearAllLogs OpenFolder ProxyRestartText DMUrl "
        "SIPCredentials XMPPCredentials TEQACredentials MeshtideCredentials LDAPCredentials "
        "CallBridge MyRoomDialInNumber MyRoomHostPin MyRoomPin1 MyRoomPin2 ClearAllCookies "
        "NoError CurrentPasswordWrong NewPasswordEmpty VerifyPasswordDifferentFromNewPassword "
        "PasswordUpdateFailed DoNotDisturbError AnonymousCallRejectionError "
        "CallForwardingAlwaysError CallForwardingWhenBusyError CallForwardingWhenUnasweredError "
        "CallForwardingWhenUnreachableError SimultaneousRingError RemoteOfficeError "
        "CallWaitingError VantrelAnywhereError AutomaticCallbackError ErrorSettingKeySequence "
        "HideNumberError VoicemailServiceError QueuesPublishFailed",
        -1);
    // Checks the expected list itself before it is used: a space lost between two literals would
    // merge two names and leave 155. With 156 names counted from -1, the last one has the value
    // 154.
    ASSERT_EQ(textIds.size(), 156);
    EXPECT_EQ(keysOf<SettingsItemTextId::Value>(), textIds);
    // Ties one name to a fixed number, independent of the counting helper. The spelling is that of
    // the enumeration and has to match it, here and in the list above.
    EXPECT_EQ(SettingsItemTextId::CallForwardingWhenUnaswered, 31);
}

TEST(SettingsIdentifiersTest, ValuesReadAsScopeNameAndKeyOrNumber) {
    EXPECT_EQ(SettingsPageType::enumToString(SettingsPageType::Media),
              QStringLiteral("Utils::Settings::SettingsPageType::Value(Media)"));
    // Page types end at Advanced, which is 7, so 12 has no key and the number is printed in its
    // place.
    EXPECT_EQ(SettingsPageType::enumToString(static_cast<SettingsPageType::Value>(12)),
              QStringLiteral("Utils::Settings::SettingsPageType::Value(12)"));
    EXPECT_EQ(SettingsItemTextId::enumToString(SettingsItemTextId::HighlightCall),
              QStringLiteral("Utils::Settings::SettingsItemTextId::Value(HighlightCall)"));
    // Invalid is a declared key with the value -1, so it reads as a name and not as a number.
    EXPECT_EQ(SettingsSectionType::enumToString(SettingsSectionType::Invalid),
              QStringLiteral("Utils::Settings::SettingsSectionType::Value(Invalid)"));
}

// Carries the three kinds of values through queued connections.
class Relay : public QObject {
    Q_OBJECT
signals:
    // The parameter types carry their full scope because moc records them as written, and a queued
    // connection looks the argument types up by that recorded name.
    void place(Utils::Settings::SettingsPageType::Value page,
               Utils::Settings::SettingsSectionType::Value section,
               Utils::Settings::SettingsItemTextId::Value item);
};

TEST(SettingsIdentifiersTest, TheModelMakesTheValuesPassQueuedConnections) {
    TestSupport::EnsureGuiApplication();
    // Nothing below calls the model; creating it is what makes the three types known to Qt. It has
    // to exist before the emit, because a queued call with an unknown argument type is dropped
    // with a warning.
    SettingsModel model(nullptr);
    Relay relay;
    QList<int> received;
    // The context object for the connection: the queued call runs in its thread. Declared after
    // received, it is destroyed before it, which cuts the connection while the list still exists.
    QObject receiver;
    QObject::connect(&relay, &Relay::place, &receiver,
                     [&received](SettingsPageType::Value page, SettingsSectionType::Value section,
                                 SettingsItemTextId::Value item) {
                         received << page << section << item;
                     },
                     Qt::QueuedConnection);
    // Returns before the lambda has run, since the call is only queued. The values arrive once
    // spinUntil() lets the event loop run.
    emit relay.place(SettingsPageType::Voicemail, SettingsSectionType::Queues,
                     SettingsItemTextId::CallWaiting);
    ASSERT_TRUE(TestSupport::spinUntil([&received] { return !received.isEmpty(); }));
    // The numbers follow from the lists above, counted from Invalid at -1: Voicemail is page 4,
    // Queues is section 12 and CallWaiting is text id 40.
    EXPECT_EQ(received, (QList<int>{4, 12, 40}));
}

// Gives each test a scripted handler, a parent that owns the items and a log capture that runs
// from the start. Tests script the handler through its descriptions, texts, values, errors and
// accept members, and can delete it to see how items cope.
class SettingsItemTest : public ::testing::Test {
protected:
    SettingsItemTest() { TestSupport::EnsureGuiApplication(); }
    ~SettingsItemTest() override {
        // The translator is a member that Qt knows by address, so it is taken out before it is
        // destroyed. For tests that never installed it the call has no effect. The shared
        // language-change object is destroyed afterwards, so it still exists during the removal.
        QCoreApplication::removeTranslator(&m_Translator);
        Utils::QObjectLanguageChange::Destroy();
    }
    // An item of the scripted handler with that text id.
    SettingsItem* item(SettingsItemTextId::Value id = SettingsItemTextId::DoNotDisturb,
                       QObject* parent = nullptr) {
        // The item belongs to its Qt parent, m_Parent unless a test passes another, so tests need
        // not delete it. It gets the handler as a plain pointer and does not own it.
        return new SettingsItem(SettingsItemType::Switch, m_Provider.get(), id,
                                parent ? parent : &m_Parent);
    }

    // Held by pointer so that a test can destroy the handler while its items live on.
    std::unique_ptr<ScriptedPageContentProvider> m_Provider =
        std::make_unique<ScriptedPageContentProvider>(SettingsPageType::General, nullptr, nullptr);
    QObject m_Parent;
    PondrelTest::TableTranslator m_Translator;
    Ovra::Test::LogCapture m_Log;
};

TEST_F(SettingsItemTest, ANewItemStartsEnabledEmptyAndUnchecked) {
    SettingsItem* fresh = item();
    // The values are read through the property system, so the table also fixes the property names
    // that views bind to.
    const struct {
        const char* property;
        QVariant value;
    } expected[] = {{"enabled", true},       {"readOnly", false},   {"on", false},
                    {"waiting", false},      {"level", 0},          {"widthRatio", 1.0},
                    {"errorText", QString()}, {"useErrorResetLink", false},
                    {"textId", static_cast<int>(SettingsItemTextId::DoNotDisturb)},
                    {"type", static_cast<int>(SettingsItemType::Switch)}};
    for (const auto& row : expected) {
        SCOPED_TRACE(row.property);
        QVariant value = fresh->property(row.property);
        // The type and textId properties arrive as enumeration values while the table holds plain
        // integers. Converting brings both sides to the same type before they are compared.
        if (row.value.type() == QVariant::Int) value.convert(QVariant::Int);
        EXPECT_EQ(value, row.value);
    }
    // This pattern matches any text, so a new item restricts no input until a validator is set.
    EXPECT_EQ(fresh->getValidatorRegExp().pattern(), QStringLiteral(".*"));
    EXPECT_EQ(fresh->getValidatorRegExp().caseSensitivity(), Qt::CaseSensitive);
    EXPECT_EQ(fresh->getErrorTextId(), SettingsItemTextId::NoError);
    EXPECT_TRUE(fresh->childItems().isEmpty());
}

TEST_F(SettingsItemTest, SettersSignalOnlyChangesExceptTheErrorAndANotANumberRatio) {
    SettingsItem* switchItem = item();
    QSignalSpy on(switchItem, &SettingsItem::onChanged);
    switchItem->setOn(true);
    switchItem->setOn(true);
    EXPECT_EQ(on.count(), 1);

    QSignalSpy enabled(switchItem, &SettingsItem::enabledChanged);
    // Disabling and setting enabled to false are the same change, so the second call finds nothing
    // new and the pair gives one signal.
    switchItem->setDisabled(true);
    switchItem->setEnabled(false);
    ASSERT_EQ(enabled.count(), 1);
    EXPECT_FALSE(enabled.at(0).at(0).toBool());

    QSignalSpy error(switchItem, &SettingsItem::errorTextChanged);
    // The id is already NoError, yet both calls signal. A repeated failure is thus announced
    // again, even when its text is the same as before.
    switchItem->setErrorTextId(SettingsItemTextId::NoError);
    switchItem->setErrorTextId(SettingsItemTextId::NoError);
    ASSERT_EQ(error.count(), 2);
    EXPECT_EQ(error.at(1).at(0).toString(), QString());
    // The text is looked up at the handler by error id when it is needed, so an entry added after
    // the item was created still counts.
    m_Provider->errors[SettingsItemTextId::DoNotDisturbError] = [] { return QStringLiteral("No"); };
    switchItem->setErrorTextId(SettingsItemTextId::DoNotDisturbError);
    EXPECT_EQ(error.at(2).at(0).toString(), QStringLiteral("No"));
    EXPECT_EQ(switchItem->property("errorText").toString(), QStringLiteral("No"));

    QSignalSpy ratio(switchItem, &SettingsItem::widthRatioChanged);
    // NaN is unequal to itself, so a comparison with the old ratio never finds it unchanged. Going
    // from 1.0 to NaN, from NaN to NaN and from NaN to 0.5 each signal, and the repeated 0.5 does
    // not: 3 in all.
    switchItem->setWidthRatio(std::nan(""));
    switchItem->setWidthRatio(std::nan(""));
    switchItem->setWidthRatio(0.5);
    switchItem->setWidthRatio(0.5);
    EXPECT_EQ(ratio.count(), 3);

    QSignalSpy regExp(switchItem, &SettingsItem::validatorRegExpChanged);
    // Equal to the starting pattern and therefore silent; the digits pattern after it gives the
    // one signal.
    switchItem->setValidatorRegExp(QRegExp(QStringLiteral(".*")));
    switchItem->setValidatorRegExp(QRegExp(QStringLiteral("[0-9]*")));
    EXPECT_EQ(regExp.count(), 1);
}

TEST_F(SettingsItemTest, ATakenValueIsAnnouncedAsTheHandlerReportsIt) {
    SettingsItem* field = item(SettingsItemTextId::RemoteOfficeNumber);
    QSignalSpy value(field, &SettingsItem::valueChanged);
    // Goes through the property system, as a view would, while the call further down uses the
    // setter directly.
    field->setProperty("value", QStringLiteral("abc"));  // refused: no accept
    EXPECT_EQ(value.count(), 0);

    // What accept returns becomes the handler's text. The signal then carries "ABC" and not the
    // "abc" that was set, so listeners should take the text from the signal and not from their own
    // input.
    m_Provider->accept = [](const QString& text) { return text.toUpper(); };
    field->setValue(QStringLiteral("abc"));
    ASSERT_EQ(value.count(), 1);
    EXPECT_EQ(value.at(0).at(0).toString(), QStringLiteral("ABC"));
    EXPECT_EQ(field->property("value").toString(), QStringLiteral("ABC"));
}

TEST_F(SettingsItemTest, WithoutItsHandlerEveryTextIsEmptyAndValuesAreIgnored) {
    SettingsItem* field = item(SettingsItemTextId::RemoteOfficeNumber);
    // Scripts each kind of text and a handler that accepts input. Empty results after the reset
    // can then come from nothing but the missing handler.
    m_Provider->descriptions[SettingsItemTextId::RemoteOfficeNumber] = [] { return QStringLiteral("Number"); };
    m_Provider->texts[SettingsItemTextId::RemoteOfficeNumber] = [] { return QStringLiteral("123"); };
    m_Provider->values[SettingsItemTextId::RemoteOfficeNumber] = QStringList{QStringLiteral("a")};
    m_Provider->errors[SettingsItemTextId::RemoteOfficeError] = [] { return QStringLiteral("bad"); };
    m_Provider->accept = [](const QString& text) { return text; };
    field->setErrorTextId(SettingsItemTextId::RemoteOfficeError);
    // Shows that the texts do arrive while the handler lives; without this the empty strings below
    // would prove nothing.
    EXPECT_EQ(field->getDescription(), QStringLiteral("Number"));
    EXPECT_EQ(field->getErrorText(), QStringLiteral("bad"));

    // The item is not told by the test that its handler is gone; it has to notice this itself and
    // must not use the old pointer.
    m_Provider.reset();
    QSignalSpy value(field, &SettingsItem::valueChanged);
    // The handler would have accepted this text, so the missing signal is due to its deletion.
    field->setValue(QStringLiteral("456"));
    EXPECT_EQ(value.count(), 0);
    for (const char* property : {"description", "value", "errorText"})
        EXPECT_EQ(field->property(property).toString(), QString()) << property;
    EXPECT_TRUE(field->property("values").toStringList().isEmpty());
}

TEST_F(SettingsItemTest, ChildrenLeaveTheirListWhenDeletedAndRemovalAlwaysSignals) {
    SettingsItem* group = item(SettingsItemTextId::CallForwarding);
    // Being a QObject child of the group does not put an item on the group's list; addChildItem()
    // does that and signals.
    SettingsItem* first = item(SettingsItemTextId::CallForwardingAlways, group);
    SettingsItem* second = item(SettingsItemTextId::CallForwardingWhenBusy, group);
    QSignalSpy changed(group, &SettingsItem::childItemsChanged);
    group->addChildItem(first);
    group->addChildItem(second);
    EXPECT_EQ(changed.count(), 2);
    // The list property is a live view and not a copy: the same object reports 2 here and 1 after
    // the deletion below.
    QQmlListProperty<SettingsItem> list = group->getChildItems();
    ASSERT_EQ(list.count(&list), 2);
    EXPECT_EQ(list.at(&list, 1), second);
    // An index equal to the count, or a negative one, gives nullptr and does not read outside the
    // list.
    EXPECT_EQ(list.at(&list, 2), nullptr);
    EXPECT_EQ(list.at(&list, -1), nullptr);

    // A deleted child takes itself off the list and the group signals, bringing the count to 3.
    // Without that the list would keep a dangling pointer.
    delete first;
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(group->childItems(), (QList<SettingsItem*>{second}));
    EXPECT_EQ(list.count(&list), 1);

    SettingsItem* stranger = item(SettingsItemTextId::HideNumber);
    // The stranger was never on the list, yet the removal signals. Listeners must therefore not
    // take childItemsChanged as proof that the list differs.
    group->removeChildItem(stranger);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(group->childItems(), (QList<SettingsItem*>{second}));
    EXPECT_EQ(second->parent(), group);
}

TEST_F(SettingsItemTest, ActivationFromASenderServesOnceAndADirectCallOnlyAnnounces) {
    SettingsItem* target = item();
    QSignalSpy activated(target, &SettingsItem::activated);
    // Called directly, the slot has no sender, so it just emits activated.
    target->activate();
    EXPECT_EQ(activated.count(), 1);

    SettingsSection section(SettingsSectionType::IncomingCalls, nullptr);
    // With this connection activate() runs as a slot and can tell which object called it.
    QObject::connect(&section, SIGNAL(activated()), target, SLOT(activate()));
    emit section.activated();
    // The first emission is served and ends the item's link to this section, so the second one
    // reaches nobody. Together with the direct call that makes 2 and not 3.
    emit section.activated();
    EXPECT_EQ(activated.count(), 2);
}

// Records the order of the texts an item announces.
struct Announcements {
    // Writes all four signals into one list with a prefix for each. Separate signal spies would
    // give the counts but not the order between the signals.
    explicit Announcements(SettingsItem* item) {
        QObject::connect(item, &SettingsItem::descriptionChanged,
                         [this](const QString& text) { seen << "description:" + text; });
        QObject::connect(item, &SettingsItem::valuesChanged,
                         [this](const QStringList& list) { seen << "values:" + list.join(','); });
        QObject::connect(item, &SettingsItem::valueChanged,
                         [this](const QString& text) { seen << "value:" + text; });
        QObject::connect(item, &SettingsItem::errorTextChanged,
                         [this](const QString& text) { seen << "error:" + text; });
    }
    QStringList seen;
};

TEST_F(SettingsItemTest, ALanguageChangeAnnouncesEveryTextInTheNewLanguage) {
    const char* context = "Test";
    // Returns a function and not a finished string, so the text is translated anew each time the
    // handler is asked and follows the installed translator. It keeps the bare pointers, which is
    // fine for string literals, as those live as long as the program.
    auto tr = [context](const char* text) {
        return [context, text] { return QCoreApplication::translate(context, text); };
    };
    SettingsItem* switchItem = item(SettingsItemTextId::CallWaiting);
    m_Provider->descriptions[SettingsItemTextId::CallWaiting] = tr("Call waiting");
    m_Provider->texts[SettingsItemTextId::CallWaiting] = tr("On");
    // A fixed list that no translation touches. It is announced after the change all the same, as
    // "values:1".
    m_Provider->values[SettingsItemTextId::CallWaiting] = QStringList{QStringLiteral("1")};
    m_Provider->errors[SettingsItemTextId::CallWaitingError] = tr("Failed");
    switchItem->setErrorTextId(SettingsItemTextId::CallWaitingError);
    // The page and the section have no scripted handler; their titles come from their own
    // translation contexts, which the entries added below have to name exactly.
    SettingsPage page(SettingsPageType::IncomingCalls, nullptr, nullptr);
    SettingsSection section(SettingsSectionType::TeamTelephony, nullptr);
    QSignalSpy title(&page, &SettingsPage::titleChanged);
    QSignalSpy header(&section, &SettingsSection::headerChanged);
    // Attached after the error was set, so the signal from setErrorTextId() is not among the
    // recorded texts.
    Announcements announced(switchItem);

    m_Translator.add(context, "Call waiting", QStringLiteral("Anklopfen"));
    m_Translator.add(context, "On", QStringLiteral("Ein"));
    m_Translator.add(context, "Failed", QStringLiteral("Fehler"));
    m_Translator.add("Utils::Settings::SettingsPage", "Incoming Calls",
                     QStringLiteral("Eingehende Anrufe"));
    m_Translator.add("Utils::Settings::SettingsSection", "Team Telephony",
                     QStringLiteral("Teamtelefonie"));
    QCoreApplication::installTranslator(&m_Translator);
    // The announcements arrive through the event loop, so the test has to wait for them. It waits
    // for the section, and the checks below count on the item and the page having announced by
    // then.
    ASSERT_TRUE(TestSupport::spinUntil([&header] { return header.count() > 0; }));

    // The order is part of the check: the list of values comes ahead of the value chosen from it,
    // and the error comes last.
    EXPECT_EQ(announced.seen, (QStringList{"description:Anklopfen", "values:1", "value:Ein",
                                           "error:Fehler"}));
    ASSERT_EQ(title.count(), 1);
    EXPECT_EQ(title.at(0).at(0).toString(), QStringLiteral("Eingehende Anrufe"));
    EXPECT_EQ(header.at(0).at(0).toString(), QStringLiteral("Teamtelefonie"));
}

// The scripted handler has no entry for HideNumber, so each text it gives for this item is empty.
// The test compares the two ways of asking: a language change stays quiet, while a plain read
// leaves an error in the log.
TEST_F(SettingsItemTest, AnUnknownIdIsLoggedOnReadsAndPassesSilentlyInALanguageChange) {
    SettingsItem* unknown = item(SettingsItemTextId::HideNumber);
    Announcements announced(unknown);
    // Drops whatever was logged during the setup, so that the counts below start from zero.
    m_Log.clear();
    // Nobody asks for this text. The entry is there so that the table is not empty, since
    // installTranslator() turns down a translator that reports itself empty and then no language
    // change would follow.
    m_Translator.add("Test", "x", QStringLiteral("y"));
    QCoreApplication::installTranslator(&m_Translator);
    // Four entries mean that each of the four signals has come once, even though all the texts are
    // empty.
    ASSERT_TRUE(TestSupport::spinUntil([&announced] { return announced.seen.size() == 4; }));
    EXPECT_EQ(announced.seen, (QStringList{"description:", "values:", "value:", "error:"}));
    EXPECT_EQ(m_Log.count("Using text id"), 0u);

    // The same text that was announced silently is now read as a property, and this one read
    // accounts for the single log line counted below.
    EXPECT_EQ(unknown->property("description").toString(), QString());
    EXPECT_EQ(m_Log.count(" Using text id: Utils::Settings::SettingsItemTextId::Value(HideNumber)"),
              1u);
    // Kept in a variable so that begin() and end() belong to the same container and the iterator
    // found stays valid for the checks after it.
    const auto lines = m_Log.lines();
    const auto logged = std::find_if(lines.begin(), lines.end(), [](const auto& l) {
        return l.message.find("Using text id") != std::string::npos;
    });
    // Has to stop the test on failure, because the iterator is dereferenced right after this.
    ASSERT_NE(logged, lines.end());
    EXPECT_EQ(logged->level, Ovra::Test::LogCapture::error());
    // The asking function as the compiler names it: its spelling of the
    // parameters differs between compilers, the name and the rest do not.
    EXPECT_NE(logged->message.find("QString PondrelTest::ScriptedPageContentProvider::getDescriptionText("),
              std::string::npos)
        << logged->message;
    EXPECT_NE(logged->message.find(", bool) const Using text id: "), std::string::npos) << logged->message;
}

}  // namespace

#include "settings_item_test.moc"

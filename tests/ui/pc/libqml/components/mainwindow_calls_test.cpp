// The main window's history, voice mail and my room, and its calls from no
// selected contact: shortcut calls, the dial pad, the test call, the
// executive to call as and the team telephony window.
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/executive_handler.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/teqa/teqa_call_history_controller.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/libqml/components/main_window_fixture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/timeline_counts.h"
#include "ui/pc/Models/timeline_tabs_model.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Utils/my_room_helper.h"
#include "ui/pc/Utils/selection_handlers.h"
#include "platform/corlen/models/blf_contacts_sort.h"
#include "ui/pc/libqml/components/blf_window.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Configuration::Config;
using Corlen::Contacts::IContact;
using Corlen::Models::TimelineEntry;
using Corlen::Models::TimelineFilter;
using PondrelTest::MainWindowWithAnswererTest;
using PondrelTest::MessageBoxAnswerer;

// Drives the main window through its public methods, meta-calls and the signals of its models,
// then checks emitted signals, saved user settings, log lines and scripted message boxes. A case
// sets configuration and settings first, makes the window, and reaches its inner parts through the
// helpers here. Answers to message boxes must be scripted before the action that asks. Boxes and
// queued calls finish only when the event loop runs, so cases spin or process events before they
// check the outcome.
class MainWindowCallsTest : public MainWindowWithAnswererTest {
protected:
    void TearDown() override {
        // The base TearDown does not reset this static override, so a case that fakes a screen
        // size would otherwise affect later tests.
        Utils::WindowManager::setActiveScreenRectOverride(QRect());
        MainWindowWithAnswererTest::TearDown();
    }
    // Looks the tab up by its filter type, so cases do not depend on the row order. Gives -1 when
    // no tab has that type.
    int tabOf(int type) const {
        const QAbstractItemModel* tabs = m_Window->getTimelineTabsModel();
        for (int row = 0; row < tabs->rowCount(); ++row)
            if (tabs->index(row, 0).data(Models::TimeLineTabsModel::FilterTypeRole).toInt() == type)
                return row;
        return -1;
    }
    // The timeline is the entry's parent, and entries appear in the order added: the first voice
    // mail is row 0 in the voice mail tab.
    TimelineEntry* voiceMail(const QString& id) {
        auto* entry = new TimelineEntry(m_Window->getTimeline());
        entry->setType(TimelineEntry::VoiceMailEntry);
        entry->setId(id);
        m_Window->getTimeline()->addEntry(entry);
        return entry;
    }
    // Searches the window's children at all depths and gives null if there is no handler. Cases
    // use it to select rows as a click would.
    Utils::TimelineSelectionHandler* history() const {
        return m_Window->findChild<Utils::TimelineSelectionHandler*>();
    }
    Corlen::Actions::Provider* statusBarProvider() const {
        // The dial pad buttons are a filtered view of the provider, so the provider is the proxy's
        // source model. The static_cast is unchecked and relies on the window returning a
        // QSortFilterProxyModel.
        auto* dialpad = static_cast<QSortFilterProxyModel*>(m_Window->getDialpadButtonsModel());
        return qobject_cast<Corlen::Actions::Provider*>(dialpad->sourceModel());
    }
    // The object must be an IContact, because the result of the cast is used without a check.
    QString dialled(QObject* contact) const {
        return qobject_cast<IContact*>(contact)
            ->getProperty(Corlen::Contacts::Properties::DialNumberProperty)
            .toString();
    }
    // Replaces the whole list, including the one withEveryPart() stores. A window already made
    // looks at it again only on preferencesChanged().
    void useTestCallNumbers(const Config::TestCallNumberList& numbers) {
        m_Config.setValue(Config::TestCallNumbers, QVariant::fromValue(numbers));
    }
    void dialpad(const QString& number) {
        // Calls the method by name through the meta-object, which fails if no invokable method
        // takes a QString. The assertion then leaves only this helper, not the calling test.
        ASSERT_TRUE(QMetaObject::invokeMethod(m_Window, "setDialpadLastDialedNumber",
                                              Q_ARG(QString, number)));
    }
    static void setLanguage(const QString& language) {
        // The language lives in the application scope, unlike the tab and confirmation settings,
        // which are in the user scope.
        Corlen::Settings(Corlen::Settings::Application)
            .setValue(QStringLiteral("settings/language/active"), language);
    }

};

TEST_F(MainWindowCallsTest, TheCallsTabFetchesTheLogsAndLeavingItMarksTheMissedCallsSeen) {
    withEveryPart();
    QML::MainWindow* window = activated();
    QSignalSpy changes(window, SIGNAL(timelineFilterFlagChanged()));
    QSignalSpy fetches(window, SIGNAL(fetchCallLogs()));
    Corlen::Models::Timeline* timeline = window->getTimeline();
    // The middle number is the count of missed calls: leaving the Calls tab below turns 2, 3, 4
    // into 2, 0, 4.
    timeline->setCounts(2, 3, 4);
    window->setFilterForTimelineTab(tabOf(TimelineFilter::Call));
    // Choosing the tab that is already current must fetch again, which gives the two fetches
    // expected below.
    window->setFilterForTimelineTab(tabOf(TimelineFilter::Call));
    EXPECT_EQ(fetches.count(), 2);
    EXPECT_EQ(user(QStringLiteral("timeline/filterFlag")), QVariant(QStringLiteral("calls")));

    window->setFilterForTimelineTab(tabOf(TimelineFilter::Chat));
    // Leaving the tab also stamps the time of the visit.
    EXPECT_TRUE(timeline->getLastCallLogsVisitTime().isValid());
    EXPECT_EQ(PondrelTest::countsOf(*timeline), PondrelTest::TimelineCounts(2, 0, 4));
    EXPECT_EQ(user(QStringLiteral("timeline/filterFlag")), QVariant(QStringLiteral("chat")));
    // The counts are put back to show that only leaving Calls clears the missed ones: going from
    // Chat to VoiceMail keeps 2, 3, 4.
    timeline->setCounts(2, 3, 4);
    window->setFilterForTimelineTab(tabOf(TimelineFilter::VoiceMail));
    EXPECT_EQ(PondrelTest::countsOf(*timeline), PondrelTest::TimelineCounts(2, 3, 4));
    EXPECT_EQ(user(QStringLiteral("timeline/filterFlag")), QVariant(QStringLiteral("voicemail")));
    EXPECT_EQ(window->getTimelineFilterFlag(), TimelineFilter::VoiceMail);
    // Four selections give four signals, so the repeated choice of Calls is announced too.
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(MainWindowCallsTest, TheSavedTabIsTheFirstFilter) {
    withEveryPart();
    const struct {
        const char* saved;
        TimelineFilter::Type type;
    } cases[] = {{"chat", TimelineFilter::Chat}, {"voicemail", TimelineFilter::VoiceMail}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.saved);
        // Saved before make(), because the window takes its first filter while it is constructed;
        // no activation is needed.
        Corlen::Settings(Corlen::Settings::User)
            .setValue(QStringLiteral("timeline/filterFlag"), QString::fromLatin1(testCase.saved));
        QML::MainWindow* window = make();
        EXPECT_EQ(window->getTimelineFilterFlag(), testCase.type);
        // make() keeps track of the latest window only, so each one is deleted before the next.
        delete window;
    }
}

TEST_F(MainWindowCallsTest, TheWaitingMessagesReachThePage) {
    // The window has to be activated here, because the count is read from the page's root object.
    QML::MainWindow* window = activated();
    // The first argument is the one the page shows as its voice mail count.
    window->onMessages(3, 1);
    EXPECT_EQ(window->rootObject()->property("voiceMailMessagesCount").toInt(), 3);
}

TEST_F(MainWindowCallsTest, OnlyYesDeletesTheMessagesTheQuestionWasAbout) {
    withEveryPart();
    QML::MainWindow* window = activated();
    voiceMail(QStringLiteral("vm-1"));
    voiceMail(QStringLiteral("vm-2"));
    window->setFilterForTimelineTab(tabOf(TimelineFilter::VoiceMail));
    // The refusing cases come first. They leave both rows in place, so the last case can still
    // select two.
    const struct {
        int selected;
        MessageBoxAnswerer::Answer answer;
        QString text;
        QStringList deleted;
    } cases[] = {
        {1, MessageBoxAnswerer::press(QDialogButtonBox::No),
         QStringLiteral("Are you sure you want to delete this message?"), {}},
        {1, MessageBoxAnswerer::closeIt(),
         QStringLiteral("Are you sure you want to delete this message?"), {}},
        {2, MessageBoxAnswerer::press(QDialogButtonBox::Yes),
         QStringLiteral("Are you sure you want to delete these messages?"), {"vm-1", "vm-2"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.selected);
        // The answerer counts boxes over the whole test, so each round compares with the count at
        // its start.
        const int seen = answerer().count();
        history()->select(0, Qt::NoModifier);
        // A plain select replaces the selection, while Control adds row 1 to row 0. Two selected
        // rows also change the question's wording from "this message" to "these messages".
        if (testCase.selected == 2) history()->select(1, Qt::ControlModifier);
        answerer().script({testCase.answer});
        QSignalSpy askedOfTheService(window->getTimeline(), &Corlen::Models::Timeline::voiceMailDeleteRequested);
        window->deleteVoiceMails();
        // The question is answered from the event loop, after deleteVoiceMails() has returned.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return answerer().count() == seen + 1; }));
        // One more turn lets the window act on the answer. The refusing cases need it most, as
        // they have no signal to wait for.
        QCoreApplication::processEvents();
        EXPECT_EQ(answerer().last().title, QStringLiteral("Confirm Deletion"));
        EXPECT_EQ(answerer().last().text, testCase.text);
        QStringList deleted;
        // The service gets one request per message, with the message's id as first argument.
        for (const QList<QVariant>& request : askedOfTheService) deleted << request.first().toString();
        EXPECT_EQ(deleted, testCase.deleted);
    }
}

// Call rows go as voice mail does, after the question unless the user
// switched it off; the history menu's Clear History takes every row.
TEST_F(MainWindowCallsTest, CallRowsAreDeletedAskedAsThePreferencesSay) {
    withEveryPart();
    // The database must exist before the window is made, because make() passes getCommsDb() to the
    // constructor.
    m_Session->initCommsDb(QString(), QString(), QString());
    Corlen::Databases::Comms* comms = m_Session->getCommsDb();
    // Recorded from a to d. The store lists them in this order, while the history shows the newest
    // first, so d is row 0.
    for (const char* address : {"sip:a@x", "sip:b@x", "sip:c@x", "sip:d@x"}) {
        Corlen::Databases::Comms::Record record;
        record.address = QLatin1String(address);
        comms->record(record);
    }
    QML::MainWindow* window = activated();
    window->setFilterForTimelineTab(tabOf(TimelineFilter::Call));
    // Reads the store afresh on each call, so it shows what was really deleted and not just what
    // the view hides.
    const auto addresses = [comms] {
        QStringList all;
        for (const auto& record : comms->records()) all << record.address;
        return all;
    };

    // Asked: No keeps the row, Yes deletes it.
    for (auto button : {QDialogButtonBox::No, QDialogButtonBox::Yes}) {
        const int seen = answerer().count();
        answerer().script({MessageBoxAnswerer::press(button)});
        history()->select(0, Qt::NoModifier);  // newest first: d
        window->deleteVoiceMails();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return answerer().count() == seen + 1; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(answerer().last().text, QStringLiteral("Are you sure you want to delete this message?"));
    }
    // No left d in place and Yes then removed it, so one record of four is gone after two
    // questions.
    EXPECT_EQ(addresses(), QStringList({"sip:a@x", "sip:b@x", "sip:c@x"}));

    // Not asked.
    Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("settings/confirmations/historyRecord"), false);
    // With the confirmation off, the deletion is done before the call returns, so nothing has to
    // spin. Row 0 is now c, which leaves a and b, and the box count stays as it was.
    const int seen = answerer().count();
    history()->select(0, Qt::NoModifier);
    window->deleteVoiceMails();
    EXPECT_EQ(addresses(), QStringList({"sip:a@x", "sip:b@x"}));
    EXPECT_EQ(answerer().count(), seen);

    // Clear History, asked again: No keeps them, Yes clears.
    Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("settings/confirmations/historyRecord"), true);
    auto* menus = window->findChild<Utils::MenuHandler*>();
    ASSERT_TRUE(menus);
    // No has to come first, because after Yes there is nothing left to keep.
    for (auto button : {QDialogButtonBox::No, QDialogButtonBox::Yes}) {
        const int before = answerer().count();
        answerer().script({MessageBoxAnswerer::press(button)});
        // Emitting the handler's signal stands for choosing the menu entry, so the connection to
        // the window is tested as well.
        emit menus->clearHistory();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return answerer().count() == before + 1; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(answerer().last().title, QStringLiteral("Confirm Deletion"));
        EXPECT_EQ(answerer().last().text, QStringLiteral("Are you sure you want to delete the whole history?"));
        // True in both rounds: after No the records are still there, after Yes they are gone.
        EXPECT_EQ(comms->records().isEmpty(), button == QDialogButtonBox::Yes);
    }
    // The rows on show must go together with the records in the store.
    EXPECT_EQ(window->getTimeline()->getEntriesModel()->rowCount(), 0);
}

TEST_F(MainWindowCallsTest, TwoOpenQuestionsEachDeleteTheirOwnMessages) {
    withEveryPart();
    QML::MainWindow* window = activated();
    voiceMail(QStringLiteral("vm-1"));
    voiceMail(QStringLiteral("vm-2"));
    window->setFilterForTimelineTab(tabOf(TimelineFilter::VoiceMail));
    // Both answers are scripted up front, because the second question is asked before the first
    // has been dealt with.
    answerer().script({MessageBoxAnswerer::press(QDialogButtonBox::Yes),
                       MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    QSignalSpy askedOfTheService(window->getTimeline(), &Corlen::Models::Timeline::voiceMailDeleteRequested);
    // The first question is about vm-2 in row 1 and comes from the Delete key. The selection then
    // moves to vm-1 before any answer, so each question must remember its own messages. Reading
    // the selection at answer time would ask for vm-1 twice.
    history()->select(1, Qt::NoModifier);
    window->handleVoicemailDeleteKeyAction(Qt::Key_Delete);
    history()->select(0, Qt::NoModifier);
    window->deleteVoiceMails();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return askedOfTheService.count() == 2; }));
    EXPECT_EQ(askedOfTheService.at(0).first().toString(), QStringLiteral("vm-2"));
    EXPECT_EQ(askedOfTheService.at(1).first().toString(), QStringLiteral("vm-1"));
}

TEST_F(MainWindowCallsTest, TheTimelinesFailuresShowTheirBoxes) {
    withEveryPart();
    QML::MainWindow* window = make();
    answerer().script({MessageBoxAnswerer::press(QDialogButtonBox::Ok),
                       MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    // Both failures are raised before the event loop runs, so the second must not replace or
    // suppress the first.
    window->getTimeline()->emitVoicemailDeleteFailed();
    window->getTimeline()->emitVoicemailSetReadStatusFailed();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return answerer().count() == 2; }));
    for (const auto& seen : answerer().seen()) EXPECT_EQ(seen.title, QStringLiteral("Action failed"));
    // The boxes share a title, so only their texts tell the user which action failed.
    EXPECT_NE(answerer().seen().at(0).text, answerer().seen().at(1).text);
}

TEST_F(MainWindowCallsTest, MyRoomIsReadyOnceAndItsHelperIsMadeAgain) {
    withEveryPart();
    // The contact is set as the user's own before the window is made, and the expected tooltip
    // below is built from it.
    auto* own = new IContact(m_Session->contactsManager().data());
    m_Session->contactsManager()->setOwnContact(own);
    QML::MainWindow* window = make();
    QSignalSpy ready(window, SIGNAL(myRoomReadyChanged()));
    window->myRoomReady();
    // The second call changes nothing, so the signal is still counted once.
    window->myRoomReady();
    EXPECT_TRUE(window->isMyRoomReady());
    EXPECT_EQ(ready.count(), 1);
    // The expected text comes from the same helper function, so this checks that the window passes
    // the right contact and flags, not the wording.
    EXPECT_EQ(window->getMyRoomToolTip(),
              Utils::MyRoomHelper::getMyRoomInfo(Utils::MyRoomHelper::ContactRef(own), true,
                                                 false, false));

    window->copyInvitation();
    // The helper exists after the first copyInvitation() and is then deleted behind the window's
    // back. The next call must notice that and make a new one rather than use a dangling pointer.
    QPointer<Utils::MyRoomHelper> first = window->findChild<Utils::MyRoomHelper*>();
    ASSERT_FALSE(first.isNull());
    delete first.data();
    window->copyInvitation();
    EXPECT_NE(window->findChild<Utils::MyRoomHelper*>(), nullptr);
}

TEST_F(MainWindowCallsTest, AShortcutAddressIsCleanedAndCalledOnTheNextTurn) {
    // A sip or sips address is kept whole, whatever the case of its scheme. Anything else keeps
    // digits, plus, star, hash and comma, so "+1 (555) 123-4567 x" becomes "+15551234567". From
    // "abc" nothing is left, so there is no call.
    const struct {
        const char* address;
        const char* called;  // empty: nothing is called
    } cases[] = {
        {"sip:bob@x", "sip:bob@x"},
        {"sips:bob@x", "sips:bob@x"},
        {"SIP:bob@x", "SIP:bob@x"},
        {"+1 (555) 123-4567 x", "+15551234567"},
        {"*72#,9", "*72#,9"},
        {"abc", ""},
    };
    QML::MainWindow* window = make();
    // The status bar provider and the window's contact source are both given Call, so that a
    // shortcut call has an action to trigger.
    statusBarProvider()->setDefaultActions({Action::Call});
    window->getContactSourceComposite()->setActions({Corlen::Actions::ActionData(Action::Call)});
    QStringList called;
    QObject::connect(statusBarProvider(), &Corlen::Actions::Provider::actionTriggered, window,
                     [&](Corlen::Actions::ActionData&, Corlen::Actions::Source&) {
                         // The number is read while the action is being triggered, which proves it
                         // was written to the dial contact before the call started.
                         called << dialled(window->getDialContact());
                     });
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.address);
        // A fresh capture for each address keeps an earlier "Not callable" line from satisfying a
        // later check.
        Ovra::Test::LogCapture log;
        called.clear();
        bool accepted = false;
        // The second argument is an output that tells the caller the shortcut was taken; it
        // becomes true even for an address that cannot be called. The last argument, false, means
        // the user is not asked first.
        window->onShortcutCallTriggered(QString::fromLatin1(testCase.address), accepted, false);
        EXPECT_TRUE(accepted);
        // The call is queued, so nothing may have happened until the event loop gets its turn on
        // the next line.
        EXPECT_TRUE(called.isEmpty());
        QCoreApplication::processEvents();
        if (*testCase.called) {
            EXPECT_EQ(called, QStringList({QString::fromLatin1(testCase.called)}));
        } else {
            EXPECT_TRUE(called.isEmpty());
            // The log names the address as it came in, before cleaning.
            EXPECT_TRUE(log.contains(std::string("Not callable address: ") + testCase.address));
        }
    }
}

TEST_F(MainWindowCallsTest, AConfirmedShortcutCallWaitsForCall) {
    QML::MainWindow* window = make();
    statusBarProvider()->setDefaultActions({Action::Call});
    window->getContactSourceComposite()->setActions({Corlen::Actions::ActionData(Action::Call)});
    int calls = 0;
    QObject::connect(statusBarProvider(), &Corlen::Actions::Provider::actionTriggered, window,
                     [&](Corlen::Actions::ActionData&, Corlen::Actions::Source&) { ++calls; });
    const MessageBoxAnswerer::Answer answers[] = {
        MessageBoxAnswerer::press(QDialogButtonBox::Cancel), MessageBoxAnswerer::closeIt(),
        MessageBoxAnswerer::press(QStringLiteral("Call"))};
    // These are running totals, not counts per answer: Cancel and closing the box leave 0, and
    // Call makes it 1.
    int expected[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        answerer().script({answers[i]});
        bool accepted = false;
        window->onShortcutCallTriggered(QStringLiteral("+1 555 123 4567"), accepted, true);
        EXPECT_TRUE(accepted);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return answerer().count() == i + 1; }));
        // The call may come a turn after the box is answered. The return value is dropped, because
        // the check of the count below reports a call that never came.
        TestSupport::spinUntil([&] { return calls == expected[i]; });
        EXPECT_EQ(answerer().last().title, QStringLiteral("Confirm your call"));
        // The question shows the cleaned number, so the user confirms exactly what will be
        // dialled.
        EXPECT_EQ(answerer().last().text, QStringLiteral("Do you want to call +15551234567"));
        EXPECT_FALSE(answerer().last().onTop);
        EXPECT_EQ(calls, expected[i]);
    }
    EXPECT_EQ(dialled(window->getDialContact()), QStringLiteral("+15551234567"));
}

TEST_F(MainWindowCallsTest, TheDelayedCallTakesTheFirstEnabledCallKind) {
    QML::MainWindow* window = make();
    // Chat comes first but is not a call, so it must be passed over and VideoCall chosen.
    window->getContactSourceComposite()->setActions(
        {Corlen::Actions::ActionData(Action::Chat), Corlen::Actions::ActionData(Action::VideoCall),
         Corlen::Actions::ActionData(Action::CallFromPhone)});
    statusBarProvider()->setDefaultActions({Action::Chat, Action::VideoCall, Action::CallFromPhone});
    QList<int> ran;
    QObject::connect(statusBarProvider(), &Corlen::Actions::Provider::actionTriggered, window,
                     [&](Corlen::Actions::ActionData& data, Corlen::Actions::Source&) {
                         ran << data.getId();
                     });
    // Called directly, this step runs the action before it returns, so the case needs no event
    // loop.
    window->onShortcutCallTriggeredDelayed(QStringLiteral("123"));
    Corlen::Actions::ActionData videoOff(Action::VideoCall);
    videoOff.setEnabled(false);
    // With VideoCall disabled, the search goes on to CallFromPhone, which gives the second entry
    // expected below.
    window->getContactSourceComposite()->setActions(
        {Corlen::Actions::ActionData(Action::Chat), videoOff,
         Corlen::Actions::ActionData(Action::CallFromPhone)});
    window->onShortcutCallTriggeredDelayed(QStringLiteral("456"));
    EXPECT_EQ(ran, QList<int>({Action::VideoCall, Action::CallFromPhone}));
}

TEST_F(MainWindowCallsTest, TheLastDialledNumberComesFromTheFirstSourceThatHasOne) {
    // Three sources are filled from the weakest to the strongest: the dial pad with 300, this
    // history with 200 and the call controller with 100. The earlier ones are never cleared, so
    // each new answer shows that the later source takes precedence.
    auto* teqa = new Corlen::Teqa::TeqaCallHistoryController(m_Session.get());
    m_Session->setTeqaCallHistoryController(teqa);
    QML::MainWindow* window = make();
    Ovra::Test::LogCapture log;
    dialpad(QStringLiteral("300"));
    EXPECT_EQ(window->getLastDialedNumber(), QStringLiteral("300"));
    // The log line names the source used, which separates a right number from a right number found
    // in the wrong place.
    EXPECT_TRUE(log.contains("Get number from dialed history item."));
    teqa->setLastOutgoingCallNumber(QStringLiteral("200"));
    EXPECT_EQ(window->getLastDialedNumber(), QStringLiteral("200"));
    EXPECT_TRUE(log.contains("Get number from teqa call history."));
    m_Session->getCommsSessionController()->setLastDialedNumber(QStringLiteral("100"));
    EXPECT_EQ(window->getLastDialedNumber(), QStringLiteral("100"));
    EXPECT_TRUE(log.contains("Get number from internal call controller."));
    EXPECT_TRUE(log.contains("Last dialed: 100"));
}

TEST_F(MainWindowCallsTest, TheDialPadWritesOnlyAValidNumberButAddsTheDialContact) {
    QML::MainWindow* window = make();
    // The dial contact is also an action source; this pointer lets the case look for it among the
    // composite's sources.
    auto* dial = qobject_cast<Corlen::Actions::Source*>(window->getDialContact());
    dialpad(QStringLiteral("+49 (89) 1234"));
    EXPECT_EQ(dialled(window->getDialContact()), QStringLiteral("+49891234"));
    // Emptying the sources shows that the dial pad puts its contact back, even for text that is no
    // valid number.
    window->getContactSourceComposite()->clearSources();
    dialpad(QStringLiteral("12ab"));
    // Letters are not stripped here as they are for shortcut addresses: "12ab" leaves the number
    // empty rather than 12.
    EXPECT_EQ(dialled(window->getDialContact()), QString());
    EXPECT_TRUE(window->getContactSourceComposite()->getSources().contains(dial));
    // The typed text is kept as it is, although the contact got no number from it.
    EXPECT_EQ(window->property("dialpadText").toString(), QStringLiteral("12ab"));
}

TEST_F(MainWindowCallsTest, TheTestCallNumberFollowsTheLanguage) {
    // "en" has its own entry and gets B. "fr" has none and gets A, the first in the list.
    const Config::TestCallNumberList numbers{{"de", "A"}, {"en", "B"}};
    const struct {
        const char* language;
        const char* number;
    } cases[] = {{"en", "B"}, {"fr", "A"}, {"de", "A"}};
    useTestCallNumbers(numbers);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.language);
        setLanguage(QString::fromLatin1(testCase.language));
        QML::MainWindow* window = make();
        ASSERT_NE(window->getTestCallContact(), nullptr);
        EXPECT_EQ(dialled(window->getTestCallContact()), QString::fromLatin1(testCase.number));
        delete window;
    }
    // The language is still "de" from the last round, so this window starts with A. After the
    // switch to "en", preferencesChanged() must update the existing contact to B.
    QML::MainWindow* window = make();
    setLanguage(QStringLiteral("en"));
    window->preferencesChanged();
    EXPECT_EQ(dialled(window->getTestCallContact()), QStringLiteral("B"));
}

TEST_F(MainWindowCallsTest, WithoutANumberThereIsNeverATestCall) {
    // The language has an entry, but its number is empty, which counts as having none.
    useTestCallNumbers({{"de", ""}});
    setLanguage(QStringLiteral("de"));
    QML::MainWindow* window = make();
    EXPECT_EQ(window->getTestCallContact(), nullptr);
    // The test call contact is made only along with the window. A number that turns up later does
    // not create one, so the pointer stays null after preferencesChanged().
    useTestCallNumbers({{"de", "A"}});
    window->preferencesChanged();
    EXPECT_EQ(window->getTestCallContact(), nullptr);
}

TEST_F(MainWindowCallsTest, TheTestCallPrefersAnEnabledVideoCall) {
    useTestCallNumbers({{"en", "B"}});
    setLanguage(QStringLiteral("en"));
    QML::MainWindow* window = make();
    auto* contact = qobject_cast<IContact*>(window->getTestCallContact());
    ASSERT_NE(contact, nullptr);
    Corlen::Actions::Provider* provider = nullptr;
    // The window has several providers; the one for the test call is known by having the test call
    // contact as its action source.
    for (auto* candidate : window->findChildren<Corlen::Actions::Provider*>())
        if (candidate->getActionSource() == contact) provider = candidate;
    ASSERT_NE(provider, nullptr);
    QList<int> ran;
    QObject::connect(provider, &Corlen::Actions::Provider::actionTriggered, window,
                     [&](Corlen::Actions::ActionData& data, Corlen::Actions::Source&) {
                         ran << data.getId();
                     });
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "testCallTriggered"));
    // This changes the provider's own action, so the second trigger finds VideoCall disabled and
    // falls back to Call.
    provider->getActionById(Action::VideoCall)->setEnabled(false);
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "testCallTriggered"));
    EXPECT_EQ(ran, QList<int>({Action::VideoCall, Action::Call}));
}

TEST_F(MainWindowCallsTest, TheCallAsMenuChoosesAKnownExecutive) {
    Corlen::Controllers::ExecutiveHandler handler;
    auto* contacts = m_Session->contactsManager().data();
    auto* ann = new IContact(contacts);
    // The menu item carries the contact's id as its data, so 7 is what links the item to this
    // contact.
    ann->setId(7);
    contacts->addToList(ann);
    QML::MainWindow* window = make();
    Ovra::Test::LogCapture log;
    Utils::Menu::MenuItem item(QStringLiteral("Ann"), nullptr);
    item.setData(7);
    // No executive handler is set yet, so the window logs the failed check and returns without
    // choosing anyone.
    window->callAsExecutiveMenuTriggered(&item);
    EXPECT_TRUE(log.contains("m_Session->getExecutiveHandler() failed. Returning from failed assertion"));

    m_Session->setExecutiveHandler(&handler);
    QSignalSpy changed(window, SIGNAL(executiveCallContactChanged()));
    window->callAsExecutiveMenuTriggered(&item);
    EXPECT_EQ(window->getExecutiveCallContact(), ann);
    EXPECT_EQ(changed.count(), 1);
    // No contact has id 8. The miss is logged and the earlier choice stays.
    item.setData(8);
    window->callAsExecutiveMenuTriggered(&item);
    EXPECT_TRUE(log.contains("no contact found with id: 8"));
    // Text that is not an id must not change the choice either, and nor must a null contact; the
    // signal count therefore stays at 1.
    item.setData(QStringLiteral("Ann"));
    window->callAsExecutiveMenuTriggered(&item);
    window->setExecutiveCallContact(nullptr);
    EXPECT_EQ(window->getExecutiveCallContact(), ann);
    EXPECT_EQ(changed.count(), 1);
    // The handler is local to this test and is destroyed before TearDown, so the session must let
    // go of it first.
    m_Session->setExecutiveHandler(nullptr);

    // A default-constructed window has no session. That is checked before the handler is asked
    // for, so this logs instead of dereferencing null.
    QML::MainWindow sessionless;
    sessionless.callAsExecutiveMenuTriggered(&item);
    EXPECT_TRUE(log.contains("m_Session failed. Returning from failed assertion"));
}

TEST_F(MainWindowCallsTest, TheTeamTelephonyWindowIsMadeOnceAndShownOnRequest) {
    Ovra::Test::LogCapture log;
    m_Config.setValue(Config::TeamTelephonyWindowEnabled, true);
    // With the saved choice off, the window is created hidden, so its appearance later can only
    // come from showBlfWindow().
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/showTeamTelephonyWindow"), false);
    QML::MainWindow* window = make();
    // Asking for the window before it is created only logs a failed check.
    window->showBlfWindow();
    EXPECT_TRUE(log.contains("m_BlfWindow failed. Returning from failed assertion"));
    window->createBlfWindow(true);
    QPointer<QObject> made = window->getBlfWindow();
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(qobject_cast<QML::BlfWindow*>(made)->isAlwaysOnTop());
    // The sort proxy must sit on the shared model of monitored contacts, not on a copy of its own.
    EXPECT_EQ(qobject_cast<QML::BlfWindow*>(made)->getSortProxy()->sourceModel(),
              m_Session->contactsManager()->getModel(Corlen::Contacts::Contacts::MonitoredModel));
    EXPECT_FALSE(qobject_cast<QML::BlfWindow*>(made)->isVisible());
    // A second request must keep the existing window; the same pointer below proves that it was
    // not replaced.
    window->createBlfWindow(true);
    EXPECT_EQ(window->getBlfWindow(), made.data());
    window->showBlfWindow();
    // Showing the window also saves the choice, which turns the false stored above into true.
    EXPECT_EQ(user(QStringLiteral("settings/showTeamTelephonyWindow")), QVariant(true));
    EXPECT_TRUE(qobject_cast<QML::BlfWindow*>(made)->isVisible());
}

TEST_F(MainWindowCallsTest, TheTeamTelephonyWindowGoesBesideTheMainWindowWhileHidden) {
    m_Config.setValue(Config::TeamTelephonyWindowEnabled, true);
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/showTeamTelephonyWindow"), false);
    QML::MainWindow* window = make();
    window->setGeometry(100, 50, 300, 600);
    window->createBlfWindow(true);
    auto* blf = qobject_cast<QML::BlfWindow*>(window->getBlfWindow());
    ASSERT_NE(blf, nullptr);
    // The size is fixed before the frame width is measured, because the screen widths below are
    // computed from it.
    blf->resize(200, 400);
    const QRect main = window->frameGeometry();
    const int width = blf->frameGeometry().width();
    // QRect::right() is the last column inside the rectangle, so the free space starts at right()
    // + 1. Without frame margins the main window spans 100 to 399 and the other is 200 wide. A 600
    // pixel screen just fits it at x = 400. At 599 it is one pixel short, so it goes to the left,
    // at 100 - 200 = -100.
    const struct {
        int screenWidth;
        int x;
    } cases[] = {{main.right() + 1 + width, main.right() + 1},
                 {main.right() + width, main.left() - width}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.screenWidth);
        Utils::WindowManager::setActiveScreenRectOverride(QRect(0, 0, testCase.screenWidth, 900));
        // Placement is worked out again on each preferences change while the window is hidden,
        // which lets one window serve both screens.
        window->preferencesChanged();
        EXPECT_EQ(blf->framePosition(), QPoint(testCase.x, main.top()));
    }
    // Shown, it keeps its place.
    blf->setFramePosition(QPoint(7, 8));
    blf->show();
    window->preferencesChanged();
    EXPECT_EQ(blf->framePosition(), QPoint(7, 8));
}

TEST_F(MainWindowCallsTest, StartingMinimisedTheTeamTelephonyWindowIsNeverMoved) {
    m_Config.setValue(Config::TeamTelephonyWindowEnabled, true);
    // Set before make(), so the window already starts under this option.
    m_Config.setValue(Config::StartMinimised, true);
    // The wide screen leaves ample room on the right, so a window that stays put does so because
    // of the option and not for lack of space.
    Utils::WindowManager::setActiveScreenRectOverride(QRect(0, 0, 4000, 900));
    QML::MainWindow* window = make();
    window->setGeometry(100, 50, 300, 600);
    window->createBlfWindow(true);
    auto* blf = qobject_cast<QML::BlfWindow*>(window->getBlfWindow());
    ASSERT_NE(blf, nullptr);
    // An arbitrary position that the placement rule would not produce, so a move would be noticed.
    blf->setFramePosition(QPoint(7, 8));
    window->preferencesChanged();
    EXPECT_EQ(blf->framePosition(), QPoint(7, 8));
    EXPECT_FALSE(blf->isVisible());
}

TEST_F(MainWindowCallsTest, TheQueuesOpenTheirPageAndOnlyTemporaryCallersRetitle) {
    QML::MainWindow* window = make();
    // The string form must spell the signal's parameter types with their full namespaces, or the
    // spy will not connect.
    QSignalSpy pages(window, SIGNAL(openSettingsPage(Utils::Settings::SettingsPageType::Value,
                                                     Utils::Settings::SettingsSectionType::Value,
                                                     Utils::Settings::SettingsItemTextId::Value)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "openCallCenterQueuesSettings"));
    ASSERT_EQ(pages.count(), 1);
    // The three arguments are page, section and item, compared as plain integers in the signal's
    // order.
    EXPECT_EQ(pages.at(0).at(0).toInt(), 5);
    EXPECT_EQ(pages.at(0).at(1).toInt(), 12);
    EXPECT_EQ(pages.at(0).at(2).toInt(), -1);

    QSignalSpy titles(window, SIGNAL(formCommunicationTitleChangePropertyChanged()));
    IContact listed;
    IContact caller;
    caller.setTemporary(true);
    // The null pointer needs the cast, because the list's element type cannot be deduced from a
    // bare nullptr. Neither null nor an ordinary contact changes the title; only the temporary
    // caller does, hence one signal from three.
    for (IContact* contact : {static_cast<IContact*>(nullptr), &listed, &caller})
        window->getTimeline()->emitCallContactSynchronized(contact);
    EXPECT_EQ(titles.count(), 1);
}

}  // namespace

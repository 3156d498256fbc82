// The call-centre queues of the Services page over the stand-in's agent
// handler: building, the rows, the agent states, uploads and the publish
// answer.
#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/corlen/account_settings/call_center_agent_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_call_center_agent.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Utils/Settings/PageContentProviders/services/services_page_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"

namespace {

using namespace Utils::Settings;
using Id = SettingsItemTextId;
using Corlen::Services::CallCenterAgentHandler;
using Corlen::Services::CallCenterAgentQueue;

// The fixture plays the service's side through a recording agent handler that is attached to the
// session. build() makes the section, answer() emits the agent's signals that fill it, and the
// tests then change items or the agent and read the rows, uploads() and fetches(). The agent lives
// for the whole test while some tests replace the page handler, so its codes, status and recorded
// uploads carry over from case to case. item() and rows() need a built column.
class QueuesSectionTest : public ::testing::Test {
public:
    QueuesSectionTest() {
        agent.setServiceAssigned(true);
        agent.setStatus(QStringLiteral("Available"));
        // The codes are pairs of code and name. The flag says whether a reason is required, and
        // the last argument is the code that goes out with a plain Unavailable, here 2 for
        // Meeting.
        agent.setUnavailableCodes({{"1", "Lunch"}, {"2", "Meeting"}}, false, QStringLiteral("2"));
        session.setCallCenterAgentHandler(&agent);
    }
    void build() {
        const QList<SettingsItem*> items = handler->getSectionContent(SettingsSectionType::Queues, &session, &owner);
        ASSERT_EQ(items.size(), 1);
        column = items.first();
    }
    // The two queues of the examples, "q1" named "Sales".
    void answer(bool withQueues = true) {
        // Queues arrive in three steps: the list, then a name for each queue that has one, then
        // the signal that all names are in. That last signal ends the waiting.
        QList<CallCenterAgentQueue*> queues;
        if (withQueues)
            queues << new CallCenterAgentQueue("q1", "+4930100", true, true)
                   << new CallCenterAgentQueue("q2", "+4930200", true, false);
        // The queues are created here and not deleted here. The page handler takes them over and
        // drops them when a newer list comes.
        emit agent.callCenterQueuesParsed(queues);
        // Only q1 gets a name, so q2 shows what a row looks like without one.
        if (withQueues) emit agent.callCenterAgentQueueNameReceived("q1", "Sales");
        emit agent.allQueueNamesReceived();
    }
    void buildAndAnswer() {
        build();
        answer();
    }
    // Depth-first search below the column, or below the given item, returning the first match or
    // null.
    SettingsItem* item(Id::Value id, SettingsItem* under = nullptr) {
        for (SettingsItem* each : (under ? under : column.data())->childItems()) {
            if (each->getTextId() == id) return each;
            if (SettingsItem* inner = item(id, each)) return inner;
        }
        return nullptr;
    }
    // The queue rows are the children of the first child that is itself a column. The list is
    // empty when there is no such child, as without queues.
    QList<SettingsItem*> rows() {
        for (SettingsItem* each : column->childItems())
            if (each->getType() == SettingsItemType::Column) return each->childItems();
        return {};
    }

    const bool guiReady = (TestSupport::EnsureGuiApplication(), true);
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), nullptr};
    TestSupport::RecordingCallCenterAgent agent;
    QObject owner;
    // Declared after the session, the agent and the owner, so it is destroyed before them.
    std::unique_ptr<ServicesPageHandler> handler = std::make_unique<ServicesPageHandler>(nullptr);
    QPointer<SettingsItem> column;
};

TEST_F(QueuesSectionTest, WithoutAgentHandlerThereIsNoSection) {
    session.setCallCenterAgentHandler(nullptr);
    // Calls the page handler directly, because build() insists on exactly one item.
    EXPECT_TRUE(handler->getSectionContent(SettingsSectionType::Queues, &session, &owner).isEmpty());
}

TEST_F(QueuesSectionTest, TheDetailsAreFetchedOnceTheServiceIsAssigned) {
    agent.setServiceAssigned(false);
    build();
    // Without an assigned service the section is built and waits, but nothing is fetched. The
    // assignment then triggers the one fetch.
    EXPECT_EQ(agent.fetches(), 0);
    EXPECT_TRUE(column->isWaiting());
    agent.setServiceAssigned(true);
    EXPECT_EQ(agent.fetches(), 1);
    answer();
    EXPECT_FALSE(column->isWaiting());

    agent.setServiceAssigned(false);
    // The column is removed by a deferred delete, which does not happen until the event is
    // delivered. Sending it here avoids running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(column.isNull());
    Ovra::Test::LogCapture log;
    // A late answer finds no column any more. It has to be logged and ignored, not applied to a
    // deleted item.
    emit agent.allQueueNamesReceived();
    EXPECT_TRUE(log.contains("m_QueuesColumn && m_CallCenterAgentHandler failed. Returning from failed assertion"));
}

TEST_F(QueuesSectionTest, TheRowsFollowTheAgentKindAndTheQueues) {
    // The top-level ids tell the layouts apart. A basic agent gets no state list and no status
    // text, just the column of queues, whose id is None. Without queues a text item takes the
    // place of that column.
    const struct {
        const char* what;
        bool basic;
        bool queues;
        QList<Id::Value> top;
    } cases[] = {
        {"full agent", false, true, {Id::QueuesStates, Id::QueuesStatusText, Id::None}},
        {"basic agent", true, true, {Id::None}},
        {"no queues", false, false, {Id::QueuesStates, Id::QueuesStatusText, Id::NoQueuesAssigned}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        handler = std::make_unique<ServicesPageHandler>(nullptr);
        // The agent kind is set before build(), because the layout depends on it. The agent is
        // shared, so each case sets it anew.
        agent.setBasicAgent(each.basic);
        build();
        answer(each.queues);
        QList<Id::Value> top;
        for (SettingsItem* child : column->childItems()) top << child->getTextId();
        EXPECT_EQ(top, each.top);
        if (!each.queues) {
            EXPECT_EQ(item(Id::NoQueuesAssigned)->getDescription(), QStringLiteral("No queues assigned"));
            // Without queues there is no inner column, so the row checks below do not apply.
            continue;
        }
        const QList<SettingsItem*> lines = rows();
        ASSERT_EQ(lines.size(), 2);
        // A row's text is the name, a line break and the number. q2 received no name and falls
        // back to its id.
        const QStringList names{"Sales\n+4930100", "q2\n+4930200"};
        for (int i = 0; i < 2; ++i) {
            const QList<SettingsItem*> cells = lines.at(i)->childItems();
            ASSERT_EQ(cells.size(), 2);
            EXPECT_EQ(cells.at(0)->getDescription(), names.at(i));
            EXPECT_EQ(cells.at(0)->getWidthRatio(), 0.7);
            EXPECT_EQ(cells.at(1)->getWidthRatio(), 0.3);
            EXPECT_EQ(cells.at(1)->getValue(), QStringLiteral("In"));
            EXPECT_EQ(cells.at(1)->getValues(), (QStringList{"In", "Out"}));
            // Both queues were created as joined and show In. The last constructor argument
            // differs, true for q1 and false for q2, and decides whether the user may change it.
            EXPECT_EQ(cells.at(1)->isEnabled(), i == 0);
        }
    }
}

TEST_F(QueuesSectionTest, ASecondNameNamesOnlyTheFirstQueueWithThatId) {
    build();
    // Two queues share the id q1. Both names go to the first match, so Support replaces Sales
    // there and the second queue keeps showing its id.
    emit agent.callCenterQueuesParsed({new CallCenterAgentQueue("q1", "+1", true, true),
                                       new CallCenterAgentQueue("q1", "+2", true, true)});
    emit agent.callCenterAgentQueueNameReceived("q1", "Sales");
    emit agent.callCenterAgentQueueNameReceived("q1", "Support");
    emit agent.allQueueNamesReceived();
    EXPECT_EQ(rows().at(0)->childItems().at(0)->getDescription(), QStringLiteral("Support\n+1"));
    EXPECT_EQ(rows().at(1)->childItems().at(0)->getDescription(), QStringLiteral("q1\n+2"));
}

TEST_F(QueuesSectionTest, NewQueuesReplaceTheOldOnesAndOldRowsReadNothing) {
    buildAndAnswer();
    SettingsItem* oldName = rows().at(0)->childItems().at(0);
    SettingsItem* oldAvailability = rows().at(0)->childItems().at(1);
    // Taken as a guarded pointer, so that the deletion of the queue can be seen below.
    QPointer<CallCenterAgentQueue> first = handler->getCallCenterQueueFromItem(*oldName);
    ASSERT_TRUE(first);
    // Only the list signal is emitted, and the old row items are still read after it. Their queue
    // is gone, so the lookup has to give null and the texts and values have to come out empty.
    emit agent.callCenterQueuesParsed({new CallCenterAgentQueue("q9", "+9", true, true)});
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(handler->getCallCenterQueueFromItem(*oldName), nullptr);
    EXPECT_TRUE(oldName->getDescription(true).isEmpty());
    EXPECT_TRUE(oldAvailability->getValues().isEmpty());
}

TEST_F(QueuesSectionTest, TheAgentStatesFollowTheReasonsAndTheStatus) {
    // When a reason is required, the plain Unavailable entry is left out, which gives six names
    // instead of seven. Status Unavailable with code 1 selects the entry Unavailable: Lunch, and
    // the reason is added to the description.
    const struct {
        const char* what;
        bool required;
        const char* status;
        const char* code;
        QStringList names;
        const char* chosen;
        const char* description;
    } cases[] = {
        {"reasons offered", false, "Available", "",
         {"Sign-In", "Available", "Unavailable", "Wrap-Up", "Sign-Out", "Unavailable: Lunch", "Unavailable: Meeting"},
         "Available", "You are ready to receive calls."},
        {"reasons required", true, "Unavailable", "1",
         {"Sign-In", "Available", "Wrap-Up", "Sign-Out", "Unavailable: Lunch", "Unavailable: Meeting"},
         "Unavailable: Lunch", "You are not available to receive calls.: Lunch"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // A new page handler starts without the index that the previous case chose.
        handler = std::make_unique<ServicesPageHandler>(nullptr);
        agent.setUnavailableCodes({{"1", "Lunch"}, {"2", "Meeting"}}, each.required, QStringLiteral("2"));
        agent.setStatus(QLatin1String(each.status), QLatin1String(each.code));
        buildAndAnswer();
        EXPECT_EQ(item(Id::QueuesStates)->getValues(), each.names);
        EXPECT_EQ(item(Id::QueuesStates)->getValue(), QLatin1String(each.chosen));
        EXPECT_EQ(item(Id::QueuesStatusText)->getDescription(), QLatin1String(each.description));
    }
    // A status matching no entry keeps the index chosen before.
    agent.setStatus(QStringLiteral("On strike"));
    // The page handler of the last case is still in use, so the index it keeps is the one of
    // Unavailable: Lunch.
    answer();
    EXPECT_EQ(item(Id::QueuesStates)->getValue(), QStringLiteral("Unavailable: Lunch"));
}

TEST_F(QueuesSectionTest, ALanguageChangeTranslatesTheStatesAndKeepsTheChoice) {
    buildAndAnswer();
    PondrelTest::TableTranslator translator;
    // The translator works by context and source text, so both have to match what the page handler
    // passes for translation.
    translator.add("Utils::Settings::ServicesPageHandler", "Available", QStringLiteral("Verfügbar"));
    translator.add("Utils::Settings::ServicesPageHandler", "You are ready to receive calls.",
                   QStringLiteral("Bereit für Anrufe."));
    QCoreApplication::installTranslator(&translator);
    // The result is stored instead of asserted at once, because a failed ASSERT would leave the
    // test before the translator is removed.
    const bool translated = TestSupport::spinUntil([this] { return item(Id::QueuesStates)->getValue() == "Verfügbar"; });
    // Read while the translator is still installed; after its removal the text would no longer be
    // the translated one.
    const QString description = item(Id::QueuesStatusText)->getDescription(true);
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(translated);
    EXPECT_EQ(description, QStringLiteral("Bereit für Anrufe."));
}

// The states and the queues' choices are shown again in the new language;
// nothing goes back to the service.
TEST_F(QueuesSectionTest, ALanguageChangeUploadsNothing) {
    buildAndAnswer();
    // Later uploads are counted from this point, so anything sent while building does not matter.
    const int before = agent.uploads().size();
    QSignalSpy announced(item(Id::QueuesStates), &SettingsItem::valueChanged);
    QSignalSpy queueAnnounced(rows().at(0)->childItems().at(1), &SettingsItem::valueChanged);
    // Waits for both the states and a queue's choice to be announced, since either of them could
    // cause an upload.
    ASSERT_TRUE(PondrelTest::switchLanguageUntil([&] { return announced.count() > 0 && queueAnnounced.count() > 0; }));
    EXPECT_EQ(agent.uploads().size(), before) << agent.uploads().join(", ").toStdString();
}

TEST_F(QueuesSectionTest, EachChangeUploadsOnceAndRepeatsSendNothing) {
    // An upload reads as status, code, then every queue with in or out. A plain Unavailable goes
    // out with the default code 2. Where there is no code, its place stays empty and two spaces
    // remain, as in Available  q1=out q2=in.
    const struct {
        const char* what;
        std::function<void(QueuesSectionTest&)> change;
        QStringList uploads;
    } cases[] = {
        {"a reason", [](QueuesSectionTest& t) { t.item(Id::QueuesStates)->setValue("Unavailable: Lunch"); },
         {"Unavailable 1 q1=in q2=in"}},
        {"plain unavailable", [](QueuesSectionTest& t) { t.item(Id::QueuesStates)->setValue("Unavailable"); },
         {"Unavailable 2 q1=in q2=in"}},
        {"a reason gone from the codes",
         [](QueuesSectionTest& t) {
             // The codes change after the list was built, so the entry can still be chosen
             // although its code is gone. The status is uploaded with an empty code.
             t.agent.setUnavailableCodes({{"2", "Meeting"}}, false, QStringLiteral("2"));
             t.item(Id::QueuesStates)->setValue("Unavailable: Lunch");
         },
         {"Unavailable  q1=in q2=in"}},
        {"a queue out",
         [](QueuesSectionTest& t) {
             // The second identical value changes nothing, so the two calls give one upload.
             t.rows().at(0)->childItems().at(1)->setValue("Out");
             t.rows().at(0)->childItems().at(1)->setValue("Out");
         },
         {"Available  q1=out q2=in"}},
        {"the chosen state again", [](QueuesSectionTest& t) { t.item(Id::QueuesStates)->setValue("Available"); }, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        handler = std::make_unique<ServicesPageHandler>(nullptr);
        // Restores the codes that the third case shortens.
        agent.setUnavailableCodes({{"1", "Lunch"}, {"2", "Meeting"}}, false, QStringLiteral("2"));
        // The agent keeps the uploads of all cases, so mid(before) picks out those of this one.
        const int before = agent.uploads().size();
        buildAndAnswer();
        QStringList statuses;
        // Connected after the answer, so the list holds the status texts caused by the change and
        // not those from building.
        QObject::connect(handler.get(), &ServicesPageHandler::queuesStatusChanged,
                         [&statuses](QString status) { statuses << status; });
        each.change(*this);
        EXPECT_EQ(agent.uploads().mid(before), each.uploads);
        // An upload leaves the column waiting until the service reports the result, which does not
        // happen here.
        EXPECT_EQ(column->isWaiting(), !each.uploads.isEmpty());
        if (QByteArray(each.what) == "a reason") {
            EXPECT_EQ(statuses, QStringList{"You are not available to receive calls.: Lunch"});
        }
    }
}

TEST_F(QueuesSectionTest, ThePublishAnswerEndsTheWaitingAndShowsAFailure) {
    buildAndAnswer();
    // The service is already assigned in the constructor, so build() fetches at once.
    EXPECT_EQ(agent.fetches(), 1);
    const QString failure = QStringLiteral(
        "Error: There was an error saving your changes. Please try again later or contact your system administrator");
    item(Id::QueuesStates)->setValue("Wrap-Up");
    // Either result ends the waiting. A failure sets the error text, and the next success or the
    // next complete answer clears it.
    agent.reportPublished(false);
    EXPECT_FALSE(column->isWaiting());
    EXPECT_EQ(column->getErrorText(), failure);
    agent.reportPublished(true);
    EXPECT_TRUE(column->getErrorText().isEmpty());
    agent.reportPublished(false);
    answer();
    EXPECT_TRUE(column->getErrorText().isEmpty());

    const int fetches = agent.fetches();
    // Activating the page fetches the details again, and the section waits for them as it did at
    // the start.
    handler->activate(true);
    EXPECT_TRUE(column->isWaiting());
    EXPECT_EQ(agent.fetches(), fetches + 1);
}

}  // namespace

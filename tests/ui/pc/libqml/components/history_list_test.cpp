// The main window's history view offscreen: the voice-mail summary, the
// tabs and their badges, the empty texts, the rows' titles and looks, and
// what the mouse and keys do on them.
#include <QTest>

#include "platform/corlen/actions/action.h"
#include "tests/support/recording_voice_mail.h"
#include "tests/ui/pc/libqml/components/main_page_fixture.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Configuration::Config;
using Corlen::Models::TimelineEntry;
using Corlen::Models::TimelineEntryVoiceMail;
using PondrelTest::MainPageTest;

class HistoryViewTest : public MainPageTest {
protected:
    bool loadHistory() {
        m_Buttons->setLastActiveView(Models::LeftPaneButtonsModel::HistoryButton);
        return load() && view() == QStringLiteral("historyView");
    }
    QQuickItem* row(int index) const { return items("historyRow").value(index); }
    QString titleOf(int index) const { return PondrelTest::findItem(row(index), "historyTitle")->property("text").toString(); }
    QPoint centreOfRow(int index) const { return centreOf(PondrelTest::findItem(row(index), "historyTitle")); }
    Corlen::Contacts::IContact* contactNamed(const QString& name) {
        auto* contact = new Corlen::Contacts::IContact(&m_Owner);
        contact->setDisplayName(name);
        return contact;
    }
    TimelineEntry* addEntry(const THistoryRow& shape, bool missed = false) {
        auto* entry = new TimelineEntry(&m_Owner);
        entry->setType(static_cast<TimelineEntry::Type>(shape.type));
        entry->setMissed(missed);
        addHistoryRow(entry, shape);
        return entry;
    }
    TestSupport::RecordingVoiceMail* addVoiceMail(int subtype = TimelineEntry::Voice) {
        auto* entry = new TestSupport::RecordingVoiceMail(&m_Owner);
        THistoryRow shape;
        shape.type = TimelineEntry::VoiceMailEntry;
        shape.subtype = subtype;
        shape.userName = QStringLiteral("Voice Mail");
        addHistoryRow(entry, shape);
        return entry;
    }
    PondrelTest::ActionDouble* action(int id) {
        return qobject_cast<PondrelTest::ActionDouble*>(m_Actions.getActionById(id));
    }
};

TEST_F(HistoryViewTest, TheVoiceMailSummaryCountsNewMessagesAndAPressChecksVoiceMail) {
    m_ConfigXml.set_voiceMailEnabled(true);
    ASSERT_TRUE(loadHistory());
    QQuickItem* count = item("voiceMailCount");
    ASSERT_TRUE(item("voiceMailSummary")->isVisible());
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("No new messages"));
    root()->setProperty("voiceMailMessagesCount", 3);
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("New messages: 3"));
    click(item("voiceMailSummary"));
    EXPECT_EQ(m_Window->count(QStringLiteral("checkVoiceMails")), 1);
    m_ConfigXml.set_visualVoiceMailEnabled(true);
    EXPECT_FALSE(item("voiceMailSummary")->isVisible()) << "visual voice mail has its own tab";
}

TEST_F(HistoryViewTest, WithOnlyTheCallsTabThereIsNoTabBar) {
    useTimelineTabs();
    ASSERT_TRUE(loadHistory());
    EXPECT_EQ(items("historyTab").size(), 1);
    EXPECT_FALSE(item("historyTabs")->isVisible());
    EXPECT_EQ(item("historyTabs")->height(), 0);
}

TEST_F(HistoryViewTest, ThreeTabsCarryTheirCountsBadgesAndAClickChoosesTheTab) {
    m_Config.setValue(Config::ChatEnabled, true);
    m_Config.setValue(Config::VisualVoiceMailEnabled, true);
    useTimelineTabs();
    m_Timeline.setCounts(2, 0, 5);
    ASSERT_TRUE(loadHistory());
    const QList<QQuickItem*> tabs = items("historyTab");
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_TRUE(item("historyTabs")->isVisible());
    for (int index = 0; index < tabs.size(); ++index) {
        const int type = tabs.at(index)->property("filterType").toInt();
        QQuickItem* badge = PondrelTest::findItem(tabs.at(index), "historyTabBadge");
        const int expected = type == 0 ? 2 : type == 2 ? 5 : 0;
        EXPECT_EQ(badge->isVisible(), expected > 0) << type;
        if (expected > 0) {
            EXPECT_EQ(badge->property("shownText").toString(), QString::number(expected)) << type;
        }
        EXPECT_EQ(tabs.at(index)->property("toolTipText").toString(), m_Tabs->getToolTip(index)) << index;
    }
    click(tabs.at(2));
    EXPECT_EQ(m_Window->calls.last(), QStringLiteral("setFilterForTimelineTab:2"));
}

TEST_F(HistoryViewTest, TheEmptyTextNamesTheFilterAndAFailedRetrieval) {
    ASSERT_TRUE(loadHistory());
    const struct {
        int filter;
        bool failed;
        const char* text;
    } cases[] = {{2, false, "You have no voicemails"},      {2, true, "Voicemail list failed to load"},
                 {1, false, "Your call history is empty"},  {1, true, "Call Logs list failed to load"},
                 {0, false, "Your chat history is empty"}};
    QQuickItem* text = item("historyEmptyText");
    for (const auto& entry : cases) {
        m_Window->set_timelinefilterflag(entry.filter);
        m_Timeline.setRetrievalFailed(entry.failed, entry.failed);
        EXPECT_TRUE(text->isVisible()) << entry.text;
        EXPECT_EQ(text->property("text").toString(), QString::fromLatin1(entry.text));
    }
    addEntry({});
    m_Timeline.setRetrievalFailed(false, false);
    m_Window->set_timelinefilterflag(1);
    // The list counts its new row with its next layout.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !text->isVisible(); })) << "rows to show";
    m_Timeline.setRetrievalFailed(false, true);
    EXPECT_TRUE(text->isVisible()) << "the shown filter failed";
}

TEST_F(HistoryViewTest, RowTitlesFollowTheKindOfEntry) {
    Corlen::Contacts::IContact* bob = contactNamed(QStringLiteral("Bob"));
    const int chat = TimelineEntry::ChatEntry;
    struct TCase {
        THistoryRow shape;
        QString participants;
        const char* title;
    };
    const TCase cases[] = {
        {{chat, TimelineEntry::GroupChat, nullptr, "room@x", false, true}, {}, "Group Chat"},
        {{chat, TimelineEntry::Chat, bob, "bob@x", true, false}, {}, "Bob's Room"},
        {{chat, TimelineEntry::Chat, nullptr, "me@x", true, false}, {}, "My Room"},
        {{chat, TimelineEntry::GroupAlertChat, bob, "bob@x", false, false}, {}, "Broadcast (Bob)"},
        {{chat, TimelineEntry::GroupAlertChat, nullptr, "x", false, false}, "Ann, Cy", "Broadcast (Ann, Cy)"},
        {{chat, TimelineEntry::GroupAlertChat, nullptr, "x", false, false}, {}, "Broadcast"},
        {{chat, TimelineEntry::GroupAliasChat, nullptr, "x", false, false}, "Ann, Cy", "Message (Ann, Cy)"},
        {{TimelineEntry::CallEntry, TimelineEntry::Regular, bob, "bob@x", false, false}, {}, "Bob"},
        {{TimelineEntry::CallEntry, TimelineEntry::Regular, nullptr, "+15551234", false, false}, {}, "+15551234"},
    };
    for (const TCase& entry : cases) addEntry(entry.shape)->setParticipants(entry.participants);
    ASSERT_TRUE(loadHistory());
    for (int index = 0; index < int(sizeof(cases) / sizeof(cases[0])); ++index)
        EXPECT_EQ(titleOf(index), QString::fromUtf8(cases[index].title)) << index;
}

TEST_F(HistoryViewTest, NewItemsAreBoldAndAMissedCallIsRedUntilSelected) {
    TimelineEntry* fresh = addEntry({TimelineEntry::ChatEntry, TimelineEntry::Chat, nullptr, "ann@x"});
    fresh->setHasNewComms(true);
    addEntry({TimelineEntry::CallEntry, TimelineEntry::MissedCall, nullptr, "bob@x"}, true);
    ASSERT_TRUE(loadHistory());
    QQuickItem* first = PondrelTest::findItem(row(0), "historyTitle");
    QQuickItem* missed = PondrelTest::findItem(row(1), "historyTitle");
    EXPECT_TRUE(first->property("font").value<QFont>().bold());
    EXPECT_FALSE(missed->property("font").value<QFont>().bold());
    const QColor red = m_Program->style->property("redText").value<QColor>();
    EXPECT_EQ(missed->property("color").value<QColor>(), red);
    EXPECT_NE(first->property("color").value<QColor>(), red);
    m_TimelineSelection.select(1, 0);
    EXPECT_NE(missed->property("color").value<QColor>(), red);
}

TEST_F(HistoryViewTest, AnExpandedVoiceMailShowsTheTextOfItsFailedState) {
    TimelineEntryVoiceMail* mail = addVoiceMail();
    ASSERT_TRUE(loadHistory());
    click(PondrelTest::findItem(row(0), "historyTitle"));
    QQuickItem* failure = item("voiceMailFailure");
    ASSERT_TRUE(item("voiceMailArea")->isVisible());
    const struct {
        TimelineEntryVoiceMail::MediaState state;
        const char* text;
    } cases[] = {
        {TimelineEntryVoiceMail::DownloadFailed,
         "Unable to download the message. Please try again later or contact your administrator."},
        {TimelineEntryVoiceMail::PlaybackFailed,
         "Unable to play the message. Please try again later or contact your administrator."},
        {TimelineEntryVoiceMail::PlayerMissing,
         "Media playback unavailable due to missing component. Please install Windows Media Player."},
        {TimelineEntryVoiceMail::SaveFailed, "Unable to download the message. Local storage may be full."},
    };
    for (const auto& entry : cases) {
        mail->setMediaState(entry.state);
        EXPECT_TRUE(failure->isVisible()) << entry.text;
        EXPECT_EQ(failure->property("text").toString(), QString::fromLatin1(entry.text));
    }
    mail->setMediaState(TimelineEntryVoiceMail::Stopped);
    EXPECT_FALSE(failure->isVisible());
}

TEST_F(HistoryViewTest, DoubleClickingAMissedCallResetsItThenCallsBackWithAnEnabledAction) {
    TimelineEntry* missed = addEntry({TimelineEntry::CallEntry, TimelineEntry::MissedCall, nullptr, "bob@x"}, true);
    ASSERT_TRUE(loadHistory());
    QTest::mouseDClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centreOfRow(0));
    EXPECT_FALSE(missed->isMissed());
    EXPECT_EQ(m_Actions.calls, QStringList{QStringLiteral("trigger:%1").arg(int(Action::Call))});
    m_Actions.calls.clear();
    action(Action::Call)->runnable = false;
    QTest::mouseDClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centreOfRow(0));
    EXPECT_EQ(m_Actions.calls, QStringList{QStringLiteral("trigger:%1").arg(int(Action::CallFromPhone))});
    m_Actions.calls.clear();
    action(Action::CallFromPhone)->runnable = false;
    QTest::mouseDClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centreOfRow(0));
    EXPECT_TRUE(m_Actions.calls.isEmpty()) << "only an enabled action runs";
}

TEST_F(HistoryViewTest, DoubleClicksPlayAVoiceMailOpenAFaxAndOpenAChat) {
    TestSupport::RecordingVoiceMail* voice = addVoiceMail();
    TestSupport::RecordingVoiceMail* fax = addVoiceMail(TimelineEntry::Fax);
    addEntry({TimelineEntry::ChatEntry, TimelineEntry::Chat, nullptr, "ann@x"});
    ASSERT_TRUE(loadHistory());
    QTest::mouseDClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centreOfRow(0));
    EXPECT_TRUE(row(0)->property("expanded").toBool());
    EXPECT_EQ(voice->requests(), QStringList{"play"});
    QTest::mouseDClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centreOfRow(1));
    EXPECT_EQ(fax->requests(), QStringList{"open"});
    EXPECT_EQ(voice->requests(), (QStringList{"play", "stop"})) << "the first collapsed and stopped";
    EXPECT_FALSE(row(0)->property("expanded").toBool());
    QTest::mouseDClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, centreOfRow(2));
    EXPECT_EQ(m_Actions.calls, QStringList{QStringLiteral("trigger:%1").arg(int(Action::Chat))});
}

TEST_F(HistoryViewTest, KeysActOnTheCurrentRow) {
    TestSupport::RecordingVoiceMail* video = addVoiceMail(TimelineEntry::Video);
    TimelineEntry* missed = addEntry({TimelineEntry::CallEntry, TimelineEntry::MissedCall, nullptr, "bob@x"}, true);
    ASSERT_TRUE(loadHistory());
    QQuickItem* list = item("historyList");
    list->forceActiveFocus();
    list->setProperty("currentIndex", 1);
    m_TimelineSelection.calls.clear();
    QTest::keyClick(m_Window.get(), Qt::Key_Return);
    EXPECT_FALSE(missed->isMissed()) << "Enter acts as a double click";
    EXPECT_TRUE(m_TimelineSelection.calls.isEmpty()) << "without the selection change";
    list->setProperty("currentIndex", 0);
    QTest::keyClick(m_Window.get(), Qt::Key_Return);
    EXPECT_EQ(video->requests(), QStringList{"play"});
    video->setMediaState(TimelineEntryVoiceMail::Playing);
    QTest::keyClick(m_Window.get(), Qt::Key_Space);
    EXPECT_EQ(video->requests().last(), QStringLiteral("pause"));
    video->setMediaState(TimelineEntryVoiceMail::Paused);
    QTest::keyClick(m_Window.get(), Qt::Key_Space);
    EXPECT_EQ(video->requests().last(), QStringLiteral("play"));
    QTest::keyClick(m_Window.get(), Qt::Key_Delete);
    EXPECT_EQ(m_Window->calls.last(), QStringLiteral("handleVoicemailDeleteKeyAction:%1").arg(int(Qt::Key_Delete)));
    // A call row is deleted the same way.
    list->setProperty("currentIndex", 1);
    m_Window->calls.clear();
    QTest::keyClick(m_Window.get(), Qt::Key_Backspace);
    EXPECT_EQ(m_Window->calls, QStringList{QStringLiteral("handleVoicemailDeleteKeyAction:%1").arg(int(Qt::Key_Backspace))});
}

TEST_F(HistoryViewTest, ARightClickOpensThePopUpWithWhetherTheSelectionHasMissedEntries) {
    addEntry({TimelineEntry::CallEntry, TimelineEntry::MissedCall, nullptr, "bob@x"}, true);
    m_TimelineSelection.hasMissed = true;
    ASSERT_TRUE(loadHistory());
    QTest::mouseClick(m_Window.get(), Qt::RightButton, Qt::NoModifier, centreOfRow(0));
    EXPECT_EQ(m_Menus.calls, QStringList{"showPopupMenu:1:1"});
    EXPECT_TRUE(row(0)->property("selected").toBool());
}

}  // namespace

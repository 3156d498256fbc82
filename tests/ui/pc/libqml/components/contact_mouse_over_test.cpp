// The contact hover card offscreen: its hide countdown, the lines it shows
// for a contact, a history entry and a chat participant, and that it never
// takes the focus or closes.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/presence/presence_data.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/contact_mouse_over.h"

namespace {

using Corlen::Data::CommsSessionParticipant;
using Corlen::Models::TimelineEntry;

// Holds one loaded card and one contact without presence. The card is declared after the factory
// it was given, and the factory after the QML program, so they are destroyed in the reverse order
// and the card goes before what it uses.
class ContactMouseOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt Quick chooses its renderer when the first scene is set up, so the variable must be
        // set before a card exists.
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        m_Factory = std::make_unique<Providers::Factory>();
        m_Card = std::make_unique<QML::ContactMouseOver>(m_Factory.get(), nullptr);
        ASSERT_TRUE(m_Card->activate());
        ASSERT_TRUE(m_Card->rootObject());
        m_Contact.setDisplayName(QStringLiteral("Alice Lund"));
        m_Contact.setJid(QStringLiteral("alice@example.test"));
    }

    QQuickItem* line(const char* name) const {
        return PondrelTest::findItem(m_Card->contentItem(), name);
    }
    // Gives an empty string for a line that is missing, hidden or blank. Tests that expect an
    // empty string therefore accept any of the three.
    QString shown(const char* name) const {
        QQuickItem* item = line(name);
        return item && item->isVisible() ? item->property("text").toString() : QString();
    }
    // Asks the card's own helper for the text, so the expected value follows its units and number
    // format and does not spell them out a second time.
    QString formattedSize(qlonglong size) const {
        QString text;
        QMetaObject::invokeMethod(m_Card->getQmlHelper(), "formatSize", Q_RETURN_ARG(QString, text),
                                  Q_ARG(qlonglong, size));
        return text;
    }
    QTimer* hideTimer() const { return m_Card->findChild<QTimer*>(); }

    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    std::unique_ptr<Providers::Factory> m_Factory;
    std::unique_ptr<QML::ContactMouseOver> m_Card;
    Corlen::Contacts::IContact m_Contact;
};

TEST_F(ContactMouseOverTest, TheHideDelayIsTheClassesConstant) {
    EXPECT_EQ(QML::ContactMouseOver::kHideAfterMs, 5000);
    m_Card->setContact(&m_Contact);
    ASSERT_TRUE(hideTimer());
    EXPECT_EQ(hideTimer()->interval(), 5000);
}

// After 50 ms the remaining time has fallen below the full delay. Had the second call not
// restarted the timer, the remaining time could not be greater than the value noted before it.
TEST_F(ContactMouseOverTest, TheSameContactAgainSignalsNothingButRestartsTheCountdown) {
    QSignalSpy changed(m_Card.get(), &QML::ContactMouseOver::contactChanged);
    m_Card->setContact(&m_Contact);
    EXPECT_EQ(changed.count(), 1);
    TestSupport::spinFor(50);
    const int left = hideTimer()->remainingTime();
    m_Card->setContact(&m_Contact);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_GT(hideTimer()->remainingTime(), left);
}

TEST_F(ContactMouseOverTest, TheCardHidesAfterTheLastContactWasSet) {
    // The delay is shared by the class, and this card takes it over while being constructed. It is
    // put back straight after, so cards made later get the usual delay; m_Card was built in SetUp
    // and is not affected.
    QML::ContactMouseOver::setHideAfterForTests(30);
    QML::ContactMouseOver card(m_Factory.get(), nullptr);
    QML::ContactMouseOver::setHideAfterForTests(QML::ContactMouseOver::kHideAfterMs);
    card.show();
    card.setContact(&m_Contact);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !card.isVisible(); }));
}

// The contact is set once and the affiliation alone changes, so the line must follow it without a
// new contact. Admin reads "moderator", while a member and no affiliation give no text.
TEST_F(ContactMouseOverTest, TheAffiliationLineNamesOnlyPendingOwnerAndModerator) {
    m_Card->setContact(&m_Contact);
    const struct {
        int affiliation;
        const char* text;
    } cases[] = {{CommsSessionParticipant::Pending, "pending chat"},
                 {CommsSessionParticipant::Owner, "owner"},
                 {CommsSessionParticipant::Admin, "moderator"},
                 {CommsSessionParticipant::Member, ""},
                 {CommsSessionParticipant::NoAffiliation, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.affiliation);
        m_Card->setAffiliation(c.affiliation);
        EXPECT_EQ(shown("affiliationLine"), QString::fromLatin1(c.text));
    }
}

TEST_F(ContactMouseOverTest, AContactWithoutPresenceShowsNoAvatarLocationOrStatus) {
    m_Card->setContact(&m_Contact);
    EXPECT_FALSE(line("avatar")->isVisible());
    EXPECT_EQ(shown("locationLine"), QString());
    EXPECT_EQ(shown("statusLine"), QString());
    EXPECT_EQ(shown("nameLine"), QStringLiteral("Alice Lund"));
    // With so little to show, the card still keeps a minimum width of 200.
    EXPECT_GE(m_Card->rootObject()->width(), 200);
}

TEST_F(ContactMouseOverTest, APresenceShowsItsAvatarAndStatus) {
    Corlen::Presence::PresenceData presence;
    presence.setStatusText(QStringLiteral("In the lab"));
    m_Contact.setPresenceData(&presence);
    m_Card->setContact(&m_Contact);
    EXPECT_TRUE(line("avatar")->isVisible());
    EXPECT_EQ(shown("statusLine"), QStringLiteral("In the lab"));
}

TEST_F(ContactMouseOverTest, ALongNameIsCutAt150Characters) {
    // 151 is the shortest length that is cut: 150 characters stay and the three dots come on top,
    // 153 in all.
    m_Contact.setDisplayName(QString(151, QLatin1Char('n')));
    m_Card->setContact(&m_Contact);
    EXPECT_EQ(shown("nameLine"), QString(150, QLatin1Char('n')) + QStringLiteral("..."));
}

// Calls name the number, voice mail its length and a fax its size. 307 seconds are five minutes
// and seven seconds, hence "05:07". A fax of size 0 leaves the size out, comma included.
TEST_F(ContactMouseOverTest, AHistoryEntryGivesADetailLineByItsKind) {
    const struct {
        TimelineEntry::SubType subType;
        int seconds;
        qint64 size;
        QString detail;
    } cases[] = {
        {TimelineEntry::MissedCall, 0, 0, QStringLiteral("Missed Call 5550100")},
        {TimelineEntry::OutgoingCall, 0, 0, QStringLiteral("Outgoing Call 5550100")},
        {TimelineEntry::Voice, 307, 0, QStringLiteral("Voice, 05:07")},
        {TimelineEntry::Fax, 0, 0, QStringLiteral("Fax")},
        {TimelineEntry::Fax, 0, 2048, QStringLiteral("Fax, ") + formattedSize(2048)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail.toStdString());
        TimelineEntry entry;
        entry.setSubType(c.subType);
        entry.setPhone(QStringLiteral("5550100"));
        entry.setDuration(QTime(0, 0).addSecs(c.seconds));
        entry.setSize(c.size);
        m_Card->setTimelineEntry(&entry);
        // The contact is the same on each pass, so after the first one it signals no change and
        // the new detail has to come from the entry.
        m_Card->setContact(&m_Contact);
        EXPECT_EQ(shown("entryDetailLine"), c.detail);
        // The entry is destroyed at the end of this pass, so the card must drop its pointer before
        // that.
        m_Card->setTimelineEntry(nullptr);
    }
}

// The list's width may grow but not shrink while the contact stays the same, so the card does not
// jump when a device with a long status goes away.
TEST_F(ContactMouseOverTest, TheExtendedFormKeepsTheWidestDeviceLineOfTheContact) {
    Corlen::Presence::PresenceData presence;
    const auto device = [](const char* resource, const char* status) {
        return QVariantMap{{QStringLiteral("resource"), QString::fromLatin1(resource)},
                           {QStringLiteral("availability"), 12},
                           {QStringLiteral("statusText"), QString::fromLatin1(status)}};
    };
    presence.setExtendedInfos({device("desk", "a long status text for the desk"), device("phone", "ok")});
    m_Contact.setPresenceData(&presence);
    m_Card->setExtended(true);
    m_Card->setContact(&m_Contact);
    QQuickItem* list = line("extendedList");
    ASSERT_TRUE(list && list->isVisible());
    const qreal widest = list->width();
    EXPECT_GT(widest, 0);
    // The long line for the desk is gone and the same contact is set again; the width must still
    // be the one measured with both devices.
    presence.setExtendedInfos({device("phone", "ok")});
    m_Card->setContact(&m_Contact);
    EXPECT_EQ(list->width(), widest);
    EXPECT_EQ(shown("jidLine"), QStringLiteral("alice@example.test"));
}

TEST_F(ContactMouseOverTest, ACloseLeavesTheCardAlive) {
    // Made on the heap and watched by a QPointer, which turns null if the card is deleted. A card
    // on the stack could not show that.
    QPointer<QML::ContactMouseOver> card = new QML::ContactMouseOver(m_Factory.get(), nullptr);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.data()));
    EXPECT_FALSE(card->close());
    // deleteLater() takes effect only when its event is delivered. Delivering such events here
    // makes a deletion requested by close() show at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(card.isNull());
    // The card has no parent and survived the close, so the test has to delete it.
    delete card.data();
}

TEST_F(ContactMouseOverTest, WithoutAFactoryActivateLogsAndFails) {
    // The capture starts before the card is made, so messages from its construction would be
    // caught too.
    Ovra::Test::LogCapture log;
    QML::ContactMouseOver card(nullptr, nullptr);
    EXPECT_FALSE(card.activate());
    EXPECT_TRUE(log.contains("m_Factory failed. Returning from failed assertion with return value"));
}

TEST_F(ContactMouseOverTest, ShowingTheCardLeavesTheFocusWhereItWas) {
    QWindow focused;
    focused.resize(200, 100);
    focused.show();
    focused.requestActivate();
    // The other window must really have the focus first, or the comparison at the end would say
    // nothing about the card.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return QGuiApplication::focusWindow() == &focused; }));
    // The flags are set before the card is shown, so that it first appears as a tooltip that does
    // not accept focus.
    m_Card->setTooltipFlags();
    EXPECT_TRUE(m_Card->flags() & Qt::ToolTip);
    EXPECT_TRUE(m_Card->flags() & Qt::WindowDoesNotAcceptFocus);
    m_Card->setContact(&m_Contact);
    m_Card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Card.get()));
    // A change of focus can arrive after the window is exposed, so the test gives it time before
    // looking.
    TestSupport::spinFor(50);
    EXPECT_EQ(QGuiApplication::focusWindow(), &focused);
}

}  // namespace

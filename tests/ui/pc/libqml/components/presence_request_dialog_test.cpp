// The presence request window offscreen, over the core's pending-request
// model: its height per request, when it shows and hides, the answers it
// gives the contacts and its texts.
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/presence_request_dialog.h"

namespace {

class TitleTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QML::PresenceRequestDialog") == 0 && qstrcmp(source, "Presence Request") == 0)
            return QStringLiteral("Närvaroförfrågan");
        return QString();
    }
};

class PresenceRequestDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        m_Contacts = std::make_unique<Corlen::Contacts::Contacts>();
        m_Dialog = new QML::PresenceRequestDialog(m_Contacts->getPendingPresenceRequestsModel(), false);
    }
    void TearDown() override { delete m_Dialog.data(); }

    Corlen::Contacts::IContact* request(const QString& name) {
        auto* contact = new Corlen::Contacts::IContact(m_Contacts.get());
        contact->setDisplayName(name);
        contact->setJid(name.toLower() + QStringLiteral("@example.test"));
        m_Contacts->addPendingRequest(contact);
        return contact;
    }
    QQuickItem* item(const char* name, int which = 0) const {
        QList<QQuickItem*> items;
        PondrelTest::collectItems(m_Dialog->contentItem(), QString::fromLatin1(name), &items);
        return items.value(which);
    }
    void click(QQuickItem* target) {
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(m_Dialog.data(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    QAbstractItemModel* model() const { return m_Contacts->getPendingPresenceRequestsModel(); }

    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    std::unique_ptr<Corlen::Contacts::Contacts> m_Contacts;
    QPointer<QML::PresenceRequestDialog> m_Dialog;
};

TEST_F(PresenceRequestDialogTest, AnEmptyListLeavesItHiddenAndEachRequestAddsARow) {
    ASSERT_TRUE(m_Dialog->rootObject());
    EXPECT_FALSE(m_Dialog->isVisible());
    EXPECT_EQ(m_Dialog->itemHeight(), 50);
    EXPECT_EQ(m_Dialog->heightExtraSpacing(), 30);
    EXPECT_EQ(m_Dialog->componentMinimumSize(), QSize(450, 80));
    const int width = m_Dialog->width();
    for (int requests : {1, 2, 3}) {
        SCOPED_TRACE(requests);
        request(QStringLiteral("User%1").arg(requests));
        EXPECT_TRUE(m_Dialog->isVisible());
        EXPECT_EQ(m_Dialog->height(), 30 + 50 * requests);
        EXPECT_EQ(m_Dialog->width(), width);
    }
}

TEST_F(PresenceRequestDialogTest, RemovalsShrinkAndRaiseItUntilTheLastHidesIt) {
    Corlen::Contacts::IContact* alice = request(QStringLiteral("Alice"));
    Corlen::Contacts::IContact* bob = request(QStringLiteral("Bob"));
    EXPECT_EQ(m_Dialog->height(), 130);
    m_Dialog->hide();
    m_Contacts->removePendingRequest(alice);
    EXPECT_EQ(m_Dialog->height(), 80);
    EXPECT_TRUE(m_Dialog->isVisible());
    m_Contacts->removePendingRequest(bob);
    EXPECT_FALSE(m_Dialog->isVisible());
}

TEST_F(PresenceRequestDialogTest, ADataChangeOnlyResizes) {
    request(QStringLiteral("Alice"));
    request(QStringLiteral("Bob"));
    m_Dialog->hide();
    m_Dialog->resize(m_Dialog->width(), 300);
    model()->setData(model()->index(1, 0), QStringLiteral("changed"), Qt::DisplayRole);
    EXPECT_EQ(m_Dialog->height(), 130);
    EXPECT_FALSE(m_Dialog->isVisible());
}

TEST_F(PresenceRequestDialogTest, ACloseHidesAndTheNextRequestShowsItAgain) {
    request(QStringLiteral("Alice"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Dialog.data()));
    EXPECT_FALSE(m_Dialog->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(m_Dialog.isNull());
    EXPECT_FALSE(m_Dialog->isVisible());
    request(QStringLiteral("Bob"));
    EXPECT_TRUE(m_Dialog->isVisible());
    EXPECT_EQ(m_Dialog->height(), 130);
}

TEST_F(PresenceRequestDialogTest, TheTitleFollowsALanguageChange) {
    EXPECT_EQ(m_Dialog->getTitle(), QStringLiteral("Presence Request"));
    TitleTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return m_Dialog->getTitle() == QStringLiteral("Närvaroförfrågan"); }));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return m_Dialog->getTitle() == QStringLiteral("Presence Request"); }));
}

TEST_F(PresenceRequestDialogTest, AcceptClearsTheMarkUpdatesAndSubscribesDeclineUnsubscribes) {
    Corlen::Contacts::IContact* alice = request(QStringLiteral("Alice"));
    Corlen::Contacts::IContact* bob = request(QStringLiteral("Bob"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Dialog.data()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return item("declineButton", 1) != nullptr; }));
    // A requester is a temporary contact until accepted; the signals are
    // what the roster service answers the requests by.
    alice->setTemporary(true);
    QSignalSpy aliceSubscribed(alice, &Corlen::Contacts::IContact::subscribeRequested);
    QSignalSpy aliceUnsubscribed(alice, &Corlen::Contacts::IContact::unsubscribeRequested);
    QSignalSpy bobSubscribed(bob, &Corlen::Contacts::IContact::subscribeRequested);
    QSignalSpy bobUnsubscribed(bob, &Corlen::Contacts::IContact::unsubscribeRequested);
    click(item("acceptButton", 0));
    EXPECT_EQ(aliceSubscribed.count(), 1);
    EXPECT_EQ(aliceUnsubscribed.count(), 0);
    EXPECT_FALSE(alice->isTemporary());
    click(item("declineButton", 1));
    EXPECT_EQ(bobUnsubscribed.count(), 1);
    EXPECT_EQ(bobSubscribed.count(), 0);
}

TEST_F(PresenceRequestDialogTest, AnswersToWhatIsNoContactDoNothing) {
    Corlen::Contacts::IContact* alice = request(QStringLiteral("Alice"));
    QSignalSpy subscribed(alice, &Corlen::Contacts::IContact::subscribeRequested);
    QSignalSpy unsubscribed(alice, &Corlen::Contacts::IContact::unsubscribeRequested);
    QObject stranger;
    for (QObject* other : {&stranger, static_cast<QObject*>(nullptr)}) {
        m_Dialog->add(other);
        m_Dialog->decline(other);
    }
    EXPECT_EQ(subscribed.count() + unsubscribed.count(), 0);
    EXPECT_EQ(model()->rowCount(), 1);
}

TEST_F(PresenceRequestDialogTest, TheLabelCountsTheRequests) {
    request(QStringLiteral("Alice"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Dialog.data()));
    QQuickItem* label = item("requestLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(),
              QStringLiteral("The following user wants to share presence information with you:"));
    // The list counts its rows when it lays them out.
    request(QStringLiteral("Bob"));
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return label->property("text").toString() ==
               QStringLiteral("The following users want to share presence information with you:");
    }));
}

}  // namespace

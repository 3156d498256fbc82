/*
 * Writes user settings into a temporary directory and counts the signals a preferences watcher
 * sends in response. A write logs at once, but the change signal waits for the event loop, so the
 * tests write first, check that nothing was announced yet and then spin. The fixture's spy counts
 * from before the first write, and its totals are cumulative within a test.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"
#include "ui/pc/Utils/preferences_watcher.h"

namespace {

class PreferencesWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        // Members are initialised before SetUp() runs, so the watcher already exists here; each
        // write opens its settings later and lands in the temporary directory.
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
    }

    static void write(int value) {
        Corlen::Settings(Corlen::Settings::User)
            .setValue(QStringLiteral("settings/test/value"), value);
    }

    // Declaration order matters: the application outlives the QObjects below, and the owner must
    // exist before the watcher that takes it as parent.
    TestSupport::CoreApplication m_App;
    QTemporaryDir m_Dir;
    QObject m_Owner;
    Preferences::Watcher* m_Watcher = Preferences::Watcher::Instance(&m_Owner);
    QSignalSpy m_Changed{m_Watcher, SIGNAL(preferencesChanged())};
};

TEST_F(PreferencesWatcherTest, BurstOfWritesGivesOneSignalAfterIt) {
    TestSupport::QtMessageCapture messages;
    for (int i = 0; i < 10; ++i) write(i);
    EXPECT_EQ(m_Changed.count(), 0);
    EXPECT_EQ(messages.texts(QtDebugMsg).count("settings updated"), 10);

    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Changed.count() == 1; }));
    // Spinning on after the first signal would expose a second one from the same burst.
    TestSupport::spinFor(20);
    EXPECT_EQ(m_Changed.count(), 1);

    // A write on a later turn is announced again; a removal counts too.
    QTimer::singleShot(0, [] { write(42); });
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Changed.count() == 2; }));
    Corlen::Settings(Corlen::Settings::User).remove(QStringLiteral("settings/test/value"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Changed.count() == 3; }));
    TestSupport::spinFor(20);
    EXPECT_EQ(m_Changed.count(), 3);
}

TEST_F(PreferencesWatcherTest, QualityDetectionAnnouncesTheDynamicProfile) {
    TestSupport::QtMessageCapture messages;
    QSignalSpy dynamicProfile(m_Watcher, SIGNAL(dynamicProfileEnabled()));
    m_Watcher->qualityDetectionEnabled();
    EXPECT_EQ(dynamicProfile.count(), 1);
    EXPECT_EQ(messages.texts(QtDebugMsg), QStringList{"Quality Detection Enabled"});
    TestSupport::spinFor(20);
    EXPECT_EQ(m_Changed.count(), 0);
}

TEST_F(PreferencesWatcherTest, EveryCallMakesAWatcherOfItsOwn) {
    Preferences::Watcher* other = Preferences::Watcher::Instance(&m_Owner);
    EXPECT_NE(other, m_Watcher);
    EXPECT_EQ(other->parent(), &m_Owner);
    EXPECT_NE(qobject_cast<Preferences::WatcherImpl*>(other), nullptr);
    QSignalSpy otherChanged(other, SIGNAL(preferencesChanged()));
    write(1);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return otherChanged.count() == 1; }));
    // Read without a wait of its own: the one write must have reached the older watcher by the
    // time the newer one signals.
    EXPECT_EQ(m_Changed.count(), 1);
}

}  // namespace

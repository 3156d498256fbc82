#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/Timing.h"

#include <gtest/gtest.h>

namespace {

const TTiming::TInterval kTestPeriod("Test/Period", 1000);
const TTiming::TInterval kTestShort("Test/Short", 3);

class Timing : public ::testing::Test {
protected:
    ~Timing() override { TTiming::SetScale(1.0); }
};

TEST_F(Timing, AtFactorOneIntervalsAreAsDeclared) {
    EXPECT_EQ(TTiming::Scale(), 1.0);
    EXPECT_EQ(kTestPeriod.Milliseconds(), 1000);
    EXPECT_EQ(kTestPeriod.Interval(), 1000);
    EXPECT_EQ(kTestShort.Milliseconds(), 3);
}

TEST_F(Timing, OneFactorScalesEveryIntervalNeverBelowOneMillisecond) {
    TTiming::SetScale(0.05);
    EXPECT_EQ(kTestPeriod.Milliseconds(), 50);
    EXPECT_EQ(kTestPeriod.Unscaled(), 1000);
    EXPECT_EQ(kTestShort.Milliseconds(), 1);
    EXPECT_EQ(TTiming::Scaled(30001), 1500);
    TTiming::SetScale(0.0001);
    EXPECT_EQ(kTestPeriod.Milliseconds(), 1);
    TTiming::SetScale(0);
    TTiming::SetScale(-2);
    EXPECT_EQ(TTiming::Scale(), 0.0001);
    TTiming::SetScale(2);
    EXPECT_EQ(kTestPeriod.Interval(), 2000);
}

TEST_F(Timing, IntervalsAreFoundByName) {
    ASSERT_EQ(TTiming::Find(QStringLiteral("Test/Period")), &kTestPeriod);
    EXPECT_STREQ(TTiming::Find(QStringLiteral("Test/Short"))->Name(), "Test/Short");
    EXPECT_EQ(TTiming::Find(QStringLiteral("Test/None")), nullptr);
}

quint64 gFakeTicks = 0;
quint64 fakeTicks() { return gFakeTicks; }

TEST(TickSource, TestsMoveTimeAndTheClockComesBack) {
    const quint64 before = TSystem::GetTicks();
    gFakeTicks = 0xFFFFFFFFull;
    TSystem::SetTickSource(&fakeTicks);
    EXPECT_EQ(TSystem::GetTicks(), 0xFFFFFFFFull);
    gFakeTicks += 30001;
    EXPECT_EQ(quint32(TSystem::GetTicks()) - quint32(0xFFFFFFFFu), 30001u);
    TSystem::SetTickSource(nullptr);
    const quint64 after = TSystem::GetTicks();
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, 60000u);
}

TEST(LocalHostName, IsSetByTestsAndResolvedThroughTheLookup) {
    const QString system = QHostInfo::localHostName();
    EXPECT_EQ(THostLookup::LocalHostName(), system);

    THostLookup::SetLocalHostName(QStringLiteral("meshtide-test-host"));
    QString asked;
    THostLookup::SetResolver([&asked](const QString& host) {
        asked = host;
        QHostInfo info;
        info.setAddresses({QHostAddress(QStringLiteral("127.0.0.5"))});
        return info;
    });
    const QHostInfo info = THostLookup::Lookup(THostLookup::LocalHostName());
    EXPECT_EQ(asked, QStringLiteral("meshtide-test-host"));
    ASSERT_EQ(info.addresses().size(), 1);
    EXPECT_EQ(info.addresses().at(0), QHostAddress(QStringLiteral("127.0.0.5")));

    THostLookup::SetResolver(nullptr);
    THostLookup::SetLocalHostName(QString());
    EXPECT_EQ(THostLookup::LocalHostName(), system);
}

}  // namespace

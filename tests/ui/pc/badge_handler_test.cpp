#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/models/timeline.h"
#include "platform/corlen/sessions/sip/utils/mwi_holder.h"
#include "platform/mac/dock.h"
#include "tests/support/gui_application.h"
#include "ui/pc/Utils/badge_handler.h"
#include "ui/pc/libqml/style.h"

namespace {

class BadgeHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        QtMac::setBadgeLabelText(QStringLiteral("stale"));
    }

    std::unique_ptr<Utils::BadgeHandler> make(bool withSources = true) {
        return std::make_unique<Utils::BadgeHandler>(withSources ? &m_Timeline : nullptr,
                                                     withSources ? &m_Holder : nullptr,
                                                     QQmlImageProviderBase::Pixmap, nullptr);
    }

    Corlen::Models::Timeline m_Timeline;
    Corlen::Sessions::Sip::Utils::MwiHolder m_Holder;
};

TEST_F(BadgeHandlerTest, SumsCommunicationsAndVoiceMessagesAndClearsOnDestruction) {
    m_Timeline.setNewCommsCount(3);
    auto badge = make();
    EXPECT_EQ(QtMac::badgeLabelText(), QStringLiteral("3"));
    m_Holder.report(2, 7);
    EXPECT_EQ(QtMac::badgeLabelText(), QStringLiteral("5"));
    EXPECT_EQ(badge->property("badgeCount").toInt(), 5);
    badge.reset();
    EXPECT_EQ(QtMac::badgeLabelText(), QString());
}

TEST_F(BadgeHandlerTest, ZeroOrNegativeSumShowsNoNumber) {
    auto badge = make();
    EXPECT_EQ(QtMac::badgeLabelText(), QString());
    m_Timeline.setNewCommsCount(-4);
    m_Holder.report(1, 0);
    EXPECT_EQ(badge->getBadgeCount(), -3);
    EXPECT_EQ(QtMac::badgeLabelText(), QString());
}

TEST_F(BadgeHandlerTest, SameVoiceCountEmitsNothingAndVideoIsIgnored) {
    auto badge = make();
    m_Holder.report(2, 0);
    QSignalSpy spy(badge.get(), SIGNAL(badgeCountChanged()));
    m_Holder.report(2, 9);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(QtMac::badgeLabelText(), QStringLiteral("2"));
    // A timeline refresh is emitted even when the number stays.
    m_Timeline.setNewCommsCount(0);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(BadgeHandlerTest, NullSourcesShowNoNumber) {
    auto badge = make(false);
    EXPECT_EQ(badge->getBadgeCount(), 0);
    EXPECT_EQ(QtMac::badgeLabelText(), QString());
}

TEST_F(BadgeHandlerTest, ASlotCalledByAnythingButTheTimelineIsIgnored) {
    auto badge = make(false);
    badge->communicationCountChanged();
    EXPECT_EQ(badge->getBadgeCount(), 0);
}

TEST_F(BadgeHandlerTest, DrawsTheBadgeInTheStyleColours) {
    QML::Style style;
    style.setProperty("infoBadge", QStringLiteral("#ff0000"));
    style.setProperty("infoBadgeActive", QStringLiteral("#0000ff"));
    auto badge = make(false);
    struct Case {
        const char* id;
        QRgb fill;
    } cases[] = {{"infoBadge", qRgb(255, 0, 0)}, {"infoBadgeActive", qRgb(0, 0, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QSize size;
        const QImage image =
            badge->requestPixmap(QLatin1String(c.id), &size, QSize(18, 18)).toImage();
        EXPECT_EQ(size, QSize(18, 18));
        EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);               // outside the triangle
        EXPECT_EQ(image.pixel(9, 12) & 0xffffff, c.fill & 0xffffff);  // inside
        // The outline along the bottom edge is mostly the active colour.
        const QRgb edge = image.pixel(9, 17);
        EXPECT_GT(qBlue(edge), 3 * qRed(edge));
    }
}

TEST_F(BadgeHandlerTest, AnInvalidSizeGivesANullPixmap) {
    auto badge = make(false);
    QSize size(5, 5);
    EXPECT_TRUE(badge->requestPixmap(QStringLiteral("infoBadge"), &size, QSize(-1, -1)).isNull());
    EXPECT_EQ(size, QSize(0, 0));
}

}  // namespace

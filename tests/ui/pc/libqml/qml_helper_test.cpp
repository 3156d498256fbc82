#include <QColor>
#include <QDomDocument>
#include <QFontMetrics>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/utils/system_info.h"
#include "tests/support/gui_application.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui/pc/libqml/qml_helper.h"

namespace {

using Corlen::Models::TimelineEntry;
using QML::QmlHelper;

QVariant asVariant(QObject* object) { return QVariant::fromValue(object); }

// A fixed locale for every locale-dependent text.
class QmlHelperTest : public ::testing::Test {
protected:
    QmlHelperTest() {
        TestSupport::EnsureGuiApplication();
        Utils::StringHelper::setSystemLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~QmlHelperTest() override { Utils::StringHelper::setSystemLocale(QLocale::system()); }

    QmlHelper m_Helper;
};

TEST_F(QmlHelperTest, IconsAndImagesByValue) {
    const struct {
        QString actual;
        const char* expected;
    } cases[] = {
        {m_Helper.getPresenceIcon(20), "qrc:/presence/presence_busy.png"},
        {m_Helper.getPresenceIcon(20, true), "qrc:/presence/ownpresence_busy.png"},
        {m_Helper.getPresenceIcon(21), "qrc:/presence/presence_dnd.png"},
        {m_Helper.getPresenceIcon(9, true), "qrc:/presence/ownpresence_online.png"},
        {m_Helper.getPresenceIcon(0, true), "qrc:/presence/ownpresence_offline.png"},
        {m_Helper.getPresenceIcon(1, true), ""},
        {m_Helper.getPresenceIcon(0), ""},
        {m_Helper.getPresenceIcon(22), ""},
        {m_Helper.getBlfIcon(3), "qrc:/windows/TeamTelephony/blf_ringing.png"},
        {m_Helper.getBlfIcon(1), "qrc:/windows/TeamTelephony/blf_offline.png"},
        {m_Helper.getBlfIcon(6), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, QLatin1String(c.expected));
}

TEST_F(QmlHelperTest, HistoryImagesFollowTheEntry) {
    TimelineEntry missed;
    missed.setType(TimelineEntry::CallEntry);
    missed.setDirection(TimelineEntry::Incoming);
    missed.setMissed(true);
    TimelineEntry answered;
    answered.setType(TimelineEntry::CallEntry);
    answered.setDirection(TimelineEntry::Incoming);
    TimelineEntry outgoing;
    outgoing.setType(TimelineEntry::CallEntry);
    outgoing.setDirection(TimelineEntry::Outgoing);
    TimelineEntry video;
    video.setType(TimelineEntry::VoiceMailEntry);
    video.setMedium(1);
    TimelineEntry fax;
    fax.setType(TimelineEntry::VoiceMailEntry);
    fax.setMedium(5);
    TimelineEntry audio;
    audio.setType(TimelineEntry::VoiceMailEntry);
    TimelineEntry chat;
    chat.setType(TimelineEntry::ChatEntry);
    QObject plain;

    const QString history = QStringLiteral("qrc:/windows/MainWindow/History/");
    EXPECT_EQ(m_Helper.getTimelineStatusImageBase(&missed), history + "history_missed");
    EXPECT_EQ(m_Helper.getTimelineStatusImageBase(&answered), history + "history_incoming");
    EXPECT_EQ(m_Helper.getTimelineStatusImageBase(&outgoing), history + "history_outgoing");
    EXPECT_EQ(m_Helper.getTimelineStatusImageBase(&video), QStringLiteral("qrc:/windows/options_dotted"));
    EXPECT_TRUE(m_Helper.getTimelineStatusImageBase(&chat).isEmpty());
    EXPECT_TRUE(m_Helper.getTimelineStatusImageBase(&plain).isEmpty());
    EXPECT_TRUE(m_Helper.getTimelineStatusImageBase(nullptr).isEmpty());
    EXPECT_EQ(m_Helper.getVoicemailTypeIndicatorImage(&video), history + "vm_video.png");
    EXPECT_EQ(m_Helper.getVoicemailTypeIndicatorImage(&fax), history + "vm_fax.png");
    EXPECT_EQ(m_Helper.getVoicemailTypeIndicatorImage(&audio), history + "vm_audio.png");
    EXPECT_TRUE(m_Helper.getVoicemailTypeIndicatorImage(&missed).isEmpty());
    EXPECT_TRUE(m_Helper.getVoicemailTypeIndicatorImage(&plain).isEmpty());
}

TEST_F(QmlHelperTest, ResourcesAndFilesAreChecked) {
    EXPECT_TRUE(m_Helper.checkResource(QStringLiteral("qrc:/helper-test/present.txt")));
    EXPECT_FALSE(m_Helper.checkResource(QStringLiteral("qrc:/helper-test/missing.txt")));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("here.txt"));
    EXPECT_FALSE(m_Helper.checkResource(file));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_TRUE(m_Helper.checkResource(file));
    EXPECT_TRUE(m_Helper.checkResource(QStringLiteral(":/helper-test/present.txt")));
}

TEST_F(QmlHelperTest, TextHelpers) {
    EXPECT_EQ(m_Helper.stripWhiteSpaceChars(QStringLiteral("a\tb|c\n")), QStringLiteral("a b c"));
    EXPECT_EQ(m_Helper.stripWhiteSpaceChars(QStringLiteral(" x\f\v\r y ")), QStringLiteral("x    y"));

    const QString span = QStringLiteral("<span style=\"color:red\">%1</span>");
    EXPECT_EQ(m_Helper
                  .modifyStyle(QStringLiteral("Tom & Tomas"), QStringLiteral("to"),
                               QStringLiteral("color:red"), QStringLiteral("DejaVu Sans"), 12,
                               10000)
                  .toStdString(),
              (span.arg(QStringLiteral("To")) + QStringLiteral("m &amp; ") +
               span.arg(QStringLiteral("To")) + QStringLiteral("mas"))
                  .toStdString());
    EXPECT_EQ(m_Helper.modifyStyle(QStringLiteral("Tom & Tomas"), QString(),
                                   QStringLiteral("color:red"), QStringLiteral("DejaVu Sans"),
                                   12, 10000),
              QStringLiteral("Tom &amp; Tomas"));

    // A hit that lies only in the elided part highlights the ellipsis.
    const QString longName = QStringLiteral("Alexander Maximilian Zebediah");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("Alexander Ma")) + 12;
    const QString elided = QFontMetrics(font).elidedText(longName, Qt::ElideRight, width);
    ASSERT_TRUE(elided.endsWith(QChar(0x2026))) << elided.toStdString();
    const QString shown = m_Helper.modifyStyle(longName, QStringLiteral("zeb"),
                                               QStringLiteral("color:red"),
                                               QStringLiteral("DejaVu Sans"), 12, width);
    EXPECT_EQ(shown.toStdString(),
              (elided.left(elided.size() - 1) + span.arg(QChar(0x2026))).toStdString());
}

TEST_F(QmlHelperTest, SaturationAndXml) {
    QColor pale = QColor::fromHsv(120, 100, 200, 150);
    const QColor doubled = m_Helper.getSaturatedColor(pale, 2.0);
    EXPECT_EQ(doubled.hsvHue(), 120);
    EXPECT_EQ(doubled.hsvSaturation(), 200);
    EXPECT_EQ(doubled.value(), 200);
    EXPECT_EQ(doubled.alpha(), 150);
    EXPECT_EQ(m_Helper.getSaturatedColor(QColor::fromHsv(10, 200, 90), 2.0).hsvSaturation(), 255);
    EXPECT_EQ(m_Helper.getSaturatedColor(QColor::fromHsv(10, 101, 90), 1.5).hsvSaturation(), 151);
    EXPECT_FALSE(m_Helper.getSaturatedColor(QColor(), 2.0).isValid());

    EXPECT_EQ(m_Helper.formatXmlToTree(QStringLiteral("<a><b>x</b><c/></a>")),
              QStringLiteral("<a>\n    <b>x</b>\n    <c/>\n</a>\n"));
    QDomDocument broken;
    broken.setContent(QStringLiteral("<a><b></a>"));
    EXPECT_EQ(m_Helper.formatXmlToTree(QStringLiteral("<a><b></a>")), broken.toString(4));
    // Several stanzas read at once keep every one of them.
    EXPECT_EQ(m_Helper.formatXmlToTree(QStringLiteral("<?xml version='1.0'?><iq id='1'/><presence><c/></presence>")),
              QStringLiteral("<iq id=\"1\"/>\n<presence>\n    <c/>\n</presence>"));
}

TEST_F(QmlHelperTest, DurationsAndDates) {
    EXPECT_EQ(m_Helper.formatHistoryEntryDuration(QTime(0, 5, 7)), QStringLiteral("05:07"));
    EXPECT_EQ(m_Helper.formatHistoryEntryDuration(QTime(1, 2, 3)), QStringLiteral("01:02:03"));
    EXPECT_TRUE(m_Helper.formatHistoryEntryDuration(QTime()).isEmpty());
    EXPECT_EQ(m_Helper.formatDurationinMsecs(25LL * 3600 * 1000), QStringLiteral("01:00:00"));
    EXPECT_EQ(m_Helper.formatDurationinMsecs(65 * 1000), QStringLiteral("01:05"));
    EXPECT_EQ(m_Helper.formatSize(1536), QStringLiteral("1.5 KB"));

    const QDate day(2024, 3, 9);
    const QDateTime start(day, QTime(9, 5, 30));
    const QDateTime end(day, QTime(10, 45));
    EXPECT_EQ(m_Helper.formatTime(start), QStringLiteral("9:05 AM"));
    EXPECT_EQ(m_Helper.formatCalendarEventDateTime(start, end), QStringLiteral("9:05 AM - 10:45 AM"));
    EXPECT_EQ(m_Helper.formatCalendarEventDateTime(start, QDateTime(day.addDays(1), QTime(8, 0))),
              QStringLiteral("3/9 9:05 AM - 3/10 8:00 AM"));
    EXPECT_TRUE(m_Helper.formatCalendarEventDateTime(start, QDateTime()).isEmpty());
    EXPECT_TRUE(m_Helper.formatCalendarEventDateTime(QDateTime(), end).isEmpty());

    EXPECT_EQ(m_Helper.formatDateTime(start), QStringLiteral("3/9/24 9:05 AM"));
    EXPECT_TRUE(m_Helper.formatDateTime(QDateTime()).isEmpty());
    const QDateTime today(QDate::currentDate(), QTime(14, 30));
    EXPECT_EQ(m_Helper.formatHistoryEntryTime(today), QStringLiteral("Today, 2:30 PM"));
    EXPECT_EQ(m_Helper.formatHistoryEntryTime(start),
              QLocale(QLocale::English, QLocale::UnitedStates).toString(start, QLocale::NarrowFormat));
}

TEST_F(QmlHelperTest, NamesAndLabels) {
    Corlen::Contacts::IContact mobile;
    mobile.setKind(21);
    Corlen::Contacts::IContact other;
    other.setKind(7);
    QObject plain;
    EXPECT_EQ(m_Helper.getCallNumberPrefix(asVariant(&mobile)), QStringLiteral("Mobile: "));
    const struct {
        int kind;
        const char* prefix;
    } kinds[] = {{20, "Work: "}, {22, "Home: "}, {23, "Extension: "}, {49, "Conference: "}, {7, ""}};
    for (const auto& c : kinds) {
        other.setKind(c.kind);
        EXPECT_EQ(m_Helper.getCallNumberPrefix(asVariant(&other)), QLatin1String(c.prefix)) << c.kind;
    }
    EXPECT_TRUE(m_Helper.getCallNumberPrefix(asVariant(&plain)).isEmpty());
    EXPECT_TRUE(m_Helper.getCallNumberPrefix(QVariant(5)).isEmpty());

    Corlen::Contacts::IGroup all(Corlen::Contacts::IGroup::kMyContactsId, QStringLiteral("All"), 0);
    Corlen::Contacts::IGroup favorites(Corlen::Contacts::IGroup::kFavoritesId, QStringLiteral("F"), 0);
    Corlen::Contacts::IGroup team(5, QStringLiteral("Team"), 1);
    EXPECT_EQ(m_Helper.getGroupName(asVariant(&all)), QStringLiteral("My Contacts"));
    EXPECT_EQ(m_Helper.getGroupName(asVariant(&favorites)), QStringLiteral("Favorites"));
    EXPECT_EQ(m_Helper.getGroupName(asVariant(&team)), QStringLiteral("Team"));
    EXPECT_TRUE(m_Helper.getGroupName(asVariant(&plain)).isEmpty());

    using Config = Corlen::Configuration::Config;
    Config config;
    config.setValue(Config::UnavailableCallerNames,
                    QStringList{QStringLiteral("anonymous"), QStringLiteral("unknown")});
    config.setValue(Config::PrivateCallerNames,
                    QStringList{QStringLiteral("anonymous"), QStringLiteral("restricted")});
    EXPECT_EQ(QmlHelper::nameToDisplay(QStringLiteral("anonymous"), &config), QStringLiteral("Unavailable"));
    EXPECT_EQ(QmlHelper::nameToDisplay(QStringLiteral("restricted"), &config), QStringLiteral("Private"));
    EXPECT_EQ(QmlHelper::nameToDisplay(QStringLiteral("Anonymous"), &config), QStringLiteral("Anonymous"));
    EXPECT_TRUE(QmlHelper::nameToDisplay(QStringLiteral("anonymous"), nullptr).isEmpty());
    // The test's application is no Application, so there is no configuration.
    EXPECT_TRUE(m_Helper.getNameToDisplay(QStringLiteral("anonymous")).isEmpty());

    const QString agent = Corlen::Utils::userAgent();
    const QString once = m_Helper.createWebEngineUserAgent(QStringLiteral("Mozilla/5.0"));
    EXPECT_EQ(once, QStringLiteral("Mozilla/5.0 ") + agent);
    EXPECT_EQ(m_Helper.createWebEngineUserAgent(once), once);

    EXPECT_EQ(m_Helper.getHistoryEntrySubTypeString(TimelineEntry::Conference),
              QStringLiteral("Conference"));
    EXPECT_TRUE(m_Helper.getHistoryEntrySubTypeString(99).isEmpty());
}

TEST_F(QmlHelperTest, TooltipsAreTheActionsMenuTexts) {
    Corlen::Controllers::CommunicationSession session;
    session.setCallActive(true);
    Corlen::Actions::ActiveCommsSourceComposite selection;
    selection.addSource(&session);
    Corlen::Actions::Provider provider;
    provider.setActionSource(&selection);
    EXPECT_EQ(m_Helper.getTooltip(4, &provider), QStringLiteral("Hang Up"));
    session.setCallActive(false);
    EXPECT_EQ(m_Helper.getTooltip(4, &provider), QStringLiteral("Call"));
    QObject plain;
    EXPECT_EQ(m_Helper.getTooltip(6, &plain), QStringLiteral("Video Call"));
    EXPECT_EQ(m_Helper.getTooltip(6, nullptr), QStringLiteral("Video Call"));
}

}  // namespace

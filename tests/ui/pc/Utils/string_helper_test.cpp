/*
 * Checks the texts that StringHelper produces, mostly with tables of inputs and expected strings
 * that are looped over and print the failing input. While no translator is installed, Qt's
 * translation lookup hands back the source text, so most tests compare plain English. The last
 * test installs a marking translator and checks which text and which disambiguation reach the
 * lookup. Translators belong to the application object, so the fixture sets up the application
 * before a test body runs, and the last test takes its translator out again. Time results depend
 * on the machine's clock and locale, so their expected values are computed during the run.
 */
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

#include <climits>

#include "tests/support/gui_application.h"
#include "ui/pc/Utils/string_helper.h"

namespace {

using Utils::StringHelper;

// Answers every lookup of the helper's context with "<" + disambiguation +
// "|" + source + ">", so a test sees which texts were translated and how.
class MarkingTranslator : public QTranslator {
public:
    // A null string for another context tells Qt that there is no translation here, so the lookup
    // goes on and ends at the source text. Both placeholders are filled by one arg() call, so a %1
    // inside the source text would be left for the caller to fill. A missing disambiguation leaves
    // nothing before the bar.
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int) const override {
        if (qstrcmp(context, "Utils::StringHelper") != 0) return QString();
        return QStringLiteral("<%1|%2>").arg(QLatin1String(disambiguation),
                                             QString::fromUtf8(source));
    }
    // A QTranslator with no file loaded reports itself as empty. Overriding this lets
    // installTranslator() treat it as one that has texts.
    bool isEmpty() const override { return false; }
};

class StringHelperTest : public ::testing::Test {
protected:
    StringHelperTest() { TestSupport::EnsureGuiApplication(); }
};

// The unit is chosen from the exact size and the rounding comes afterwards. So 1048575, one byte
// short of a megabyte, is still shown in KB, and 1023.999 rounds to "1024.0 KB". Plain bytes have
// no decimal, and a negative size stays in bytes.
TEST_F(StringHelperTest, SizesStepBy1024WithOneDecimal) {
    const struct {
        qint64 size;
        const char* text;
    } cases[] = {
        {0, "0 B"},           {1023, "1023 B"},        {-5, "-5 B"},
        {1024, "1.0 KB"},     {1536, "1.5 KB"},        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},  {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"},
        {5368709120LL, "5.0 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHelper::getSizeStr(c.size), QLatin1String(c.text)) << c.size;
}

// INT_MIN is a marker for a forced change and not a number of days; negated, it would not even fit
// in an int. Other negative values are days since expiry, shown without the sign, so -30 gives "30
// day(s) ago". Zero has its own text, and positive values are the days left.
TEST_F(StringHelperTest, PasswordNoticesCountTheDays) {
    const struct {
        int days;
        const char* text;
    } cases[] = {
        {INT_MIN, "You must change your password before logging in."},
        {-1, "Your password expired 1 day(s) ago. Please update your password."},
        {-30, "Your password expired 30 day(s) ago. Please update your password."},
        {0, "Your password expires today. Please update your password."},
        {7, "Your password expires in 7 day(s). Please update your password."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHelper::getPasswordUpdateString(c.days), QLatin1String(c.text)) << c.days;
}

TEST_F(StringHelperTest, TheApplicationTimeFormatDropsTheSeconds) {
    // The separator in front of the seconds goes with them, whether colon or dot, while what
    // follows stays: "HH.mm.ss t" becomes "HH.mm t". A format without seconds comes back
    // unchanged.
    const struct {
        const char* format;
        const char* result;
    } cases[] = {
        {"hh:mm:ss AP", "hh:mm AP"},
        {"h:mm:ss", "h:mm"},
        {"HH.mm.ss t", "HH.mm t"},
        {"hh:mm AP", "hh:mm AP"},
        {"h:mm", "h:mm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHelper::formatWithoutSeconds(QLatin1String(c.format)),
                  QLatin1String(c.result))
            << c.format;

    // The seconds value 59 differs from the hour and the minute, so finding "59" in the result
    // would mean that the seconds were printed.
    const QTime time(14, 5, 59);
    // The expected format is taken from the system locale through the helper itself, so this part
    // checks that the two functions agree; the table above checks the stripping.
    const QString format =
        StringHelper::formatWithoutSeconds(QLocale::system().timeFormat(QLocale::ShortFormat));
    EXPECT_EQ(StringHelper::timeToApplicationFormat(time), time.toString(format));
    EXPECT_FALSE(StringHelper::timeToApplicationFormat(time).contains(QLatin1String("59")));
}

TEST_F(StringHelperTest, UtcOffsetsGiveTheWallClockThereAsLocalTime) {
    // Shifts are in seconds: 5 * 3600 + 30 * 60 = 19800. The sign covers the minutes too, so
    // "-05:30" is -19800 and not -5 hours plus 30 minutes. An offset without a sign counts as
    // positive.
    const struct {
        const char* offset;
        qint64 shift;
    } cases[] = {
        {"+05:30", 5 * 3600 + 30 * 60},
        {"-05:30", -(5 * 3600 + 30 * 60)},
        {"05:30", 5 * 3600 + 30 * 60},
        {"+00:00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The helper reads the clock itself, so no exact result can be expected. The readings
        // before and after the call bracket it.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime local = StringHelper::convertUtcOffsetToLocal(QLatin1String(c.offset));
        const QDateTime after = QDateTime::currentDateTimeUtc();
        EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
        // The same fields as the shifted UTC time, whatever the local zone.
        QDateTime fields = local;
        // setTimeSpec() keeps the date and time fields and changes only how they are interpreted.
        // At 10:00 UTC, "+05:30" yields 15:30 marked as local time; marked as UTC instead, it can
        // be compared with 10:00 plus 19800 seconds.
        fields.setTimeSpec(Qt::UTC);
        EXPECT_GE(fields, before.addSecs(c.shift));
        EXPECT_LE(fields, after.addSecs(c.shift));
    }
}

TEST_F(StringHelperTest, CodesGiveTheirNamesOrTheFallback) {
    using Service = Corlen::Controllers::SupplementaryService;
    using Video = Corlen::MediaEngine::IMediaHandlerVideo;
    // Taking an int lets the test pass codes that have no name.
    const auto service = [](int id) {
        return StringHelper::supplementaryServiceName(static_cast<Service::Id>(id));
    };
    EXPECT_EQ(service(0), QStringLiteral("Communication Forwarding Unconditional"));
    EXPECT_EQ(service(13), QStringLiteral("Barring of Incoming Calls - When Roaming"));
    EXPECT_EQ(service(19), QStringLiteral("Vantrel Remote Office"));
    // Codes 9 to 11 lie between named ones and still get the fallback, so the named codes are not
    // one unbroken range.
    for (int id : {9, 10, 11, 20, -1}) EXPECT_EQ(service(id), QStringLiteral("Unknown service"));
    // The character is an en dash, U+2013. A plain hyphen, as in the name for code 13, would not
    // compare equal.
    EXPECT_EQ(service(16), QStringLiteral("Barring of Outgoing International Calls ") +
                               QChar(0x2013) + QStringLiteral(" ex Home Country"));

    const auto credentials = [](int type) {
        return StringHelper::credentialsTypeName(
            static_cast<Corlen::Utils::Credentials::Type>(type));
    };
    EXPECT_EQ(credentials(0), QStringLiteral("SIP"));
    EXPECT_EQ(credentials(1), QStringLiteral("IM Address (xmpp)"));
    EXPECT_EQ(credentials(2), QStringLiteral("Vantrel ID"));
    EXPECT_EQ(credentials(3), QStringLiteral("Corporate Directory (LDAP)"));
    EXPECT_EQ(credentials(4), QStringLiteral("Web Collaboration"));
    EXPECT_EQ(credentials(5), QStringLiteral("Unknown credentials type"));

    const auto teqa = [](int code) {
        return StringHelper::teqaErrorString(static_cast<Corlen::Teqa::TeqaCallback::Error>(code));
    };
    EXPECT_EQ(teqa(1), QStringLiteral("Please set your credentials"));
    EXPECT_EQ(teqa(3), QStringLiteral("Network error"));
    EXPECT_EQ(teqa(101002), QStringLiteral("Client encountered an error when trying locate "
                                           "participant. Call/Participant not found."));
    // An unmatched code gives an empty string here, not an "Unknown" text as for services and
    // credentials, so a caller has to handle having nothing to show.
    for (int code : {0, 4, 5, 100018}) EXPECT_TRUE(teqa(code).isEmpty()) << code;

    // Levels are matched exactly: 13 lies between Small and Medium and gets an empty name, not the
    // nearest one.
    const struct {
        int level;
        const char* name;
    } levels[] = {{12, "Small"}, {20, "Medium"}, {30, "Large"}, {31, "HD"}, {13, ""}, {0, ""}};
    for (const auto& c : levels)
        EXPECT_EQ(StringHelper::profileLevelString(static_cast<Video::ProfileLevel>(c.level)),
                  QLatin1String(c.name))
            << c.level;

    using namespace Corlen::Models::Roles;
    const QMap<Values, QString> phones = StringHelper::phoneTypeStrings();
    // Comparing whole maps also fails on an additional entry, so these three roles are the
    // complete set.
    EXPECT_EQ(phones, (QMap<Values, QString>{{MobileNumberRole, QStringLiteral("Mobile")},
                                             {WorkNumberRole, QStringLiteral("Work")},
                                             {PersonalNumberRole, QStringLiteral("Personal")}}));

    EXPECT_EQ(StringHelper::pyraShareErrors(7), QStringLiteral("Error starting share. (7)"));
    EXPECT_EQ(StringHelper::pyraRoomErrors(409),
              QStringLiteral(
                  "You are already in the share. Please log out from your other clients. (409)"));
    // A room code without its own text falls back to the general one, and the number is still
    // shown at the end.
    EXPECT_EQ(StringHelper::pyraRoomErrors(500),
              QStringLiteral("Unable to connect to share session. (500)"));
    EXPECT_EQ(StringHelper::pyraGeneralErrors(3), QStringLiteral("Error initiating share. (3)"));
}

TEST_F(StringHelperTest, TextsAreTranslatedWithTheirDisambiguations) {
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    using Service = Corlen::Controllers::SupplementaryService;
    EXPECT_EQ(StringHelper::teqaErrorString(Corlen::Teqa::TeqaCallback::AuthenticationFailed),
              QStringLiteral("<ERROR DESCRIPTION GENERIC ERROR for TEQA call|Authentication failed>"));
    // The number stands inside the marks, so it is part of the translated sentence and a
    // translation can move it.
    EXPECT_EQ(StringHelper::pyraRoomErrors(1),
              QStringLiteral("<ERROR|Unable to connect to share session. (1)>"));
    // Nothing before the bar means that no disambiguation was given. The dash arrives intact
    // because the marking translator reads the source text as UTF-8.
    EXPECT_EQ(StringHelper::supplementaryServiceName(
                  Service::BarringOutgoingInternationalCallsExHomeCountry),
              QStringLiteral("<|Barring of Outgoing International Calls ") + QChar(0x2013) +
                  QStringLiteral(" ex Home Country>"));
    EXPECT_EQ(StringHelper::getSizeStr(2048), QStringLiteral("<|2.0 KB>"));
    EXPECT_EQ(StringHelper::credentialsTypeName(Corlen::Utils::Credentials::Ldap),
              QStringLiteral("<|Corporate Directory (LDAP)>"));
    // Removed while the translator is still alive, so that later lookups return plain source texts
    // again.
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace

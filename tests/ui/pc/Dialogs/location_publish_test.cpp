// The location publishing dialog.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <time.h>

#include "platform/corlen/settings.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Dialogs/location_publish.h"

namespace {

using Corlen::Utils::Location::Info;
using Dialogs::LocationPublish;

// Tests the location dialog from its time zone list to what it publishes and stores. The fixture
// collects each locationChanged signal as a Published record and keeps user settings in a
// temporary directory. A test may feed an automatic location or a stored zone first, then calls
// show(), which runs InitWidget() before the dialog appears. It then works the widgets by object
// name and compares the records, the stored values and the preview text. Calling show() again
// checks what was remembered.
struct Published {
    Info location;
    bool dontAskAgain;
    bool published;
};

// Each test gets a new dialog and an empty settings directory, so nothing counts as last used
// unless the test stored or published it.
class LocationPublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the dialog is created, so that it cannot pick up the real user's settings.
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        m_Dialog = new LocationPublish;
        // The signal's three arguments are kept together in order, so index 1 of the list is the
        // second publication.
        QObject::connect(m_Dialog, &LocationPublish::locationChanged,
                         [this](const Info& location, bool dontAsk, bool published) {
                             m_Published.append({location, dontAsk, published});
                         });
    }
    void TearDown() override { delete m_Dialog; }

    template <typename T>
    T* child(const char* name) const {
        return m_Dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QComboBox* zones() const { return child<QComboBox>("timeComboBox"); }
    QPushButton* publish() const { return child<QPushButton>("setLocationButton"); }
    // Gives -1 when no entry has exactly this text, which tests use to check for absence.
    int indexOf(const QString& text) const { return zones()->findText(text); }
    // InitWidget() fills the zone list and restores the remembered choice, so it must run before
    // each showing.
    void show() {
        m_Dialog->InitWidget();
        m_Dialog->show();
    }
    // Reads through a new Settings object, not through any state held by the dialog.
    static QVariant stored(const char* key) {
        return Corlen::Settings(Corlen::Settings::User)
            .value(QStringLiteral("presence/location_publish/") + QLatin1String(key));
    }
    // QComboBox marks its separators with this text in the accessible description role; there is
    // no direct query for them.
    static bool isSeparator(const QComboBox* box, int index) {
        return box->itemData(index, Qt::AccessibleDescriptionRole).toString() ==
               QLatin1String("separator");
    }

    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
    LocationPublish* m_Dialog = nullptr;
    QList<Published> m_Published;
};

// None of these zones currently changes its clock during the year, so the expected offsets do not
// depend on the day of the run. Kolkata covers the half hour and Sao Paulo the negative sign.
TEST_F(LocationPublishTest, TheComputerEntryReadsTheClocksOffset) {
    const struct {
        const char* tz;
        const char* entry;
    } cases[] = {
        {"Asia/Kolkata", "(UTC+05:30) (Computer time)"},
        {"UTC", "(UTC+00:00) (Computer time)"},
        {"America/Sao_Paulo", "(UTC-03:00) (Computer time)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        qputenv("TZ", c.tz);
        // The C library keeps the zone it read before, so it must be told to read TZ again.
        tzset();
        m_Dialog->InitWidget();
        // Row 3 follows "No Time", a separator and the heading of the suggestions.
        EXPECT_EQ(zones()->itemText(3), QString::fromLatin1(c.entry));
    }
}

// With both an automatic and a last used zone present, the list has its full set of suggestions in
// rows 3 to 5.
TEST_F(LocationPublishTest, TheListLeadsWithTheSuggestionsAndRunsWestToEast) {
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("presence/location_publish/last_published_timezone"),
                  QStringLiteral("+01:00"));
    Info automatic;
    automatic.timeZone = QStringLiteral("+02:00");
    // Delivered before the dialog is shown, so the zone has to be kept until the list is built.
    m_Dialog->locationsReceived(automatic, Info());
    show();
    QComboBox* box = zones();
    EXPECT_EQ(box->itemText(0), QStringLiteral("No Time"));
    EXPECT_TRUE(isSeparator(box, 1));
    EXPECT_EQ(box->itemText(2), QStringLiteral("Suggested times"));
    // Whether an entry is enabled and how its font looks can be read from the model's items, not
    // from the combo box.
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    ASSERT_NE(model, nullptr);
    // The heading is a normal row of the list, so it is disabled to keep it from being chosen.
    EXPECT_FALSE(model->item(2)->isEnabled());
    EXPECT_TRUE(model->item(2)->font().italic());
    // Just the ending is checked, since the offset depends on the zone of the machine.
    EXPECT_TRUE(box->itemText(3).endsWith(QStringLiteral(" (Computer time)")));
    EXPECT_EQ(box->itemText(4), QStringLiteral("(UTC+02:00) (Automatic time)"));
    EXPECT_EQ(box->itemText(5), QStringLiteral("(UTC+01:00) (Last used)"));
    EXPECT_TRUE(isSeparator(box, 6));
    EXPECT_EQ(box->itemText(7), QStringLiteral("(UTC-12:00) Eniwetok, Kwajalein"));
    EXPECT_EQ(box->itemText(box->count() - 1), QStringLiteral("(UTC+13:00) Nuku'alofa"));
    // Seven leading rows, 0 to 6, and 77 zones make 84 entries.
    EXPECT_EQ(box->count(), 7 + 77);
    EXPECT_NE(indexOf(QStringLiteral("(UTC+05:30) Calcutta, Chennai, Mumbai, New Delhi")), -1);
    EXPECT_NE(indexOf(QStringLiteral("(UTC-08:00) Pacific Time (US & Canada); Tijuana")), -1);
    // West to east: the negative zones come first, the last one of the file first.
    EXPECT_EQ(box->itemText(8), QStringLiteral("(UTC-11:00) Midway Island, Samoa"));
    // The zones start at row 7 and 25 of them lie west of London, in rows 7 to 31. Row 32 is
    // therefore the first one with offset zero.
    EXPECT_EQ(box->itemText(7 + 24), QStringLiteral("(UTC-01:00) Azores"));
    EXPECT_EQ(box->itemText(7 + 25), QStringLiteral("(UTC+00:00) London"));
}

// Choosing a zone also switches to the manual location, without a click on that button.
TEST_F(LocationPublishTest, AZoneEnablesTheDaylightSavingBox) {
    show();
    auto* dst = child<QCheckBox>("dstCheckBox");
    EXPECT_FALSE(dst->isEnabled());
    zones()->setCurrentIndex(indexOf(QStringLiteral("(UTC+01:00) Brussels, Copenhagen, Madrid, Paris")));
    EXPECT_TRUE(dst->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("manualLocation")->isChecked());
    // Row 0 is "No Time", which leaves nothing to shift.
    zones()->setCurrentIndex(0);
    EXPECT_FALSE(dst->isEnabled());
}

// The shift adds one to the signed hour and keeps the minutes: -03:30 becomes -02:30, and +05:45
// becomes +06:45. From -01:00 the hour reaches zero but the minus sign stays.
TEST_F(LocationPublishTest, TheDaylightSavingShiftMovesTheHourOnly) {
    const struct {
        const char* zone;
        const char* shifted;
    } cases[] = {
        {"+02:00", "+03:00"}, {"-05:00", "-04:00"}, {"-03:30", "-02:30"},
        {"-01:00", "-00:00"}, {"+05:45", "+06:45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationPublish::daylightSavingShift(QString::fromLatin1(c.zone)),
                  QString::fromLatin1(c.shifted))
            << c.zone;
    EXPECT_FALSE(m_Log.contains("hours.exactMatch"));
    // Without a sign and a two-digit hour the text does not match the expected pattern, which is
    // logged once.
    LocationPublish::daylightSavingShift(QStringLiteral("2:00"));
    EXPECT_EQ(m_Log.count("hours.exactMatch( timeZone ) failed"), 1u);
}

// Walks through the states of the publish button; each step builds on the one before.
TEST_F(LocationPublishTest, ManualModeNeedsADescriptionOrAZone) {
    show();
    child<QRadioButton>("manualLocation")->click();
    EXPECT_FALSE(publish()->isEnabled());
    // Blanks alone do not count as a description.
    child<QLineEdit>("regionEdit")->setText(QStringLiteral("   "));
    EXPECT_FALSE(publish()->isEnabled());
    // In automatic mode the button is on even though no automatic location has arrived in this
    // test.
    child<QRadioButton>("autoLocation")->click();
    EXPECT_TRUE(publish()->isEnabled());
    // Entering text moves the choice back to manual by itself.
    child<QLineEdit>("regionEdit")->setText(QStringLiteral("Office"));
    EXPECT_TRUE(child<QRadioButton>("manualLocation")->isChecked());
    EXPECT_TRUE(publish()->isEnabled());
    child<QLineEdit>("regionEdit")->clear();
    EXPECT_FALSE(publish()->isEnabled());
    // A zone is enough even with the description empty.
    zones()->setCurrentIndex(indexOf(QStringLiteral("(UTC+00:00) London")));
    EXPECT_TRUE(publish()->isEnabled());
}

// Publishes a description with a shifted zone, then shows the dialog again to see what was
// remembered.
TEST_F(LocationPublishTest, AManualDescriptionIsPublishedCleanedAndRemembered) {
    show();
    // Outer blanks are dropped and inner runs shrink to one, which gives "a b".
    child<QLineEdit>("regionEdit")->setText(QStringLiteral("  a   b  "));
    zones()->setCurrentIndex(indexOf(QStringLiteral("(UTC+05:30) Calcutta, Chennai, Mumbai, New Delhi")));
    // The shift turns the published zone from +05:30 into +06:30.
    child<QCheckBox>("dstCheckBox")->setChecked(true);
    // The box asks the opposite of the signal's argument: unchecked here means that dontAskAgain
    // is true.
    child<QCheckBox>("alwaysAskCheckbox")->setChecked(false);
    publish()->click();
    ASSERT_EQ(m_Published.size(), 1);
    EXPECT_EQ(m_Published.at(0).location.description, QStringLiteral("a b"));
    EXPECT_EQ(m_Published.at(0).location.timeZone, QStringLiteral("+06:30"));
    EXPECT_TRUE(m_Published.at(0).dontAskAgain);
    EXPECT_TRUE(m_Published.at(0).published);
    EXPECT_EQ(stored("last_published_manual_location"), QVariant(QStringLiteral("a b")));
    // Stored without the daylight-saving shift.
    EXPECT_EQ(stored("last_published_timezone"), QVariant(QStringLiteral("+05:30")));
    EXPECT_EQ(stored("manually_published"), QVariant(true));
    EXPECT_FALSE(m_Dialog->isVisible());

    // Shown again, the manual choice comes back.
    show();
    EXPECT_TRUE(child<QRadioButton>("manualLocation")->isChecked());
    EXPECT_EQ(child<QLineEdit>("regionEdit")->text(), QStringLiteral("a b"));
    // The zone comes back as the suggestion entry and not as the row naming the cities.
    EXPECT_EQ(zones()->currentText(), QStringLiteral("(UTC+05:30) (Last used)"));
}

// First publishes by hand without a zone, then publishes an automatic location and checks which
// stored values change.
TEST_F(LocationPublishTest, NoTimeStoresNoZoneAndAutomaticLeavesTheManualChoice) {
    show();
    child<QLineEdit>("regionEdit")->setText(QStringLiteral("Home"));
    publish()->click();
    // No zone was chosen, so an empty text is stored, and the next showing must offer no "Last
    // used" entry.
    EXPECT_EQ(stored("last_published_timezone"), QVariant(QString()));
    show();
    EXPECT_EQ(indexOf(QStringLiteral("(UTC+05:30) (Last used)")), -1);
    for (int i = 0; i < zones()->count(); ++i)
        EXPECT_FALSE(zones()->itemText(i).endsWith(QStringLiteral(" (Last used)")));

    // Puts a zone in the settings that differs from the automatic data, so overwriting it would be
    // noticed.
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("presence/location_publish/last_published_timezone"),
                  QStringLiteral("+01:00"));
    Info automatic;
    automatic.city = QStringLiteral("Oslo");
    automatic.country = QStringLiteral("NORWAY");
    automatic.ipAddress = QStringLiteral("127.0.0.9");
    m_Dialog->locationsReceived(automatic, Info());
    publish()->click();
    ASSERT_EQ(m_Published.size(), 2);
    EXPECT_EQ(m_Published.at(1).location.city, QStringLiteral("Oslo"));
    // The manual description and the zone survive an automatic publication. What changes is the
    // manually_published flag and the stored address.
    EXPECT_EQ(stored("last_published_manual_location"), QVariant(QStringLiteral("Home")));
    EXPECT_EQ(stored("last_published_timezone"), QVariant(QStringLiteral("+01:00")));
    EXPECT_EQ(stored("manually_published"), QVariant(false));
    EXPECT_EQ(stored("last_received_ip_address"), QVariant(QStringLiteral("127.0.0.9")));
}

// Clearing still sends one signal, so a receiver must look at the published flag and not just at
// the arrival of a record.
TEST_F(LocationPublishTest, NoLocationPublishesAnEmptyRecordAndStoresNothing) {
    show();
    // Text is entered first to show that it is discarded and neither sent nor stored.
    child<QLineEdit>("regionEdit")->setText(QStringLiteral("Home"));
    child<QPushButton>("clearLocationButton")->click();
    ASSERT_EQ(m_Published.size(), 1);
    EXPECT_TRUE(m_Published.at(0).location.description.isEmpty());
    EXPECT_TRUE(m_Published.at(0).location.timeZone.isEmpty());
    EXPECT_FALSE(m_Published.at(0).dontAskAgain);
    EXPECT_FALSE(m_Published.at(0).published);
    EXPECT_TRUE(Corlen::Settings(Corlen::Settings::User).allKeys().isEmpty());
    EXPECT_FALSE(m_Dialog->isVisible());
}

// A description wins over everything else. Otherwise the city is followed by the country, except
// for the United States in any letter case, where the state is used, or nothing if there is no
// state.
TEST_F(LocationPublishTest, TheShortLocationNamesCityWithCountryOrState) {
    const struct {
        const char* description;
        const char* city;
        const char* country;
        const char* region;
        const char* shortLocation;
    } cases[] = {
        {"Desk 4", "Oslo", "NORWAY", "", "Desk 4"},
        {"", "Oslo", "NORWAY", "", "Oslo, NORWAY"},
        {"", "Austin", "UNITED STATES", "TX", "Austin, TX"},
        {"", "Austin", "United States", "TX", "Austin, TX"},
        {"", "Austin", "united states", "", "Austin"},
        {"", "Oslo", "", "", "Oslo"},
    };
    for (const auto& c : cases) {
        Info info;
        info.description = QString::fromLatin1(c.description);
        info.city = QString::fromLatin1(c.city);
        info.country = QString::fromLatin1(c.country);
        info.region = QString::fromLatin1(c.region);
        EXPECT_EQ(LocationPublish::getShortLocation(info), QString::fromLatin1(c.shortLocation))
            << c.shortLocation;
    }
    // Takes the part between "UTC" and the closing bracket; the label after it is ignored. An
    // empty text gives an empty zone.
    EXPECT_EQ(LocationPublish::parseTimeZoneFromModelData(QStringLiteral("(UTC+02:00) (Computer time)")),
              QStringLiteral("+02:00"));
    EXPECT_EQ(LocationPublish::parseTimeZoneFromModelData(QString()), QString());
}

// Closing hides the dialog but does not destroy it, so its fields must be cleared for the next
// showing.
TEST_F(LocationPublishTest, ClosingHidesAndResetsAndTheTimerRunsOnlyWhileShown) {
    auto* timer = m_Dialog->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    // One minute, in milliseconds.
    EXPECT_EQ(timer->interval(), 60000);
    EXPECT_FALSE(timer->isActive());
    show();
    EXPECT_TRUE(timer->isActive());
    // Changes the description and the mode first, so that the reset after closing can be seen.
    child<QLineEdit>("regionEdit")->setText(QStringLiteral("Home"));
    m_Dialog->close();
    EXPECT_FALSE(m_Dialog->isVisible());
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(child<QRadioButton>("autoLocation")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("regionEdit")->text().isEmpty());
    EXPECT_EQ(zones()->currentIndex(), 0);
    EXPECT_EQ(m_Dialog->getHelpContext(), QStringLiteral("locationPublish"));
    // Closing the window is not a publication, not even an empty one.
    EXPECT_TRUE(m_Published.isEmpty());
}

// Checks the preview first for an automatic location without a zone, then for a manual one with a
// zone.
TEST_F(LocationPublishTest, ThePreviewShowsTheTimeAtTheChosenZone) {
    Info automatic;
    automatic.city = QStringLiteral("Helsinki");
    automatic.country = QStringLiteral("FINLAND");
    m_Dialog->locationsReceived(automatic, Info());
    show();
    // No zone is chosen yet, so nothing follows the two blanks.
    EXPECT_EQ(child<QLabel>("locationToPublish")->text(),
              QStringLiteral("Location to be published: Helsinki, FINLAND  "));
    EXPECT_EQ(child<QRadioButton>("autoLocation")->text(),
              QStringLiteral("Use automatic location: Helsinki, FINLAND  "));
    child<QLineEdit>("regionEdit")->setText(QStringLiteral("Home"));
    zones()->setCurrentIndex(indexOf(QStringLiteral("(UTC+00:00) London")));
    const QString text = child<QLabel>("locationToPublish")->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Location to be published: Home  "))) << text.toStdString();
    // The time shown changes from run to run, so the test checks that something follows the blanks
    // and not what it says.
    EXPECT_GT(text.size(), QStringLiteral("Location to be published: Home  ").size());
}

}  // namespace

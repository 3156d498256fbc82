// The ring-signal lists of the Media and Services pages over the program's
// table and over fixture tables: entries, the entry in effect, the user's own
// file and "None".
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/Settings/Helpers/ring_signal_helper.h"
#include "ui/pc/Utils/sounds_player.h"

namespace {

using Utils::Settings::Helpers::RingSignalHelper;
using Utils::Settings::Helpers::XmlRingSignal;

// Each page has its own pair of keys: one for the stored sound file and one for the flag that
// switches the sound on or off.
const char kMediaFile[] = "settings/sounds/defaultRinger";
const char kMediaFlag[] = "settings/sounds/incomingCallEnabled";
const char kServicesFile[] = "settings/sounds/defaultTeamTelephony";
const char kServicesFlag[] = "settings/playTeamTelephonyAlert";

// The chooser entry comes first and None last, with the rows of the table in between. A user's own
// file is expected at index 1, right after the chooser.
const QStringList kProgramList{"Select other...", "Standard ring signal", "Digital 1", "Digital 2",
                               "Mobile 1",        "Mobile 2",             "Mobile 3",  "Moog",
                               "Moog dual tone",  "Phone",                "Tune",      "None"};

// The fixture runs the helper's two steps, parsing the table and then building a page's list,
// against settings kept in a temporary directory. Tests store a file and a flag or replace the
// table first, then call build(), which reads both afresh and returns the names with the entry in
// effect.
class RingSignalHelperTest : public ::testing::Test {
protected:
    RingSignalHelperTest() {
        // Both scopes are redirected before anything is read or stored, so the tests do not depend
        // on the settings of the machine or change them.
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
    }
    // The override is static and would otherwise stay in force for the tests that follow.
    ~RingSignalHelperTest() override { Utils::Sounds::TemporaryFilePlayer::setRingSignalTableOverride(QString()); }
    void store(const char* key, const QVariant& value) {
        Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(key), value);
    }
    QList<XmlRingSignal> table() {
        QList<XmlRingSignal> rows;
        RingSignalHelper::parseSoundsXml(rows);
        return rows;
    }
    // The names of the list and the name in effect.
    QPair<QStringList, QString> build(const char* fileKey, const char* flagKey) {
        RingSignalHelper::RingSignalList list;
        // Starts with a wrong value, so a call that leaves it untouched is noticed. When nothing
        // matches, the helper has to clear it.
        QString selected = QStringLiteral("stale");
        RingSignalHelper::updateRingSignalList(list, selected, table(), QLatin1String(fileKey),
                                               QLatin1String(flagKey));
        // Kept because the lookup of file names needs the list itself, not just its names.
        last = list;
        return {RingSignalHelper::ringSignalsToDisplayNameList(list), selected};
    }
    void useTable(const QByteArray& text) {
        const QString path = dir.filePath(QStringLiteral("ringers.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closed before the path is handed over, so the parser finds the complete text on disk.
        file.close();
        Utils::Sounds::TemporaryFilePlayer::setRingSignalTableOverride(path);
    }

    QTemporaryDir dir;
    RingSignalHelper::RingSignalList last;
};

TEST_F(RingSignalHelperTest, TheProgramsTableGivesBothPagesTheirDefault) {
    const auto media = build(kMediaFile, kMediaFlag);
    EXPECT_EQ(media.first, kProgramList);
    EXPECT_EQ(media.second, QStringLiteral("Standard ring signal"));
    // The chooser stands for no sound, so it has no file. None has a marker of its own, and an
    // unknown name gives an empty result.
    EXPECT_EQ(last.first().second, QString());
    EXPECT_EQ(RingSignalHelper::getFileNameForRingSignal("Digital 1", last), QStringLiteral(":/sounds/digital1.wav"));
    EXPECT_EQ(RingSignalHelper::getFileNameForRingSignal("None", last), QStringLiteral("none-ring-signal"));
    EXPECT_EQ(RingSignalHelper::getFileNameForRingSignal("Trumpet", last), QString());
    const auto services = build(kServicesFile, kServicesFlag);
    EXPECT_EQ(services.first, kProgramList);
    // Both pages read the same table and show the same names, but each has its own default mark in
    // it.
    EXPECT_EQ(services.second, QStringLiteral("Digital 2"));
}

TEST_F(RingSignalHelperTest, TheStoredFileAndFlagDecideTheEntryInEffect) {
    // The file is not created, so the entry comes from the stored path alone.
    const QString own = dir.filePath(QStringLiteral("home/me/bell.wav"));
    // The flag wins over the file: when it is off, None is in effect even though an own file stays
    // in the list. The qrc form of a row's path is not taken as an own file and does not match the
    // row either, so nothing is selected.
    const struct {
        const char* name;
        QString file;
        QVariant flag;
        QString ownEntry;
        QString selected;
    } cases[] = {
        {"resource of a row", ":/sounds/mobile2.wav", QVariant(), QString(), "Mobile 2"},
        {"qrc form of a row", "qrc:/sounds/mobile2.wav", QVariant(), QString(), QString()},
        {"own file", own, QVariant(), own, own},
        {"off with a row", ":/sounds/mobile2.wav", false, QString(), "None"},
        {"off with an own file", own, false, own, "None"},
        {"on stored", ":/sounds/tune.wav", true, QString(), "Tune"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(kMediaFile, c.file);
        // An invalid variant stands for a flag that was not stored. It has to be removed, because
        // the settings keep their values from case to case.
        if (c.flag.isValid())
            store(kMediaFlag, c.flag);
        else
            Corlen::Settings(Corlen::Settings::User).remove(QLatin1String(kMediaFlag));
        const auto built = build(kMediaFile, kMediaFlag);
        QStringList expected = kProgramList;
        if (!c.ownEntry.isEmpty()) expected.insert(1, c.ownEntry);
        EXPECT_EQ(built.first, expected);
        EXPECT_EQ(built.second, c.selected);
    }
}

TEST_F(RingSignalHelperTest, FixtureTablesReadOnlyRingersAndTrueMarks) {
    // The name of the root element does not matter, and chime is skipped. The mark is compared
    // without regard to case and outer spaces, so " True " counts while "yes" and "not true" do
    // not.
    useTable("<?xml version=\"1.0\"?>\n<bells>\n"
             "  <ringer file=\":/a.wav\" description=\"STANDARD Ring Signal\" default=\"yes\"/>\n"
             "  <chime file=\":/c.wav\" description=\"Chime\" default=\"true\"/>\n"
             "  <ringer file=\":/b.wav\" description=\"Bell\" default=\" True \" defaultTeamTelephony=\"not true\"/>\n"
             "</bells>\n");
    const QList<XmlRingSignal> rows = table();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows.at(0).isDefault);
    // Parsing keeps the spelling of the table. The list built from it shows the same entry as
    // Standard ring signal.
    EXPECT_EQ(rows.at(0).description, QStringLiteral("STANDARD Ring Signal"));
    EXPECT_TRUE(rows.at(1).isDefault);
    EXPECT_FALSE(rows.at(1).isDefaultTeamTelephony);
    const auto built = build(kMediaFile, kMediaFlag);
    EXPECT_EQ(built.first, (QStringList{"Select other...", "Standard ring signal", "Bell", "None"}));
    EXPECT_EQ(built.second, QStringLiteral("Bell"));
}

TEST_F(RingSignalHelperTest, AnUnreadableTableStillOffersTheChooserTheOwnFileAndNone) {
    const QString own = dir.filePath(QStringLiteral("bell.wav"));
    store(kMediaFile, own);
    // The first text breaks off inside a tag. The empty one stands for a table file that does not
    // exist. Neither yields a row, yet the entries that do not come from the table remain.
    for (const QByteArray& text : {QByteArray("<ringers><ringer file="), QByteArray()}) {
        SCOPED_TRACE(text.constData());
        if (text.isEmpty())
            Utils::Sounds::TemporaryFilePlayer::setRingSignalTableOverride(dir.filePath(QStringLiteral("gone.xml")));
        else
            useTable(text);
        EXPECT_TRUE(table().isEmpty());
        EXPECT_EQ(build(kMediaFile, kMediaFlag).first, (QStringList{"Select other...", own, "None"}));
    }
}

}  // namespace

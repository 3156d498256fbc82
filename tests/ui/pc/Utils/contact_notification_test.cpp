// The contact presence sounds over the stand-in's contact list model.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/contacts_model.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "tests/support/recording_sounds.h"
#include "platform/corlen/settings.h"
#include "tests/support/gui_application.h"
#include "ui/pc/Utils/contact_notification.h"

namespace {

using Corlen::Contacts::ContactsModel;
using TestSupport::RecordingSound;

// A player is a local of each test body, so it is destroyed before the contact list and the sound
// recorder held here. GoogleTest builds a new fixture for each test, so rows, recorded starts and
// settings begin empty.
class ContactSoundsTest : public ::testing::Test {
protected:
    ContactSoundsTest() {
        TestSupport::EnsureGuiApplication();
        // The recorder has to be in place before a test creates a player, because sounded() reads
        // only what this recorder was asked to make.
        m_Engine.setSoundFacility(&m_Sounds);
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
    }
    // The cast is unchecked, so it holds only while getContactsModel(1) returns a ContactsModel.
    ContactsModel& list() { return *static_cast<ContactsModel*>(m_Contacts.getContactsModel(1)); }
    // The starts of the one sound the player made.
    int sounded() {
        const QList<RecordingSound*> made = m_Sounds.sounds();
        // The -1 keeps "no sound, or several, were made" apart from "made but not started", so
        // even an expected 0 proves that exactly one sound exists.
        return made.size() == 1 ? made.first()->starts().size() : -1;
    }

    QTemporaryDir m_Dir;
    Corlen::MediaEngine::MediaHandlerBase m_Engine;
    TestSupport::RecordingSoundFacility m_Sounds;
    Corlen::Contacts::Contacts m_Contacts;
};

TEST_F(ContactSoundsTest, OnlineContactsOfTheFirstScanAreRecordedAndSilent) {
    list().addRow(1, true);
    list().addRow(2, false);
    Utils::ContactNotification::ContactOnlinePlayer player(&m_Contacts);
    EXPECT_EQ(sounded(), 0);
    // The first two arguments are a range of row positions, not contact ids: row 0 holds contact
    // 1, row 1 holds contact 2.
    list().setOnline(0, 0, true);  // no change for contact 1
    EXPECT_EQ(sounded(), 0);
    list().setOnline(1, 1, true);
    EXPECT_EQ(sounded(), 1);
    EXPECT_EQ(m_Sounds.sounds().first()->fileName(),
              QStringLiteral(":/sounds/contact_online.wav"));
}

TEST_F(ContactSoundsTest, ABatchSoundsOnceAndEachContactOnlyAfterComingBack) {
    for (int id : {1, 2, 3}) list().addRow(id, false);
    Utils::ContactNotification::ContactOnlinePlayer player(&m_Contacts);
    // Three contacts come online in one change over rows 0 to 2, and the count goes to 1, not 3.
    list().setOnline(0, 2, true);
    EXPECT_EQ(sounded(), 1);
    list().setOnline(0, 2, true);
    EXPECT_EQ(sounded(), 1);
    // Only row 1, contact 2, leaves and returns. Leaving adds nothing and returning takes the
    // count from 1 to 2.
    list().setOnline(1, 1, false);
    EXPECT_EQ(sounded(), 1);
    list().setOnline(1, 1, true);
    EXPECT_EQ(sounded(), 2);
}

TEST_F(ContactSoundsTest, AnUnknownValueIsPassedOverUntilItIsTrue) {
    list().addRow(1, QVariant());
    Utils::ContactNotification::ContactOnlinePlayer player(&m_Contacts);
    list().setOnline(0, 0, QVariant());
    EXPECT_EQ(sounded(), 0);
    // This still counts as coming online, so the invalid value before it must not have been taken
    // for online.
    list().setOnline(0, 0, true);
    EXPECT_EQ(sounded(), 1);
    // A new row that is online sounds as it arrives.
    list().addRow(2, true);
    EXPECT_EQ(sounded(), 2);
}

TEST_F(ContactSoundsTest, TheOfflinePlayerSoundsForEachChangeToOfflineAndEachRemovedRow) {
    list().addRow(1, true);
    list().addRow(2, true);
    Utils::ContactNotification::ContactOfflinePlayer player(&m_Contacts);
    list().setOnline(0, 0, false);
    EXPECT_EQ(sounded(), 1);
    // The argument is a contact id, as the rows are 0 and 1. Contact 2 was still online, and its
    // removal raises the count from 1 to 2.
    list().removeRowOf(2);
    EXPECT_EQ(sounded(), 2);
    EXPECT_EQ(m_Sounds.sounds().first()->fileName(),
              QStringLiteral(":/sounds/contact_offline.wav"));
}

TEST_F(ContactSoundsTest, TheSettingSilencesTheNextChangeAndNoContactsConnectNothing) {
    list().addRow(1, false);
    list().addRow(2, false);
    Utils::ContactNotification::ContactOnlinePlayer player(&m_Contacts);
    // The switch is written after the player exists, so the test passes only if the player reads
    // it at the time of a change.
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/sounds/contactOnlineEnabled"), false);
    list().setOnline(0, 0, true);
    EXPECT_EQ(sounded(), 0);
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/sounds/contactOnlineEnabled"), true);
    // Row 1 is used because contact 1 is already online and would give no change. The count of 1
    // also shows that the muted change is not made up for later.
    list().setOnline(1, 1, true);
    EXPECT_EQ(sounded(), 1);

    Utils::ContactNotification::ContactOnlinePlayer without(nullptr);
    // No expectation follows: the call only has to return with no contact list behind it.
    without.checkChanged(0, 5);
}

}  // namespace

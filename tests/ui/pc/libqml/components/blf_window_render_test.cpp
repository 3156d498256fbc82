// The team telephony window as it shows on the suite's Xvfb.
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/monitored_contacts_model.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "tests/support/recording_sounds.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/blf_window.h"

namespace {

using Corlen::Contacts::IContact;

// Shows three monitored lines in a real window and checks the result twice, as QML items and as
// pixels. The display, sound facility, settings folder and configuration are set up before the
// manager and the window that use them. Contact names and states pass through the model into the
// rows, where the test finds texts and buttons by object name. Last, the window is grabbed and the
// picture saved.
TEST(BlfWindowRenderTest, ThreeLinesShowWithTheirStatesAndTheAnswerButton) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml qml;
    Corlen::MediaEngine::MediaHandlerBase engine;
    TestSupport::RecordingSoundFacility silent;
    engine.setSoundFacility(&silent);
    QTemporaryDir dir;
    Corlen::Settings::setPath(Corlen::Settings::User, dir.path());
    Corlen::Configuration::Config config;
    config.setValue(Corlen::Configuration::Config::BlfPickupAllowed, true);
    Corlen::Sessions::SessionManagerBase manager(QStringLiteral("user"), &config);
    IContact own;
    own.setPresenceData(new Corlen::Presence::PresenceData(&own));
    manager.contactsManager()->setOwnContact(&own);
    Providers::Factory factory(&manager, manager.contactsManager(), nullptr, nullptr);
    Corlen::Contacts::MonitoredContactsModel lines;
    // One free, one ringing and one busy line: only Bob rings, so his row alone is expected to
    // offer the answer button.
    const QList<QPair<QString, IContact::BlfState>> wanted{{QStringLiteral("Ann"), IContact::BlfAvailable},
                                                           {QStringLiteral("Bob"), IContact::BlfIncomingCall},
                                                           {QStringLiteral("Cid"), IContact::BlfBusyInCall}};
    int id = 0;
    for (const auto& entry : wanted) {
        auto* contact = new IContact(&lines);
        contact->setId(++id);
        contact->setDisplayName(entry.first);
        contact->setBlfState(entry.second);
        lines.addContact(contact);
    }
    {
        QML::BlfWindow window(&lines, &manager, nullptr, &factory, nullptr, false, true);
        // Construction leaves the window hidden. This call applies the show setting, and without
        // it the exposure wait below would time out.
        window.preferencesChanged();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.width(), 250);
        // A row is 26 high, so three lines give 3 * 26 = 78.
        EXPECT_EQ(window.height(), 78);
        QQuickItem* root = window.rootObject() ? qobject_cast<QQuickItem*>(window.rootObject()) : nullptr;
        ASSERT_NE(root, nullptr);
        // The test runs the event loop until all three rows exist, since they need not be there as
        // soon as the window is exposed.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return PondrelTest::itemsNamed(root, "blfRow").size() == 3; }));
        QStringList names;
        for (QQuickItem* name : PondrelTest::itemsNamed(root, "blfName")) {
            EXPECT_TRUE(name->isVisible());
            EXPECT_GT(name->width(), 0);
            names << name->property("text").toString();
        }
        // Sorting makes the comparison independent of the order in which the items are found, so
        // this checks the texts and not the row order.
        names.sort();
        EXPECT_EQ(names, QStringList({QStringLiteral("Ann (Available)"), QStringLiteral("Bob (Ringing)"),
                                      QStringLiteral("Cid (Busy)")}));
        // Hidden buttons are found by name as well, so visibility has to be tested here. The size
        // is asserted because first() needs a non-empty list.
        QList<QQuickItem*> shownButtons;
        for (QQuickItem* button : PondrelTest::itemsNamed(root, "answerButton"))
            if (button->isVisible()) shownButtons << button;
        ASSERT_EQ(shownButtons.size(), 1);
        EXPECT_EQ(shownButtons.first()->width(), 20);
        const QImage grab = window.grabWindow();
        // A window that never painted could still pass the item checks above, but its picture
        // would have one colour.
        EXPECT_FALSE(PondrelTest::isOneColour(grab));
        // QImage::save() does not create folders, so the path has to exist first.
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        grab.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/team_telephony_window.png"));
    }
}

}  // namespace

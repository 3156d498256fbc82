// A communication window's share area and share button as they show on the
// suite's Xvfb, for the user holding the floor.
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/pyra_handler.h"
#include "platform/corlen/collaboration/meshtide_new.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace {

using Corlen::Controllers::CommunicationSession;
using Corlen::Meshtide::MeshtideBase;

// Fixture for a session that the user owns and shares in, holding the floor. The share's state is
// left open: each test sets it on m_Sharing and then calls shown(), which builds the window from
// it.
class CommunicationsWindowShareRenderTest : public ::testing::Test {
protected:
    // The own contact is registered before the factory is made. The XMPP sub-session is put into
    // the manager and connected before any window exists.
    CommunicationsWindowShareRenderTest() {
        m_Own.setPresenceData(new Corlen::Presence::PresenceData(&m_Own));
        m_Manager.contactsManager()->setOwnContact(&m_Own);
        m_Factory = std::make_unique<Providers::Factory>(&m_Manager, m_Manager.contactsManager(), nullptr,
                                                         nullptr);
        auto* xmpp = new Corlen::Sessions::SubSession(QStringLiteral("xmpp"), &m_Manager,
                                                      Corlen::Sessions::SubSession::XMPP);
        m_Manager.setSubSession(xmpp);
        xmpp->setState(Corlen::Sessions::SubSession::Connected);
        auto* ann = new Corlen::Contacts::IContact(&m_Session);
        ann->setDisplayName(QStringLiteral("Ann"));
        m_Session.setContact(ann);
        m_Session.setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Chat)});
        m_Session.setSessionOwner(true);
        // The session is in the sharing state and points at two fixture members, the share and its
        // handler. Both are declared above m_Session, so they outlive it.
        m_Session.setState(CommunicationSession::Meshtide);
        m_Session.setMeshtide(&m_Sharing);
        m_Session.setPyraHandler(&m_Handler);
        m_Sharing.setFloorHolder(true);
    }
    void SetUp() override { ASSERT_TRUE(m_Display); }
    // Builds, loads and shows the window, then waits until it is exposed, so callers can grab it
    // at once. The checks are EXPECTs because a function that returns a reference cannot use the
    // fatal ones. The reference is good for as long as m_Window holds this window.
    QML::CommunicationsWindow& shown() {
        m_Window = std::make_unique<QML::CommunicationsWindow>(&m_Manager, &m_Session, m_Factory.get(), false,
                                                               m_Factory->getCommsSessionUiHelper());
        EXPECT_TRUE(m_Window->loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/CommunicationsWindow.qml"),
                                      true));
        m_Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_Window.get()));
        return *m_Window;
    }
    // Searches from the window's content item. It dereferences m_Window, so shown() has to run
    // first; a name that is not found gives null, which the tests assert on.
    QQuickItem* item(const char* name) { return PondrelTest::findItem(m_Window->contentItem(), name); }
    // Takes the name without its ending: "communications_window_sharing" becomes
    // communications_window_sharing.png in the artifacts folder, which is created if absent.
    static void save(const QImage& grab, const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        grab.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1.png").arg(QLatin1String(name)));
    }

    // Declaration order matters here too: the display comes before any Quick object, and the
    // settings path is set between the temporary folder and the configuration.
    const bool m_Display = TestSupport::UseSuiteDisplayForQuick();
    PondrelTest::ProgramQml m_Qml;
    QTemporaryDir m_Dir;
    const bool m_SettingsPlaced = (Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path()), true);
    Corlen::Configuration::Config m_Config;
    Corlen::Sessions::SessionManagerBase m_Manager{QStringLiteral("user"), &m_Config};
    Corlen::Contacts::IContact m_Own;
    std::unique_ptr<Providers::Factory> m_Factory;
    Corlen::Meshtide::MeshtideNew m_Sharing;
    Corlen::Controllers::PyraHandler m_Handler;
    CommunicationSession m_Session;
    // Last in the class, so it is destroyed before the session, the share and the factory it works
    // with.
    std::unique_ptr<QML::CommunicationsWindow> m_Window;
};

// With the share running and the floor held, the window has to say so in words and mark its share
// button as active.
TEST_F(CommunicationsWindowShareRenderTest, ARunningShareSaysSoAndItsButtonIsActive) {
    m_Sharing.setState(MeshtideBase::Sharing);
    QML::CommunicationsWindow& window = shown();
    QQuickItem* sentence = item("sharingText");
    ASSERT_NE(sentence, nullptr);
    EXPECT_TRUE(sentence->isVisible());
    EXPECT_EQ(sentence->property("text").toString(), QStringLiteral("You are currently sharing your desktop."));
    QQuickItem* button = item("shareButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // A missing property would also read as false, so this fails both when the button is inactive
    // and when it has no such property.
    EXPECT_TRUE(button->property("active").toBool());
    EXPECT_GT(button->width(), 0);
    const QImage grab = window.grabWindow();
    EXPECT_FALSE(PondrelTest::isOneColour(grab));
    save(grab, "communications_window_sharing");
    // Closing the window would ask first; the share's panel goes with it.
    delete window.getShareControlPanel();
}

// The share is still being joined, so a waiting sentence and a running animation are expected in
// place of the sharing text.
TEST_F(CommunicationsWindowShareRenderTest, AJoiningShareWaitsForTheHostWithItsAnimation) {
    m_Sharing.setState(MeshtideBase::Joining);
    QML::CommunicationsWindow& window = shown();
    QQuickItem* waiting = item("shareStateText");
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->property("text").toString(), QStringLiteral("Waiting for the host to start sharing"));
    QQuickItem* loading = item("shareLoading");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isVisible());
    // Being visible is not enough, as a stopped animation would be visible too; it has to be
    // playing.
    EXPECT_TRUE(loading->property("playing").toBool());
    const QImage grab = window.grabWindow();
    EXPECT_FALSE(PondrelTest::isOneColour(grab));
    save(grab, "communications_window_share_joining");
}

}  // namespace

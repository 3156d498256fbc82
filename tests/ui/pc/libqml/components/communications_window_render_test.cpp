// A one-to-one call window as it shows on the suite's Xvfb.
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/contacts/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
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

using Corlen::Configuration::Config;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;

TEST(CommunicationsWindowRenderTest, AOneToOneCallWindowShowsItsTitleAndFooter) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml qml;
    QTemporaryDir dir;
    Corlen::Settings::setPath(Corlen::Settings::User, dir.path());
    Config config;
    config.setValue(Config::PresenceEnabled, true);
    Corlen::Sessions::SessionManagerBase manager(QStringLiteral("user"), &config);
    Corlen::Contacts::IContact own;
    own.setPresenceData(new Corlen::Presence::PresenceData(&own));
    manager.contactsManager()->setOwnContact(&own);
    Providers::Factory factory(&manager, manager.contactsManager(), nullptr, nullptr);

    CommunicationSession session;
    auto* ann = new Corlen::Contacts::IContact(&session);
    ann->setDisplayName(QStringLiteral("Ann"));
    auto* presence = new Corlen::Presence::PresenceData(ann);
    presence->setIdentity(QStringLiteral("ann@example.org"));
    presence->setInternalPresence(9);
    ann->setPresenceData(presence);
    session.setContact(ann);
    auto* call = new CallBasePtr(&session);
    call->setCallState(CallBasePtr::Active);
    session.setCall(call);
    session.setCallActive(true);
    session.setState(CommunicationSession::Call);

    QML::CommunicationsWindow window(&manager, &session, &factory, false,
                                     factory.getCommsSessionUiHelper());
    ASSERT_TRUE(window.loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/CommunicationsWindow.qml"),
                               true));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.title(), QStringLiteral("Ann (Available)"));
    EXPECT_GE(window.width(), 480);
    EXPECT_FALSE(PondrelTest::isOneColour(window.grabWindow()));

    QQuickItem* root = window.rootObject();
    ASSERT_NE(root, nullptr);
    QQuickItem* footer = PondrelTest::findItem(root, "footer");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->height(), 35);
    for (const char* name : {"dialpadButton", "optionsButton"}) {
        SCOPED_TRACE(name);
        QQuickItem* button = PondrelTest::findItem(root, name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_GT(button->width(), 0);
    }
}

TEST(CommunicationsWindowRenderTest, AnActivatedChatWindowShowsWhereTheCascadePutIt) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml qml;
    QTemporaryDir dir;
    Corlen::Settings::setPath(Corlen::Settings::User, dir.path());
    Config config;
    config.setValue(Config::PresenceEnabled, true);
    Corlen::Sessions::SessionManagerBase manager(QStringLiteral("user"), &config);
    Corlen::Contacts::IContact own;
    own.setPresenceData(new Corlen::Presence::PresenceData(&own));
    manager.contactsManager()->setOwnContact(&own);
    Providers::Factory factory(&manager, manager.contactsManager(), nullptr, nullptr);

    CommunicationSession session;
    auto* ann = new Corlen::Contacts::IContact(&session);
    ann->setDisplayName(QStringLiteral("Ann"));
    auto* presence = new Corlen::Presence::PresenceData(ann);
    presence->setIdentity(QStringLiteral("ann@example.org"));
    presence->setInternalPresence(9);
    ann->setPresenceData(presence);
    session.setContact(ann);
    session.setChatActive(true);
    session.setState(CommunicationSession::Chat);

    QML::CommunicationsWindow window(&manager, &session, &factory, false,
                                     factory.getCommsSessionUiHelper());
    window.resize(640, 480);
    ASSERT_TRUE(window.Activate());
    const QPoint placed = window.position();
    window.showAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.position(), placed);
    EXPECT_EQ(window.title(), QStringLiteral("Ann (Available)"));
    EXPECT_FALSE(PondrelTest::isOneColour(window.grabWindow()));
    QQuickItem* options = PondrelTest::findItem(window.rootObject(), "optionsButton");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    EXPECT_TRUE(options->isEnabled());
}

}  // namespace

// The transfer and conference entries of a communication window's menus.
#include <gtest/gtest.h>

#include <memory>

#include "ovra/sip/uriheader.h"
#include "tests/support/recording_comms_controller.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/settings_folder.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/Menu/transfer_conference_handler.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Controllers::CommunicationSession;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuModel;

const QString kMe = QStringLiteral("me@example.org");

// Sessions A, B and C with their windows, and the menus of A's window.
class TransferConferenceHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        m_Manager = std::make_unique<Utils::CommunicationsWindowManager>(
            nullptr, Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>(), &m_Watcher);
        for (const char* name : {"A", "B", "C"}) m_Sessions << session(name);
    }
    void TearDown() override {
        m_Windows.clear();
        m_Menu.reset();
        m_Manager.reset();
        m_App.reset();
    }

    CommunicationSession* session(const char* title) {
        auto* made = new CommunicationSession(&m_Owner);
        m_Controller.addSession(made);
        auto window =
            std::make_unique<QML::CommunicationsWindow>(nullptr, made, &m_Factory, false, nullptr);
        window->setTitle(QString::fromUtf8(title));
        m_Manager->addCommunicationWindow(window.get());
        m_Windows.push_back(std::move(window));
        return made;
    }
    CommunicationSession* a() const { return m_Sessions.at(0); }
    CommunicationSession* b() const { return m_Sessions.at(1); }
    CommunicationSession* c() const { return m_Sessions.at(2); }
    // The menu with `separators` separators and a handler of A over it.
    Utils::TransferConferenceHandler* handler(bool transfer, int separators = 0) {
        m_Menu = std::make_unique<MenuModel>(nullptr);
        for (int i = 0; i < separators; ++i) {
            m_Menu->addMenuItem(m_Menu->createItem(QStringLiteral("entry %1").arg(i)), -1);
            m_Menu->addSeparator(-1);
        }
        return new Utils::TransferConferenceHandler(m_Menu.get(), transfer, kMe, m_Manager.get(),
                                                    &m_Controller, a(), m_Menu.get());
    }
    // The drawn entry of that text, as the user finds it in the menu; null
    // when there is none.
    MenuItem* entry(const QString& text) const {
        for (MenuItem* item : m_Menu->getItems())
            if (!item->isSeparator() && item->getText() == text) return item;
        return nullptr;
    }
    QStringList texts() const {
        QStringList result;
        for (const MenuItem* item : m_Menu->getItems())
            result << (item->isSeparator() ? QStringLiteral("|") : item->getText());
        return result;
    }

    PondrelTest::SettingsFolder m_Settings;
    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    Preferences::WatcherImpl m_Watcher;
    QObject m_Owner;
    Providers::Factory m_Factory;
    TestSupport::RecordingCommsSessionController m_Controller;
    std::unique_ptr<Utils::CommunicationsWindowManager> m_Manager;
    std::vector<std::unique_ptr<QML::CommunicationsWindow>> m_Windows;
    std::unique_ptr<MenuModel> m_Menu;
    QList<CommunicationSession*> m_Sessions;
};

TEST_F(TransferConferenceHandlerTest, EntriesFollowTheOtherWindowsTitles) {
    handler(true);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    m_Windows.at(1)->setTitle(QStringLiteral("Bob"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Bob"), QStringLiteral("C")}));

    // A session without a window still gets an entry, untitled.
    auto* bare = new CommunicationSession(&m_Owner);
    m_Controller.announceSession(bare, true);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Bob"), QStringLiteral("C"), QString()}));
    EXPECT_EQ(m_Menu->count(), 3);
}

struct InsertCase {
    const char* name;
    bool transfer;
    int separators;
    int index;  // where the new entry goes, -1 at the end
};

class InsertPlaceTest : public TransferConferenceHandlerTest,
                        public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertPlaceTest, ANewSessionGoesBeforeItsSeparator) {
    const InsertCase& c = GetParam();
    handler(c.transfer, c.separators);
    CommunicationSession* d = session("D");
    m_Controller.announceSession(d, false);
    MenuItem* made = entry(QStringLiteral("D"));
    ASSERT_NE(made, nullptr);
    const int expected = c.index < 0 ? m_Menu->count() - 1 : c.index;
    EXPECT_EQ(m_Menu->indexOf(made), expected) << texts().join(QLatin1Char(' ')).toStdString();
    if (c.index >= 0) {
        EXPECT_TRUE(m_Menu->getItemAt(expected + 1)->isSeparator());
    }
}

// With n separators made as "entry, |" pairs, the k-th separator sits at
// 2k-1 before the handler's own entries, which go before it too.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertPlaceTest,
    ::testing::Values(InsertCase{"TransferThreeSeparators", true, 3, 7},
                      InsertCase{"TransferTwoSeparators", true, 2, -1},
                      InsertCase{"TransferEmpty", true, 0, -1},
                      InsertCase{"ConferenceOneSeparator", false, 1, 3},
                      InsertCase{"ConferenceEmpty", false, 0, -1}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

TEST_F(TransferConferenceHandlerTest, TransferEntriesShowWhileTheCoreAllows) {
    a()->setTransferWith(b(), true);
    handler(true);
    EXPECT_TRUE(entry(QStringLiteral("B"))->isVisible());
    EXPECT_FALSE(entry(QStringLiteral("C"))->isVisible());

    // A change of A recomputes every entry.
    a()->setTransferWith(b(), false);
    a()->setTransferWith(c(), true);
    emit a()->sessionStateChanged(a(), 0, 1, false, false);
    EXPECT_FALSE(entry(QStringLiteral("B"))->isVisible());
    EXPECT_TRUE(entry(QStringLiteral("C"))->isVisible());

    // An executive call is never transferred from here.
    auto* call = new TestSupport::RecordingCall(a());
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> executive(new Ovra::Sip::UriPtr);
    call->setExecutive(executive);
    a()->setCall(call);
    emit a()->allowedToInviteChanged();
    EXPECT_FALSE(entry(QStringLiteral("C"))->isVisible());
}

TEST_F(TransferConferenceHandlerTest, ConferenceEntriesRecomputeOnlyTheirSession) {
    handler(false);
    EXPECT_FALSE(entry(QStringLiteral("B"))->isVisible());
    EXPECT_FALSE(entry(QStringLiteral("C"))->isVisible());

    a()->setConferencingOptions(b(), 1);
    a()->setConferencingOptions(c(), 2);
    emit c()->sessionStateChanged(c(), 0, 1, false, false);
    EXPECT_FALSE(entry(QStringLiteral("B"))->isVisible());
    EXPECT_TRUE(entry(QStringLiteral("C"))->isVisible());
    emit b()->allowedToInviteChanged();
    EXPECT_TRUE(entry(QStringLiteral("B"))->isVisible());

    a()->setConferencingOptions(b(), 0);
    a()->setConferencingOptions(c(), 0);
    emit m_Controller.sessionReady(b());
    EXPECT_FALSE(entry(QStringLiteral("B"))->isVisible());
    EXPECT_TRUE(entry(QStringLiteral("C"))->isVisible());
    emit m_Controller.sessionModified(c());
    EXPECT_FALSE(entry(QStringLiteral("C"))->isVisible());

    // Choosing C's entry asks for the conference of A and C.
    entry(QStringLiteral("C"))->trigger();
    const auto handled = m_Controller.handledActions();
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled.first().id, static_cast<int>(Action::Conference));
    EXPECT_EQ(handled.first().own, a());
    EXPECT_EQ(handled.first().other, c());
}

TEST_F(TransferConferenceHandlerTest, EndingSessions) {
    a()->setTransferWith(c(), true);
    handler(true);
    QPointer<MenuItem> bEntry = entry(QStringLiteral("B"));
    ASSERT_FALSE(bEntry.isNull());
    m_Controller.endSession(b());
    EXPECT_EQ(entry(QStringLiteral("B")), nullptr);
    EXPECT_EQ(m_Menu->indexOf(bEntry.data()), -1);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("C")});

    // The own session ending removes nothing; later checks are refused.
    m_Controller.endSession(a());
    EXPECT_EQ(m_Menu->count(), 1);
    m_Log.clear();
    a()->setTransferWith(c(), false);
    emit m_Controller.sessionModified(c());
    EXPECT_TRUE(m_Log.contains("m_Session && sess failed. Returning from failed assertion"));
    EXPECT_TRUE(entry(QStringLiteral("C"))->isVisible());

    // An entry made afterwards has no vote, so it shows.
    CommunicationSession* d = session("D");
    m_Controller.announceSession(d, false);
    ASSERT_NE(entry(QStringLiteral("D")), nullptr);
    EXPECT_TRUE(entry(QStringLiteral("D"))->isVisible());
}

TEST_F(TransferConferenceHandlerTest, MissingPartsAreLoggedAndLeaveItEmpty) {
    MenuModel menu(nullptr);
    struct Missing {
        const char* text;
        MenuModel* menu;
        CommunicationSession* session;
        Corlen::Controllers::CommsSessionController* controller;
        const Utils::CommunicationsWindowManager* manager;
    };
    for (const Missing& missing :
         {Missing{"m_Menu", nullptr, a(), &m_Controller, m_Manager.get()},
          Missing{"m_Session", &menu, nullptr, &m_Controller, m_Manager.get()},
          Missing{"m_CommsSessionController", &menu, a(), nullptr, m_Manager.get()},
          Missing{"m_CommsWindowManager", &menu, a(), &m_Controller, nullptr}}) {
        m_Log.clear();
        Utils::TransferConferenceHandler empty(missing.menu, true, kMe, missing.manager,
                                               missing.controller, missing.session, nullptr);
        EXPECT_TRUE(m_Log.contains(std::string(missing.text) +
                                   " failed. Returning from failed assertion"))
            << missing.text;
        EXPECT_EQ(menu.count(), 0);
    }
}

}  // namespace

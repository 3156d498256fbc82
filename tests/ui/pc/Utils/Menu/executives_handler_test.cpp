// The executive sections: calling as one of the executives from the main
// window, and transferring an executive call to another executive.
#include <gtest/gtest.h>
#include <QCoreApplication>

#include <memory>

#include "ovra/sip/uriheader.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/executive_handler.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/property_notifier.h"
#include "platform/corlen/utils/string_conversion.h"
#include "tests/support/log_capture.h"
#include "tests/support/session_requests.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Utils/Menu/executives_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using Corlen::Contacts::IContact;
using Item = Utils::MenuBarLayout::Item;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuModel;
namespace MenuBar = Utils::MenuBar;
using UriRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>;

// A store over the test's session, owned by the window it serves.
class Store : public Utils::MenuActionStore {
public:
    // The base class receives neither a provider nor a menu handler argument here, so the session
    // manager goes into the inherited member by hand. It has to be in place before populateMenu
    // runs, because the executive sections reach the contacts through it.
    Store(const Corlen::Sessions::SessionManagerBase* manager,
          Corlen::Controllers::CommunicationSession* session, QObject* parent)
        : MenuActionStore(nullptr, nullptr, session, parent) {
        m_SessionMgr = manager;
    }
};

// The domain is the same x that executive() puts into each call address. The argument is therefore
// the lower-case user part: uri("ann") names the contact that executive(1, "Ann") registered under
// sip:ann@x.
UriRef uri(const char* user) {
    UriRef address(new Ovra::Sip::UriPtr);
    address->setUsername(QSTB(QString::fromUtf8(user)));
    address->setDomain(QSTB(QStringLiteral("x")));
    return address;
}

// Shared base for both sections. It owns the session whose contacts feed the menus and one store
// at a time, while the derived fixtures choose the window, the communication session and the
// layout to build.
class ExecutivesHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        m_Session = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("me"),
                                                                            &m_Config);
    }
    // The store keeps a plain pointer to the session manager, so it goes first, then the session,
    // and the application last because the others are Qt objects that live under it.
    void TearDown() override {
        m_Store.reset();
        m_Session.reset();
        m_App.reset();
    }
    Corlen::Contacts::Contacts& contacts() { return *m_Session->contactsManager(); }
    // Registers the contact twice, for two different uses: addExecutive gives it a row in the
    // executives model, and setContactAddress lets a call's address resolve back to it. The name
    // is lowered for the address, so "Ann" becomes sip:ann@x. Contacts belong to m_Owner, which
    // outlives the session that refers to them.
    IContact* executive(int id, const char* name) {
        auto* contact = new IContact(&m_Owner);
        contact->setId(id);
        contact->setDisplayName(QString::fromUtf8(name));
        contact->setCallUri(QStringLiteral("sip:%1@x").arg(QString::fromUtf8(name).toLower()));
        contacts().addExecutive(contact);
        contacts().setContactAddress(contact->getCallUri(), contact);
        return contact;
    }
    // The sub-menu of that menu as the layout makes it.
    MenuModel* build(QObject* owner, Corlen::Controllers::CommunicationSession* session,
                     MenuBar::MenuId::Value id, const QList<Item>& items,
                     MenuBar::WindowContext::Value window) {
        // Assigning the new store destroys the previous one, so a test that builds twice must stop
        // using what the first build returned.
        m_Store = std::make_unique<Store>(m_Session.get(), session, owner);
        Item menu(window, MenuBar::ItemType::EMenu, id);
        for (const Item& item : items) menu.addSubItem(item);
        auto* top = new MenuModel(m_Store.get(), window);
        // Populating records the menu entry under its id, which is how the next line finds it
        // again. The caller gets the sub-menu of that entry, not the top model that merely holds
        // it.
        m_Store->populateMenu(top, menu);
        return m_Store->getMenuItem(id)->getMenuModel();
    }
    static QStringList texts(const MenuModel* menu) {
        QStringList result;
        for (const MenuItem* item : menu->getItems())
            result << (item->isSeparator() ? QStringLiteral("-") : item->getText());
        return result;
    }
    // The entries shown, separators aside.
    static QStringList shown(const MenuModel* menu) {
        // Checks each entry's own visibility flag, so entries that exist but are hidden drop out
        // here while texts() still lists them.
        QStringList result;
        for (const MenuItem* item : menu->getItems())
            if (!item->isSeparator() && item->isVisible()) result << item->getText();
        return result;
    }

    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    Corlen::Configuration::Config m_Config;
    QObject m_Owner;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Session;
    std::unique_ptr<Store> m_Store;
};

const auto kMain = MenuBar::WindowContext::EMainWindow;
const auto kComms = MenuBar::WindowContext::ECommsWindow;

class CallAsTest : public ExecutivesHandlerTest {
protected:
    void SetUp() override {
        // The session keeps a plain pointer to this fixture member. That works because the base
        // TearDown destroys the session before the members of this class go.
        ExecutivesHandlerTest::SetUp();
        // The window chooses through the session's executive handler.
        m_Session->setExecutiveHandler(&m_Handler);
        m_Client = std::make_unique<Corlen::Client>(nullptr, nullptr, QStringLiteral("/app"), false);
        m_Client->setSession(m_Session.get());
        m_Window = std::make_unique<QML::MainWindow>(m_Client.get(), nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, false);
    }
    // The window is the store's parent. If the window went first, it would delete the store as its
    // child and the unique_ptr would delete it a second time, so the store is reset before the
    // window, and the window before its client.
    void TearDown() override {
        m_Store.reset();
        m_Window.reset();
        m_Client.reset();
        ExecutivesHandlerTest::TearDown();
    }
    MenuModel* build() {
        return ExecutivesHandlerTest::build(
            m_Window.get(), nullptr, MenuBar::MenuId::EExecutiveAssistant,
            {Item(kMain, MenuBar::ItemType::EText, MenuBar::TextId::ECallAs),
             Item(kMain, MenuBar::ItemType::EActionGroup,
                  MenuBar::ActionGroupId::ECallAsExecutiveAssistant)},
            kMain);
    }
    MenuItem* submenu() const { return m_Store->getMenuItem(MenuBar::MenuId::EExecutiveAssistant); }
    // Row 0 is the "Call As:" label, so it is skipped. With Ann and Bob the result has two values,
    // in the order of their rows.
    QList<bool> checks(const MenuModel* menu) const {
        QList<bool> result;
        for (const MenuItem* item : menu->getItems().mid(1)) result << item->isChecked();
        return result;
    }

    Corlen::Controllers::ExecutiveHandler m_Handler;
    std::unique_ptr<Corlen::Client> m_Client;
    std::unique_ptr<QML::MainWindow> m_Window;
};

TEST_F(CallAsTest, EntriesFillOnTheNextTurnBelowTheLabel) {
    IContact* ann = executive(1, "Ann");
    MenuModel* menu = build();
    EXPECT_EQ(texts(menu), QStringList({"Call As:"}));
    // The first fill is queued, which is why the label stood alone a moment ago. Later additions
    // need no event processing: Bob's row below appears as soon as he is added.
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(menu), QStringList({"Call As:", "Ann"}));
    // One executive leaves nothing to choose.
    EXPECT_FALSE(submenu()->isVisible());
    executive(2, "Bob");
    EXPECT_EQ(texts(menu), QStringList({"Call As:", "Ann", "Bob"}));
    EXPECT_TRUE(submenu()->isVisible());
    for (const MenuItem* item : menu->getItems().mid(1)) EXPECT_TRUE(item->isCheckable());
    ann->setDisplayName(QStringLiteral("Annie"));
    EXPECT_EQ(texts(menu), QStringList({"Call As:", "Annie", "Bob"}));
}

TEST_F(CallAsTest, TheExecutiveCalledAsIsTheOnlyCheckedOne) {
    IContact* ann = executive(1, "Ann");
    IContact* bob = executive(2, "Bob");
    MenuModel* menu = build();
    QCoreApplication::processEvents();
    EXPECT_EQ(checks(menu), QList<bool>({false, false}));
    m_Window->setExecutiveCallContact(bob);
    EXPECT_EQ(checks(menu), QList<bool>({false, true}));
    m_Window->setExecutiveCallContact(ann);
    EXPECT_EQ(checks(menu), QList<bool>({true, false}));
    // A reset keeps it.
    emit contacts().getExecutivesModel()->layoutChanged();
    EXPECT_EQ(texts(menu), QStringList({"Call As:", "Ann", "Bob"}));
    EXPECT_EQ(checks(menu), QList<bool>({true, false}));

    // Row 0 is the label and row 1 is Ann, so row 2 is Bob. Triggering his entry must change the
    // window's choice, and the check marks then follow the window.
    MenuItem* bobs = menu->getItemAt(2);
    bobs->trigger();
    EXPECT_EQ(m_Window->getExecutiveCallContact(), bob);
    EXPECT_EQ(checks(menu), QList<bool>({false, true}));
}

TEST_F(CallAsTest, EntriesCarryTheCurrentIdAndGoWithTheirRow) {
    IContact* ann = executive(1, "Ann");
    IContact* bob = executive(2, "Bob");
    MenuModel* menu = build();
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->getItemAt(1)->getData(), QVariant(1));
    ann->setId(11);
    EXPECT_EQ(menu->getItemAt(1)->getData(), QVariant(11));

    contacts().removeExecutive(ann);
    // Bob moves up to row 1 once Ann's row is gone. Changing his id from 2 to 22 afterwards shows
    // that his entry is still tied to him and not to the row number he had before.
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(menu), QStringList({"Call As:", "Bob"}));
    bob->setId(22);
    EXPECT_EQ(menu->getItemAt(1)->getData(), QVariant(22));
    EXPECT_FALSE(submenu()->isVisible());
}

// Here the store has no parent, so the unique_ptr is its sole owner. The communication session is
// a member of this class and is destroyed before the base members, but TearDown has already reset
// the store by then.
class TransferToTest : public ExecutivesHandlerTest {
protected:
    MenuModel* build() {
        return ExecutivesHandlerTest::build(
            nullptr, &m_Comms, MenuBar::MenuId::ETransferTo,
            {Item(kComms, MenuBar::ItemType::EMenuBarAction, MenuBar::ActionId::ETransferToExecutive),
             Item(kComms, MenuBar::ItemType::ESeparator),
             Item(kComms, MenuBar::ItemType::EActionGroup, MenuBar::ActionGroupId::ETransferToExecutive)},
            kComms);
    }
    MenuItem* transferToExecutive() const {
        return m_Store->getMenuItem(MenuBar::ActionId::ETransferToExecutive);
    }

    Corlen::Controllers::CommunicationSession m_Comms;
    const TestSupport::SessionRequests* m_CommsAsked = TestSupport::SessionRequests::watch(&m_Comms);
};

TEST_F(TransferToTest, EntriesShowOnlyDuringAnExecutiveCallWithoutItsOwnExecutive) {
    executive(1, "Ann");
    executive(2, "Bob");
    // An executive with id 0 gets a row like the others, yet it stays hidden even during an
    // executive call, as the later list of shown entries proves.
    executive(0, "Nobody");
    MenuModel* menu = build();
    QCoreApplication::processEvents();
    // The first entry after the layout's separator.
    EXPECT_EQ(texts(menu).mid(1), QStringList({"-", "Ann", "Bob", "Nobody"}));
    EXPECT_FALSE(transferToExecutive()->isVisible());
    EXPECT_EQ(shown(menu), QStringList());

    TestSupport::RecordingCall call;
    call.setExecutive(uri("ann"));
    m_Comms.setCall(&call);
    EXPECT_TRUE(transferToExecutive()->isVisible());
    // The call's own executive heads the menu, named.
    EXPECT_EQ(shown(menu), QStringList({"Ann", "Bob"}));

    // Row 0 is the transfer action, row 1 the separator and row 2 Ann, who is hidden in the group
    // because the call is already hers. Row 3 is Bob, so the request carries sip:bob@x.
    menu->getItemAt(3)->trigger();
    EXPECT_EQ(m_CommsAsked->transfers, QStringList({"sip:bob@x"}));

    TestSupport::RecordingCall plain;
    m_Comms.setCall(&plain);
    EXPECT_FALSE(transferToExecutive()->isVisible());
    EXPECT_EQ(shown(menu), QStringList());
}

TEST_F(ExecutivesHandlerTest, MissingPiecesAreLoggedNotFatal) {
    MenuModel menu;
    Store store(m_Session.get(), nullptr, nullptr);
    Utils::ExecutiveHandler noModel(store, nullptr, nullptr, &menu, nullptr);
    EXPECT_TRUE(m_Log.contains("model failed. Returning from failed assertion"));
    m_Log.clear();
    Utils::ExecutiveTransferHandler noMenu(store, contacts().getExecutivesModel(),
                                           m_Session->contactsManager(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_Log.contains("menu failed. Returning from failed assertion"));
    // The first fill of such a section is queued, so the loop has to turn once before an empty
    // menu proves that a handler stopped at its guard left no work behind.
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.count(), 0);
}

}  // namespace

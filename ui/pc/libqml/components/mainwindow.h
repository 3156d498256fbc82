#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
class Client;
namespace Databases {
class Comms;
}
namespace Models {
class Timeline;
}
}  // namespace Corlen

namespace Providers {
class Factory;
class MenuActionProvider;
}  // namespace Providers

namespace Utils {
class CallSettingsToolbarHelper;
class CommunicationsWindowManager;
namespace Menu {
class MenuItem;
}
}  // namespace Utils

namespace QML {

// The main window of a signed-in session. Least form: it shows itself and
// records what the program asks of it; completed with the main window.
class MainWindow : public Window {
    Q_OBJECT
    Q_PROPERTY(QObject* executiveCallContact READ getExecutiveCallContact WRITE
                   setExecutiveCallContact NOTIFY executiveCallContactChanged)
public:
    explicit MainWindow(QWindow* parent = nullptr);
    MainWindow(Corlen::Client* client, Providers::Factory* factory,
               Providers::MenuActionProvider* menuActions, Corlen::Databases::Comms* commsDb,
               Utils::CommunicationsWindowManager* windowManager,
               Utils::Settings::SettingsModel* settings, bool alwaysOnTop,
               QWindow* parent = nullptr);
    ~MainWindow() override;

    // Closing only minimises: the window goes when its session does.
    bool handleClose() override;

    void activate() { ++m_Activated; }
    Corlen::Databases::Comms* commsDb() const { return m_CommsDb; }
    Corlen::Actions::Action::Id defaultAction() const { return m_DefaultAction; }
    int activateCount() const { return m_Activated; }
    // Switches to the settings view.
    void showSettings() { ++m_ShowSettings; }
    int showSettingsCount() const { return m_ShowSettings; }
    int showContactListCount() const { return m_ShowContactList; }
    // The selection of the contact list and the history.
    Corlen::Actions::ContactSourceComposite* getContactSourceComposite() const {
        return m_ContactSource;
    }
    // The call settings of the tool bar, a Utils::CallSettingsToolbarHelper.
    QObject* getCallSettingsToolbarHelper() const;
    // The session's history. Least form: one of the window's own.
    Corlen::Models::Timeline* getTimeline() const { return m_Timeline; }
    // The executive the user calls as, or null. Least form: kept as set.
    QObject* getExecutiveCallContact() const { return m_ExecutiveCallContact; }
    void setExecutiveCallContact(QObject* contact);
    // Control face: the entries callAsExecutiveMenuTriggered() was given.
    QList<Utils::Menu::MenuItem*> callAsExecutiveItems() const { return m_CallAsExecutiveItems; }
    // Control face: the view slots called, in order ("showHistory:<filter>").
    QStringList calls() const { return m_Calls; }
    void recordCall(const QString& call) { m_Calls << call; }
    // Control face.
    void setContactSourceComposite(Corlen::Actions::ContactSourceComposite* source) {
        m_ContactSource = source;
    }

public slots:
    void setDefaultAction(Corlen::Actions::Action::Id action) { m_DefaultAction = action; }
    void onShortcutCallTriggered(const QString& address, bool& accepted, bool flag);
    void preferencesChanged() {}
    void hasGroupsChanged() {}
    void onFuriganaSelectedChanged() {}
    void createBlfWindow(bool available) { Q_UNUSED(available) }
    void myRoomReady() {}
    void onMessages(QVariant voice, QVariant video) { Q_UNUSED(voice) Q_UNUSED(video) }
    void cbSessionClosed() {}
    // Switches to the contact list.
    void showContactList() {
        ++m_ShowContactList;
        recordCall(QStringLiteral("showContactList"));
    }
    // The views the menu bar opens. Least form: each records its call.
    void showEnterpriseDirectory() { recordCall(QStringLiteral("showEnterpriseDirectory")); }
    void showDialpad() { recordCall(QStringLiteral("showDialpad")); }
    void showWebLinks() { recordCall(QStringLiteral("showWebLinks")); }
    // Selects the history filter the sender's "timelineFilterType" names.
    void showHistory();
    void setSearchFieldFocused() { recordCall(QStringLiteral("setSearchFieldFocused")); }
    void showBlfWindow() { recordCall(QStringLiteral("showBlfWindow")); }
    // Calls as the executive of the entry. Least form: records the entry.
    void callAsExecutiveMenuTriggered(Utils::Menu::MenuItem* item) {
        m_CallAsExecutiveItems << item;
    }

signals:
    void openSettingsPage(Utils::Settings::SettingsPageType::Value page,
                          Utils::Settings::SettingsSectionType::Value section,
                          Utils::Settings::SettingsItemTextId::Value item);
    void vorqLinkClicked(const QString& link);
    void startMyRoom(const QString& room);
    void executiveCallContactChanged();

private:
    Corlen::Databases::Comms* m_CommsDb = nullptr;
    Corlen::Actions::Action::Id m_DefaultAction = Corlen::Actions::Action::None;
    int m_Activated = 0;
    int m_ShowSettings = 0;
    int m_ShowContactList = 0;
    QPointer<Corlen::Actions::ContactSourceComposite> m_ContactSource;
    Utils::CallSettingsToolbarHelper* m_CallSettingsToolbarHelper;
    Corlen::Models::Timeline* m_Timeline;
    QPointer<QObject> m_ExecutiveCallContact;
    QList<Utils::Menu::MenuItem*> m_CallAsExecutiveItems;
    QStringList m_Calls;
};

}  // namespace QML

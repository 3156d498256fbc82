#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/corlen/account_settings/call_settings_object.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/Settings/settings_identifiers.h"

class QMenu;

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
namespace Services {
class CallSettingsHandler;
}
}  // namespace Corlen

namespace Utils {

class AggregationEnabler;

namespace Menu {
class MenuItem;
class MenuModel;
}  // namespace Menu

// The call services of the main window's tool bar and of the Calls menu,
// which show the very same entries: do not disturb, forwarding, remote
// office, Vantrel Anywhere, simultaneous ring and hiding the number, kept in
// step with the core's objects, and entries that open the call preferences.
class CallSettingsToolbarHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool sessionOffline READ getSessionOffline NOTIFY sessionOfflineChanged)
    Q_PROPERTY(bool toolbarEnabled READ getToolbarEnabled CONSTANT)
    Q_PROPERTY(bool menuVisible READ getMenuVisible NOTIFY menuVisibleChanged)
    Q_PROPERTY(bool remoteOfficeActive READ getRemoteOfficeActive NOTIFY remoteOfficeActiveChanged)
    Q_PROPERTY(bool callForwardAlwaysActive READ getCallForwardingAlwaysActive
                   NOTIFY callForwardingAlwaysActiveChanged)
    Q_PROPERTY(bool doNotDisturbActive READ getDoNotDisturbActive NOTIFY doNotDisturbActiveChanged)
    Q_PROPERTY(bool hideNumberActive READ getHideNumberActive NOTIFY hideNumberActiveChanged)

public:
    CallSettingsToolbarHelper(Corlen::Sessions::SessionManagerBase* session, QObject* parent);

    // A new pop-up of the entries, without parent; it deletes itself once
    // hidden.
    Q_INVOKABLE QMenu* getMenu() const;
    Q_INVOKABLE QString getCallSettingsTooltip() const;
    // The helper's own entries, shared with every menu they are put into.
    Utils::Menu::MenuModel* getMenuModel() const { return m_Menu; }
    // Appends every entry of the helper's menu, separators included.
    void insertCallSettingsMenuItems(Utils::Menu::MenuModel* menu);

    bool getSessionOffline() const { return m_SessionOffline; }
    bool getToolbarEnabled() const { return m_ToolbarEnabled; }
    bool getMenuVisible() const { return m_MenuVisible; }
    bool getDoNotDisturbActive() const;
    bool getCallForwardingAlwaysActive() const;
    bool getRemoteOfficeActive() const;
    bool getHideNumberActive() const;
    bool getCallForwardingActive() const;
    bool getVantrelAnywhereActive() const;
    bool getSimultaneousRingActive() const;
    bool hasValidSimRingLocation() const;
    void setSubMenuText();

    bool event(QEvent* event) override;

signals:
    void sessionOfflineChanged(bool offline);
    void menuVisibleChanged(bool visible);
    void remoteOfficeActiveChanged(bool active);
    void callForwardingAlwaysActiveChanged(bool active);
    void doNotDisturbActiveChanged(bool active);
    void hideNumberActiveChanged(bool active);
    void openCallSettings(Utils::Settings::SettingsPageType::Value page,
                          Utils::Settings::SettingsSectionType::Value section,
                          Utils::Settings::SettingsItemTextId::Value item = Utils::Settings::SettingsItemTextId::Invalid);

private slots:
    void callSettingsHandlerReady();
    void callSettingsObjectReady();
    void cbReconnectionStateChanged(Corlen::Sessions::SessionManagerBase* session, bool reconnecting);
    void rebuildVantrelAnywhereMenu();
    void vantrelAnywhereLocationChanged();
    void vantrelAnywhereLocationClicked();
    void vantrelAnywhereConfigureClicked();
    void remoteOfficeClicked();
    void remoteOfficeConfigureClicked();
    void callForwardingConfigureClicked();
    void rebuildSimultaneousRingingMenu();
    void simultaneousRingConfigureClicked();
    void simultaneousRingEnablerClicked();
    void menuVisible();
    void menuNotVisible();

private:
    using Type = Corlen::Services::CallSettingsObject::Type;
    Corlen::Services::CallSettingsHandler* handler() const;
    Corlen::Services::CallSettingsObject* object(Type type) const;
    bool objectActive(Type type) const;
    bool configured(int attribute) const;
    // A top-level entry: checkable, voted hidden, aggregated.
    Utils::Menu::MenuItem* addEntry(const QString& text);
    // A sub-entry of the item's menu, aggregated.
    Utils::Menu::MenuItem* addSubEntry(Utils::Menu::MenuItem* item, const QString& text);
    void addConfigureEntry(Utils::Menu::MenuItem* item, const char* slot);
    void bindSwitchEntry(Utils::Menu::MenuItem* item, Type type, const char* activeSignal);
    void buildForwardingMenu();
    void buildRemoteOfficeMenu();
    void voteVisible(Utils::Menu::MenuItem* item, bool visible);
    // Row signals of a location list, connected once to the slot.
    void followRows(QObject* list, const char* slot);

    Utils::AggregationEnabler* m_Enabler;
    Utils::Menu::MenuModel* m_Menu;
    Corlen::Utils::SharedPointer<Corlen::Sessions::SessionManagerBase> m_SessionManager;
    QPointer<Utils::Menu::MenuItem> m_DoNotDisturbItem;
    QPointer<Utils::Menu::MenuItem> m_CallForwardingItem;
    QPointer<Utils::Menu::MenuItem> m_VantrelAnywhereItem;
    QPointer<Utils::Menu::MenuItem> m_RemoteOfficeItem;
    QPointer<Utils::Menu::MenuItem> m_SimultaneousRingItem;
    QPointer<Utils::Menu::MenuItem> m_HideNumberItem;
    QPointer<Utils::Menu::MenuItem> m_IncomingCallsItem;
    QPointer<Utils::Menu::MenuItem> m_OutgoingCallsItem;
    QList<Type> m_ForwardingTypes;
    bool m_SessionOffline = false;
    bool m_ToolbarEnabled = false;
    bool m_PageEntries = false;
    bool m_MenuVisible = false;
};

}  // namespace Utils

#include "ui/pc/Utils/Settings/settings_model.h"

#include <QAction>

namespace Utils {
namespace Settings {

void triggerMyRoomPreferences(QObject* preferencesAction) {
    auto* action = qobject_cast<QAction*>(preferencesAction);
    if (!action) return;
    action->setProperty("SettingsPageTypeProperty", static_cast<int>(SettingsPageType::Advanced));
    action->setProperty("SettingsSectionTypeProperty",
                        static_cast<int>(SettingsSectionType::Credentials));
    action->setProperty("SettingsItemTextIdProperty",
                        static_cast<int>(SettingsItemTextId::MyRoomDialInNumber));
    action->trigger();
}

SettingsModel::SettingsModel(QObject* connectorController, QObject* parent)
    : QObject(parent), m_ConnectorController(connectorController) {}

void SettingsModel::configure(const Corlen::Sessions::SessionManagerBase* session) {
    m_Session = session;
    ++m_Configured;
}

void SettingsModel::activatePage(SettingsPageType::Value page, SettingsSectionType::Value section,
                                 SettingsItemTextId::Value item) {
    m_Page = page;
    if (!m_ActivePage || m_ActivePage->getType() != page) {
        delete m_ActivePage;
        m_ActivePage = new SettingsPage(page, this);
    }
    m_Section = section;
    m_Item = item;
}

}  // namespace Settings
}  // namespace Utils

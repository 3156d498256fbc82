#include "ui/pc/Utils/Settings/settings_model.h"

namespace Utils {
namespace Settings {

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

#include "ui/pc/Utils/Settings/settings_model.h"

#include <QAction>

#include "ui/pc/Utils/Settings/configuration_attributes.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/settings_model")

namespace Utils {
namespace Settings {

namespace {

using Config = Corlen::Configuration::Config;

enum Role { TitleRole = 0, IconBaseRole = 1, TypeRole = 2, ActiveRole = 3 };

// The pages the session offers, in type order.
QList<SettingsPageType::Value> pageTypes(const Corlen::Sessions::SessionManagerBase* manager) {
    if (!manager)
        return {SettingsPageType::General, SettingsPageType::Extensions,
                SettingsPageType::Advanced};
    QList<SettingsPageType::Value> types{SettingsPageType::General};
    if (anyConfigured(manager, {Config::ChatEnabled, Config::AudioEnabled, Config::VideoEnabled}))
        types << SettingsPageType::Media;
    if (anyConfigured(manager, {Config::CallSettingsEnabled}))
        types << SettingsPageType::IncomingCalls;
    if (anyConfigured(manager, {Config::CallSettingsEnabled, Config::AudioEnabled,
                                Config::CallFromPhoneEnabled}))
        types << SettingsPageType::OutgoingCalls;
    if (anyConfigured(manager, {Config::VoicemailEnabled})) types << SettingsPageType::Voicemail;
    types << SettingsPageType::Services << SettingsPageType::Extensions
          << SettingsPageType::Advanced;
    return types;
}

}  // namespace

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

SettingsModel::SettingsModel(QObject* apiController, QObject* parent)
    : QAbstractListModel(parent), m_ApiController(apiController) {
    qRegisterMetaType<SettingsPageType::Value>("Utils::Settings::SettingsPageType::Value");
    qRegisterMetaType<SettingsSectionType::Value>("Utils::Settings::SettingsSectionType::Value");
    qRegisterMetaType<SettingsItemTextId::Value>("Utils::Settings::SettingsItemTextId::Value");
}

void SettingsModel::configure(const Corlen::Sessions::SessionManagerBase* manager) {
    const SettingsPageType::Value shown = m_ActivePageType;
    beginResetModel();
    const QList<SettingsPage*> previous = m_Pages;
    m_Pages.clear();
    for (SettingsPage* page : previous) {
        disconnect(page, nullptr, this, nullptr);
        delete page;
    }
    for (SettingsPageType::Value type : pageTypes(manager)) {
        auto* page = new SettingsPage(
            type, type == SettingsPageType::Extensions ? m_ApiController.data() : nullptr, this);
        page->configure(manager);
        if (page->isEmpty()) {
            delete page;
            continue;
        }
        PONDREL_CONNECT_CHECK(4, connect(page, SIGNAL(sectionsChanged()), this,
                                         SLOT(pageSectionsChanged())));
        PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(activePageChanged(QObject*)), page,
                                         SLOT(pageChanged(QObject*))));
        m_Pages.append(page);
    }
    endResetModel();
    // An open view follows the new pages instead of reading deleted ones.
    if (shown != SettingsPageType::Invalid)
        activatePage(getPage(shown) ? shown : SettingsPageType::General);
}

int SettingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Pages.size();
}

QVariant SettingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_Pages.size()) {
        OVRA_WARN << "trying to access invalid item, valid: " << index.isValid()
                  << ", index: " << index.row();
        return QVariant();
    }
    const SettingsPage* page = m_Pages.at(index.row());
    switch (role) {
    case TitleRole:
        return page->getTitle();
    case IconBaseRole:
        return page->getIconBase();
    case TypeRole:
        return static_cast<int>(page->getType());
    case ActiveRole:
        return page == m_ActivePage.data();
    default:
        OVRA_CHECK(false);
        return QVariant();
    }
}

QHash<int, QByteArray> SettingsModel::roleNames() const {
    return {{TitleRole, "title"}, {IconBaseRole, "iconBase"}, {TypeRole, "type"},
            {ActiveRole, "active"}};
}

SettingsPage* SettingsModel::getPage(SettingsPageType::Value type) const {
    for (SettingsPage* page : m_Pages)
        if (page->getType() == type) return page;
    return nullptr;
}

void SettingsModel::activatePage(SettingsPageType::Value pageType,
                                 SettingsSectionType::Value sectionType,
                                 SettingsItemTextId::Value itemTextId) {
    if (!isEnumKey<SettingsPageType::Value>(pageType)) {
        OVRA_WARN << "trying to activate unknown page: " << SettingsPageType::enumToString(pageType);
        return;
    }
    if (pageType == SettingsPageType::Invalid) {
        // The view is closing; the page shown last stays remembered.
        m_ActivePageType = SettingsPageType::Invalid;
        emit activePageChanged(nullptr);
        return;
    }
    SettingsPage* page = getPage(pageType);
    if (page != m_ActivePage.data() || pageType != m_ActivePageType) {
        m_ActivePage = page;
        m_ActivePageType = pageType;
        emit activePageChanged(m_ActivePage.data());
    }
    if (page && sectionType != SettingsSectionType::Invalid)
        page->activateSection(sectionType, itemTextId);
}

void SettingsModel::pageSectionsChanged() {
    auto* page = qobject_cast<SettingsPage*>(sender());
    if (!page || !page->isEmpty()) return;
    if (page == m_ActivePage.data())
        activatePage(SettingsPageType::General, SettingsSectionType::Invalid,
                     SettingsItemTextId::Invalid);
    const int row = m_Pages.indexOf(page);
    if (row < 0) return;
    beginRemoveRows(QModelIndex(), row, row);
    m_Pages.removeAt(row);
    endRemoveRows();
    page->deleteLater();
}

}  // namespace Settings
}  // namespace Utils

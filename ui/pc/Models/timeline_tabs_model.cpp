#include "ui/pc/Models/timeline_tabs_model.h"

#include <QCoreApplication>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Models/configured_order.h"

namespace Models {
namespace {

using Config = Corlen::Configuration::Config;
using Filter = Corlen::Models::TimelineFilter;

struct TabInfo {
    Filter::Type type;
    const char* confName;
    const char* iconPath;
    const char* toolTip;
    Config::Attribute position;
    Config::Attribute enabled;  // Config::Attribute(0): always present
};

// In the sequence the tabs are numbered in when no position is set.
const TabInfo kTabs[] = {
    {Filter::Call, "calls", "qrc:/windows/MainWindow/History/timeline_call_tab",
     QT_TRANSLATE_NOOP("Models::TimeLineTabsModel", "Calls"), Config::TimelineCallsPosition,
     Config::Attribute(0)},
    {Filter::Chat, "chat", "qrc:/windows/MainWindow/History/timeline_chat_tab",
     QT_TRANSLATE_NOOP("Models::TimeLineTabsModel", "Chat"), Config::TimelineChatPosition,
     Config::ChatEnabled},
    {Filter::VoiceMail, "voicemail", "qrc:/windows/MainWindow/History/timeline_vm_tab",
     QT_TRANSLATE_NOOP("Models::TimeLineTabsModel", "VoiceMail"),
     Config::TimelineVoiceMailPosition, Config::VisualVoiceMailEnabled},
};

const TabInfo* infoOf(int type) {
    for (const TabInfo& info : kTabs)
        if (info.type == type) return &info;
    return nullptr;
}

}  // namespace

bool less(const TimeLineTabsModel::TimeLineTab& first,
          const TimeLineTabsModel::TimeLineTab& second) {
    return first.order < second.order;
}

TimeLineTabsModel::TimeLineTabsModel(const Corlen::Configuration::Config* config,
                                     QObject* parent)
    : QAbstractListModel(parent), m_Config(config) {
    loadOrderFromConfig(config);
}

TimeLineTabsModel::~TimeLineTabsModel() = default;

int TimeLineTabsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Tabs.size();
}

QVariant TimeLineTabsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_Tabs.size()) return QVariant();
    const TimeLineTab& tab = m_Tabs.at(index.row());
    switch (role) {
        case Qt::DisplayRole: return getIconPathBase(tab.type);
        case FilterTypeRole: return static_cast<int>(tab.type);
        case OrderRole: return tab.order;
        default: return QVariant();
    }
}

QHash<int, QByteArray> TimeLineTabsModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(FilterTypeRole, QByteArrayLiteral("filterType"));
    return names;
}

QString TimeLineTabsModel::getToolTip(int index) const {
    const TabInfo* info = infoOf(getTypeWithIndex(index));
    return info ? QCoreApplication::translate("Models::TimeLineTabsModel", info->toolTip)
                : QString();
}

TimeLineTabsModel::FilterType TimeLineTabsModel::getTypeWithIndex(int index) const {
    if (index >= 0 && index < m_Tabs.size()) return m_Tabs.at(index).type;
    return m_Tabs.isEmpty() ? Filter::Chat : m_Tabs.first().type;
}

TimeLineTabsModel::FilterType TimeLineTabsModel::getTimelineFilterFlag() const {
    QString name = Corlen::Settings(Corlen::Settings::User)
                       .value(QStringLiteral("timeline/filterFlag"), getDefaultTabAsString())
                       .toString();
    if (!getTabExistsInConfig(name)) name = getDefaultTabAsString();
    return confNameToTabType(name);
}

QString TimeLineTabsModel::tabTypeToConfName(FilterType type) const {
    const TimeLineTab* tab = entryOfType(m_Tabs, type);
    return tab ? tab->confName : QString();
}

TimeLineTabsModel::FilterType TimeLineTabsModel::confNameToTabType(
    const QString& configName) const {
    const TimeLineTab* tab = entryNamed(m_Tabs, configName);
    return tab ? tab->type : Filter::Chat;
}

bool TimeLineTabsModel::getTabExistsInConfig(const QString& configName) const {
    return entryNamed(m_Tabs, configName) != nullptr;
}

QString TimeLineTabsModel::getDefaultTabAsString() const {
    return m_Tabs.isEmpty() ? QString() : m_Tabs.first().confName;
}

QString TimeLineTabsModel::getIconPathBase(FilterType type) {
    const TabInfo* info = infoOf(type);
    return info ? QLatin1String(info->iconPath) : QString();
}

void TimeLineTabsModel::loadOrderFromConfig(const Corlen::Configuration::Config* config) {
    if (!config) return;
    PositionCounter positions;
    for (const TabInfo& info : kTabs) {
        if (info.enabled != Config::Attribute(0) && !config->getValue(info.enabled).toBool())
            continue;
        m_Tabs.append(TimeLineTab(info.type, positions.take(config->getValue(info.position).toInt()),
                                  QLatin1String(info.confName)));
    }
    // Equal positions keep the sequence: calls before chat.
    sortByPosition(m_Tabs);
}

}  // namespace Models

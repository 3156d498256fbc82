#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include "platform/corlen/models/timeline_filter.h"

namespace Corlen {
namespace Configuration {
class Config;
}
}  // namespace Corlen

namespace Models {

// The history view's filter tabs (calls, chat, voice mail): which exist and
// in which order comes from the configuration, built once.
class TimeLineTabsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using FilterType = Corlen::Models::TimelineFilter::Type;

    enum Roles {
        FilterTypeRole = Qt::UserRole + 35,
        OrderRole = Qt::UserRole + 90,  // the sort role of the view's proxy
    };

    class TimeLineTab {
    public:
        TimeLineTab(FilterType type, int order, const QString& confName)
            : type(type), order(order), confName(confName) {}

        FilterType type;
        int order;
        QString confName;
    };

    TimeLineTabsModel(const Corlen::Configuration::Config* config, QObject* parent);
    ~TimeLineTabsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The tool tip of the tab at index (the first tab's for any other).
    Q_INVOKABLE QString getToolTip(int index) const;

    FilterType getTypeWithIndex(int index) const;
    // The filter to start with: the stored one, unless it has no tab here.
    FilterType getTimelineFilterFlag() const;
    QString tabTypeToConfName(FilterType type) const;
    FilterType confNameToTabType(const QString& configName) const;
    bool getTabExistsInConfig(const QString& configName) const;
    QString getDefaultTabAsString() const;
    static QString getIconPathBase(FilterType type);

private:
    void loadOrderFromConfig(const Corlen::Configuration::Config* config);

    QList<TimeLineTab> m_Tabs;
    const Corlen::Configuration::Config* m_Config;
};

bool less(const TimeLineTabsModel::TimeLineTab& first, const TimeLineTabsModel::TimeLineTab& second);

}  // namespace Models

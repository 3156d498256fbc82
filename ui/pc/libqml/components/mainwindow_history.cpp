// The main window's history: its filter tabs, voice mail and my room.
#include <QDateTime>

#include "ovra/core/log.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/models/timeline_filter.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Models/timeline_tabs_model.h"
#include "ui/pc/libqml/components/mainwindow.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/mainwindow")

namespace QML {

using Corlen::Models::TimelineFilter;

void MainWindow::setTimelineFilter(int filter) {
    if (filter == TimelineFilter::Call) {
        emit fetchCallLogs();
    } else if (m_TimelineFilterFlag == TimelineFilter::Call && m_Timeline) {
        // Leaving the calls marks the missed calls seen.
        m_Timeline->setLastCallLogsVisitTime(QDateTime::currentDateTime());
        m_Timeline->clearMissedCalls();
    }
    m_TimelineFilterFlag = filter;
    emit timelineFilterFlagChanged();
    if (!m_TimelineFilter) {
        m_TimelineFilter = new TimelineFilter(this);
        // A saved filter comes before the history's selection is made.
        if (m_TimelineProxy) m_TimelineProxy->setSourceModel(m_TimelineFilter);
    }
    m_TimelineFilter->resetFilter(filter);
    if (m_Timeline) m_TimelineFilter->setSourceModel(m_Timeline->getEntriesModel());
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("timeline/filterFlag"),
                  m_TimelineTabsModel->tabTypeToConfName(
                      static_cast<TimelineFilter::Type>(filter)));
}

}  // namespace QML

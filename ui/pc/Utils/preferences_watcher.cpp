#include "ui/pc/Utils/preferences_watcher.h"

#include <QDebug>

#include "platform/corlen/settings.h"
#include "ovra/core/log.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/preferences_watcher")

namespace Preferences {

// The queued connection is what folds a burst into one signal: the
// scheduled call runs once the changes of the current turn are all made.
Watcher* Watcher::Instance(QObject* parent) {
    auto* watcher = new WatcherImpl(parent);
    PONDREL_CONNECT_CHECK(5, connect(watcher, SIGNAL(scheduleChanged()), watcher,
                                     SLOT(scheduledChange()), Qt::QueuedConnection));
    PONDREL_CONNECT_CHECK(
        4, connect(Corlen::Settings::getNotifier(),
                   SIGNAL(settingsChanged(Corlen::Settings::SettingsType, QString, QVariant)),
                   watcher, SLOT(changed())));
    return watcher;
}

void WatcherImpl::changed() {
    qDebug("settings updated");
    m_ChangePending = true;
    emit scheduleChanged();
}

void WatcherImpl::qualityDetectionEnabled() {
    qDebug("Quality Detection Enabled");
    emit dynamicProfileEnabled();
}

void WatcherImpl::scheduledChange() {
    if (!m_ChangePending) return;
    m_ChangePending = false;
    emit preferencesChanged();
}

}  // namespace Preferences

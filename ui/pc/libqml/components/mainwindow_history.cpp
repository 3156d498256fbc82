// The main window's history: its filter tabs, voice mail and my room.
#include <QDateTime>
#include <QQuickItem>

#include <algorithm>

#include "ovra/core/log.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/models/timeline_filter.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/timeline_tabs_model.h"
#include "ui/pc/Utils/confirmations.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/my_room_helper.h"
#include "ui/pc/Utils/selection_handlers.h"
#include "ui/pc/Utils/timeline_ui_helper.h"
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

void MainWindow::setFilterForTimelineTab(int index) {
    setTimelineFilter(m_TimelineTabsModel->getTypeWithIndex(index));
}

void MainWindow::onMessages(QVariant voice, QVariant video) {
    Q_UNUSED(video)
    if (QObject* root = rootObject()) root->setProperty("voiceMailMessagesCount", voice);
}

// --- voice mail ---

namespace {

bool isVoiceMail(const QObject* object) {
    const auto* entry = qobject_cast<const Corlen::Models::TimelineEntry*>(object);
    return entry && entry->getType() == Corlen::Models::TimelineEntry::VoiceMailEntry;
}

}  // namespace

void MainWindow::deleteVoiceMails() {
    const QList<QObject*> selected = m_TimelineSelectionHandler->selection();
    if (selected.isEmpty()) return;
    QList<QString> ids;
    for (QObject* object : selected)
        if (auto* entry = qobject_cast<Corlen::Models::TimelineEntry*>(object)) ids << entry->getId();
    // Voice mail messages live on the server: those are always asked for.
    if (!Utils::askBeforeDeletingHistory() && std::none_of(selected.begin(), selected.end(), isVoiceMail)) {
        for (const QString& id : qAsConst(ids))
            if (m_Timeline) m_Timeline->deleteEntry(id);
        return;
    }
    Dialogs::MessageWindow* question = Dialogs::MessageWindow::asynch_question(
        tr("Confirm Deletion"),
        selected.size() < 2 ? tr("Are you sure you want to delete this message?")
                            : tr("Are you sure you want to delete these messages?"),
        keptOnTop(), QDialogButtonBox::Yes | QDialogButtonBox::No);
    // The ids travel with the question, so that several can be open.
    question->setProperty("entryIds", QVariant::fromValue(ids));
    PONDREL_CONNECT_CHECK(4, connect(question, SIGNAL(messageAccepted(bool)), this,
                                     SLOT(deleteVoicemailsConfirmed())));
}

void MainWindow::clearHistory() {
    if (!m_Timeline) return;
    if (!Utils::askBeforeDeletingHistory()) {
        m_Timeline->clearHistory();
        return;
    }
    Dialogs::MessageWindow* question = Dialogs::MessageWindow::asynch_question(
        tr("Confirm Deletion"), tr("Are you sure you want to delete the whole history?"), keptOnTop(),
        QDialogButtonBox::Yes | QDialogButtonBox::No);
    PONDREL_CONNECT_CHECK(4, connect(question, SIGNAL(messageAccepted(bool)), m_Timeline,
                                     SLOT(clearHistory())));
}

void MainWindow::handleVoicemailDeleteKeyAction(int key) {
    Q_UNUSED(key)
    deleteVoiceMails();
}

void MainWindow::deleteVoicemailsConfirmed() {
    const auto* question = qobject_cast<const Dialogs::MessageWindow*>(sender());
    if (!question || !m_Timeline) return;
    for (const QString& id : question->property("entryIds").value<QList<QString>>())
        m_Timeline->deleteEntry(id);
}

void MainWindow::deleteVoicemailsFailed() {
    if (m_TimelineUiHelper) m_TimelineUiHelper->showVoicemailDeleteErrorDialog(keptOnTop());
}

void MainWindow::settingVoicemailsReadStatusFailed() {
    if (m_TimelineUiHelper) m_TimelineUiHelper->showVoicemailStatusSetErrorDialog(keptOnTop());
}

// --- my room ---

void MainWindow::myRoomReady() {
    if (m_MyRoomReady) return;
    m_MyRoomReady = true;
    emit myRoomReadyChanged();
}

QString MainWindow::getMyRoomToolTip() {
    return Utils::MyRoomHelper::getMyRoomInfo(
        Utils::MyRoomHelper::ContactRef(qobject_cast<Corlen::Contacts::IContact*>(getOwnContact())),
        configFlag(Corlen::Configuration::Config::ProjectRoomsEnabled),
        configFlag(Corlen::Configuration::Config::RoomsOverVideoService), false);
}

Utils::MyRoomHelper* MainWindow::myRoomHelper() {
    // Made again when it was destroyed.
    if (!m_MyRoomHelper) m_MyRoomHelper = new Utils::MyRoomHelper(m_Session, this);
    return m_MyRoomHelper;
}

void MainWindow::sendInvitation() { myRoomHelper()->sendInvitation(); }
void MainWindow::copyInvitation() { myRoomHelper()->copyInvitation(); }

}  // namespace QML

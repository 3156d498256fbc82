// The main window's slots for the views, the contacts, the history and the
// calls. Least forms: each keeps what it is given, and those that keep
// nothing record their call; completed with the views, contacts, history
// and calls of the main window.
#include <QQuickItem>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/models/timeline_filter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/mainwindow")

namespace QML {

void MainWindow::record(const char* call, const QVariant& argument) {
    QString text = QString::fromLatin1(call);
    if (argument.isValid()) text += QLatin1Char(':') + argument.toString();
    m_Calls << text;
}

void MainWindow::setTimelineFilter(int filter) {
    if (filter == m_TimelineFilterFlag) return;
    m_TimelineFilterFlag = filter;
    emit timelineFilterFlagChanged();
}

void MainWindow::showOfflineContactsTriggered(bool checked) {
    if (checked == m_ShowOfflineContacts) return;
    m_ShowOfflineContacts = checked;
    emit showOfflineContactsChanged();
}

void MainWindow::showStatusTriggered(bool checked) {
    if (checked == m_ShowStatus) return;
    m_ShowStatus = checked;
    emit showStatusChanged();
}

void MainWindow::showHistory() {
    const QObject* from = sender();
    record("showHistory", from ? from->property("timelineFilterType").toString() : QString());
}

void MainWindow::activeViewChanged(const QString& view) {
    m_ActiveView = view;
}

void MainWindow::clearSearchField() {
    record("clearSearchField");
    if (rootObject() && !QMetaObject::invokeMethod(rootObject(), "clearSearchField"))
        OVRA_ERROR << "QMetaObject::invokeMethod( rootObject(), \"clearSearchField\" ) failed";
}

void MainWindow::setSearchFieldFocused() {
    record("setSearchFieldFocused");
    if (rootObject() && !QMetaObject::invokeMethod(rootObject(), "setSearchFieldFocused"))
        OVRA_ERROR << "QMetaObject::invokeMethod( rootObject(), \"setSearchFieldFocused\" ) failed";
}

void MainWindow::createBlfWindow(bool blfAvailable) {
    record("createBlfWindow", blfAvailable);
    if (!blfAvailable || m_BlfWindow || !m_Session) return;
    const auto contacts = m_Session->contactsManager();
    const bool onTop = Corlen::Settings(Corlen::Settings::User)
                           .value(QStringLiteral("settings/teamTelephonyWindowAlwaysOnTop"), true)
                           .toBool();
    const Corlen::Configuration::Config* config = m_Session->getConfig();
    m_BlfWindow = new BlfWindow(contacts ? contacts->getModel(Corlen::Contacts::Contacts::MonitoredModel) : nullptr,
                                m_Session, m_MenuHandler, m_Factory, m_WindowManager, onTop,
                                config && config->getValue(Corlen::Configuration::Config::DropTransferEnabled).toBool(),
                                nullptr);
    m_BlfWindow->positionWindow(frameGeometry());
    m_BlfWindow->preferencesChanged();
}

void MainWindow::myRoomReady() {
    if (m_MyRoomReady) return;
    m_MyRoomReady = true;
    emit myRoomReadyChanged();
}

void MainWindow::setDefaultAction(Corlen::Actions::Action::Id action) {
    m_DefaultAction = action;
}

void MainWindow::callAsExecutiveMenuTriggered(Utils::Menu::MenuItem* item) {
    record("callAsExecutiveMenuTriggered");
    m_CallAsExecutiveItems << item;
}

void MainWindow::setDialpadLastDialedNumber(QString number) {
    m_LastDialedNumber = number;
}

void MainWindow::setActiveCommExpanded(bool state) {
    m_ActiveCommsExpanded = state;
}

void MainWindow::searchTextChanged(QString text, bool clearSelection) {
    Q_UNUSED(clearSelection)
    m_SearchText = text;
}

void MainWindow::onShortcutCallTriggered(const QString& addr, bool& accepted,
                                         bool confirmationRequired) {
    record("onShortcutCallTriggered", addr);
    Q_UNUSED(accepted) Q_UNUSED(confirmationRequired)
}

void MainWindow::onMessages(QVariant voice, QVariant video) {
    record("onMessages", voice.toInt() + video.toInt());
}

void MainWindow::setFilterForTimelineTab(int index) { record("setFilterForTimelineTab", index); }
void MainWindow::handleVoicemailDeleteKeyAction(int key) { record("handleVoicemailDeleteKeyAction", key); }
void MainWindow::addContactsToGroupTriggered(int groupId) { record("addContactsToGroupTriggered", groupId); }
void MainWindow::removeContactsFromGroupTriggered(int groupId) {
    record("removeContactsFromGroupTriggered", groupId);
}
void MainWindow::roomsSelectionChanged(int selectedIndex) { record("roomsSelectionChanged", selectedIndex); }
void MainWindow::onShortcutCallTriggeredDelayed(QString addr) { record("onShortcutCallTriggeredDelayed", addr); }
void MainWindow::triggerDefaultAction(QString text, bool setText) {
    Q_UNUSED(setText) record("triggerDefaultAction", text);
}
void MainWindow::moveSelection(bool up, bool contact, bool timeline) {
    Q_UNUSED(contact) Q_UNUSED(timeline) record("moveSelection", up);
}
void MainWindow::triggerDeleteAction(int key_code) { record("triggerDeleteAction", key_code); }
void MainWindow::addNewGroup(QString text) { record("addNewGroup", text); }
void MainWindow::groupDialogAccepted(QString text) { record("groupDialogAccepted", text); }
void MainWindow::onXmppConnectStateChanged(const Corlen::Sessions::SubSession*) {
    record("onXmppConnectStateChanged");
}
void MainWindow::onCallContactSynchronized(Corlen::Contacts::IContact*) {
    record("onCallContactSynchronized");
}
void MainWindow::commActionTriggered(Corlen::Actions::ActionData&) { record("commActionTriggered"); }
void MainWindow::showContactMouseOver(QVariant) { record("showContactMouseOver"); }
void MainWindow::hideContactMouseOver() { record("hideContactMouseOver"); }
void MainWindow::sendInvitation() { record("sendInvitation"); }
void MainWindow::copyInvitation() { record("copyInvitation"); }
void MainWindow::deleteVoiceMails() { record("deleteVoiceMails"); }
void MainWindow::showRoomsList() { record("showRoomsList"); }
void MainWindow::showContactList() { record("showContactList"); }
void MainWindow::showEnterpriseDirectory() { record("showEnterpriseDirectory"); }
void MainWindow::showDialpad() { record("showDialpad"); }
void MainWindow::showWebLinks() { record("showWebLinks"); }
void MainWindow::showSettings() { record("showSettings"); }
void MainWindow::clearAndFetchRooms() { record("clearAndFetchRooms"); }
void MainWindow::presenceRulesEnabled() { record("presenceRulesEnabled"); }
void MainWindow::addContactTriggered() { record("addContactTriggered"); }
void MainWindow::removeContactsTriggered() { record("removeContactsTriggered"); }
void MainWindow::clearAvatar() { record("clearAvatar"); }
void MainWindow::onFuriganaSelectedChanged() { record("onFuriganaSelectedChanged"); }
void MainWindow::showBlfWindow() { record("showBlfWindow"); }
void MainWindow::preferencesChanged() { record("preferencesChanged"); }
void MainWindow::openPresenceRules() { record("openPresenceRules"); }
void MainWindow::displayAddGroup() { record("displayAddGroup"); }
void MainWindow::contactSortByFirstNameTriggered() { record("contactSortByFirstNameTriggered"); }
void MainWindow::contactSortByLastNameTriggered() { record("contactSortByLastNameTriggered"); }
void MainWindow::onPresenceOnDemandFeatureEnabled() { record("onPresenceOnDemandFeatureEnabled"); }
void MainWindow::contactSelectionChanged(const QItemSelection&, const QItemSelection&) {
    record("contactSelectionChanged");
}
void MainWindow::activeSelectionChanged(const QItemSelection&, const QItemSelection&) {
    record("activeSelectionChanged");
}
void MainWindow::timelineSelectionChanged(const QItemSelection&, const QItemSelection&) {
    record("timelineSelectionChanged");
}
void MainWindow::searchTextChangedDelayed() { record("searchTextChangedDelayed"); }
void MainWindow::deleteVoicemailsConfirmed() { record("deleteVoicemailsConfirmed"); }
void MainWindow::deleteVoicemailsFailed() { record("deleteVoicemailsFailed"); }
void MainWindow::settingVoicemailsReadStatusFailed() { record("settingVoicemailsReadStatusFailed"); }
void MainWindow::testCallTriggered() { record("testCallTriggered"); }
void MainWindow::handleBackgroundActivation() { record("handleBackgroundActivation"); }
void MainWindow::openCallCenterQueuesSettings() { record("openCallCenterQueuesSettings"); }

}  // namespace QML

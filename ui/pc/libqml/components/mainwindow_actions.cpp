// The main window's slots for the history and the calls. Least forms: each
// keeps what it is given, and those that keep nothing record their call;
// completed with the history and the calls of the main window.
#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/models/timeline_filter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

// Gives the main window's slots bodies that leave a trace in the object instead of carrying out a
// request. A slot that reports its call hands its own name, sometimes with one value, to record,
// which appends the text to m_Calls in the order of the calls. A few also change state: the ready
// flag, the window behind m_BlfWindow, the list of menu items and the last dialed number.
OVRA_LOG_SOURCE("ui/pc/libqml/components/mainwindow")

namespace QML {

// An entry is the bare name, or the name, a colon and the value as text:
// setFilterForTimelineTab(0) gives "setFilterForTimelineTab:0". Zero, false and an empty string
// are still valid QVariants, so they keep the colon.
void MainWindow::record(const char* call, const QVariant& argument) {
    QString text = QString::fromLatin1(call);
    if (argument.isValid()) text += QLatin1Char(':') + argument.toString();
    m_Calls << text;
}

void MainWindow::createBlfWindow(bool blfAvailable) {
    record("createBlfWindow", blfAvailable);
    if (blfAvailable && !m_BlfWindow) m_BlfWindow = new BlfWindow(nullptr);
}

void MainWindow::myRoomReady() {
    // Works as a latch: the signal goes out on the first call only, and the flag is set before it
    // so that receivers already read true.
    if (m_MyRoomReady) return;
    m_MyRoomReady = true;
    emit myRoomReadyChanged();
}

void MainWindow::callAsExecutiveMenuTriggered(Utils::Menu::MenuItem* item) {
    record("callAsExecutiveMenuTriggered");
    m_CallAsExecutiveItems << item;
}

void MainWindow::setDialpadLastDialedNumber(QString number) {
    m_LastDialedNumber = number;
}

void MainWindow::onShortcutCallTriggered(const QString& addr, bool& accepted,
                                         bool confirmationRequired) {
    // Only the address is noted; accepted keeps whatever value the caller gave it.
    record("onShortcutCallTriggered", addr);
    Q_UNUSED(accepted) Q_UNUSED(confirmationRequired)
}

void MainWindow::onMessages(QVariant voice, QVariant video) {
    // The entry holds the sum, so 2 voice and 3 video messages give "onMessages:5"; a value that
    // does not convert counts as 0.
    record("onMessages", voice.toInt() + video.toInt());
}

void MainWindow::setFilterForTimelineTab(int index) { record("setFilterForTimelineTab", index); }
void MainWindow::handleVoicemailDeleteKeyAction(int key) { record("handleVoicemailDeleteKeyAction", key); }
void MainWindow::onShortcutCallTriggeredDelayed(QString addr) { record("onShortcutCallTriggeredDelayed", addr); }
void MainWindow::onCallContactSynchronized(Corlen::Contacts::IContact*) {
    record("onCallContactSynchronized");
}
void MainWindow::sendInvitation() { record("sendInvitation"); }
void MainWindow::copyInvitation() { record("copyInvitation"); }
void MainWindow::deleteVoiceMails() { record("deleteVoiceMails"); }
void MainWindow::showBlfWindow() { record("showBlfWindow"); }
void MainWindow::preferencesChanged() { record("preferencesChanged"); }
void MainWindow::deleteVoicemailsConfirmed() { record("deleteVoicemailsConfirmed"); }
void MainWindow::deleteVoicemailsFailed() { record("deleteVoicemailsFailed"); }
void MainWindow::settingVoicemailsReadStatusFailed() { record("settingVoicemailsReadStatusFailed"); }
void MainWindow::testCallTriggered() { record("testCallTriggered"); }
void MainWindow::handleBackgroundActivation() { record("handleBackgroundActivation"); }
void MainWindow::openCallCenterQueuesSettings() { record("openCallCenterQueuesSettings"); }

}  // namespace QML

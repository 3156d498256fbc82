#include "ui/pc/libqml/components/mainwindow.h"

#include "platform/corlen/models/timeline.h"
#include "ui/pc/Utils/call_settings_toolbar_helper.h"

namespace QML {

MainWindow::MainWindow(QWindow* parent)
    : Window(false, true, false, parent),
      m_CallSettingsToolbarHelper(new Utils::CallSettingsToolbarHelper(nullptr, this)),
      m_Timeline(new Corlen::Models::Timeline(this)) {}

MainWindow::MainWindow(Corlen::Client*, Providers::Factory*, Providers::MenuActionProvider*,
                       Corlen::Databases::Comms* commsDb, Utils::CommunicationsWindowManager*,
                       Utils::Settings::SettingsModel*, bool alwaysOnTop, QWindow* parent)
    : Window(alwaysOnTop, true, false, parent),
      m_CommsDb(commsDb),
      m_CallSettingsToolbarHelper(new Utils::CallSettingsToolbarHelper(nullptr, this)),
      m_Timeline(new Corlen::Models::Timeline(this)) {}

MainWindow::~MainWindow() = default;

bool MainWindow::handleClose() {
    showMinimized();
    return false;
}

QObject* MainWindow::getCallSettingsToolbarHelper() const { return m_CallSettingsToolbarHelper; }

void MainWindow::showHistory() {
    const QObject* from = sender();
    const QVariant filter = from ? from->property("timelineFilterType") : QVariant();
    recordCall(QStringLiteral("showHistory:") + filter.toString());
}

void MainWindow::setExecutiveCallContact(QObject* contact) {
    if (!contact || contact == m_ExecutiveCallContact) return;
    m_ExecutiveCallContact = contact;
    emit executiveCallContactChanged();
}

void MainWindow::onShortcutCallTriggered(const QString&, bool&, bool) {}

}  // namespace QML

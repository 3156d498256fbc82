#include "ui/pc/libqml/components/mainwindow.h"

namespace QML {

MainWindow::MainWindow(QWindow* parent) : Window(false, true, false, parent) {}

MainWindow::MainWindow(Corlen::Client*, Providers::Factory*, Providers::MenuActionProvider*,
                       Corlen::Databases::Comms* commsDb, Utils::CommunicationsWindowManager*,
                       Utils::Settings::SettingsModel*, bool alwaysOnTop, QWindow* parent)
    : Window(alwaysOnTop, true, false, parent), m_CommsDb(commsDb) {
}

MainWindow::~MainWindow() = default;

bool MainWindow::handleClose() {
    showMinimized();
    return false;
}

void MainWindow::onShortcutCallTriggered(const QString&, bool&, bool) {}

}  // namespace QML

#include "ui/pc/libqml/components/session_debug_window.h"

#include <QAbstractItemModel>

namespace QML {

SessionDebugWindow::SessionDebugWindow(QWindow* parent) : Window(false, false, true, parent) {}

void SessionDebugWindow::setModel(QAbstractItemModel* model) { m_Model = model; }

XmppDebugConsole::XmppDebugConsole(QXmppClient* client, QWindow* parent)
    : Window(false, false, true, parent), m_Client(client) {}

void XmppDebugConsole::closeOnSignOut() { close(); }

}  // namespace QML

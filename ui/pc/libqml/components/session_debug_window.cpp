#include "ui/pc/libqml/components/session_debug_window.h"

#include <QAbstractItemModel>

namespace QML {

SessionDebugWindow::SessionDebugWindow(QWindow* parent) : Window(false, true, true, parent) {}

void SessionDebugWindow::setModel(QAbstractItemModel* model) {
    if (model == m_Model) return;
    if (m_Model) disconnect(m_Model, nullptr, this, nullptr);
    m_Model = model;
    // The guard is already clear when the model announces its end.
    if (model)
        connect(model, &QObject::destroyed, this, [this] {
            m_Model = nullptr;
            emit modelChanged(nullptr);
        });
    emit modelChanged(model);
}

QSize SessionDebugWindow::componentMinimumSize() const { return QSize(480, 100); }

XmppDebugConsole::XmppDebugConsole(QXmppClient* client, QWindow* parent)
    : Window(false, false, true, parent), m_Client(client) {}

void XmppDebugConsole::closeOnSignOut() { close(); }

}  // namespace QML

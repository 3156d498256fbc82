#include "platform/mac/dock.h"

#include <QMenu>
#include <QPointer>

namespace QtMac {
namespace {

// There is no Dock here: its state lives in the process, where tests read it.
struct DockState {
    QString badge;
    QPointer<QMenu> menu;
};

DockState& state() {
    static DockState s;
    return s;
}

}  // namespace

void setBadgeLabelText(const QString& text) { state().badge = text; }

QString badgeLabelText() { return state().badge; }

void setDockMenu(QMenu* menu) { state().menu = menu; }

QMenu* dockMenu() { return state().menu; }

}  // namespace QtMac

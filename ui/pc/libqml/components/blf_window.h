#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QRect>

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen
namespace Providers {
class Factory;
}
namespace Utils {
class CommunicationsWindowManager;
class MenuHandler;
}  // namespace Utils

namespace QML {

// The team telephony window: the monitored lines of the user's team.
// Least form: a window that keeps its lines' model, places itself beside
// the main window and follows the user's show setting; completed with the
// team telephony window.
class BlfWindow : public Window {
    Q_OBJECT
public:
    explicit BlfWindow(QWindow* parent = nullptr) : Window(false, true, false, parent) {}
    BlfWindow(QAbstractItemModel* model, Corlen::Sessions::SessionManagerBase* session,
              Utils::MenuHandler* menuHandler, Providers::Factory* factory,
              Utils::CommunicationsWindowManager* windowManager, bool alwaysOnTop,
              bool callTransferEnabled, QWindow* parent)
        : Window(alwaysOnTop, true, false, parent), m_Model(model) {
        Q_UNUSED(session) Q_UNUSED(menuHandler) Q_UNUSED(factory) Q_UNUSED(windowManager)
        Q_UNUSED(callTransferEnabled)
    }

    QAbstractItemModel* getModel() const { return m_Model; }
    int primarySortField() const { return m_PrimarySortField; }

    // Beside the main window's frame, right of it where the active screen's
    // width allows, else left of it; a shown window stays where it is.
    void positionWindow(const QRect& mainFrame) {
        if (isVisible()) return;
        const int width = frameGeometry().width();
        const int right = mainFrame.right() + 1;
        const int x = right + width <= Utils::WindowManager::activeScreenRect().width()
                          ? right
                          : mainFrame.left() - width;
        setFramePosition(QPoint(x, mainFrame.top()));
    }
    // Shows or hides the window as the user chose.
    void preferencesChanged() {
        if (Corlen::Settings(Corlen::Settings::User)
                .value(QStringLiteral("settings/showTeamTelephonyWindow"), true)
                .toBool()) {
            show();
            return;
        }
        if (windowState() & Qt::WindowMinimized) showNormal();
        hide();
    }

public slots:
    // Sorts the lines by first (0) or last name (1).
    void setPrimarySortField(int field) { m_PrimarySortField = field; }

private:
    QPointer<QAbstractItemModel> m_Model;
    int m_PrimarySortField = 0;
};

}  // namespace QML

#pragma once

#include <QPointer>
#include <QRect>

#include "platform/corlen/models/helper.h"
#include "ui/pc/Dialogs/team_telephony_close_dialog.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/libqml/window/qml_window.h"

class QAbstractItemModel;

namespace Corlen {
namespace Actions {
class ActionData;
class Provider;
class Source;
}  // namespace Actions
namespace Models {
class BlfContactsSort;
class SelectionHandler;
}  // namespace Models
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen
namespace Providers {
class Factory;
}
namespace Utils {
class BlfCallAlertHandler;
class BlfSelectionHandler;
class CommunicationsWindowManager;
}  // namespace Utils

namespace QML {

// The team telephony window: the monitored lines of the user's team, each
// with its state. It comes up or forward when a line rings, picks a ringing
// line up with one click, and only hides when closed; the session's shut
// down closes it for good.
class BlfWindow : public Window {
    Q_OBJECT
    Q_PROPERTY(Utils::MenuHandler* menuHandler READ getMenuHandler CONSTANT)
    Q_PROPERTY(bool allowPickup READ isPickupAllowed CONSTANT)
public:
    BlfWindow(QAbstractItemModel* monitoredContacts, Corlen::Sessions::SessionManagerBase* sessionManager,
              Utils::MenuHandler* menuHandler, Providers::Factory* factory,
              Utils::CommunicationsWindowManager* windowManager, bool alwaysOnTop, bool dropTransferAllowed,
              QML::Window* parent = nullptr);
    ~BlfWindow() override;

    void setPrimarySortField(Corlen::Models::Helper::PrimarySortField field);
    // Beside the anchor (the main window's frame), only while hidden.
    void positionWindow(QRect anchor);
    void preferencesChanged();
    void setWindowTitle();
    int adjustedXPosition() const;
    int adjustedYPosition() const;

    Utils::MenuHandler* getMenuHandler() const { return m_MenuHandler; }
    bool isPickupAllowed() const { return m_AllowPickup; }
    Corlen::Models::BlfContactsSort* getSortProxy() const { return m_SortProxy; }
    Corlen::Actions::Provider* getActionsProvider() const { return m_ActionsProvider; }
    Dialogs::TeamTelephonyCloseDialog* getCloseDialog() const { return m_CloseDialog; }

public slots:
    void onActionTriggered(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source);
    void hideWindow();
    void onAlertWindow(bool alert);
    void repositionOnDesktopResized();
    void onRowsInserted();
    void showWindowSettingChanged(bool on);

public:
    Q_INVOKABLE void resizeWindow();
    Q_INVOKABLE void moveSelection(bool up);
    Q_INVOKABLE void pickupBlfCall(QObject* contact, bool sipCall = true);
    Q_INVOKABLE QString getBlfAlertedContactTooltip(int blfContactId);

    bool event(QEvent* event) override;
    bool handleClose() override;
    QSize componentMinimumSize() const override;

private:
    void watchScreen(QScreen* screen);
    QRect screenArea() const;

    QPointer<Corlen::Sessions::SessionManagerBase> m_SessionManager;
    QPointer<Utils::MenuHandler> m_MenuHandler;
    Corlen::Actions::Provider* m_ActionsProvider;
    Corlen::Models::SelectionHandler* m_SelectionModel;
    Utils::BlfSelectionHandler* m_SelectionHandler;
    Utils::BlfCallAlertHandler* m_AlertHandler;
    Corlen::Models::BlfContactsSort* m_SortProxy;
    bool m_AllowPickup;
    QPointer<Dialogs::TeamTelephonyCloseDialog> m_CloseDialog;
};

}  // namespace QML

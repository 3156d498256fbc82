#pragma once

#include "ui/pc/Utils/help_interface.h"

class QAction;
class QEvent;
class QVBoxLayout;
class QHBoxLayout;
class QSpacerItem;

namespace Utils {
class TextFieldActionsHandler;
}

namespace Widgets {

// Base of the widget windows: deletes itself when closed, follows the
// always-on-top choice, carries the application's window shortcuts, opens in
// the middle of the active screen and never grows beyond it, joins the
// window manager's sign-out handling, keeps a dock entry once titled and
// tells the menu bar when it becomes (in)active.
class Window : public Utils::WidgetHelpInterface {
    Q_OBJECT
public:
    Window(QWidget* parent, bool alwaysOnTop, bool registerWindow);
    ~Window() override;

    // Asked on every close: true accepts it.
    virtual bool handleClose();
    virtual void setTitle(const QString& title);

    void setAlwaysOnTop(bool onTop);
    // The Edit menu's handler for this window's text fields, made on first
    // use as the window's child.
    Utils::TextFieldActionsHandler* getCreateTextFieldActionsHandler();

public slots:
    void showAndActivate();
    void setCanMinimize(bool on);
    void setCanMaximize(bool on);
    void setResizable(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Every widget window is a dialog the user answers at once: it takes the
    // keyboard itself, as no window manager may be there to give it.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addWindowShortcuts();

    QAction* m_DockAction = nullptr;
    Utils::TextFieldActionsHandler* m_TextFieldActionsHandler = nullptr;
};

}  // namespace Widgets

// A window that frames exactly one contents widget.
class PopupWindow : public Widgets::Window {
    Q_OBJECT
public:
    explicit PopupWindow(bool alwaysOnTop, QWidget* parent = nullptr);
    PopupWindow(const QString& title, QWidget* contents, bool alwaysOnTop,
                QWidget* parent = nullptr);

    void setTitle(const QString& title, bool);
    using Widgets::Window::setTitle;
    virtual void setContents(QWidget* contents, int spacing);
    void zeroContentMargins();
    int getMinimalHeight() const { return 15; }

protected:
    void changeEvent(QEvent* event) override;

    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* popupControlLayout = nullptr;
    QVBoxLayout* popupContentsLayout = nullptr;
};

#pragma once

#include "ui/pc/Utils/help_interface.h"

class QAction;
class QVBoxLayout;
class QHBoxLayout;
class QSpacerItem;

namespace Widgets {

// Base of the widget windows: deletes itself when closed, follows the
// always-on-top choice and never grows beyond the active screen. Least form
// as far as the shortcuts and the window manager go; completed with the
// widget windows.
class Window : public Utils::WidgetHelpInterface {
    Q_OBJECT
public:
    Window(QWidget* parent, bool alwaysOnTop, bool registerWindow);
    ~Window() override;

    // Asked on every close: true accepts it.
    virtual bool handleClose();
    virtual void setTitle(const QString& title);

    void setAlwaysOnTop(bool onTop);

public slots:
    void showAndActivate();
    void setCanMinimize(bool on);
    void setCanMaximize(bool on);
    void setResizable(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* m_DockAction = nullptr;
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

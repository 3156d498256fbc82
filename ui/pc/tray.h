#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QAction;
class QMenu;

// The program's icon in the system tray with its context menu of the
// application's actions and the menus a signed-in session adds.
class Tray : public QObject {
    Q_OBJECT
public:
    Tray(QAction* first, QAction* second, QAction* third, QAction* fourth, QObject* parent);
    ~Tray() override;

    void addMenu(QMenu* menu);
    void removeMenu(QMenu* menu);
    void clearMenus();
    void retranslate();
    void reloadIcon();

public slots:
    void activated(QSystemTrayIcon::ActivationReason ar);

private:
    void buildMenu();

    QSystemTrayIcon* m_TrayIcon;
    QMenu* m_Menu;
    QPointer<QAction> m_First;
    QPointer<QAction> m_Second;
    QPointer<QAction> m_Third;
    QPointer<QAction> m_Fourth;
    QList<QPointer<QMenu>> m_SessionMenus;
};

#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "ui/pc/Utils/Menu/menu_bar_layout.h"

namespace Utils {
namespace Menu {

class MenuModel;

// The kind of a menu entry as the QML menus see it.
class ItemType : public QObject {
    Q_OBJECT
public:
    enum Value { EPlain = 0, ELabel = 1, ESeparator = 2, EMenu = 3 };
    Q_ENUM(Value)
};

// One entry of a menu model. Completed with the menu item (its enabler,
// voters, shortcut and sub-menu rules); so far text, kind, sub-menu, data
// and the trigger.
class MenuItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ getText WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString iconSource READ getIconSource NOTIFY iconSourceChanged)
    Q_PROPERTY(bool separator READ isSeparator NOTIFY isSeparatorChanged)
    Q_PROPERTY(bool checkable READ isCheckable NOTIFY isCheckableChanged)
    Q_PROPERTY(bool checked READ isChecked NOTIFY isCheckedChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(QString shortcutText READ getShortcutText NOTIFY shortcutTextChanged)
    Q_PROPERTY(Utils::Menu::MenuModel* menuModel READ getMenuModel NOTIFY menuModelChanged)
    Q_PROPERTY(int itemType READ getItemType NOTIFY itemTypeChanged)
    Q_PROPERTY(uint windowContext READ getWindowContext CONSTANT)
    Q_PROPERTY(uint visibilityContext READ getVisibilityContext CONSTANT)

public:
    MenuItem(QObject* parent, Utils::MenuBar::WindowContext::Value context);
    MenuItem(const QString& text, QObject* parent, Utils::MenuBar::WindowContext::Value context);

    const QString& getText() const { return m_Text; }
    const QString& getIconSource() const { return m_IconSource; }
    bool isSeparator() const { return m_Separator; }
    bool isCheckable() const { return m_Checkable; }
    bool isChecked() const { return m_Checked; }
    QString getShortcutText() const { return QString(); }
    bool isEnabled() const { return true; }
    bool isVisible() const { return true; }
    MenuModel* getMenuModel() const { return m_MenuModel; }
    int getItemType() const;
    uint getWindowContext() const { return uint(m_WindowContext); }
    uint getVisibilityContext() const { return uint(Utils::MenuBar::WindowContext::EAllContexts); }
    QVariant getData() const { return m_Data; }

    void setMenuModel(MenuModel* model);

signals:
    void triggered(bool checked = false);
    void textChanged(QString text);
    void iconSourceChanged(QString iconSource);
    void isSeparatorChanged(bool isSeparator);
    void isCheckableChanged(bool isCheckable);
    void isCheckedChanged(bool isChecked);
    void shortcutTextChanged(QString sequence);
    void isEnabledChanged(bool isEnabled);
    void isVisibleChanged(bool isVisible);
    void menuModelChanged(Utils::Menu::MenuModel* model);
    void itemTypeChanged(int type);

public slots:
    void setText(QString text);
    void setIsSeparator(bool separator);
    void setIsCheckable(bool checkable);
    void setIsChecked(bool checked);
    void setData(QVariant data) { m_Data = data; }
    void trigger() { emit triggered(m_Checked); }

private:
    QString m_Text;
    QString m_IconSource;
    bool m_Separator = false;
    bool m_Checkable = false;
    bool m_Checked = false;
    Utils::MenuBar::WindowContext::Value m_WindowContext;
    MenuModel* m_MenuModel = nullptr;
    QVariant m_Data;
};

}  // namespace Menu
}  // namespace Utils

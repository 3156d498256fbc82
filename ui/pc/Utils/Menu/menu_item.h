#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "ui/pc/Utils/Menu/menu_bar_layout.h"

namespace Utils {

class AggregationEnabler;
class AggregationVoter;

namespace Menu {

class MenuModel;

// The item's kind as the QML menus see it.
class ItemType : public QObject {
    Q_OBJECT
public:
    enum Value { EPlain = 0, ELabel = 1, ESeparator = 2, EMenu = 3 };
    Q_ENUM(Value)
    static QString enumToString(Value value);
    static bool isValid(int value);
};

// How far an entry with a sub-menu follows the content of that sub-menu.
class Appearance : public QObject {
    Q_OBJECT
public:
    enum Value { EUntouched = 0, EEnabled = 1, EVisible = 2 };
    Q_ENUM(Value)
    static QString enumToString(Value value);
};

// One entry of any menu. Its enabled and visible state follow the votes of
// its aggregator, never a direct setting; its sub-menu is a MenuModel.
class MenuItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ getText WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString iconSource READ getIconSource NOTIFY iconSourceChanged)
    Q_PROPERTY(bool separator READ isSeparator NOTIFY isSeparatorChanged)
    Q_PROPERTY(bool checkable READ isCheckable NOTIFY isCheckableChanged)
    Q_PROPERTY(bool checked READ isChecked NOTIFY isCheckedChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(QKeySequence shortcut READ getShortcutProperty NOTIFY shortcutChanged)
    Q_PROPERTY(QString shortcutText READ getShortcutTextProperty NOTIFY shortcutTextChanged)
    Q_PROPERTY(Utils::Menu::MenuModel* menuModel READ getMenuModel NOTIFY menuModelChanged)
    Q_PROPERTY(int itemType READ getItemType NOTIFY itemTypeChanged)
    Q_PROPERTY(uint windowContext READ getWindowContext CONSTANT)
    Q_PROPERTY(uint visibilityContext READ getVisibilityContext CONSTANT)
public:
    explicit MenuItem(QObject* parent = nullptr,
                      MenuBar::WindowContext::Value window = MenuBar::WindowContext::EAllContexts);
    MenuItem(const QString& text, QObject* parent,
             MenuBar::WindowContext::Value window = MenuBar::WindowContext::EAllContexts);
    ~MenuItem() override;

    // The entry for one layout item, made by the model but not added to it;
    // null for a layout item that cannot become an entry.
    static MenuItem* fromLayoutItem(const Utils::MenuBarLayout::Item& item, MenuModel* model);
    static Appearance::Value getAppearance(MenuBar::MenuId::Value menu);

    const QString& getText() const { return m_Text; }
    const QString& getIconSource() const { return m_IconSource; }
    bool isSeparator() const { return m_Separator; }
    bool isCheckable() const { return m_Checkable; }
    bool isChecked() const { return m_Checked; }
    bool isEnabled() const { return m_Enabled; }
    bool isVisible() const { return m_Visible; }
    MenuModel* getMenuModel() const;
    int getItemType() const;
    uint getWindowContext() const { return static_cast<uint>(m_WindowContext); }
    uint getVisibilityContext() const { return static_cast<uint>(m_VisibilityContext); }
    MenuBar::Context::Value getContext() const { return m_Context; }
    const QVariant& getData() const { return m_Data; }
    MenuBar::ItemType::Value getLayoutItemType() const { return m_LayoutType; }
    int getLayoutItemId() const { return m_LayoutId; }
    Utils::AggregationEnabler* getAggregator() const { return m_Aggregator; }

    // An entry that opens a sub-menu shows no shortcut unless `stored`.
    const QKeySequence& getShortcut(bool stored) const;
    QString getShortcutText(bool stored) const;

    void setMenuModel(MenuModel* model);
    void setHasMenuModel(bool has);
    MenuModel* getCreateMenuModel(bool createNew);
    Utils::AggregationVoter* getCreateVoter(QObject* context);

public slots:
    void setText(const QString& text);
    void setIconSource(const QString& iconSource);
    void setIsSeparator(bool separator);
    void setIsCheckable(bool checkable);
    void setIsChecked(bool checked);
    void setShortcut(const QKeySequence& sequence);
    void setData(const QVariant& data) { m_Data = data; }
    void trigger();

signals:
    void deferredTrigger();
    void triggered(bool checked = false);
    void aboutToBeDestroyed();
    void menuModelAboutToChange(Utils::Menu::MenuModel* oldModel, Utils::Menu::MenuModel* newModel);
    void textChanged(QString text);
    void iconSourceChanged(QString iconSource);
    void isSeparatorChanged(bool isSeparator);
    void isCheckableChanged(bool isCheckable);
    void isCheckedChanged(bool isChecked);
    void isEnabledChanged(bool isEnabled);
    void isVisibleChanged(bool isVisible);
    void shortcutChanged(QKeySequence sequence);
    void shortcutTextChanged(QString sequence);
    void menuModelChanged(Utils::Menu::MenuModel* model);
    void itemTypeChanged(int type);

private slots:
    void setIsEnabled(bool enabled);
    void setIsVisible(bool visible);

private:
    QKeySequence getShortcutProperty() const { return getShortcut(false); }
    QString getShortcutTextProperty() const { return getShortcutText(false); }
    void handleItemTypeChange(int previous);

    MenuBar::ItemType::Value m_LayoutType = MenuBar::ItemType::EInvalid;
    int m_LayoutId = Utils::MenuBarLayout::Item::kNoId;
    Appearance::Value m_Appearance = Appearance::EEnabled;
    MenuBar::WindowContext::Value m_WindowContext;
    MenuBar::WindowContext::Value m_VisibilityContext = MenuBar::WindowContext::EAllContexts;
    MenuBar::Context::Value m_Context = MenuBar::Context::EInvalid;
    QString m_Text;
    QString m_IconSource;
    bool m_Separator = false;
    bool m_Checkable = false;
    bool m_Checked = false;
    bool m_Enabled = true;
    bool m_Visible = true;
    QKeySequence m_Shortcut;
    QVariant m_Data;
    Utils::AggregationEnabler* m_Aggregator;
    QPointer<MenuModel> m_MenuModel;
    bool m_HasMenuModel = false;
    QHash<QObject*, Utils::AggregationVoter*> m_Voters;
};

}  // namespace Menu
}  // namespace Utils

Q_DECLARE_METATYPE(Utils::Menu::MenuItem*)

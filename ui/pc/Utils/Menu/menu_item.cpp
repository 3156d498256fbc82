#include "ui/pc/Utils/Menu/menu_item.h"

#include <QMetaEnum>

#include "ovra/core/assert.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/aggregation_voter.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_item")

namespace Utils {
namespace Menu {

namespace {

template <typename Holder>
QString describe(int value) {
    const QMetaEnum values =
        Holder::staticMetaObject.enumerator(Holder::staticMetaObject.indexOfEnumerator("Value"));
    const char* key = values.valueToKey(value);
    return QStringLiteral("%1::%2(%3)")
        .arg(QString::fromLatin1(values.scope()), QString::fromLatin1(values.name()),
             key ? QString::fromLatin1(key) : QString::number(value));
}

}  // namespace

QString ItemType::enumToString(Value value) { return describe<ItemType>(value); }

bool ItemType::isValid(int value) {
    return staticMetaObject.enumerator(staticMetaObject.indexOfEnumerator("Value")).valueToKey(value);
}

QString Appearance::enumToString(Value value) { return describe<Appearance>(value); }

MenuItem::MenuItem(QObject* parent, MenuBar::WindowContext::Value window)
    : MenuItem(QString(), parent, window) {}

MenuItem::MenuItem(const QString& text, QObject* parent, MenuBar::WindowContext::Value window)
    : QObject(parent),
      m_WindowContext(window),
      m_Text(text),
      m_Aggregator(new AggregationEnabler(this, true)) {
    PONDREL_CONNECT_CHECK(4, connect(m_Aggregator, SIGNAL(visible(bool)), this, SLOT(setIsVisible(bool))));
    PONDREL_CONNECT_CHECK(4, connect(m_Aggregator, SIGNAL(enabled(bool)), this, SLOT(setIsEnabled(bool))));
    connect(this, &MenuItem::deferredTrigger, this, &MenuItem::trigger, Qt::QueuedConnection);
}

MenuItem::~MenuItem() {
    emit aboutToBeDestroyed();
    // A model of another owner keeps voting otherwise.
    if (m_MenuModel && m_MenuModel->parent() != this)
        m_MenuModel->getVoter()->removeAggregator(m_Aggregator);
    disconnect(m_Aggregator, nullptr, this, nullptr);
}

MenuItem* MenuItem::fromLayoutItem(const Utils::MenuBarLayout::Item& item, MenuModel* model) {
    static const QList<MenuBar::ItemType::Value> unallowedTypes{
        MenuBar::ItemType::EActionGroup, MenuBar::ItemType::ELayout, MenuBar::ItemType::EInvalid};
    OVRA_ASSERT_RETURN_VALUE(!unallowedTypes.contains( item.getType() ), nullptr);
    OVRA_ASSERT_RETURN_VALUE(model, nullptr);
    MenuItem* entry = model->createItem(QString());
    entry->m_LayoutType = item.getType();
    entry->m_LayoutId = item.getId();
    entry->m_VisibilityContext = item.getVisibilityContext();
    entry->m_Context = item.getContext();
    entry->setShortcut(KeyboardShortcuts::getShortcut(item.getShortcut()));
    if (item.getType() == MenuBar::ItemType::ESeparator) entry->setIsSeparator(true);
    // Separators and actions carry ids outside the menus' enumeration, which
    // no cast may name.
    entry->m_Appearance = MenuBar::MenuId::isValid(item.getId())
                              ? getAppearance(static_cast<MenuBar::MenuId::Value>(item.getId()))
                              : Appearance::EVisible;
    if (item.getType() == MenuBar::ItemType::EMenu && !entry->m_MenuModel)
        entry->setMenuModel(new MenuModel(entry, entry->m_WindowContext));
    else if (item.getType() == MenuBar::ItemType::EText)
        entry->m_Aggregator->setEnabled(false, entry);
    return entry;
}

Appearance::Value MenuItem::getAppearance(MenuBar::MenuId::Value menu) {
    using MenuBar::MenuId;
    switch (menu) {
    case MenuId::EFileOrAppName:
    case MenuId::EEdit:
    case MenuId::EContacts:
    case MenuId::ECalls:
    case MenuId::EConversations:
    case MenuId::EWindow:
    case MenuId::EHelp:
    case MenuId::ECommunication:
    case MenuId::EContact:
    case MenuId::ECallSecurity:
        return Appearance::EUntouched;
    case MenuId::EGroups:
    case MenuId::ESharing:
    case MenuId::EAddToGroup:
    case MenuId::ERemoveFromGroup:
        return Appearance::EEnabled;
    default:
        return Appearance::EVisible;
    }
}

MenuModel* MenuItem::getMenuModel() const { return m_MenuModel; }

int MenuItem::getItemType() const {
    if (m_HasMenuModel) return ItemType::EMenu;
    if (m_Separator) return ItemType::ESeparator;
    if (m_LayoutType == MenuBar::ItemType::EText) return ItemType::ELabel;
    return ItemType::EPlain;
}

const QKeySequence& MenuItem::getShortcut(bool stored) const {
    static const QKeySequence none;
    return stored || !m_HasMenuModel ? m_Shortcut : none;
}

QString MenuItem::getShortcutText(bool stored) const {
    return getShortcut(stored).toString(QKeySequence::PortableText);
}

void MenuItem::handleItemTypeChange(int previous) {
    const int current = getItemType();
    if (current == previous) return;
    emit itemTypeChanged(current);
    if (!m_Shortcut.isEmpty()) {
        emit shortcutChanged(getShortcut(false));
        emit shortcutTextChanged(getShortcutText(false));
    }
}

void MenuItem::setText(const QString& text) {
    if (text == m_Text) return;
    m_Text = text;
    emit textChanged(text);
}

void MenuItem::setIconSource(const QString& iconSource) {
    if (iconSource == m_IconSource) return;
    m_IconSource = iconSource;
    emit iconSourceChanged(iconSource);
}

void MenuItem::setIsSeparator(bool separator) {
    if (separator == m_Separator) return;
    const int previous = getItemType();
    m_Separator = separator;
    emit isSeparatorChanged(separator);
    handleItemTypeChange(previous);
}

void MenuItem::setIsCheckable(bool checkable) {
    if (checkable == m_Checkable) return;
    m_Checkable = checkable;
    emit isCheckableChanged(checkable);
}

void MenuItem::setIsChecked(bool checked) {
    if (checked == m_Checked) return;
    m_Checked = checked;
    emit isCheckedChanged(checked);
}

void MenuItem::setShortcut(const QKeySequence& sequence) {
    if (sequence == m_Shortcut) return;
    m_Shortcut = sequence;
    if (getItemType() != ItemType::EPlain) return;
    emit shortcutChanged(getShortcut(false));
    emit shortcutTextChanged(getShortcutText(false));
}

void MenuItem::setIsEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    emit isEnabledChanged(enabled);
}

void MenuItem::setIsVisible(bool visible) {
    if (visible == m_Visible) return;
    m_Visible = visible;
    emit isVisibleChanged(visible);
}

void MenuItem::setHasMenuModel(bool has) {
    if (has == m_HasMenuModel) return;
    const int previous = getItemType();
    m_HasMenuModel = has;
    handleItemTypeChange(previous);
}

void MenuItem::setMenuModel(MenuModel* model) {
    if (model == m_MenuModel) return;
    if ((model != nullptr) != (m_MenuModel != nullptr)) setHasMenuModel(model != nullptr);
    emit menuModelAboutToChange(m_MenuModel, model);
    if (m_MenuModel) {
        m_MenuModel->getVoter()->removeAggregator(m_Aggregator);
        if (m_MenuModel->parent() == this) m_MenuModel->deleteLater();
    }
    m_MenuModel = model;
    if (model) {
        VoteInstructions instructions;
        instructions.enable = m_Appearance != Appearance::EUntouched;
        instructions.visible = m_Appearance == Appearance::EVisible;
        model->getVoter()->addAggregator(m_Aggregator, instructions);
    }
    emit menuModelChanged(model);
}

MenuModel* MenuItem::getCreateMenuModel(bool createNew) {
    if (m_MenuModel && !createNew) return m_MenuModel;
    setMenuModel(new MenuModel(this, m_WindowContext));
    return m_MenuModel;
}

AggregationVoter* MenuItem::getCreateVoter(QObject* context) {
    OVRA_ASSERT_RETURN_VALUE(context, nullptr);
    AggregationVoter*& voter = m_Voters[context];
    if (!voter) voter = new AggregationVoter(m_Aggregator);
    return voter;
}

void MenuItem::trigger() {
    if (m_Checkable) {
        m_Checked = !m_Checked;
        emit isCheckedChanged(m_Checked);
    }
    emit triggered(m_Checked);
}

}  // namespace Menu
}  // namespace Utils

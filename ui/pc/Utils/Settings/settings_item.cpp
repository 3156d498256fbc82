#include "ui/pc/Utils/Settings/settings_item.h"

#include <QEvent>

#include <cmath>

#include "ui/pc/Utils/Settings/page_content_provider.h"
#include "ui/pc/Utils/Settings/settings_lists.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/settings_item")

namespace Utils {
namespace Settings {

namespace {

// Stores the value and tells whether it changed.
template <typename T>
bool store(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

SettingsItem::SettingsItem(SettingsItemType::Value type, PageContentProvider* provider,
                           SettingsItemTextId::Value textId, QObject* parent)
    : QObject(parent), m_Type(type), m_Provider(provider), m_TextId(textId) {
    QObjectLanguageChange::Subscribe(this);
}

QString SettingsItem::getDescription(bool refresh) const {
    return m_Provider ? m_Provider->getDescriptionText(*this, refresh) : QString();
}

QString SettingsItem::getErrorText(bool refresh) const {
    if (m_ErrorTextId == SettingsItemTextId::NoError || !m_Provider) return QString();
    return m_Provider->getErrorText(*this, refresh);
}

QString SettingsItem::getValue(bool refresh) const {
    return m_Provider ? m_Provider->getText(*this, refresh) : QString();
}

QStringList SettingsItem::getValues(bool refresh) const {
    return m_Provider ? m_Provider->getValues(*this, refresh) : QStringList();
}

QQmlListProperty<SettingsItem> SettingsItem::getChildItems() {
    return readOnlyListProperty(this, &m_ChildItems);
}

void SettingsItem::addChildItem(SettingsItem* item) {
    m_ChildItems.append(item);
    PONDREL_CONNECT_CHECK(4, connect(item, SIGNAL(destroyed(QObject*)), this,
                                     SLOT(childItemDestroyed(QObject*))));
    emit childItemsChanged();
}

void SettingsItem::removeChildItem(SettingsItem* item) {
    m_ChildItems.removeOne(item);
    emit childItemsChanged();
}

void SettingsItem::childItemDestroyed(QObject* item) {
    removeDestroyed(m_ChildItems, item);
    emit childItemsChanged();
}

bool SettingsItem::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        emit descriptionChanged(getDescription(true));
        emit valuesChanged(getValues(true));
        emit valueChanged(getValue(true));
        emit errorTextChanged(getErrorText(true));
    }
    return QObject::event(event);
}

void SettingsItem::setEnabled(bool enabled) {
    if (store(m_Enabled, enabled)) emit enabledChanged(m_Enabled);
}

void SettingsItem::setDisabled(bool disabled) { setEnabled(!disabled); }

void SettingsItem::setReadOnly(bool readOnly) {
    if (store(m_ReadOnly, readOnly)) emit readOnlyChanged(m_ReadOnly);
}

void SettingsItem::setValue(QString value) {
    if (!m_Provider || !m_Provider->setText(*this, value)) return;
    const QString shown = getValue(false);
    emit valueChanged(shown);
    emit valueEdited(shown);
}

void SettingsItem::setOn(bool on) {
    if (store(m_On, on)) emit onChanged(m_On);
}

void SettingsItem::setLevel(int level) {
    if (store(m_Level, level)) emit levelChanged(m_Level);
}

void SettingsItem::setErrorTextId(SettingsItemTextId::Value errorTextId) {
    m_ErrorTextId = errorTextId;
    emit errorTextChanged(getErrorText(false));
}

void SettingsItem::setValidatorRegExp(QRegExp validatorRegExp) {
    if (store(m_ValidatorRegExp, validatorRegExp)) emit validatorRegExpChanged(m_ValidatorRegExp);
}

void SettingsItem::setWaiting(bool waiting) {
    if (store(m_Waiting, waiting)) emit waitingChanged(m_Waiting);
}

void SettingsItem::setWidthRatio(double widthRatio) {
    const bool changed =
        std::isnan(widthRatio) || std::isnan(m_WidthRatio) || widthRatio != m_WidthRatio;
    m_WidthRatio = widthRatio;
    if (changed) emit widthRatioChanged(m_WidthRatio);
}

void SettingsItem::setUseErrorResetLink(bool useErrorResetLink) {
    if (store(m_UseErrorResetLink, useErrorResetLink))
        emit useErrorResetLinkChanged(m_UseErrorResetLink);
}

void SettingsItem::activate() {
    if (QObject* origin = sender()) disconnect(origin, nullptr, this, nullptr);
    emit activated();
}

}  // namespace Settings
}  // namespace Utils

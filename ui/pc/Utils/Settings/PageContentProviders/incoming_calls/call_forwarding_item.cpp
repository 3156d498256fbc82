#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/call_forwarding_item.h"

#include "platform/corlen/account_settings/call_settings_object.h"

namespace Utils {
namespace Settings {

CallForwardingItem::CallForwardingItem(Corlen::Services::CallSettingsObject* object,
                                       PageContentProvider* provider, SettingsItemTextId::Value textId,
                                       QObject* parent)
    : SettingsItem(SettingsItemType::CallForwarding, provider, textId, parent),
      m_Object(object),
      m_UseNumberOfRings(object && object->getNumberOfRings() >= 0) {
    if (!object) return;
    // Tied to both lifetimes: the item is the receiver.
    connect(object, &Corlen::Services::CallSettingsObject::activeChanged, this,
            &CallForwardingItem::activeChanged);
    connect(object, &Corlen::Services::CallSettingsObject::forwardToPhoneNumberChanged, this,
            &CallForwardingItem::forwardToPhoneNumberChanged);
    connect(object, &Corlen::Services::CallSettingsObject::numberOfRingsChanged, this,
            [this](int rings) { emit numberOfRingsChanged(QString::number(rings)); });
}

bool CallForwardingItem::getActive() const { return m_Object && m_Object->getActive(); }

QString CallForwardingItem::getForwardToPhoneNumber() const {
    return m_Object ? m_Object->getForwardToPhoneNumber() : QString();
}

QString CallForwardingItem::getNumberOfRings() const {
    return m_Object ? QString::number(m_Object->getNumberOfRings()) : QString();
}

void CallForwardingItem::setActive(bool active) {
    if (m_Object) m_Object->setActive(active);
}

void CallForwardingItem::setForwardToPhoneNumber(const QString& number) {
    if (m_Object) m_Object->setForwardToPhoneNumber(number);
}

void CallForwardingItem::setNumberOfRings(const QString& rings) {
    if (m_Object) m_Object->setNumberOfRings(rings.toInt());
}

}  // namespace Settings
}  // namespace Utils

#include "platform/corlen/account_settings/call_settings_handler.h"

namespace Corlen {
namespace Services {

CallSettingsObject* CallSettingsHandler::getCallSettingsObject(CallSettingsObject::Type type) const {
    for (const auto& object : m_Objects)
        if (object && object->getType() == type) return object;
    return nullptr;
}

void CallSettingsHandler::fetchServiceContent(CallSettingsObject::Type type) {
    if (CallSettingsObject* object = getCallSettingsObject(type)) object->fetch();
}

void CallSettingsHandler::fetchAllServicesContents() {
    for (CallSettingsObject* object : objects()) object->fetch();
}

CallSettingsObject* CallSettingsHandler::createObject(CallSettingsObject::Type type) {
    return new CallSettingsObject(type, this);
}

CallSettingsObject* CallSettingsHandler::addObject(CallSettingsObject::Type type) {
    CallSettingsObject* object = createObject(type);
    m_Objects << object;
    return object;
}

QList<CallSettingsObject*> CallSettingsHandler::objects() const {
    QList<CallSettingsObject*> live;
    for (const auto& object : m_Objects)
        if (object) live << object.data();
    return live;
}

void CallSettingsHandler::announceReady() {
    m_Ready = true;
    emit servicesReady();
}

}  // namespace Services
}  // namespace Corlen

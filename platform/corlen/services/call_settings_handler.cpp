#include "platform/corlen/services/call_settings_handler.h"

namespace Corlen {
namespace Services {

CallSettingsObject* CallSettingsHandler::getCallSettingsObject(CallSettingsObject::Type type) const {
    for (const auto& object : m_Objects)
        if (object && object->getType() == type) return object;
    return nullptr;
}

void CallSettingsHandler::fetchServiceContent(CallSettingsObject::Type type) {
    m_Fetched << type;
    if (CallSettingsObject* object = getCallSettingsObject(type)) object->recordFetch();
}

CallSettingsObject* CallSettingsHandler::addObject(CallSettingsObject::Type type) {
    auto* object = new CallSettingsObject(type, this);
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

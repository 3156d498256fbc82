#include "ui/pc/Utils/Settings/PageContentProviders/call_service_switch.h"

#include "platform/corlen/account_settings/call_settings_object.h"
#include "platform/corlen/teqa/teqa_callback.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/string_helper.h"

namespace Utils {
namespace Settings {

using Service = Corlen::Services::CallSettingsObject;

void followCallServiceRequests(Service* object, SettingsItem* item, SettingsItemTextId::Value errorId) {
    item->setWaiting(!object->getDone());
    // The item is the context: the links die with either side.
    QObject::connect(object, &Service::doneChanged, item, [item](bool done) { item->setWaiting(!done); });
    QObject::connect(object, &Service::errorChanged, item, [item, errorId](int kind, int, const QString&) {
        item->setErrorTextId(kind ? errorId : SettingsItemTextId::NoError);
    });
}

void bindCallServiceSwitch(SettingsItem* item, Service* object, SettingsItemTextId::Value errorId) {
    // The switch starts where the service stands (call waiting is on before
    // anyone touches it).
    item->setOn(object->getActive());
    QObject::connect(item, &SettingsItem::onChanged, object, &Service::setActive);
    QObject::connect(object, &Service::activeChanged, item, &SettingsItem::setOn);
    followCallServiceRequests(object, item, errorId);
    QObject::connect(object, &QObject::destroyed, item, &QObject::deleteLater);
}

QString serviceErrorText(int kind, const QString& text, const QString& codeLine) {
    if (kind == Corlen::Teqa::TeqaCallback::ServerError) return QStringLiteral("%1\n%2").arg(text, codeLine);
    return Utils::StringHelper::teqaErrorString(static_cast<Corlen::Teqa::TeqaCallback::Error>(kind));
}

}  // namespace Settings
}  // namespace Utils

#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/vantrel_anywhere_location_item.h"

#include "ovra/core/assert.h"
#include "platform/corlen/controllers/tamsu_location.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/PageContentProviders/incoming_calls")

namespace Utils {
namespace Settings {

namespace {
template <typename T>
bool assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

VantrelAnywhereLocationItem::VantrelAnywhereLocationItem(PageContentProvider* provider,
                                                         SettingsItemTextId::Value textId, QObject* parent)
    : SettingsItem(SettingsItemType::VantrelAnywhereLocation, provider, textId, parent) {}

void VantrelAnywhereLocationItem::setActive(bool active) {
    if (assign(m_Active, active)) emit activeChanged(active);
}

void VantrelAnywhereLocationItem::setPhoneNumber(const QString& phoneNumber) {
    if (assign(m_PhoneNumber, phoneNumber) || phoneNumber.isEmpty()) emit phoneNumberChanged(m_PhoneNumber);
}

void VantrelAnywhereLocationItem::setDescription(const QString& description) {
    if (assign(m_Description, description)) emit descriptionChanged(description);
}

void VantrelAnywhereLocationItem::setDontDivertCalls(bool on) {
    if (assign(m_DontDivertCalls, on)) emit dontDivertCallsChanged(on);
}

void VantrelAnywhereLocationItem::setAnswerConfirmation(bool on) {
    if (assign(m_AnswerConfirmation, on)) emit answerConfirmationChanged(on);
}

void VantrelAnywhereLocationItem::setCallControl(bool on) {
    if (assign(m_CallControl, on)) emit callControlChanged(on);
}

void VantrelAnywhereLocationItem::setAllowExpansion(bool allow) {
    if (assign(m_AllowExpansion, allow)) emit allowExpansionChanged(allow);
}

void VantrelAnywhereLocationItem::useDataFromLocation(Corlen::Controllers::TamsuLocation* location) {
    OVRA_ASSERT_RETURN(location);
    setActive(location->getActive());
    setPhoneNumber(location->getPhoneNumber());
    setDescription(location->getDescription());
    setDontDivertCalls(location->getUseDiversionInhibitor());
    setAnswerConfirmation(location->getAnswerConfirmationRequired());
    setCallControl(location->getVantrelCallControl());
}

}  // namespace Settings
}  // namespace Utils

#include "platform/corlen/configuration/contact_card_fields.h"

#include "platform/corlen/configuration/config.h"

namespace Corlen {
namespace Configuration {

void offerContactCardFields(Config& config) {
    const Config::Attribute offered[][2] = {
        {Config::ContactCardDisplayNameShown, Config::ContactCardDisplayNameEditable},
        {Config::ContactCardFirstNameShown, Config::ContactCardFirstNameEditable},
        {Config::ContactCardLastNameShown, Config::ContactCardLastNameEditable},
        {Config::ContactCardTitleShown, Config::ContactCardTitleEditable},
        {Config::ContactCardDepartmentShown, Config::ContactCardDepartmentEditable},
        {Config::ContactCardWorkPhoneShown, Config::ContactCardWorkPhoneEditable},
        {Config::ContactCardExtensionShown, Config::ContactCardExtensionEditable},
        {Config::ContactCardMobilePhoneShown, Config::ContactCardMobilePhoneEditable},
        {Config::ContactCardPersonalPhoneShown, Config::ContactCardPersonalPhoneEditable},
        {Config::ContactCardEmailShown, Config::ContactCardEmailEditable},
        {Config::ContactCardJidShown, Config::ContactCardJidEditable},
        {Config::ContactCardStreetShown, Config::ContactCardStreetEditable},
        {Config::ContactCardCityShown, Config::ContactCardCityEditable},
        {Config::ContactCardPostalCodeShown, Config::ContactCardPostalCodeEditable},
        {Config::ContactCardCountryShown, Config::ContactCardCountryEditable},
    };
    for (const auto& field : offered)
        for (Config::Attribute attribute : field)
            if (!config.getValue(attribute).isValid()) config.setValue(attribute, true);
}

}  // namespace Configuration
}  // namespace Corlen

#include "ui/pc/Utils/Settings/PageContentProviders/page_content_provider_factory.h"

#include "ui/pc/Utils/Settings/PageContentProviders/advanced/advanced_page_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/extensions/extensions_page_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/general/general_page_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/incoming_calls_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/media/media_page_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/outgoing_calls/outgoing_calls_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/services/services_page_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/voicemail/voicemail_page_handler.h"

namespace Utils {
namespace Settings {

namespace {

PageContentProviderFactory& replacement() {
    static PageContentProviderFactory factory;
    return factory;
}

PageContentProvider* createProgramHandler(SettingsPageType::Value type, QObject* apiController,
                                          QObject* parent) {
    switch (type) {
    case SettingsPageType::General:
        return new GeneralPageHandler(parent);
    case SettingsPageType::Media:
        return new MediaPageHandler(parent);
    case SettingsPageType::IncomingCalls:
        return new IncomingCallsHandler(parent);
    case SettingsPageType::OutgoingCalls:
        return new OutgoingCallsHandler(parent);
    case SettingsPageType::Voicemail:
        return new VoicemailPageHandler(parent);
    case SettingsPageType::Services:
        return new ServicesPageHandler(parent);
    case SettingsPageType::Extensions:
        return new ExtensionsPageHandler(apiController, parent);
    case SettingsPageType::Advanced:
        return new AdvancedPageHandler(parent);
    case SettingsPageType::Invalid:
        break;
    }
    return nullptr;
}

}  // namespace

PageContentProvider* createPageContentProvider(SettingsPageType::Value type,
                                               QObject* apiController, QObject* parent) {
    if (replacement()) return replacement()(type, apiController, parent);
    return createProgramHandler(type, apiController, parent);
}

void setPageContentProviderFactory(PageContentProviderFactory factory) {
    replacement() = std::move(factory);
}

}  // namespace Settings
}  // namespace Utils

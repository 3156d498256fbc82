#pragma once

#include "ui/pc/Utils/Settings/PageContentProviders/empty_page_content_provider.h"

namespace Utils {
namespace Settings {

// The Voicemail page's handler. Least form, offering no items: completed with
// the page it belongs to.
class VoicemailPageHandler : public EmptyPageContentProvider {
    Q_OBJECT
public:
    explicit VoicemailPageHandler(QObject* parent) : EmptyPageContentProvider(parent) {}
};

}  // namespace Settings
}  // namespace Utils

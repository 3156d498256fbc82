#pragma once

#include "ui/pc/Utils/Settings/PageContentProviders/empty_page_content_provider.h"

namespace Utils {
namespace Settings {

// The Advanced page's handler. Least form, offering no items: completed with
// the page it belongs to.
class AdvancedPageHandler : public EmptyPageContentProvider {
    Q_OBJECT
public:
    explicit AdvancedPageHandler(QObject* parent) : EmptyPageContentProvider(parent) {}
};

}  // namespace Settings
}  // namespace Utils

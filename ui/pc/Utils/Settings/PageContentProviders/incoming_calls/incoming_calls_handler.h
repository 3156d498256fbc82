#pragma once

#include "ui/pc/Utils/Settings/PageContentProviders/empty_page_content_provider.h"

namespace Utils {
namespace Settings {

// The Incoming Calls page's handler. Least form, offering no items: completed with
// the page it belongs to.
class IncomingCallsHandler : public EmptyPageContentProvider {
    Q_OBJECT
public:
    explicit IncomingCallsHandler(QObject* parent) : EmptyPageContentProvider(parent) {}
};

}  // namespace Settings
}  // namespace Utils

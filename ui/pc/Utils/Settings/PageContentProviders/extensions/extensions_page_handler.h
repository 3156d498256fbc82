#pragma once

#include <QPointer>

#include "ui/pc/Utils/Settings/PageContentProviders/empty_page_content_provider.h"

namespace Utils {
namespace Settings {

// The Extensions page's handler, the one that serves the API provider's
// controller. Least form, offering no items: completed with the page it
// belongs to.
class ExtensionsPageHandler : public EmptyPageContentProvider {
    Q_OBJECT
public:
    ExtensionsPageHandler(QObject* apiController, QObject* parent)
        : EmptyPageContentProvider(parent), m_ApiController(apiController) {}

private:
    QPointer<QObject> m_ApiController;
};

}  // namespace Settings
}  // namespace Utils

#pragma once

#include <functional>

#include "ui/pc/Utils/Settings/settings_identifiers.h"

class QObject;

namespace Utils {
namespace Settings {

class PageContentProvider;

// Makes the page handler of a page type with the given parent; only the
// Extensions handler takes the API controller.
PageContentProvider* createPageContentProvider(SettingsPageType::Value type,
                                               QObject* apiController, QObject* parent);

using PageContentProviderFactory =
    std::function<PageContentProvider*(SettingsPageType::Value type, QObject* apiController,
                                       QObject* parent)>;

// The seam for other handlers (the tests' scripted pages): pages make their
// handlers through the factory from now on; an empty one restores the
// program's own handlers.
void setPageContentProviderFactory(PageContentProviderFactory factory);

}  // namespace Settings
}  // namespace Utils

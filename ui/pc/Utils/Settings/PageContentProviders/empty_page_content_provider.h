#pragma once

#include "ui/pc/Utils/Settings/page_content_provider.h"

namespace Utils {
namespace Settings {

// A page handler that offers no items, so its page stays out of the model.
// The handlers derive from it until their pages are built.
class EmptyPageContentProvider : public PageContentProvider {
public:
    using PageContentProvider::PageContentProvider;

    QList<SettingsItem*> getSectionContent(SettingsSectionType::Value,
                                           const Corlen::Sessions::SessionManagerBase*,
                                           QObject*) override {
        return {};
    }
    QString getDescriptionText(const SettingsItem&, bool) const override { return {}; }
    QString getErrorText(const SettingsItem&, bool) const override { return {}; }
    QString getText(const SettingsItem&, bool) const override { return {}; }
    bool setText(const SettingsItem&, const QString&) override { return false; }
    QStringList getValues(const SettingsItem&, bool) const override { return {}; }
};

}  // namespace Settings
}  // namespace Utils

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ui/pc/Utils/Settings/settings_identifiers.h"

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

class SettingsItem;

// What a page handler offers its page: the items of its sections, and every
// text the items show, asked at the moment they are shown. Each handler
// declares its own meta-object.
class PageContentProvider : public QObject {
public:
    explicit PageContentProvider(QObject* parent = nullptr) : QObject(parent) {}

    // The handler's page became the shown one (true) or stopped being it.
    virtual void activate(bool active);
    // The top-level items of one section, created with parent as their
    // parent; manager is null before login.
    virtual QList<SettingsItem*> getSectionContent(
        SettingsSectionType::Value section, const Corlen::Sessions::SessionManagerBase* manager,
        QObject* parent) = 0;
    // refresh is true while an item announces its texts again after a
    // language change: unknown ids then pass silently.
    virtual QString getDescriptionText(const SettingsItem& item, bool refresh) const = 0;
    virtual QString getErrorText(const SettingsItem& item, bool refresh) const = 0;
    virtual QString getText(const SettingsItem& item, bool refresh) const = 0;
    // True when the value was taken.
    virtual bool setText(const SettingsItem& item, const QString& text) = 0;
    virtual QStringList getValues(const SettingsItem& item, bool refresh) const = 0;

    // Logs "<where> Using text id: <id>" at error level unless condition
    // holds; where is the calling function's signature.
    void textIdAssertion(bool condition, const char* where, SettingsItemTextId::Value id) const;
};

}  // namespace Settings
}  // namespace Utils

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
    // language change: unknown ids then pass silently. By default every id
    // is unknown: logged, answered empty, and a text not taken.
    virtual QString getDescriptionText(const SettingsItem& item, bool refresh) const;
    virtual QString getErrorText(const SettingsItem& item, bool refresh) const;
    virtual QString getText(const SettingsItem& item, bool refresh) const;
    // True when the value was taken.
    virtual bool setText(const SettingsItem& item, const QString& text);
    virtual QStringList getValues(const SettingsItem& item, bool refresh) const;

    // Logs "<where> Using text id: <id>" at error level unless condition
    // holds; where is the calling function's signature.
    void textIdAssertion(bool condition, const char* where, SettingsItemTextId::Value id) const;

private:
    // textIdAssertion naming the handler's class and its member.
    void unknownId(bool refresh, const char* member, SettingsItemTextId::Value id) const;
};

}  // namespace Settings
}  // namespace Utils

#pragma once

#include <QPointer>

#include "ui/pc/Utils/Settings/page_content_provider.h"

namespace Corlen {
namespace Services {
class CallSettingsHandler;
class CallSettingsObject;
}  // namespace Services
}  // namespace Corlen

namespace Utils {
class SessionStateWatcherEnabler;
namespace Settings {

// The Outgoing Calls page: two call services of the user's account
// (automatic callback, blocking the caller ID) and the local highlight-to-
// call preference.
class OutgoingCallsHandler : public PageContentProvider {
    Q_OBJECT
public:
    explicit OutgoingCallsHandler(QObject* parent);

    void activate(bool active) override;
    QList<SettingsItem*> getSectionContent(SettingsSectionType::Value section,
                                           const Corlen::Sessions::SessionManagerBase* manager,
                                           QObject* parent) override;
    QString getDescriptionText(const SettingsItem& item, bool refresh) const override;
    QString getErrorText(const SettingsItem& item, bool refresh) const override;

    // The service object behind a text id, or null.
    Corlen::Services::CallSettingsObject* getCallSettingsObjectForTextId(SettingsItemTextId::Value id) const;

private:
    SettingsItem* serviceSwitch(Corlen::Services::CallSettingsObject* object, SettingsItemTextId::Value id,
                                SettingsItemTextId::Value errorId, QObject* parent);
    SettingsItem* highlightToCall(const Corlen::Sessions::SessionManagerBase* manager, QObject* parent);

    QPointer<Utils::SessionStateWatcherEnabler> m_SessionStateWatcher;
    QPointer<Corlen::Services::CallSettingsHandler> m_CallSettingsHandler;
};

}  // namespace Settings
}  // namespace Utils

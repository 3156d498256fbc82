/*
 * Supplies the items, descriptions, texts and errors for the call-service sections of a settings
 * page, and listens to both the items and the core objects behind them. Control comes in through
 * the overridden provider methods, which are asked for content by section or item, and through
 * private slots, which take switch changes and the results of controller operations. Results
 * arrive in separate success and failure slots, so what a request was about has to be kept in
 * members until one of them runs. The objects are held through QPointer, which becomes null when
 * its target is destroyed and owns nothing.
 */
#pragma once

#include <QPointer>

#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/account_settings/call_settings_object.h"
#include "platform/corlen/teqa/teqa_callback.h"
#include "platform/corlen/teqa/teqa_error_info.h"
#include "ui/pc/Utils/Settings/page_content_provider.h"

namespace Corlen {
namespace Controllers {
// Forward declarations suffice for the pointer members below, but code that assigns or
// dereferences those QPointers needs the full class definitions, since QPointer works through
// QObject.
class SimultaneousRingController;
class VantrelAnywhereController;
}  // namespace Controllers
namespace Services {
class CallSettingsHandler;
}
}  // namespace Corlen

namespace Utils {
class SessionStateWatcherEnabler;
namespace Settings {

class VantrelAnywhereLocationItem;

// The Incoming Calls page: the user's call services as the core keeps them.
// Every change goes straight to the service's core object; the items follow
// the objects back.
class IncomingCallsHandler : public PageContentProvider {
    Q_OBJECT
public:
    explicit IncomingCallsHandler(QObject* parent);
    ~IncomingCallsHandler() override;

    void activate(bool active) override;
    QList<SettingsItem*> getSectionContent(SettingsSectionType::Value section,
                                           const Corlen::Sessions::SessionManagerBase* session,
                                           QObject* parent) override;
    QString getDescriptionText(const SettingsItem& item, bool refresh) const override;
    // Being const, this cannot record an error itself; the error members have to be filled
    // beforehand by non-const code.
    QString getErrorText(const SettingsItem& item, bool refresh) const override;
    QString getText(const SettingsItem& item, bool refresh) const override;
    bool setText(const SettingsItem& item, const QString& text) override;

    // The service object behind a text id, or null.
    Corlen::Services::CallSettingsObject* getCallSettingsObjectForTextId(SettingsItemTextId::Value id) const;

private slots:
    void callSettingsServicesReady();
    void callForwardingSwitchChanged(bool on);
    void callForwardingActiveChanged();
    void callForwardingErrorResetClicked();
    void callForwardingSwitchChildItemsChanged();
    // The simultaneous-ring group.
    void simultaneousRingSwitchChanged(bool on);
    void addSimultaneousRingDetails();
    void addNewSimultaneousRingDetail(QString phoneNumber);
    void simultaneousRingOperationSucceeded();
    // Argument types are spelled with their full namespaces because moc records them as written,
    // and string-based connects compare that spelling.
    void simultaneousRingOperationFailed(Corlen::Teqa::TeqaCallback::Error error,
                                         Corlen::Teqa::TeqaErrorInfo info);
    // The anywhere group.
    void vantrelAnywhereSwitchChanged(bool on);
    void addVantrelAnywhereLocations();
    void newVantrelAnywhereLocationAdded(Corlen::Controllers::TamsuLocation* location);
    // One location can be shown by several items, so work on its items has to cover the whole list
    // from vantrelAnywhereLocationItems.
    void vantrelAnywhereLocationRemoved(Corlen::Controllers::TamsuLocation* location);
    void vantrelAnywhereLocationDetailsChanged(Corlen::Controllers::TamsuLocation* location);
    void addNewVantrelAnywhereLocation();
    void vantrelAnywhereLocationActiveChanged();
    void vantrelAnywhereLocationItemChanged();
    void vantrelAnywhereOperationSucceeded(Corlen::Controllers::TamsuLocation* location);
    void vantrelAnywhereOperationFailed(Corlen::Controllers::TamsuLocation* location,
                                        Corlen::Teqa::TeqaCallback::Error error,
                                        Corlen::Teqa::TeqaErrorInfo info);

private:
    SettingsItem* serviceSwitch(Corlen::Services::CallSettingsObject* object, SettingsItemTextId::Value id,
                                SettingsItemTextId::Value errorId, QObject* parent);
    SettingsItem* remoteOffice(Corlen::Services::CallSettingsObject* object, QObject* parent);
    SettingsItem* callForwarding(QObject* parent);
    void applyCallForwardingSwitch(bool on);
    void addSimultaneuosRingItems();
    void addVantrelAnywhereItems();
    // A listed or arrived location's item, last in the locations column.
    void addVantrelAnywhereLocationItem(Corlen::Controllers::TamsuLocation* location);
    // The items showing the location, last first.
    QList<VantrelAnywhereLocationItem*> vantrelAnywhereLocationItems(
        const Corlen::Controllers::TamsuLocation* location) const;
    // Connecting the same item twice would run each slot twice per signal, unless the connections
    // are made unique.
    void connectVantrelAnywhereLocationItemSignals(const VantrelAnywhereLocationItem* item);
    void setErrorForVantrelAnywhereLocation(Corlen::Controllers::TamsuLocation* location,
                                            SettingsItemTextId::Value id);
    // Clearing or reassigning a QPointer frees nothing, so the pending location must be deleted
    // before its pointer is given another one, or the earlier object leaks.
    void deletePendingVantrelAnywhereLocation();
    // Takes kind, code and text as arguments instead of reading members, so either group's stored
    // error can be passed in.
    QString errorTextOf(int kind, int code, const QString& text) const;
    Corlen::Services::CallSettingsObject* object(Corlen::Services::CallSettingsObject::Type type) const;

    QPointer<const Corlen::Sessions::SessionManagerBase> m_Session;
    QPointer<Utils::SessionStateWatcherEnabler> m_SessionStateWatcher;
    QPointer<Corlen::Services::CallSettingsHandler> m_CallSettingsHandler;
    // Items are created under a parent that the caller passes in, so they can be destroyed while
    // this provider lives on; test these pointers before use.
    QPointer<SettingsItem> m_CallForwardingSwitch;
    QPointer<Corlen::Controllers::SimultaneousRingController> m_SimultaneousRingController;
    QPointer<SettingsItem> m_SimultaneousRingColumn;
    QPointer<SettingsItem> m_SimultaneousRingSwitch;
    QPointer<SettingsItem> m_SimultaneousRingNumbersColumn;
    // Kind, code and text describe one error and have to change together, or the text of one
    // failure would appear with the code of another.
    int m_SimultaneousRingErrorKind = 0;
    int m_SimultaneousRingErrorCode = 0;
    QString m_SimultaneousRingErrorText;
    // The success slot receives no arguments, so it cannot tell from the signal alone whether an
    // add was under way.
    bool m_SimultaneousRingAddPending = false;
    QPointer<Corlen::Controllers::VantrelAnywhereController> m_VantrelAnywhereController;
    QPointer<SettingsItem> m_VantrelAnywhereSwitch;
    QPointer<SettingsItem> m_VantrelAnywhereColumn;
    QPointer<SettingsItem> m_VantrelAnywhereLocationsColumn;
    // There is one set for the whole group, although failures arrive with a location, so only one
    // location's error fits at a time.
    int m_VantrelAnywhereErrorKind = 0;
    int m_VantrelAnywhereErrorCode = 0;
    QString m_VantrelAnywhereErrorText;
    QPointer<VantrelAnywhereLocationItem> m_NewVantrelAnywhereLocationItem;
    // The fields of a location whose number the user changed, owned here until
    // the location with the new number arrives; the old location stays until
    // then, so a refused number loses nothing.
    QPointer<Corlen::Controllers::TamsuLocation> m_PendingVantrelAnywhereLocation;
    // If a number changes from 100 to 200, the pending object carries 200 while this one still has
    // 100, until the location with 200 arrives.
    QPointer<Corlen::Controllers::TamsuLocation> m_ReplacedVantrelAnywhereLocation;
    // Unlike the QPointers, this flag does not reset itself when the items are destroyed.
    bool m_GroupsBuilt = false;
};

}  // namespace Settings
}  // namespace Utils

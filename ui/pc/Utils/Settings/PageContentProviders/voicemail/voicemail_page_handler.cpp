/*
 * Builds the voicemail section of the settings as a tree of items wired in both directions to the
 * session's voicemail service. getSectionContent takes the service from the session manager and
 * stores it, then buildTree creates the items and their signal connections. Switches, checkboxes
 * and radio buttons hold their state in the item, while the text fields and the ring count are
 * also read and written by text id through getText and setText. Those methods, activate and
 * getErrorText use the stored service, so a section has to be built before they can reach it, and
 * they check it for null.
 */
#include "ui/pc/Utils/Settings/PageContentProviders/voicemail/voicemail_page_handler.h"

#include "ovra/core/assert.h"
#include "platform/corlen/account_settings/voicemail_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Utils/Settings/PageContentProviders/call_service_switch.h"
#include "ui/pc/Utils/Settings/settings_item.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/PageContentProviders/voicemail")

namespace Utils {
namespace Settings {

namespace {

using Id = SettingsItemTextId;
using Type = SettingsItemType;
using Service = Corlen::Services::VoicemailSettingsHandler;

// The input fields, each bound to one text of the service.
const struct TextField {
    // The key that ties a row to an item. A new field needs a row here, an inputField call in
    // buildTree and a case in getDescriptionText.
    Id::Value id;
    // Member pointers let inputField, getText and setText treat the fields alike, without a switch
    // over the ids.
    QString (Service::*get)() const;
    void (Service::*set)(const QString&);
    // The service's signal for a new text, which inputField connects to the item.
    void (Service::*changed)(const QString&);
} kTextFields[] = {
    {Id::ForwardItToThisEmailAddressInput, &Service::getDeliveryEmailAddress, &Service::setDeliveryEmailAddress,
     &Service::deliveryEmailAddressChanged},
    {Id::NotifyOfAnyNewMessagesEmailAddress, &Service::getNotifyEmailAddress, &Service::setNotifyEmailAddress,
     &Service::notifyEmailAddressChanged},
    {Id::EmailACarbonCopyOfMessageToEmailAddress, &Service::getCarbonCopyEmailAddress,
     &Service::setCarbonCopyEmailAddress, &Service::carbonCopyEmailAddressChanged},
    {Id::PressZeroToTransferToNumber, &Service::getTransferPhoneNumber, &Service::setTransferPhoneNumber,
     &Service::transferPhoneNumberChanged},
    {Id::ForwardCallAfterGreetingToNumber, &Service::getGreetingOnlyForwardNumber,
     &Service::setGreetingOnlyForwardNumber, &Service::greetingOnlyForwardNumberChanged},
};

// Returns null for an id that is not a text field, which getText and setText use to go on to their
// other cases. A result that is not null points into the static table, so it stays valid.
const TextField* textFieldOf(Id::Value id) {
    for (const TextField& field : kTextFields)
        if (field.id == id) return &field;
    return nullptr;
}

}  // namespace

VoicemailPageHandler::VoicemailPageHandler(QObject* parent) : PageContentProvider(parent) {}

// Fetches fresh settings when the page is shown. Before the first build there is no service to
// ask, and hiding the page does nothing.
void VoicemailPageHandler::activate(bool active) {
    if (active && m_VoicemailSettingsHandler) m_VoicemailSettingsHandler->fetchSettings();
}

QList<SettingsItem*> VoicemailPageHandler::getSectionContent(SettingsSectionType::Value type,
                                                             const Corlen::Sessions::SessionManagerBase* manager,
                                                             QObject* parent) {
    OVRA_ASSERT_RETURN_STATIC(type == SettingsSectionType::Voicemail, QList<SettingsItem*>);
    // Replaced on each build, so the text methods follow the session the section was last built
    // for. Without a manager it becomes null and the section is empty.
    m_VoicemailSettingsHandler = manager ? manager->getVoicemailSettingsHandler() : nullptr;
    if (!m_VoicemailSettingsHandler) return {};
    return {buildTree(parent)};
}

// Passing the parent to the constructor is not enough: addChildItem also enters the item among its
// parent's children, in call order, so the order of calls in buildTree matters.
SettingsItem* VoicemailPageHandler::child(Type::Value type, Id::Value id, SettingsItem* parent) {
    auto* item = new SettingsItem(type, this, id, parent);
    parent->addChildItem(item);
    return item;
}

// Binds an item to one boolean of the service. The changed signal updates the item, and the item's
// onChanged calls the setter.
SettingsItem* VoicemailPageHandler::boolItem(Type::Value type, Id::Value id, SettingsItem* parent, BoolGetter get,
                                             BoolSignal changed, BoolSetter set) {
    Service* service = m_VoicemailSettingsHandler;
    SettingsItem* item = child(type, id, parent);
    // Set before the connections are made, so that loading the current value is not sent back to
    // the service as a change by the user.
    item->setOn((service->*get)());
    connect(service, changed, item, &SettingsItem::setOn);
    connect(item, &SettingsItem::onChanged, service, set);
    return item;
}

// The second button of a pair that shares one boolean: it shows and writes the opposite of what
// boolItem does for the first. With unified messaging true, the forward button is off; turning it
// on calls the setter with false, and the service's change signal then turns the unified button
// off.
SettingsItem* VoicemailPageHandler::invertedRadio(Id::Value id, SettingsItem* parent, BoolGetter get,
                                                  BoolSignal changed, BoolSetter set) {
    Service* service = m_VoicemailSettingsHandler;
    SettingsItem* item = child(Type::RadioButtonWithEditOnSeparateLine, id, parent);
    item->setOn(!(service->*get)());
    connect(service, changed, item, [item](bool on) { item->setOn(!on); }, Qt::DirectConnection);
    // The item is the context of the connection below, so that connection ends with the item but
    // not with the service. The guarded pointer turns null if the service is destroyed first, and
    // the change is then dropped.
    const QPointer<Service> guarded = service;
    connect(item, &SettingsItem::onChanged, item, [guarded, set](bool on) {
        if (guarded) (guarded.data()->*set)(!on);
    }, Qt::DirectConnection);
    return item;
}

// The id must have a row in kTextFields, as the row found is used directly. No starting text is
// set here; getText reads it from the service.
SettingsItem* VoicemailPageHandler::inputField(Id::Value id, SettingsItem* parent) {
    const TextField* field = textFieldOf(id);
    SettingsItem* item = child(Type::InputField, id, parent);
    connect(m_VoicemailSettingsHandler.data(), field->changed, item, &SettingsItem::setValue);
    connect(item, &SettingsItem::valueChanged, m_VoicemailSettingsHandler.data(), field->set);
    return item;
}

// The tree in the order the page shows it.
SettingsItem* VoicemailPageHandler::buildTree(QObject* parent) {
    // Not null here, since getSectionContent returns before the call when there is no service.
    Service* service = m_VoicemailSettingsHandler;
    // Made by hand because child() needs a SettingsItem as parent, while the root's parent is a
    // plain QObject.
    auto* root = new SettingsItem(Type::SwitchWithColumn, this, Id::VoicemailService, parent);
    root->setOn(service->getActive());
    connect(service, &Service::activeChanged, root, &SettingsItem::setOn);
    connect(root, &SettingsItem::onChanged, service, &Service::setActive);
    // The item waits while the service is not done, hence the negation. The direct connection
    // updates it before the service's emit returns.
    connect(service, &Service::doneChanged, root, [root](bool done) { root->setWaiting(!done); },
            Qt::DirectConnection);
    // A kind of 0 clears the error. The code and text are ignored here because getErrorText asks
    // the service for them when the message is needed.
    connect(service, &Service::errorChanged, root, [root](int kind, int, const QString&) {
        root->setErrorTextId(kind ? Id::VoicemailServiceError : Id::NoError);
    }, Qt::DirectConnection);

    boolItem(Type::Checkbox, Id::SendAllCallsToVoicemail, root, &Service::getAlwaysRedirectToVoiceMail,
             &Service::alwaysRedirectToVoiceMailChanged, &Service::setAlwaysRedirectToVoiceMail);
    boolItem(Type::Checkbox, Id::SendBusyCallsToVoicemail, root, &Service::getBusyRedirectToVoiceMail,
             &Service::busyRedirectToVoiceMailChanged, &Service::setBusyRedirectToVoiceMail);
    boolItem(Type::Checkbox, Id::SendUnansweredCallsToVoicemail, root, &Service::getNoAnswerRedirectToVoiceMail,
             &Service::noAnswerRedirectToVoiceMailChanged, &Service::setNoAnswerRedirectToVoiceMail);

    SettingsItem* arrives = child(Type::RadioButtonGroup, Id::WhenAMessageArrives, root);
    SettingsItem* unified = boolItem(Type::RadioButtonWithCheckBox, Id::UseUnifiedMessaging, arrives,
                                     &Service::getUseUnifiedVoiceAndEmailMessaging,
                                     &Service::useUnifiedVoiceAndEmailMessagingChanged,
                                     &Service::setUseUnifiedVoiceAndEmailMessaging);
    boolItem(Type::Checkbox, Id::UsePhoneMessageWaitingIndicator, unified, &Service::getUsePhoneMessageWaitingIndicator,
             &Service::usePhoneMessageWaitingIndicatorChanged, &Service::setUsePhoneMessageWaitingIndicator);
    // Bound to the same boolean as the unified button above, so the two buttons show opposite
    // states.
    SettingsItem* forward =
        invertedRadio(Id::ForwardItToThisEmailAddress, arrives, &Service::getUseUnifiedVoiceAndEmailMessaging,
                      &Service::useUnifiedVoiceAndEmailMessagingChanged, &Service::setUseUnifiedVoiceAndEmailMessaging);
    inputField(Id::ForwardItToThisEmailAddressInput, forward);

    SettingsItem* notify = boolItem(Type::SwitchWithColumn, Id::NotifyOfAnyNewMessages, root,
                                    &Service::getSendNotifyEmail, &Service::sendNotifyEmailChanged,
                                    &Service::setSendNotifyEmail);
    inputField(Id::NotifyOfAnyNewMessagesEmailAddress, notify);
    SettingsItem* copy = boolItem(Type::SwitchWithColumn, Id::EmailACarbonCopyOfMessageTo, root,
                                  &Service::getSendCarbonCopy, &Service::sendCarbonCopyChanged,
                                  &Service::setSendCarbonCopy);
    inputField(Id::EmailACarbonCopyOfMessageToEmailAddress, copy);
    SettingsItem* transfer = boolItem(Type::SwitchWithColumn, Id::PressZeroToTransferTo, root,
                                      &Service::getUseTransferOnZero, &Service::useTransferOnZeroChanged,
                                      &Service::setUseTransferOnZero);
    inputField(Id::PressZeroToTransferToNumber, transfer);

    // Carries a number, so it fits neither boolItem nor inputField. The connection below only
    // brings service changes to the item, a count of 4 becoming "4"; a new choice reaches the
    // service through setText.
    SettingsItem* rings = child(Type::NumberOfRingsDropDown, Id::NumberOfRingsBeforeGreeting, root);
    connect(service, &Service::noAnswerNumberOfRingsChanged, rings,
            [rings](int count) { rings->setValue(QString::number(count)); }, Qt::DirectConnection);

    SettingsItem* deposit = boolItem(Type::SwitchWithColumn, Id::DoNotAllowCallerToLeaveMessage, root,
                                     &Service::getDisableMessageDeposit, &Service::disableMessageDepositChanged,
                                     &Service::setDisableMessageDeposit);
    // The group has no label of its own: Id::None gets an empty description.
    SettingsItem* afterGreeting = child(Type::RadioButtonGroup, Id::None, deposit);
    boolItem(Type::RadioButton, Id::DisconnectCallAfterGreeting, afterGreeting, &Service::getDisconnectAfterGreeting,
             &Service::disconnectAfterGreetingChanged, &Service::setDisconnectAfterGreeting);
    // Again the inverse of its neighbour: disconnecting set to false means forwarding, so this
    // button is on.
    SettingsItem* forwardAfter =
        invertedRadio(Id::ForwardCallAfterGreetingTo, afterGreeting, &Service::getDisconnectAfterGreeting,
                      &Service::disconnectAfterGreetingChanged, &Service::setDisconnectAfterGreeting);
    inputField(Id::ForwardCallAfterGreetingToNumber, forwardAfter);
    return root;
}

// Ids not listed here go to the base class. The empty text for None and NoError is deliberate and
// keeps them from getting there.
QString VoicemailPageHandler::getDescriptionText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
        case Id::VoicemailService: return tr("Voicemail Service");
        case Id::SendAllCallsToVoicemail: return tr("Send all calls to voicemail");
        case Id::SendBusyCallsToVoicemail: return tr("Send busy calls to voicemail");
        case Id::SendUnansweredCallsToVoicemail: return tr("Send unanswered calls to voicemail");
        case Id::WhenAMessageArrives: return tr("When a message arrives:");
        case Id::UseUnifiedMessaging: return tr("Use unified messaging");
        case Id::UsePhoneMessageWaitingIndicator: return tr("Use phone message waiting indicator");
        case Id::ForwardItToThisEmailAddress: return tr("Forward it to this e-mail address");
        case Id::ForwardItToThisEmailAddressInput:
        case Id::NotifyOfAnyNewMessagesEmailAddress:
        case Id::EmailACarbonCopyOfMessageToEmailAddress: return tr("set e-mail address");
        case Id::NotifyOfAnyNewMessages: return tr("Notify of any new messages");
        case Id::EmailACarbonCopyOfMessageTo: return tr("E-mail a carbon copy of message to");
        case Id::PressZeroToTransferTo: return tr("Press '0' to transfer to");
        case Id::PressZeroToTransferToNumber:
        case Id::ForwardCallAfterGreetingToNumber: return tr("set number");
        case Id::NumberOfRingsBeforeGreeting: return tr("Number of rings before greeting");
        case Id::DoNotAllowCallerToLeaveMessage: return tr("Do not allow caller to leave message");
        case Id::DisconnectCallAfterGreeting: return tr("Disconnect call after greeting");
        case Id::ForwardCallAfterGreetingTo: return tr("Forward call after greeting to");
        case Id::None:
        case Id::NoError: return QString();
        default:
            return PageContentProvider::getDescriptionText(item, refresh);
    }
}

QString VoicemailPageHandler::getErrorText(const SettingsItem& item, bool refresh) const {
    // The id set by the errorChanged connection in buildTree marks an error of this service; other
    // ids are left to the base class.
    if (item.getErrorTextId() != Id::VoicemailServiceError) {
        return PageContentProvider::getErrorText(item, refresh);
    }
    if (!m_VoicemailSettingsHandler) return QString();
    int code = 0;
    QString text;
    // Returns the kind and fills in code and text by reference. A code of 12 is passed on as
    // "Error Code: 12".
    const int kind = m_VoicemailSettingsHandler->getError(code, text);
    //: ERROR DESCRIPTION GENERIC NETWORK ERROR with Error Code: %1
    return serviceErrorText(kind, text, tr("Error Code: %1").arg(code));
}

// Reads the service directly rather than the item, and gives an empty string when there is no
// service.
QString VoicemailPageHandler::getText(const SettingsItem& item, bool refresh) const {
    const Id::Value id = item.getTextId();
    if (const TextField* field = textFieldOf(id))
        return m_VoicemailSettingsHandler ? (m_VoicemailSettingsHandler.data()->*field->get)() : QString();
    if (id == Id::NumberOfRingsBeforeGreeting)
        return m_VoicemailSettingsHandler ? QString::number(m_VoicemailSettingsHandler->getNoAnswerNumberOfRings())
                                          : QString();
    return PageContentProvider::getText(item, refresh);
}

// The result tells whether the text was accepted. For a text field that is true even without a
// service, though nothing is stored then.
bool VoicemailPageHandler::setText(const SettingsItem& item, const QString& text) {
    const Id::Value id = item.getTextId();
    if (const TextField* field = textFieldOf(id)) {
        if (m_VoicemailSettingsHandler) (m_VoicemailSettingsHandler.data()->*field->set)(text);
        return true;
    }
    if (id == Id::NumberOfRingsBeforeGreeting) {
        bool number = false;
        const int rings = text.toInt(&number, 10);
        // toInt gives 0 on failure, so the flag is what separates bad input from a real zero: "4"
        // is passed on as 4, while "" or "four" is refused and leaves the setting as it was.
        if (!number) {
            OVRA_ERROR << "not able to convert " << text << " to integer";
            return false;
        }
        if (m_VoicemailSettingsHandler) m_VoicemailSettingsHandler->setNoAnswerNumberOfRings(rings);
        return true;
    }
    return PageContentProvider::setText(item, text);
}

}  // namespace Settings
}  // namespace Utils

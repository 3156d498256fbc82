// The main window's calls that come from no selected contact: shortcut and
// outside calls, the dial pad, the test call; the executive to call as and
// the team telephony window.
#include <QPushButton>
#include <QRegExp>
#include <QSignalMapper>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/executive_handler.h"
#include "platform/corlen/account_settings/web_button_handler.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/teqa/teqa_call_history_controller.h"
#include "platform/corlen/utils/sip_uri_parser.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

// Places calls through a provider's actions rather than directly: a number is put on a contact,
// the contact becomes a source, and an enabled action is triggered. Shortcut calls and the dial
// pad share m_DialContact, while the test call has a contact and a provider of its own, which
// createTestCall must have set up before testCallTriggered does anything. The executive slots hand
// the chosen contact to the session's handler and announce the change. The team telephony window
// is made at most once while m_BlfWindow is set, and is positioned again whenever it is shown or
// the preferences change.
OVRA_LOG_SOURCE("ui/pc/libqml/components/mainwindow")

namespace QML {

using Corlen::Actions::Action;
using Corlen::Configuration::Config;
using Corlen::Contacts::IContact;

namespace {

const QString kActiveLanguage = QStringLiteral("settings/language/active");

// Reads the setting anew on each call, so preferencesChanged picks up a language changed while the
// program runs; "en" applies when none is stored.
QString activeLanguage() {
    return Corlen::Settings(Corlen::Settings::Application)
        .value(kActiveLanguage, QStringLiteral("en"))
        .toString();
}

// Schemes compare without case, "sips" as well as "sip".
bool hasSipScheme(const QString& address) {
    // The pattern is anchored, so indexIn yields 0 or -1: "SIPS:100@host" matches, "tel:100" does
    // not.
    return QRegExp(QStringLiteral("^sips?:"), Qt::CaseInsensitive).indexIn(address) == 0;
}

void setNumber(IContact* contact, const QString& number) {
    if (contact) contact->setPropertyValue(Corlen::Contacts::Properties::DialNumberProperty, number);
}

}  // namespace

// --- shortcut calls ---

void MainWindow::onShortcutCallTriggered(const QString& addr, bool& accepted,
                                         bool confirmationRequired) {
    // Set before the address is looked at, so the caller reads true even when nothing callable is
    // left of it.
    accepted = true;
    QString text = addr;
    // A SIP address stays whole, as its letters matter. Anything else is cut down to dialable
    // characters: "tel:+49 (89) 12-34" becomes "+49891234", and "reception" becomes empty and ends
    // at the warning below.
    if (!hasSipScheme(text)) text.remove(QRegExp(QStringLiteral("[^0-9+*#,]")));
    if (text.isEmpty()) {
        OVRA_WARN << "Not callable address: " << addr;
        return;
    }
    if (!confirmationRequired) {
        // Queued, so the call starts from the event loop after this slot has returned to its
        // caller. Qt finds the slot by this name at run time and stores a copy of the text, so
        // renaming the slot or changing its parameter type breaks the call without a compile
        // error.
        QMetaObject::invokeMethod(this, "onShortcutCallTriggeredDelayed", Qt::QueuedConnection,
                                  Q_ARG(QString, text));
        return;
    }
    Dialogs::MessageWindow* question = Dialogs::MessageWindow::asynch_question(
        tr("Confirm your call"), tr("Do you want to call %1").arg(text), false,
        QDialogButtonBox::Cancel);
    question->setDefaultButton(QDialogButtonBox::Cancel);
    QPushButton* call = question->addButton(tr("Call"), QDialogButtonBox::AcceptRole, false);
    // clicked() carries no address, so the mapper holds the text and sends it along with mapped.
    // As a child of the button it lives exactly as long as it can be needed.
    auto* mapper = new QSignalMapper(call);
    mapper->setMapping(call, text);
    PONDREL_CONNECT_CHECK(4, connect(call, SIGNAL(clicked()), mapper, SLOT(map())));
    // Qt normalises const QString& to QString in both signatures, which is why this matches a slot
    // taking its argument by value.
    PONDREL_CONNECT_CHECK(4, connect(mapper, SIGNAL(mapped(const QString&)), this,
                                     SLOT(onShortcutCallTriggeredDelayed(const QString&))));
}

void MainWindow::onShortcutCallTriggeredDelayed(QString addr) {
    OVRA_INFO << "shortcutCallTriggered to address: " << addr;
    // The steps below depend on their order: the old selection goes, the number is set, the
    // contact becomes a source, and only then are the provider's actions looked at.
    if (!m_DialContact || addr.isEmpty()) return;
    clearContactSelections();
    setDialNumber(addr);
    if (m_ContactSource) m_ContactSource->addSource(m_DialContact);
    if (!m_StatusBarProvider) return;
    // The provider's order decides, not the order of the ids in the test. With VideoCall disabled
    // and Call enabled after it, Call is triggered. At most one action runs, and none if all three
    // are missing or disabled.
    for (Action::Id id : m_StatusBarProvider->getDefaultActions()) {
        if (id != Action::Call && id != Action::VideoCall && id != Action::CallFromPhone) continue;
        Action* action = m_StatusBarProvider->getActionById(id);
        if (action && action->isEnabled()) {
            action->trigger();
            return;
        }
    }
}

// --- the dial pad ---

QString MainWindow::getLastDialedNumber() const {
    QString number;
    // Three sources are asked in turn, each only if the ones before it gave an empty number: the
    // session's call controller, the teqa history, and last the text that
    // setDialpadLastDialedNumber stored as a property.
    if (const Corlen::Controllers::CommsSessionController* controller =
            m_Session ? m_Session->getCommsSessionController() : nullptr) {
        OVRA_TRACE << "Get number from internal call controller.";
        number = controller->getLastDialedNumber();
    }
    if (number.isEmpty() && m_Session && m_Session->teqaCallHistoryController()) {
        OVRA_TRACE << "Get number from teqa call history.";
        number = m_Session->teqaCallHistoryController()->getLastOutgoingCallNumber();
    }
    if (number.isEmpty()) {
        OVRA_TRACE << "Get number from dialed history item.";
        number = property("dialpadText").toString();
    }
    OVRA_TRACE << "Last dialed: " << number;
    return number;
}

void MainWindow::setDialpadLastDialedNumber(QString number) {
    OVRA_TRACE << "Dialpad text: " << number;
    // Kept as typed, before any check, because getLastDialedNumber falls back on it even when
    // there is no dial contact.
    setProperty("dialpadText", number);
    if (!m_DialContact) return;
    using Corlen::Utils::PhoneNumberParser;
    const QString normalised = PhoneNumberParser::normalizePhoneNumber(number);
    // Text that is not a valid number once normalised is replaced by an empty string, so a
    // half-typed number does not become the dial number.
    setDialNumber(PhoneNumberParser::isValidPhoneNumber(normalised) ? normalised : QString());
    // Tests the typed text and not the normalised one: the dial contact becomes the source as soon
    // as something is typed, valid or not.
    if (!number.isEmpty() && m_ContactSource) m_ContactSource->addSource(m_DialContact);
}

// --- the test call ---

QString MainWindow::chooseTestCallNumber() const {
    const Config::TestCallNumberList numbers =
        configValue(Config::TestCallNumbers).value<Config::TestCallNumberList>();
    if (numbers.isEmpty()) return QString();
    const QString language = activeLanguage();
    QString fallback;
    // An entry for the active language wins wherever it stands; otherwise the first one with a
    // number is used. With ("de", ""), ("fr", "200"), ("en", "100"), language "en" gives "100" and
    // "de" gives "200", as its own entry is empty and skipped.
    for (const auto& pair : numbers) {
        if (pair.second.isEmpty()) continue;
        if (pair.first == language) return pair.second;
        if (fallback.isEmpty()) fallback = pair.second;
    }
    return fallback;
}

void MainWindow::createTestCall() {
    const Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts = contactsManager();
    const QString number = chooseTestCallNumber();
    // Checked before anything is created, so m_TestCallContact and m_TestCallProvider are either
    // both set here or both left alone.
    if (number.isEmpty() || !contacts || !m_Factory) return;
    m_TestCallContact = contacts->createContact(-1);
    setNumber(m_TestCallContact, number);
    m_TestCallProvider = m_Factory->createActionsProvider(this, true);
    m_TestCallProvider->setActionSource(m_TestCallContact);
}

void MainWindow::testCallTriggered() {
    if (!m_TestCallProvider) return;
    const Action* video = m_TestCallProvider->getActionById(Action::VideoCall);
    // Video is preferred where its action exists and is enabled; Call is the fallback and is
    // triggered without a look at its state.
    m_TestCallProvider->triggerAction(video && video->isEnabled() ? Action::VideoCall
                                                                  : Action::Call);
}

void MainWindow::preferencesChanged() {
    // Language and number list may both have changed, so the number is chosen again for the
    // contact that the test call's provider already uses.
    if (m_TestCallContact) setNumber(m_TestCallContact, chooseTestCallNumber());
    if (m_WebButtonHandler) m_WebButtonHandler->setActiveLanguage(activeLanguage());
    placeBlfWindow();
}

// --- executives ---

QObject* MainWindow::getExecutiveCallContact() const {
    const Corlen::Controllers::ExecutiveHandler* handler =
        m_Session ? m_Session->getExecutiveHandler() : nullptr;
    return handler ? handler->getExecutiveCallContact().data() : nullptr;
}

void MainWindow::setExecutiveCallContact(QObject* contact) {
    Corlen::Controllers::ExecutiveHandler* handler =
        m_Session ? m_Session->getExecutiveHandler() : nullptr;
    // A null contact is ignored; it does not clear the current choice.
    if (!contact || !handler) return;
    handler->setExecutiveCallContact(qobject_cast<IContact*>(contact));
    emit executiveCallContactChanged();
}

void MainWindow::callAsExecutiveMenuTriggered(Utils::Menu::MenuItem* item) {
    OVRA_ASSERT_RETURN(m_Session);
    OVRA_ASSERT_RETURN(m_Session->getExecutiveHandler());
    if (!item) return;
    // toInt returns 0 for data that is no number, so the flag is what tells a real id 0 from a
    // failed conversion.
    bool isInt = false;
    const int id = item->getData().toInt(&isInt);
    if (!isInt) return;
    const Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts = contactsManager();
    // The menu item carries only an id, so the contact is looked up when the item is chosen and
    // may be gone by then.
    IContact* contact = contacts ? contacts->findContact(id) : nullptr;
    if (!contact) {
        OVRA_ERROR << "no contact found with id: " << id;
        return;
    }
    m_Session->getExecutiveHandler()->setExecutiveCallContact(contact);
    emit executiveCallContactChanged();
}

// --- team telephony ---

void MainWindow::createBlfWindow(bool blfAvailable) {
    OVRA_INFO << "blfAvailable: " << blfAvailable;
    // A call with false does not close an existing window, and a repeated call with true does not
    // make a second one.
    if (!blfAvailable || m_BlfWindow || !configFlag(Config::TeamTelephonyWindowEnabled)) return;
    const bool onTop = Corlen::Settings(Corlen::Settings::User)
                           .value(QStringLiteral("settings/teamTelephonyWindowAlwaysOnTop"), true)
                           .toBool();
    const Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts = contactsManager();
    m_BlfWindow = new BlfWindow(
        contacts ? contacts->getModel(Corlen::Contacts::Contacts::MonitoredModel) : nullptr,
        m_Session, m_MenuHandler, m_Factory, m_WindowManager, onTop,
        configFlag(Config::CallTransferEnabled), nullptr);
    // Has to follow the assignment above, as placeBlfWindow returns at once while m_BlfWindow is
    // null.
    placeBlfWindow();
}

void MainWindow::showBlfWindow() {
    // createBlfWindow must have made the window first; this slot does not create it.
    OVRA_ASSERT_RETURN(m_BlfWindow);
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/showTeamTelephonyWindow"), true);
    m_BlfWindow->show();
    m_BlfWindow->requestActivate();
    placeBlfWindow();
}

void MainWindow::placeBlfWindow() {
    if (!m_BlfWindow || configFlag(Config::StartMinimised)) return;
    // frameGeometry includes the title bar and borders, so the window is placed by the main
    // window's outer edge.
    m_BlfWindow->positionWindow(frameGeometry());
    m_BlfWindow->preferencesChanged();
}

// --- the rest ---

void MainWindow::handleBackgroundActivation() {
    OVRA_TRACE << "Background activation: blinking in the task bar";
    Utils::WindowManager::makeWindowBlinkInTaskBar(this);
}

void MainWindow::openCallCenterQueuesSettings() {
    emit openSettingsPage(Utils::Settings::SettingsPageType::Services,
                          Utils::Settings::SettingsSectionType::Queues,
                          Utils::Settings::SettingsItemTextId::Invalid);
}

void MainWindow::onCallContactSynchronized(Corlen::Contacts::IContact* contact) {
    // The title signal is for temporary contacts only; a null contact is ignored.
    if (contact && contact->isTemporary()) emit formCommunicationTitleChangePropertyChanged();
}

}  // namespace QML

#include "ui/pc/libqml/components/contactcard.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/models/helper.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/contact_card_fields_model.h"
#include "ui/pc/Models/contact_field_check.h"
#include "ui/pc/Models/ringer_model.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/windowmanager.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/contactcard")

namespace QML {

using Corlen::Contacts::IContact;
using Key = Corlen::Contacts::Properties::Key;
using Models::FieldData;

// The field types that can start a directory sync, and the key each asks for.
static QMap<FieldData::FieldType, Key> g_fieldTypeToKey;

namespace {

using Config = Corlen::Configuration::Config;
using Corlen::Actions::Action;

const QList<int> kNamesWithoutFurigana{
    FieldData::DisplayNameField, FieldData::FirstNameField, FieldData::HiraganaFirstNameField,
    FieldData::LastNameField, FieldData::HiraganaLastNameField};
const QList<int> kNamesWithFurigana{
    FieldData::DisplayNameField, FieldData::LastNameField, FieldData::HiraganaLastNameField,
    FieldData::FirstNameField, FieldData::HiraganaFirstNameField};
const QList<int> kOtherFields{
    FieldData::TitleField, FieldData::DepartmentField, FieldData::GroupIdField,
    FieldData::LocationField, FieldData::WorkPhoneField, FieldData::ExtensionField,
    FieldData::MobilePhoneField, FieldData::PersonalPhoneField, FieldData::PagerField,
    FieldData::StreetField, FieldData::CityField, FieldData::RegionField,
    FieldData::PostalCodeField, FieldData::CountryField, FieldData::EmailField,
    FieldData::JidField, FieldData::YahooIdField, FieldData::ConferencePhoneField,
    FieldData::ConferenceIdField, FieldData::ConferencePinField, FieldData::WebUrlField,
    FieldData::CollabRoomField, FieldData::VtUserIdField};

constexpr int kDeleteNameLength = 30;

void fillFieldTypeToKey() {
    if (!g_fieldTypeToKey.isEmpty()) return;
    g_fieldTypeToKey.insert(FieldData::JidField, Key::ImAddressKey);
    g_fieldTypeToKey.insert(FieldData::WorkPhoneField, Key::WorkPhoneKey);
    g_fieldTypeToKey.insert(FieldData::ExtensionField, Key::ExtensionKey);
    g_fieldTypeToKey.insert(FieldData::MobilePhoneField, Key::MobilePhoneKey);
    g_fieldTypeToKey.insert(FieldData::PersonalPhoneField, Key::PersonalPhoneKey);
    g_fieldTypeToKey.insert(FieldData::EmailField, Key::EmailKey);
}

QStringList termsOf(const QList<Key>& keys) {
    QStringList terms;
    for (Key key : keys) terms << QString::number(key);
    return terms;
}

// The directory's answer by key; the result carries keys as text.
QMap<Key, QVariant> keyedProperties(const QVariantMap& properties) {
    QMap<Key, QVariant> keyed;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        bool number = false;
        const int key = it.key().toInt(&number);
        if (number) keyed.insert(static_cast<Key>(key), it.value());
    }
    return keyed;
}

}  // namespace

FieldProxyModel::FieldProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void FieldProxyModel::updateOrder() {
    m_Order.clear();
    const bool furigana = Corlen::Models::Helper::furiganaSelected(QVariant("en"));
    m_Order = (furigana ? kNamesWithFurigana : kNamesWithoutFurigana) + kOtherFields;
    sort(0, Qt::AscendingOrder);
}

bool FieldProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int leftType = left.data(Models::ContactCardFieldsModel::FieldTypeRole).toInt();
    const int rightType = right.data(Models::ContactCardFieldsModel::FieldTypeRole).toInt();
    // Every comparison with an unlisted type is reported; the walk below
    // never puts it before a listed one.
    if (!m_Order.contains(leftType) || !m_Order.contains(rightType))
        OVRA_ERROR << "Order not specified for field types! left: " << leftType
                   << ", right: " << rightType;
    for (int type : m_Order) {
        if (type == rightType) return false;
        if (type == leftType) return true;
    }
    return false;
}

ContactCard::ContactCard(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                         IContact* contact, const Corlen::Configuration::Config* config,
                         Providers::Factory* factory,
                         Corlen::Controllers::Search::SearchController* searchController,
                         bool alwaysOnTop, QWindow* parent)
    : Window(alwaysOnTop, true, false, parent),
      m_Contacts(contacts),
      m_Config(config),
      m_Factory(factory),
      m_SearchController(searchController) {
    fillFieldTypeToKey();
    QList<int> accepted{Action::Chat, Action::Call, Action::CallFromPhone, Action::VideoCall};
    chooseContact(contact, &accepted);

    if (m_SyncingPossible && !m_AddMode) {
        OVRA_DEBUG;
        startSync({}, false);
    }

    m_FieldsModel = new FieldProxyModel(this);
    m_FieldsModel->setSourceModel(new Models::ContactCardFieldsModel(config, m_FieldsModel));
    m_FieldsModel->updateOrder();
    setWindowTitle();

    if (m_Factory) {
        m_ActionsProvider = m_Factory->createActionsProvider(this, true);
        m_ActionsProvider->setAcceptedActions(accepted, false);
        m_ActionsProvider->setActionSource(m_Contact.data());
        PONDREL_CONNECT_CHECK(
            3, connect(m_ActionsProvider,
                       SIGNAL(actionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&)),
                       this,
                       SLOT(contactActionTriggered(Corlen::Actions::ActionData&, Corlen::Actions::Source&))));
    }
    setTextFieldActionsHandler(nullptr);
    if (m_Contact)
        PONDREL_CONNECT_CHECK(3, connect(m_Contact.data(), SIGNAL(nameChanged()), this,
                                         SLOT(setWindowTitle())));
    if (m_Contacts)
        PONDREL_CONNECT_CHECK(
            3, connect(m_Contacts.data(),
                       SIGNAL(contactRemoved(Corlen::Contacts::IContact&,
                                             const Corlen::Contacts::Sources::ISource*)),
                       this, SLOT(onContactRemoved(Corlen::Contacts::IContact&))));
    m_RingerModel = new Models::RingerModel(this);
    resize(componentMinimumSize());
}

ContactCard::~ContactCard() {
    // A contact the card made and nobody added is the card's to delete.
    IContact* contact = m_Contact.data();
    if (!contact || !contact->isDeletable()) return;
    if (m_Contacts && m_Contacts->getContactById(contact->getId())) return;
    delete contact;
}

void ContactCard::chooseContact(IContact* given, QList<int>* acceptedActions) {
    const bool searchResult = given && given->isSearchResult();
    const bool temporary = given && given->isTemporary();
    const bool deletable = !given || given->isDeletable();

    if (deletable && (!given || temporary || searchResult)) {
        if (IContact* stored = m_Contacts ? m_Contacts->getContact(given, 0) : nullptr) {
            m_Contact = stored;
            m_SyncingPossible = decideSyncingPossible(stored);
            return;
        }
        IContact* created = m_Contacts ? m_Contacts->createContact(-1) : nullptr;
        if (created) {
            created->setTemporary(true);
            if (given) {
                created->setProperties(given->getProperties({}), QVariantMap());
                Corlen::Presence::PresenceData* from = given->getPresenceData();
                Corlen::Presence::PresenceData* to = created->getPresenceData();
                if (from && to) {
                    to->setInternalPresence(from->internalPresence());
                    if (!from->avatarId().isEmpty()) to->setAvatarId(from->avatarId());
                }
            }
        }
        m_Contact = created;
        acceptedActions->append(Action::AddContact);
        m_AddMode = !given;
        // A new contact syncs by the flags of the one it was made from.
        m_SyncingPossible = decideSyncingPossible(given);
        return;
    }
    m_Contact = given;
    m_SyncingPossible = decideSyncingPossible(given);
}

bool ContactCard::decideSyncingPossible(const IContact* flagsOf) const {
    if (flagsOf && (flagsOf->isTemporary() || flagsOf->isSearchResult())) return false;
    if (!m_Contacts || m_Contacts->isReadOnly()) return false;
    if (!m_SearchController) return false;
    return m_SearchController->isContactSyncAvailable();
}

bool ContactCard::activate() {
    setContextProperty(QStringLiteral("presenceHelper"),
                       m_Factory ? m_Factory->getPresenceHelper() : nullptr);
    setContextProperty(QStringLiteral("ringerModel"), m_RingerModel);
    setContextProperty(QStringLiteral("menuBarHandler"), m_MenuBarHandler);
    const bool loaded = loadQML(QStringLiteral("qrc:/windows/ContactCard/ContactCard.qml"), true);
    Utils::WindowManager::positionCascadingWindow(this);
    return loaded;
}

void ContactCard::setAddMode(bool add) {
    m_AddMode = add;
    emit addModeChanged();
    setWindowTitle();
}

void ContactCard::setEditMode(bool edit) {
    m_EditMode = edit;
    emit editModeChanged();
    queueGroupingsChanged();
}

bool ContactCard::readOnlyMode() const {
    return (m_Contacts && m_Contacts->isReadOnly()) || !m_Contact || m_Contact->getId() == 0;
}

bool ContactCard::xmppEnabled() const {
    return m_Config && m_Config->getValue(Config::ImEnabled).toBool();
}

QAbstractItemModel* ContactCard::actionsProviderModel() const { return m_ActionsProvider; }

QAbstractItemModel* ContactCard::fieldsModel() const { return m_FieldsModel; }

QSize ContactCard::componentMinimumSize() const { return QSize(345, 450); }

QString ContactCard::getHelpContext() const {
    return m_AddMode ? QStringLiteral("addContact") : QStringLiteral("editContact");
}

bool ContactCard::automaticSync() const {
    const QString mode =
        m_Config ? m_Config->getValue(Config::DirectoryContactSyncMode).toString() : QString();
    return mode == QLatin1String("automatic") || mode == QLatin1String("automatic-ldap");
}

void ContactCard::setSyncingPossible(bool possible) {
    if (possible == m_SyncingPossible) return;
    m_SyncingPossible = possible;
    emit syncingPossibleChanged();
}

void ContactCard::setImportFromDirectoryPossible(bool possible) {
    if (possible == m_ImportFromDirectoryPossible) return;
    m_ImportFromDirectoryPossible = possible;
    emit importFromDirectoryPossibleChanged();
}

void ContactCard::queueGroupingsChanged() {
    QMetaObject::invokeMethod(this, "groupingsChanged", Qt::QueuedConnection);
}

void ContactCard::showMessageBox(QString message, QString title) {
    Dialogs::MessageWindow::asynch_warning(title, message,
                                           m_Factory && m_Factory->isWindowAlwaysOnTop());
}

bool ContactCard::checkIfContactExists() {
    OVRA_ASSERT_RETURN_VALUE(m_Contact, false);
    // An empty address names no stored contact: with IM off every new
    // contact has one.
    const QString jid = m_Contact->getJid();
    if (jid.isEmpty() || !m_Contacts) return false;
    const Corlen::Contacts::ContactPtr found = m_Contacts->getContactByJid(jid);
    if (!found || found->isTemporary()) return false;

    Dialogs::MessageWindow* box = Dialogs::MessageWindow::asynch_information(
        tr("Error Adding Contact",
           " ERROR TITLE A contact in your contact list with the same IM Address has been found "
           "(%1). Please enter a different IM Address to add a new contact."),
        tr("A contact in your contact list with the same IM Address has been found (%1). Please "
           "enter a different IM Address to add a new contact.",
           " ERROR DESCRIPTION A contact in your contact list with the same IM Address has been "
           "found (%1). Please enter a different IM Address to add a new contact.")
            .arg(found->getDisplayName()),
        m_Factory && m_Factory->isWindowAlwaysOnTop(), 0, QDialogButtonBox::Ok);
    if (box && !m_Contact->isSearchResult())
        PONDREL_CONNECT_CHECK(
            3, connect(box, SIGNAL(messageAccepted(bool)), this, SLOT(clearContactJid())));
    return true;
}

void ContactCard::clearContactJid() {
    OVRA_ASSERT_RETURN(m_Contact);
    m_Contact->setJid(QString());
}

bool ContactCard::startSync(const QList<Key>& keys, bool errorAdds) {
    OVRA_ASSERT_RETURN_VALUE(m_Contact && m_SearchController, false);
    Corlen::Controllers::Search::ContactSyncResult* result =
        m_SearchController->syncContact(m_Contact.data(), termsOf(keys));
    if (!result) return false;
    PONDREL_CONNECT_CHECK(3, connect(result, SIGNAL(syncDone()), this, SLOT(onSyncDone())));
    if (errorAdds)
        PONDREL_CONNECT_CHECK(
            3, connect(result, SIGNAL(syncError(int, const QString&)), this, SLOT(addContact())));
    return true;
}

void ContactCard::trySyncing(int fieldType) {
    if (xmppEnabled() && (fieldType != FieldData::JidField || checkIfContactExists())) return;
    const auto found = g_fieldTypeToKey.constFind(static_cast<FieldData::FieldType>(fieldType));
    if (found == g_fieldTypeToKey.constEnd()) return;
    OVRA_DEBUG;
    startSync({found.value()}, false);
}

void ContactCard::onSyncDone() {
    auto* result = qobject_cast<Corlen::Controllers::Search::ContactSyncResult*>(sender());
    if (!result) return;
    m_SyncedProperties = keyedProperties(result->getProperties());

    if (result->hasMultipleMatches()) {
        if (m_AddRequested) {
            addContact();
            return;
        }
        if (m_AddMode)
            Dialogs::MessageWindow::asynch_information(
                tr("Multiple Matches Found"),
                tr("Multiple matching contacts were found in the directory. To make sure you "
                   "import the correct information, please search the directory by name and add "
                   "a contact from the search results."),
                m_Factory && m_Factory->isWindowAlwaysOnTop(), 0, QDialogButtonBox::Ok);
        return;
    }

    if (automaticSync()) {
        matchFoundDialogAnswered(true);
        if (m_AddRequested) triggerAddContact();
    } else if (m_AddMode) {
        showMatchFoundDialog();
    } else {
        setImportFromDirectoryPossible(true);
    }
    setSyncingPossible(false);
}

void ContactCard::matchFoundDialogAnswered(bool accept) {
    if (accept) {
        OVRA_ASSERT_RETURN(m_Contact);
        m_Contact->setProperties(m_SyncedProperties, QVariantMap());
        queueGroupingsChanged();
    } else if (m_AddRequested) {
        addContact();
    }
}

void ContactCard::importFromDirectory() { showMatchFoundDialog(); }

void ContactCard::showMatchFoundDialog() {
    QString title;
    QString text;
    if (m_AddMode) {
        title = tr("Match Found");
        text = xmppEnabled()
                   ? tr("A matching contact with the same IM Address was found in the directory. "
                        "Do you want to overwrite this contact's information with the information "
                        "of %1 %2 from the directory?")
                   : tr("A matching contact with the same contact information was found in the "
                        "directory. Do you want to overwrite this contact's information with the "
                        "information of %1 %2 from the directory?");
    } else {
        title = tr("Import Information");
        text = tr("Do you want to overwrite this contact's information with the information from "
                  "the directory?");
    }
    if (text.contains(QLatin1String("%1")))
        text = text.arg(m_SyncedProperties.value(Key::FirstNameKey).toString(),
                        m_SyncedProperties.value(Key::LastNameKey).toString());
    Dialogs::MessageWindow* box = Dialogs::MessageWindow::asynch_question(
        title, text, m_Factory && m_Factory->isWindowAlwaysOnTop(), QDialogButtonBox::No);
    OVRA_ASSERT_RETURN(box);
    box->addButton(tr("Overwrite"), QDialogButtonBox::YesRole, false);
    PONDREL_CONNECT_CHECK(3, connect(box, SIGNAL(accepted(bool, bool)), this,
                                     SLOT(matchFoundDialogAnswered(bool))));
}

QString ContactCard::fieldProblem() const {
    QVariant values;
    if (!rootObject() ||
        !QMetaObject::invokeMethod(rootObject(), "fieldValues", Q_RETURN_ARG(QVariant, values)))
        return QString();
    for (const QVariant& entry : values.toList()) {
        const QVariantMap field = entry.toMap();
        const QString problem = Models::ContactFieldCheck::problemOf(
            static_cast<FieldData::FieldType>(field.value(QStringLiteral("type")).toInt()),
            field.value(QStringLiteral("value")).toString());
        if (!problem.isEmpty()) return problem;
    }
    return QString();
}

bool ContactCard::refuseUnfitFields() {
    const QString problem = fieldProblem();
    if (problem.isEmpty()) return false;
    showMessageBox(problem, tr("Invalid Contact Details"));
    return true;
}

void ContactCard::addContact() {
    if (refuseUnfitFields()) return;
    if (checkIfContactExists()) return;
    if (automaticSync()) {
        m_AddMode = false;
        setWindowTitle();
        emit addModeChanged();
    }
    if (!m_SyncingPossible || m_AddRequested) {
        triggerAddContact();
        close();
        return;
    }
    m_AddRequested = true;
    OVRA_DEBUG;
    if (!startSync({}, true)) {
        triggerAddContact();
        close();
    }
    setSyncingPossible(false);
}

void ContactCard::triggerAddContact() {
    if (Action* add = m_ActionsProvider ? m_ActionsProvider->getActionById(Action::AddContact)
                                        : nullptr)
        add->trigger();
    if (!m_Contact || !m_Contact->isTemporary() || !m_Contacts) return;
    if (IContact* stored = m_Contacts->getContact(m_Contact.data(), 0))
        if (stored != m_Contact.data()) switchToContact(stored);
}

void ContactCard::switchToContact(IContact* contact) {
    if (m_Contact) disconnect(m_Contact.data(), nullptr, this, nullptr);
    m_Contact = contact;
    PONDREL_CONNECT_CHECK(
        3, connect(contact, SIGNAL(nameChanged()), this, SLOT(setWindowTitle())));
    emit contactChanged();
}

void ContactCard::deleteContact() {
    QPointer<IContact> guarded(m_Contact.data());
    if (Corlen::Settings(Corlen::Settings::User)
            .value(QStringLiteral("settings/confirmations/removeContact"), true)
            .toBool()) {
        QString name = guarded ? guarded->getDisplayName() : QString();
        if (name.length() > kDeleteNameLength)
            name = name.left(kDeleteNameLength) + QStringLiteral("...");
        const int answer = Dialogs::MessageWindow::synch_question(
            tr("Confirm Deletion"),
            tr("Are you sure you want to remove %1 from your contact list?").arg(name), false,
            m_Factory && m_Factory->isWindowAlwaysOnTop(),
            QDialogButtonBox::Yes | QDialogButtonBox::No, nullptr, QDialogButtonBox::No);
        if (answer != 1) return;
    }
    // The question ran an event loop of its own: the contact may be gone.
    if (guarded && m_Contacts) m_Contacts->removeContact(guarded.data());
    close();
}

void ContactCard::saveDetails() {
    // What does not fit stays typed, unsaved, for the user to mend.
    if (refuseUnfitFields()) return;
    invokePageFunction("saveDetails");
    setEditMode(false);
}

void ContactCard::cancelEdit() {
    invokePageFunction("editCanceled");
    setEditMode(false);
}

void ContactCard::invokePageFunction(const char* function) {
    const bool invoked = rootObject() && QMetaObject::invokeMethod(rootObject(), function);
    if (!invoked)
        OVRA_ERROR << "QMetaObject::invokeMethod( rootObject(), \"" << function << "\" ) failed";
}

void ContactCard::setWindowTitle() {
    if (m_AddMode && m_Contacts && !m_Contacts->isReadOnly())
        setTitle(tr("Add Contact"));
    else if (m_Contact)
        setTitle(m_Contact->getDisplayName());
}

void ContactCard::onContactRemoved(IContact& contact) {
    if (&contact == m_Contact.data()) close();
}

void ContactCard::contactActionTriggered(Corlen::Actions::ActionData& action,
                                         Corlen::Actions::Source&) {
    if (action.getId() == Action::AddContact) emit contactAdded();
}

bool ContactCard::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle();
        if (m_FieldsModel) m_FieldsModel->updateOrder();
    }
    return Window::event(event);
}

}  // namespace QML

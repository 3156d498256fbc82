// The contact card offscreen: the contact it shows, the duplicate check,
// directory synchronisation, deleting, the order of its fields, its field
// rows and its footer.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QFont>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "tests/support/log_capture.h"
#include "tests/support/qt_message_capture.h"
#include "tests/ui/pc/libqml/components/contactcard_fixture.h"
#include "tests/ui/pc/support/offered_actions.h"
#include "tests/ui/pc/support/settings_folder.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "ui/pc/Models/contact_card_fields_model.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Contacts::IContact;
using Key = Corlen::Contacts::Properties::Key;
using Models::FieldData;
using PondrelTest::MessageBoxAnswerer;

QVariantMap directory(std::initializer_list<std::pair<Key, const char*>> values) {
    QVariantMap map;
    for (const auto& value : values)
        map.insert(QString::number(value.first), QString::fromUtf8(value.second));
    return map;
}

class ContactCardTest : public PondrelTest::ContactCardFixture {
protected:
    bool added(const IContact* contact) {
        return contacts().getContacts().contains(const_cast<IContact*>(contact));
    }
    void syncMode(const char* mode) {
        m_Config.setValue(Config::DirectoryContactSyncMode, QString::fromLatin1(mode));
    }
};

TEST_F(ContactCardTest, ASearchResultOpensItsStoredCounterpartOrATemporaryCopy) {
    IContact* alice = stored(7, QStringLiteral("Alice"), QStringLiteral("alice@example.test"));
    auto* hit = new IContact(&m_Owner);
    hit->setSearchResult(true);
    hit->setDeletable(true);
    contacts().setStoredCounterpart(hit, alice);
    QML::ContactCard* card = open(hit);
    EXPECT_EQ(card->getContact(), alice);
    EXPECT_FALSE(card->addMode());

    auto* stranger = new IContact(&m_Owner);
    stranger->setSearchResult(true);
    stranger->setDeletable(true);
    stranger->setDisplayName(QStringLiteral("Sam Smith"));
    stranger->setFirstNameText(QStringLiteral("Sam"));
    stranger->setWorkPhone(QStringLiteral("100"));
    card = open(stranger);
    IContact* copy = card->getContact();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, stranger);
    EXPECT_TRUE(copy->isTemporary());
    EXPECT_EQ(copy->getFirstNameText(), QStringLiteral("Sam"));
    EXPECT_EQ(copy->workPhone(), QStringLiteral("100"));
    EXPECT_FALSE(card->addMode());
    EXPECT_TRUE(PondrelTest::idsLetThrough(*card->getActionsProvider()).contains(Action::AddContact));
    EXPECT_EQ(card->getTitle(), QStringLiteral("Sam Smith"));
    // The stored contact is looked up in the directory, the copy is not.
    EXPECT_EQ(m_Search.results().size(), 1);

    // The copy nobody added goes with its card.
    QPointer<IContact> guarded(copy);
    delete card;
    EXPECT_TRUE(guarded.isNull());
}

TEST_F(ContactCardTest, ANewContactOpensInAddModeAndAStoredOneSyncsAtOnce) {
    QML::ContactCard* card = open(nullptr);
    EXPECT_TRUE(card->addMode());
    ASSERT_NE(card->getContact(), nullptr);
    EXPECT_TRUE(card->getContact()->isTemporary());
    EXPECT_EQ(card->getTitle(), QStringLiteral("Add Contact"));
    EXPECT_EQ(card->getHelpContext(), QStringLiteral("addContact"));
    EXPECT_TRUE(card->readOnlyMode());
    EXPECT_TRUE(m_Search.results().isEmpty());

    IContact* alice = stored(7, QStringLiteral("Alice"));
    card = open(alice);
    EXPECT_FALSE(card->addMode());
    EXPECT_EQ(card->getHelpContext(), QStringLiteral("editContact"));
    EXPECT_EQ(card->getTitle(), QStringLiteral("Alice"));
    ASSERT_EQ(m_Search.results().size(), 1);
    EXPECT_EQ(m_Search.syncTerms().last(), QStringList());
    alice->setDisplayName(QStringLiteral("Alice Cooper"));
    EXPECT_EQ(card->getTitle(), QStringLiteral("Alice Cooper"));

    // No sync without a controller or with a store the user may not change.
    open(alice, false);
    contacts().setReadOnly(true);
    QML::ContactCard* readOnly = open(alice);
    EXPECT_EQ(m_Search.results().size(), 1);
    EXPECT_FALSE(readOnly->syncingPossible());
    EXPECT_TRUE(readOnly->readOnlyMode());
}

TEST_F(ContactCardTest, TheTitleOutlivesTheContact) {
    auto* alice = stored(7, QStringLiteral("Alice"));
    QML::ContactCard* card = open(alice);
    delete alice;
    EXPECT_EQ(card->getContact(), nullptr);
    EXPECT_EQ(card->getTitle(), QStringLiteral("Alice"));
}

TEST_F(ContactCardTest, AnIMAddressInUseIsRefusedAndClearedAfterTheError) {
    stored(3, QStringLiteral("Bob"), QStringLiteral("bob@example.test"));
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    QML::ContactCard* card = open(nullptr, false);
    IContact* contact = card->getContact();
    contact->setJid(QStringLiteral("bob@example.test"));
    card->addContact();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == 1; }));
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Error Adding Contact"));
    EXPECT_EQ(m_Boxes.last().text,
              QStringLiteral("A contact in your contact list with the same IM Address has been "
                             "found (Bob). Please enter a different IM Address to add a new "
                             "contact."));
    EXPECT_FALSE(added(contact));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return contact->getJid().isEmpty(); }));

    // A search result keeps the address it came with.
    auto* hit = new IContact(&m_Owner);
    hit->setSearchResult(true);
    hit->setJid(QStringLiteral("bob@example.test"));
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    QML::ContactCard* hitCard = open(hit, false);
    EXPECT_TRUE(hitCard->checkIfContactExists());
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return m_Boxes.count() == 2 && m_Boxes.seen().at(1).accepted == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(hit->getJid(), QStringLiteral("bob@example.test"));
}

TEST_F(ContactCardTest, WithIMOffContactsWithoutAddressesAreAllAdded) {
    m_Config.setValue(Config::ImEnabled, false);
    stored(3, QStringLiteral("Bob"));
    for (int i = 0; i < 2; ++i) {
        QPointer<QML::ContactCard> card = open(nullptr, false);
        IContact* contact = card->getContact();
        card->addContact();
        EXPECT_TRUE(added(contact));
        EXPECT_TRUE(PondrelTest::deletedSoon(card));
    }
    EXPECT_EQ(m_Boxes.count(), 0);
}

TEST_F(ContactCardTest, WhichFieldsStartASyncInAddMode) {
    struct Case {
        bool im;
        FieldData::FieldType field;
        QStringList terms;  // empty: no sync
    };
    const Case cases[] = {
        {true, FieldData::EmailField, {}},
        {true, FieldData::WorkPhoneField, {}},
        {true, FieldData::ExtensionField, {}},
        {true, FieldData::JidField, {QString::number(Key::ImAddressKey)}},
        {false, FieldData::EmailField, {QString::number(Key::EmailKey)}},
        {false, FieldData::WorkPhoneField, {QString::number(Key::WorkPhoneKey)}},
        {false, FieldData::ExtensionField, {QString::number(Key::ExtensionKey)}},
        {false, FieldData::FirstNameField, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.im << " " << c.field);
        m_Config.setValue(Config::ImEnabled, c.im);
        QML::ContactCard* card = open(nullptr);
        const int before = m_Search.syncTerms().size();
        trySyncing(card, c.field);
        if (c.terms.isEmpty()) {
            EXPECT_EQ(m_Search.syncTerms().size(), before);
        } else {
            ASSERT_EQ(m_Search.syncTerms().size(), before + 1);
            EXPECT_EQ(m_Search.syncTerms().last(), c.terms);
        }
    }
}

TEST_F(ContactCardTest, LeavingTheIMAddressFieldSavesItAndSyncs) {
    QML::ContactCard* card = open(nullptr);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    card->requestActivate();
    QQuickItem* email = textOf(row(card, FieldData::EmailField));
    QQuickItem* jid = textOf(row(card, FieldData::JidField));
    ASSERT_TRUE(email && jid);
    email->forceActiveFocus();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return email->hasActiveFocus(); }));
    jid->forceActiveFocus();
    EXPECT_TRUE(m_Search.syncTerms().isEmpty());
    type(card, FieldData::JidField, QStringLiteral("sam@example.test"));
    email->forceActiveFocus();
    ASSERT_EQ(m_Search.syncTerms().size(), 1);
    EXPECT_EQ(card->getContact()->getJid(), QStringLiteral("sam@example.test"));
}

TEST_F(ContactCardTest, AutomaticSyncWritesASingleMatchAndAdds) {
    syncMode("automatic");
    QPointer<QML::ContactCard> card = open(nullptr);
    IContact* contact = card->getContact();
    contact->setJid(QStringLiteral("sam@example.test"));
    QSignalSpy addMode(card.data(), &QML::ContactCard::addModeChanged);
    card->addContact();
    EXPECT_FALSE(card->addMode());
    EXPECT_EQ(addMode.count(), 1);
    EXPECT_FALSE(card->syncingPossible());
    ASSERT_EQ(m_Search.results().size(), 1);
    m_Search.results().first()->finish(
        directory({{Key::FirstNameKey, "Sam"}, {Key::LastNameKey, "Smith"}}), false);
    EXPECT_EQ(contact->getFirstNameText(), QStringLiteral("Sam"));
    EXPECT_EQ(contact->getSecondNameText(), QStringLiteral("Smith"));
    EXPECT_TRUE(added(contact));
    EXPECT_EQ(m_Boxes.count(), 0);
}

TEST_F(ContactCardTest, AMatchIsOfferedForOverwriteOutsideAutomaticMode) {
    m_Config.setValue(Config::ImEnabled, false);
    m_Boxes.script({MessageBoxAnswerer::press(QStringLiteral("Overwrite"))});
    QML::ContactCard* card = open(nullptr);
    trySyncing(card, FieldData::EmailField);
    ASSERT_EQ(m_Search.results().size(), 1);
    m_Search.results().first()->finish(
        directory({{Key::FirstNameKey, "Sam"}, {Key::LastNameKey, "Smith"},
                   {Key::WorkPhoneKey, "100"}}),
        false);
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Match Found"));
    EXPECT_EQ(m_Boxes.last().text,
              QStringLiteral("A matching contact with the same contact information was found in "
                             "the directory. Do you want to overwrite this contact's information "
                             "with the information of Sam Smith from the directory?"));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return card->getContact()->workPhone() == "100"; }));
    EXPECT_EQ(card->getContact()->getFirstNameText(), QStringLiteral("Sam"));
    EXPECT_FALSE(card->syncingPossible());
}

TEST_F(ContactCardTest, SeveralMatchesOrAnErrorLeaveTheContactAsTyped) {
    m_Config.setValue(Config::ImEnabled, false);
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    QML::ContactCard* card = open(nullptr);
    trySyncing(card, FieldData::EmailField);
    m_Search.results().last()->finish({}, true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == 1; }));
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Multiple Matches Found"));
    EXPECT_TRUE(card->syncingPossible());

    // After the add button an error adds the contact as it stands.
    IContact* contact = card->getContact();
    contact->setFirstNameText(QStringLiteral("Typed"));
    card->addContact();
    EXPECT_FALSE(added(contact));
    m_Search.results().last()->fail(3, QStringLiteral("directory down"));
    EXPECT_TRUE(added(contact));
    EXPECT_EQ(contact->getFirstNameText(), QStringLiteral("Typed"));

    // And several matches after it do the same.
    QML::ContactCard* second = open(nullptr);
    IContact* other = second->getContact();
    second->addContact();
    m_Search.results().last()->finish({}, true);
    EXPECT_TRUE(added(other));
    EXPECT_EQ(m_Boxes.count(), 1);
}

TEST_F(ContactCardTest, AStoredContactWithAMatchOffersTheImport) {
    m_Boxes.script({MessageBoxAnswerer::press(QStringLiteral("Overwrite"))});
    IContact* alice = stored(7, QStringLiteral("Alice"));
    QML::ContactCard* card = open(alice);
    EXPECT_FALSE(card->importFromDirectoryPossible());
    EXPECT_FALSE(buttonShown(card, "importButton"));
    m_Search.results().first()->finish(directory({{Key::MobilePhoneKey, "555"}}), false);
    EXPECT_TRUE(card->importFromDirectoryPossible());
    EXPECT_TRUE(buttonShown(card, "importButton"));
    EXPECT_EQ(m_Boxes.count(), 0);
    card->importFromDirectory();
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Import Information"));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return alice->mobilePhone() == "555"; }));
}

TEST_F(ContactCardTest, DeletingAsksWithTheNameCutTo30Characters) {
    IContact* alice = stored(7, QStringLiteral("Alexandra Konstantinopoulou-Smithers"));
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::No),
                    MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    QPointer<QML::ContactCard> card = open(alice, false);
    invoke(card, "deleteContact");
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Confirm Deletion"));
    EXPECT_EQ(m_Boxes.last().text,
              QStringLiteral("Are you sure you want to remove Alexandra Konstantinopoulou-Sm... "
                             "from your contact list?"));
    EXPECT_TRUE(added(alice));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(card.isNull());

    invoke(card, "deleteContact");
    EXPECT_FALSE(added(alice));
    EXPECT_TRUE(PondrelTest::deletedSoon(card));

    // Without the confirmation setting it goes at once.
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/confirmations/removeContact"), false);
    IContact* bob = stored(8, QStringLiteral("Bob"));
    card = open(bob, false);
    invoke(card, "deleteContact");
    EXPECT_EQ(m_Boxes.count(), 2);
    EXPECT_FALSE(added(bob));
    EXPECT_TRUE(PondrelTest::deletedSoon(card));
}

TEST_F(ContactCardTest, AContactGoneWhileTheQuestionWaitsIsNotRemoved) {
    IContact* alice = stored(7, QStringLiteral("Alice"));
    m_Boxes.onAppear([alice](Dialogs::MessageWindow*) { delete alice; });
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Yes)});
    QPointer<QML::ContactCard> card = open(alice, false);
    invoke(card, "deleteContact");
    EXPECT_EQ(contacts().getContactById(7), nullptr);
    EXPECT_TRUE(PondrelTest::deletedSoon(card));
}

TEST_F(ContactCardTest, AContactRemovedByTheCoreClosesItsCard) {
    IContact* alice = stored(7, QStringLiteral("Alice"));
    IContact* bob = stored(8, QStringLiteral("Bob"));
    QPointer<QML::ContactCard> card = open(alice, false);
    contacts().removeContact(bob);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(card.isNull());
    contacts().removeContact(alice);
    EXPECT_TRUE(PondrelTest::deletedSoon(card));
}

// The field types in the order the proxy gives them.
QList<int> proxyOrder(QAbstractItemModel* source) {
    QML::FieldProxyModel proxy(nullptr);
    proxy.setSourceModel(source);
    proxy.updateOrder();
    QList<int> order;
    for (int row = 0; row < proxy.rowCount(); ++row)
        order << proxy.index(row, 0).data(Models::ContactCardFieldsModel::FieldTypeRole).toInt();
    return order;
}

QStandardItemModel* typesModel(const QList<int>& types, QObject* parent) {
    auto* model = new QStandardItemModel(parent);
    for (int type : types) {
        auto* item = new QStandardItem;
        item->setData(type, Models::ContactCardFieldsModel::FieldTypeRole);
        model->appendRow(item);
    }
    return model;
}

TEST_F(ContactCardTest, FieldsComeInTheReadingOrder) {
    using F = FieldData;
    const QList<int> scrambled{F::VtUserIdField, F::CollabRoomField, F::EmailField,
                               F::HiraganaLastNameField, F::LastNameField, F::HiraganaFirstNameField,
                               F::FirstNameField, F::DisplayNameField, F::TitleField};
    struct Case {
        bool furigana;
        QList<int> order;
    };
    const Case cases[] = {
        {false,
         {F::DisplayNameField, F::FirstNameField, F::HiraganaFirstNameField, F::LastNameField,
          F::HiraganaLastNameField, F::TitleField, F::EmailField, F::CollabRoomField,
          F::VtUserIdField}},
        {true,
         {F::DisplayNameField, F::LastNameField, F::HiraganaLastNameField, F::FirstNameField,
          F::HiraganaFirstNameField, F::TitleField, F::EmailField, F::CollabRoomField,
          F::VtUserIdField}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.furigana);
        PondrelTest::chooseLanguage(c.furigana ? QStringLiteral("ja") : QStringLiteral("en"));
        QObject owner;
        EXPECT_EQ(proxyOrder(typesModel(scrambled, &owner)), c.order);
    }
}

TEST_F(ContactCardTest, ATypeMissingFromTheOrderIsLoggedAndNeverFirst) {
    Ovra::Test::LogCapture log;
    QObject owner;
    const QList<int> order = proxyOrder(typesModel({99, FieldData::EmailField}, &owner));
    EXPECT_EQ(order, (QList<int>{FieldData::EmailField, 99}));
    EXPECT_TRUE(log.contains("Order not specified for field types! left: 99, right: 11") ||
                log.contains("Order not specified for field types! left: 11, right: 99"));
}

TEST_F(ContactCardTest, ViewModeShowsOnlyFieldsWithValuesAndNoEqualReading) {
    IContact* alice = stored(7, QStringLiteral("Alice"));
    alice->setFirstNameText(QStringLiteral("Alice"));
    alice->setHiraganaFirstName(QStringLiteral("Alice"));
    QML::ContactCard* card = open(alice, false);
    EXPECT_TRUE(row(card, FieldData::FirstNameField)->isVisible());
    EXPECT_FALSE(row(card, FieldData::HiraganaFirstNameField)->isVisible());
    EXPECT_FALSE(row(card, FieldData::EmailField)->isVisible());
    alice->setHiraganaFirstName(QStringLiteral("ありす"));
    EXPECT_TRUE(row(card, FieldData::HiraganaFirstNameField)->isVisible());
    card->setEditMode(true);
    EXPECT_TRUE(row(card, FieldData::EmailField)->isVisible());
}

TEST_F(ContactCardTest, TheIMAddressIsEditableOnlyWhileAddingOneAnew) {
    IContact* alice = stored(7, QStringLiteral("Alice"), QStringLiteral("alice@example.test"));
    QML::ContactCard* card = open(alice, false);
    card->setEditMode(true);
    EXPECT_FALSE(row(card, FieldData::JidField)->property("editable").toBool());
    EXPECT_TRUE(row(card, FieldData::EmailField)->property("editable").toBool());

    QML::ContactCard* adding = open(nullptr, false);
    QQuickItem* jid = row(adding, FieldData::JidField);
    EXPECT_TRUE(jid->property("editable").toBool());
    adding->getContact()->setJid(QStringLiteral("sam@example.test"));
    EXPECT_FALSE(jid->property("editable").toBool());

    // With IM off it is a field like the others.
    m_Config.setValue(Config::ImEnabled, false);
    QML::ContactCard* plain = open(alice, false);
    plain->setEditMode(true);
    EXPECT_TRUE(row(plain, FieldData::JidField)->property("editable").toBool());
}

TEST_F(ContactCardTest, TextsStayOneLineOfAtMost100Characters) {
    QML::ContactCard* card = open(nullptr, false);
    type(card, FieldData::DisplayNameField, QStringLiteral("a\r\nb"));
    EXPECT_EQ(valueOf(card, FieldData::DisplayNameField), QStringLiteral("a b"));
    type(card, FieldData::DisplayNameField, QString(150, QLatin1Char('x')));
    EXPECT_EQ(valueOf(card, FieldData::DisplayNameField).size(), 100);
}

TEST_F(ContactCardTest, TheFirstPhoneWithANumberIsBold) {
    IContact* alice = stored(7, QStringLiteral("Alice"));
    alice->setMobilePhone(QStringLiteral("200"));
    alice->setHomePhone(QStringLiteral("300"));
    QML::ContactCard* card = open(alice, false);
    card->setEditMode(true);
    auto bold = [card](FieldData::FieldType type) {
        return textOf(row(card, type))->property("font").value<QFont>().bold();
    };
    EXPECT_FALSE(bold(FieldData::WorkPhoneField));
    EXPECT_TRUE(bold(FieldData::MobilePhoneField));
    EXPECT_FALSE(bold(FieldData::PersonalPhoneField));
    type(card, FieldData::MobilePhoneField, QString());
    EXPECT_FALSE(bold(FieldData::MobilePhoneField));
    EXPECT_TRUE(bold(FieldData::PersonalPhoneField));
    type(card, FieldData::WorkPhoneField, QStringLiteral("100"));
    EXPECT_TRUE(bold(FieldData::WorkPhoneField));
    EXPECT_FALSE(bold(FieldData::PersonalPhoneField));
}

TEST_F(ContactCardTest, SaveWritesTheFieldsAndCancelReloadsAllButTheRoom) {
    IContact* alice = stored(7, QStringLiteral("Alice"));
    alice->setProperty("meshtideRoomID", QStringLiteral("room-1"));
    QML::ContactCard* card = open(alice, false);
    card->setEditMode(true);
    type(card, FieldData::EmailField, QStringLiteral("alice@example.test"));
    type(card, FieldData::CollabRoomField, QStringLiteral("typed"));
    card->saveDetails();
    EXPECT_FALSE(card->editMode());
    EXPECT_EQ(alice->property("email").toString(), QStringLiteral("alice@example.test"));
    EXPECT_EQ(alice->property("meshtideRoomID").toString(), QStringLiteral("room-1"));

    card->setEditMode(true);
    type(card, FieldData::EmailField, QStringLiteral("other@example.test"));
    card->cancelEdit();
    EXPECT_EQ(valueOf(card, FieldData::EmailField), QStringLiteral("alice@example.test"));
    EXPECT_EQ(valueOf(card, FieldData::CollabRoomField), QStringLiteral("typed"));
    EXPECT_EQ(alice->property("email").toString(), QStringLiteral("alice@example.test"));
}

TEST_F(ContactCardTest, NumbersAndIMAddressesThatDoNotFitAreRefusedWithTheirError) {
    m_Config.setValue(Config::ImEnabled, false);
    const struct {
        FieldType field;
        const char* value;
        const char* error;  // null: added
    } cases[] = {
        {FieldData::WorkPhoneField, "+1 (555) 010-0200", nullptr},
        {FieldData::WorkPhoneField, "sip:bob@127.0.0.1", nullptr},
        {FieldData::MobilePhoneField, "sips:bob@example.test;transport=tls", nullptr},
        {FieldData::ExtensionField, "12a4",
         "Work Extension \"12a4\" is neither a phone number nor a SIP address (sip:user@host)."},
        {FieldData::PersonalPhoneField, "sip:bob",
         "Personal Phone \"sip:bob\" is neither a phone number nor a SIP address (sip:user@host)."},
        {FieldData::JidField, "bob@example.test", nullptr},
        {FieldData::JidField, "bob@example.test/desk",
         "IM Address \"bob@example.test/desk\" is not an address of the form user@domain."},
        {FieldData::JidField, "bob", "IM Address \"bob\" is not an address of the form user@domain."},
        {FieldData::EmailField, "not checked", nullptr},
    };
    int boxes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.error) m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
        QPointer<QML::ContactCard> card = open(nullptr, false);
        IContact* contact = card->getContact();
        type(card, FieldData::DisplayNameField, QStringLiteral("Bob"));
        type(card, c.field, QString::fromLatin1(c.value));
        // As the add button does: the page writes its fields, then adds.
        ASSERT_TRUE(QMetaObject::invokeMethod(card->rootObject(), "saveDetails"));
        card->addContact();
        if (!c.error) {
            EXPECT_TRUE(added(contact));
            continue;
        }
        ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == boxes + 1; }));
        ++boxes;
        EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Invalid Contact Details"));
        EXPECT_EQ(m_Boxes.last().text, QString::fromLatin1(c.error));
        EXPECT_FALSE(added(contact));
        ASSERT_FALSE(card.isNull());
        EXPECT_EQ(card->getContact(), contact);
    }

    // Editing keeps the stored value until the typed one fits.
    IContact* alice = stored(7, QStringLiteral("Alice"));
    alice->setWorkPhone(QStringLiteral("100"));
    QML::ContactCard* card = open(alice, false);
    card->setEditMode(true);
    m_Boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    type(card, FieldData::WorkPhoneField, QStringLiteral("call me"));
    card->saveDetails();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == boxes + 1; }));
    EXPECT_TRUE(card->editMode());
    EXPECT_EQ(alice->workPhone(), QStringLiteral("100"));
    type(card, FieldData::WorkPhoneField, QStringLiteral("200"));
    card->saveDetails();
    EXPECT_FALSE(card->editMode());
    EXPECT_EQ(alice->workPhone(), QStringLiteral("200"));
}

TEST_F(ContactCardTest, TheFooterFollowsTheModes) {
    struct Case {
        const char* what;
        bool stored;
        bool edit;
        bool readOnly;
        bool add, save, cancel, edit_, remove, comms;
    };
    const Case cases[] = {
        {"new contact", false, false, false, true, false, true, false, false, true},
        {"view", true, false, false, false, false, false, true, true, true},
        {"edit", true, true, false, false, true, true, false, false, false},
        {"read-only view", true, false, true, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        contacts().setReadOnly(c.readOnly);
        IContact* alice = c.stored ? stored(7, QStringLiteral("Alice")) : nullptr;
        if (alice) alice->setActions({Corlen::Actions::ActionData(Action::Chat)});
        QML::ContactCard* card = open(alice, false);
        card->setEditMode(c.edit);
        EXPECT_EQ(buttonShown(card, "addButton"), c.add);
        EXPECT_EQ(buttonShown(card, "saveButton"), c.save);
        EXPECT_EQ(buttonShown(card, "cancelButton"), c.cancel);
        EXPECT_EQ(buttonShown(card, "editButton"), c.edit_);
        EXPECT_EQ(buttonShown(card, "deleteButton"), c.remove);
        EXPECT_EQ(buttonShown(card, "communicationButtons"), c.comms);
    }
}

TEST_F(ContactCardTest, TheAddButtonWaitsForAValueAndCancelClosesANewCard) {
    QPointer<QML::ContactCard> card = open(nullptr, false);
    EXPECT_TRUE(buttonShown(card, "addButton"));
    EXPECT_FALSE(buttonEnabled(card, "addButton"));
    type(card, FieldData::FirstNameField, QStringLiteral("Sam"));
    EXPECT_TRUE(buttonEnabled(card, "addButton"));

    // A temporary copy shows its communication buttons beside add.
    auto* hit = new IContact(&m_Owner);
    hit->setSearchResult(true);
    hit->setDeletable(true);
    QML::ContactCard* copy = open(hit, false);
    copy->setAddMode(true);
    EXPECT_TRUE(buttonShown(copy, "communicationButtons"));
    EXPECT_TRUE(buttonShown(copy, "addButton"));

    QQuickItem* cancel = PondrelTest::findItem(card->contentItem(), "cancelButton");
    ASSERT_TRUE(QMetaObject::invokeMethod(cancel, "clicked"));
    EXPECT_TRUE(PondrelTest::deletedSoon(card));
}

TEST_F(ContactCardTest, ThePageLoadsWithoutAMenuBarHandler) {
    TestSupport::QtMessageCapture messages;
    QML::ContactCard* card = open(stored(7, QStringLiteral("Alice")), false);
    ASSERT_NE(card->rootObject(), nullptr);
    EXPECT_EQ(card->componentMinimumSize(), QSize(345, 450));
    const QStringList warnings = messages.texts(QtWarningMsg).filter(QStringLiteral("qrc:"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

}  // namespace

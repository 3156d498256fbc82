#pragma once

#include <QQuickItem>
#include <QPointer>
#include <QQmlProperty>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/scripted_search_controller.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Models/field_data.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/contactcard.h"

namespace PondrelTest {

// A session of the stand-in with its contacts store, a directory that can
// synchronise contacts, the factory, and the cards a case opens.
class ContactCardFixture : public ::testing::Test {
protected:
    using Config = Corlen::Configuration::Config;
    using FieldType = Models::FieldData::FieldType;

    void SetUp() override {
        ASSERT_TRUE(m_Gui.displayReady);
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<ProgramQml>();
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        m_ApplicationFolder = Corlen::Settings::path(Corlen::Settings::Application);
        Corlen::Settings::setPath(Corlen::Settings::Application, m_Dir.path());
        for (Config::Attribute shown :
             {Config::ContactCardDisplayNameShown, Config::ContactCardFirstNameShown,
              Config::ContactCardLastNameShown, Config::ContactCardHiraganaFirstNameShown,
              Config::ContactCardWorkPhoneShown, Config::ContactCardExtensionShown,
              Config::ContactCardMobilePhoneShown, Config::ContactCardPersonalPhoneShown,
              Config::ContactCardEmailShown, Config::ContactCardJidShown,
              Config::ContactCardCollabRoomShown, Config::WebCollaborationEnabled})
            m_Config.setValue(shown, true);
        for (Config::Attribute editable :
             {Config::ContactCardDisplayNameEditable, Config::ContactCardFirstNameEditable,
              Config::ContactCardLastNameEditable, Config::ContactCardHiraganaFirstNameEditable,
              Config::ContactCardWorkPhoneEditable, Config::ContactCardExtensionEditable,
              Config::ContactCardMobilePhoneEditable, Config::ContactCardPersonalPhoneEditable,
              Config::ContactCardEmailEditable, Config::ContactCardJidEditable})
            m_Config.setValue(editable, true);
        m_Config.setValue(Config::ImEnabled, true);
        m_Config.setValue(Config::PresenceEnabled, true);
        m_Session = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("me"),
                                                                            &m_Config);
        m_Own.setPresenceData(&m_OwnPresence);
        m_Session->contactsManager()->setOwnContact(&m_Own);
        m_Factory = std::make_unique<Providers::Factory>(m_Session.get(),
                                                         m_Session->contactsManager(), nullptr,
                                                         m_Session->getFtController());
    }
    void TearDown() override {
        for (const auto& card : m_Cards) delete card.data();
        m_Factory.reset();
        Corlen::Settings(Corlen::Settings::User).clear();
        Corlen::Settings(Corlen::Settings::Application).clear();
        Corlen::Settings::setPath(Corlen::Settings::Application, m_ApplicationFolder);
    }

    Corlen::Contacts::Contacts& contacts() { return *m_Session->contactsManager(); }

    // A contact of the list.
    Corlen::Contacts::IContact* stored(int id, const QString& name, const QString& jid = QString()) {
        auto* contact = new Corlen::Contacts::IContact(&m_Owner);
        contact->setId(id);
        contact->setDisplayName(name);
        contact->setJid(jid);
        contacts().addToList(contact);
        return contact;
    }

    // A card as the factory makes it, its page loaded.
    QML::ContactCard* open(Corlen::Contacts::IContact* contact, bool withSearch = true) {
        auto* card = new QML::ContactCard(m_Session->contactsManager(), contact, &m_Config,
                                          m_Factory.get(), withSearch ? &m_Search : nullptr, false);
        m_Cards << card;
        EXPECT_TRUE(card->activate());
        return card;
    }

    // The row of a field type in the card's page, or null.
    static QQuickItem* row(QML::ContactCard* card, FieldType type) {
        QList<QQuickItem*> rows;
        collectItems(card->contentItem(), QStringLiteral("contactCardField"), &rows);
        for (QQuickItem* item : rows)
            if (item->property("type").toInt() == type) return item;
        return nullptr;
    }
    static QQuickItem* textOf(QQuickItem* row) {
        return row ? findItem(row, "fieldText") : nullptr;
    }
    static QString valueOf(QML::ContactCard* card, FieldType type) {
        return row(card, type) ? row(card, type)->property("fieldValue").toString() : QString();
    }
    static void type(QML::ContactCard* card, FieldType field, const QString& text) {
        QQuickItem* text_ = textOf(row(card, field));
        ASSERT_NE(text_, nullptr);
        text_->setProperty("text", text);
    }
    static bool buttonShown(QML::ContactCard* card, const char* name) {
        QQuickItem* button = findItem(card->contentItem(), name);
        return button && button->isVisible();
    }
    static bool buttonEnabled(QML::ContactCard* card, const char* name) {
        QQuickItem* button = findItem(card->contentItem(), name);
        return button && button->isEnabled();
    }
    static void invoke(QML::ContactCard* card, const char* slot) {
        ASSERT_TRUE(QMetaObject::invokeMethod(card, slot));
    }
    static void trySyncing(QML::ContactCard* card, int fieldType) {
        ASSERT_TRUE(QMetaObject::invokeMethod(card, "trySyncing", Q_ARG(int, fieldType)));
    }

    // On the suite's Xvfb the cards really render; offscreen otherwise.
    explicit ContactCardFixture(bool onSuiteDisplay = false) : m_Gui(onSuiteDisplay) {}

    // The box answerer below needs the application at once.
    struct Gui {
        explicit Gui(bool onSuiteDisplay)
            : displayReady(!onSuiteDisplay || TestSupport::UseSuiteDisplayForQuick()) {
            TestSupport::EnsureGuiApplication();
        }
        bool displayReady;
    } m_Gui;
    QTemporaryDir m_Dir;
    QString m_ApplicationFolder;
    std::unique_ptr<ProgramQml> m_Program;
    Config m_Config;
    QObject m_Owner;
    Corlen::Contacts::IContact m_Own;
    Corlen::Presence::PresenceData m_OwnPresence;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Session;
    TestSupport::ScriptedSearchController m_Search;
    std::unique_ptr<Providers::Factory> m_Factory;
    MessageBoxAnswerer m_Boxes;
    QList<QPointer<QML::ContactCard>> m_Cards;
};

}  // namespace PondrelTest

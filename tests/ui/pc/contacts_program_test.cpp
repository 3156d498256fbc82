// The user's contacts in the whole program on the suite's Xvfb: New Contact
// opens the card with its fields, typing a name and a SIP address and
// adding lists the contact, the contact is still listed after the program
// starts again with the same home, and with a SIP server the added contact's
// presence shows and follows its changes.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/corlen/client.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/path.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/contact_rows.h"
#include "tests/ui/pc/support/new_contact.h"
#include "tests/ui/pc/support/transfer_rows.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/sip_program.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_activation.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/folder_name.h"
#include "ui/pc/Widgets/input_widget.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using PondrelTest::findItem;
using PondrelTest::itemsNamed;
using TestSupport::spinUntil;

// Operates the real main window as a user would, through keys, clicks and drops, and then compares
// what the list shows with the contact objects behind it. The helpers find rows, headers and
// dialogs by item name or type on every call, because the list changes as contacts arrive and
// sessions restart. Helpers that use ASSERT leave only themselves on failure, so the tests wrap
// them in ASSERT_NO_FATAL_FAILURE. A contact is reached through its row, which makes being listed
// a precondition for examining it. The presence test adds a SIP server and a second client in the
// same process.
class ContactsProgramTest : public PondrelTest::SipProgram {
protected:
    QML::ContactCard* openNewContact() { return PondrelTest::openNewContact(app().getMainWindow()); }
    static QList<QQuickItem*> fieldRows(QML::ContactCard* card) { return PondrelTest::cardFieldRows(card); }
    static QString labelOf(QQuickItem* row) { return PondrelTest::cardFieldLabel(row); }
    // Types the contact's name and SIP address into a new card and adds it.
    void addContact(const QString& first, const QString& last, const QString& address) {
        // The keys are the labels shown on the card, so a renamed label breaks this helper. The
        // display name is built from both names, "Bob" and "Stone" giving "Bob Stone", and that is
        // the text listedRow looks for afterwards.
        PondrelTest::addThroughNewContact(app().getMainWindow(),
                                          {{QStringLiteral("First Name"), first},
                                           {QStringLiteral("Last Name"), last},
                                           {QStringLiteral("Display Name"), first + QLatin1Char(' ') + last},
                                           {QStringLiteral("Work Phone"), address}});
    }
    // The contact list's row showing that name.
    QQuickItem* listedRow(const QString& name) {
        QML::MainWindow* main = app().getMainWindow();
        // There may be no main window while the program restarts or changes user. Returning null
        // lets callers poll this inside spinUntil.
        if (!main) return nullptr;
        // Hidden rows are skipped, so a contact counts as listed when its row is visible and its
        // name matches exactly. With two contacts of the same name the first row found is
        // returned.
        for (QQuickItem* row : itemsNamed(main->contentItem(), "contactRow"))
            if (row->isVisible() && row->property("plainName").toString() == name) return row;
        return nullptr;
    }
    // The shown group headers' titles ("Work (1)").
    QStringList groupTitles() { return PondrelTest::groupTitles(app().getMainWindow()->contentItem()); }
    // Contacts > New Group with its key, the name typed, OK.
    void newGroup(const QString& name) {
        QML::MainWindow* main = app().getMainWindow();
        // The shortcut is delivered to the active window, so activation has to succeed before the
        // key is sent.
        ASSERT_TRUE(PondrelTest::activateWindow(main));
        QTest::keyClick(static_cast<QWindow*>(main), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        Widgets::GroupNameInput* dialog = nullptr;
        // The key opens the dialog at some later point, and nothing hands out a pointer to it. It
        // is therefore searched for among the application's top-level widgets until a visible one
        // of this type turns up.
        ASSERT_TRUE(spinUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* shown = qobject_cast<Widgets::GroupNameInput*>(widget);
                if (shown && shown->isVisible()) dialog = shown;
            }
            return dialog != nullptr;
        }));
        auto* field = dialog->findChild<QLineEdit*>();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(field && buttons);
        QTest::keyClicks(field, name);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Header titles carry the number of contacts, so a new group called "Work" shows up as
        // "Work (0)". On failure the titles actually shown are printed.
        ASSERT_TRUE(spinUntil([&] { return groupTitles().contains(name + QStringLiteral(" (0)")); }))
            << qPrintable(groupTitles().join(QLatin1String(", ")));
    }
    // Drags the contact's row onto the group's header, as the mouse does.
    void dropOnGroup(const QString& contact, const QString& groupTitle) {
        QML::MainWindow* main = app().getMainWindow();
        QQuickItem* row = listedRow(contact);
        ASSERT_TRUE(row);
        // The row's centre is in its own coordinates and has to be mapped to the scene, which is
        // what the window's mouse events use.
        QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier,
                          row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        QQuickItem* target = nullptr;
        // The title is compared whole, count included: a caller must pass the current one, "Work
        // (0)" for an empty group. The drop goes to the header's drop area and not to the header
        // itself.
        for (QQuickItem* header : itemsNamed(main->contentItem(), "groupHeader"))
            if (header->isVisible() && findItem(header, "groupTitle")->property("text").toString() == groupTitle)
                target = findItem(header, "groupDrop");
        ASSERT_TRUE(target);
        // The payload is taken from the row's own drag proxy instead of being composed here, so
        // the drop receives the text that the list itself supplies.
        QMimeData data;
        data.setData(QStringLiteral("application/vorq.contact"),
                     findItem(row, "contactDragProxy")->property("dragText").toString().toUtf8());
        EXPECT_TRUE(PondrelTest::dropAt(
            main, data, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint()));
    }
    Corlen::Contacts::IContact* listedContact(const QString& name) {
        QQuickItem* row = listedRow(name);
        // Null when the row is missing, and also when its property holds something other than a
        // contact, as qobject_cast then fails.
        return row ? qobject_cast<Corlen::Contacts::IContact*>(row->property("contact").value<QObject*>()) : nullptr;
    }
};

TEST_F(ContactsProgramTest, NewContactShowsItsFieldsAndTheAddedContactStaysAfterARestart) {
    ASSERT_TRUE(start());
    ASSERT_NE(signInAndWait(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app().getMainWindow()));

    // Closing may delete the card or merely hide it. The QPointer allows the wait after close() to
    // accept either outcome.
    QPointer<QML::ContactCard> card = openNewContact();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title(), QStringLiteral("Add Contact"));
    QStringList labels;
    for (QQuickItem* row : fieldRows(card)) {
        labels << labelOf(row);
        EXPECT_TRUE(row->property("editable").toBool()) << qPrintable(labelOf(row));
    }
    // Compared as a list, so the order of the fields matters as well as their presence.
    EXPECT_EQ(labels, (QStringList{"Display Name", "First Name", "Last Name", "Title", "Department",
                                   "Work Phone", "Work Extension", "Mobile Phone", "Personal Phone",
                                   "Street Address", "City", "Postal Code", "Country", "Email Address",
                                   "IM Address"}));
    // Nothing has been typed yet, and an empty card must not be addable.
    EXPECT_FALSE(findItem(card->contentItem(), "addButton")->isEnabled());
    save(card, "contact_card_new_contact.png");
    card->close();
    ASSERT_TRUE(spinUntil([&] { return card.isNull() || !card->isVisible(); }));

    ASSERT_NO_FATAL_FAILURE(addContact(QStringLiteral("Bob"), QStringLiteral("Stone"),
                                       QStringLiteral("sip:bob@127.0.0.1")));
    ASSERT_TRUE(spinUntil([&] { return listedRow(QStringLiteral("Bob Stone")) != nullptr; }));
    Corlen::Contacts::IContact* bob = listedContact(QStringLiteral("Bob Stone"));
    ASSERT_TRUE(bob);
    // An address typed as the work phone is also what a call to the contact would use, scheme
    // included.
    EXPECT_EQ(bob->getCallUri(), QStringLiteral("sip:bob@127.0.0.1"));

    // A group of the user's, and Bob dropped on it.
    ASSERT_NO_FATAL_FAILURE(newGroup(QStringLiteral("Work")));
    ASSERT_NO_FATAL_FAILURE(dropOnGroup(QStringLiteral("Bob Stone"), QStringLiteral("Work (0)")));
    EXPECT_TRUE(spinUntil([&] { return groupTitles().contains(QStringLiteral("Work (1)")); }))
        << qPrintable(groupTitles().join(QLatin1String(", ")));
    save(app().getMainWindow(), "contact_list_added_contact.png");

    // The user quits; the same home, a new start and sign-in: Bob is there.
    ASSERT_TRUE(signOutAndQuit());
    ASSERT_TRUE(start());
    ASSERT_NE(signInAndWait(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return listedRow(QStringLiteral("Bob Stone")) != nullptr; }));
    // Fetched anew, because the earlier pointer belonged to the session that ended with the
    // program's first run.
    bob = listedContact(QStringLiteral("Bob Stone"));
    ASSERT_TRUE(bob);
    // First and last name must return in their own fields; the row's display name alone would not
    // show that they were stored separately.
    EXPECT_EQ(bob->getFirstNameText(), QStringLiteral("Bob"));
    EXPECT_EQ(bob->getSecondNameText(), QStringLiteral("Stone"));
    EXPECT_EQ(bob->workPhone(), QStringLiteral("sip:bob@127.0.0.1"));
    // Membership of the group is stored too, not just the contact: the count is 1 again without a
    // second drop.
    EXPECT_TRUE(groupTitles().contains(QStringLiteral("Work (1)")))
        << qPrintable(groupTitles().join(QLatin1String(", ")));

    // Another user of the machine signs in: none of Ann's contacts; Ann
    // again: hers are back.
    for (const char* user : {"bea", "ann"}) {
        SCOPED_TRACE(user);
        app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
        // Both conditions are needed: the old session must be gone before the next user signs in,
        // and the login window must exist because its signal is emitted next.
        ASSERT_TRUE(spinUntil([&] { return app().getClient()->getSession() == nullptr && app().getLoginWindow(); }));
        emit app().getLoginWindow()->signin(QString::fromLatin1(user), QStringLiteral("pw"), QStringLiteral("local:"));
        ASSERT_TRUE(spinUntil([&] { return app().getMainWindow() && app().getMainWindow()->isExposed(); }));
        const bool ann = QLatin1String(user) == QLatin1String("ann");
        // The result of the wait is itself compared. For ann the row must appear within 5000 ms
        // (true equals true); for bea it must stay away for the full 500 ms (false equals false),
        // which keeps the negative case short.
        EXPECT_EQ(spinUntil([&] { return listedRow(QStringLiteral("Bob Stone")) != nullptr; }, ann ? 5000 : 500), ann);
        // Checks the data behind the list as well, so that a contact of ann's that was loaded but
        // not displayed would still fail for bea.
        EXPECT_EQ(app().getSessionManager()->contactsManager()->getContacts().size(), ann ? 1 : 0);
    }
}

// The user's stored list cannot be read: the program says so at sign-in,
// keeps the file aside and starts an empty list.
TEST_F(ContactsProgramTest, AnUnreadableListIsKeptAsideAndTheUserIsTold) {
    ASSERT_TRUE(start());
    // The path has to match the one the program derives from the user name. The folder is created
    // here because the file must be in place before the sign-in reads it.
    const QString folder =
        Corlen::Utils::Path::writableDataPath() + QLatin1Char('/') + Utils::safeFolderName(QStringLiteral("ann"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile list(QDir(folder).filePath(QStringLiteral("contacts.json")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The JSON stops in the middle of a key, as a file cut short would, so it cannot be parsed.
    list.write("{\"format\": 1, \"contacts\": [{\"id\": 1, \"fie");
    // Closing flushes the buffered text to disk before the program opens the file.
    list.close();
    // The answer is queued ahead of the sign-in, because the message box comes up in the course of
    // it.
    boxes().script({PondrelTest::MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    ASSERT_NE(signInAndWait(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return boxes().count() == 1; }));
    EXPECT_EQ(boxes().last().title, QStringLiteral("Contact List Not Read"));
    // The name the file is set aside under ends in a varying part, hence the pattern. Exactly one
    // match is expected, and the message has to mention that very name so the user can find it.
    const QStringList aside = QDir(folder).entryList({QStringLiteral("contacts.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(boxes().last().text.contains(aside.first())) << qPrintable(boxes().last().text);
    EXPECT_TRUE(m_Log.contains("cannot be read"));
    EXPECT_TRUE(app().getSessionManager()->contactsManager()->getContacts().isEmpty());
}

// Bob signs in with a core of his own and changes his availability.
TEST_F(ContactsProgramTest, AnAddedContactsPresenceShowsAndFollowsItsChanges) {
    // Declared before Bob's client, so it is destroyed after it and the server outlives both the
    // client and its sign-out.
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_NO_FATAL_FAILURE(signIn(kamailio, 0));
    Corlen::Client bobCore(nullptr, nullptr, QString(), false);
    Corlen::SipService::Timings timings;
    // T1 is the SIP round-trip estimate from which retransmission intervals are derived; 50 ms
    // makes a lost message be repeated sooner on the local machine.
    timings.t1Ms = 50;
    bobCore.setSipTimings(timings);
    // Two SIP clients run in this one process, so Bob's gets a local port of its own. Like the
    // timings, it is set before signin().
    bobCore.setSipLocalPort(ports.port(4));
    Corlen::Utils::Credentials::CredentialsData account;
    // User 1 of the server, while the program itself signed in as user 0. The same string serves
    // below as the contact's address, so the contact in the list refers to exactly this account.
    const std::string bobUser = kamailio.state.users.at(1).first + "@" + kamailio.state.domain;
    account.setUsername(QString::fromStdString(bobUser));
    account.setPassword(QString::fromStdString(kamailio.state.users.at(1).second));
    Corlen::Utils::Credentials::UserCredentials credentials;
    credentials.setCredentials(Corlen::Utils::Credentials::Platform, account);
    bobCore.signin(credentials, QStringLiteral("sip:127.0.0.1:%1").arg(kamailio.state.sipPort), nullptr, nullptr);
    // A session object can exist before it is usable, so the wait is for the Open state. On a
    // timeout the tail of the server's log is printed.
    ASSERT_TRUE(spinUntil(
        [&] {
            return bobCore.getSession() &&
                   bobCore.getSession()->getState() == Corlen::Sessions::SessionManagerBase::Open;
        },
        15000))
        << kamailio.state.logTail();

    ASSERT_NO_FATAL_FAILURE(addContact(QStringLiteral("Bob"), QStringLiteral("Stone"),
                                       QStringLiteral("sip:") + QString::fromStdString(bobUser)));
    ASSERT_TRUE(spinUntil([&] { return listedRow(QStringLiteral("Bob Stone")) != nullptr; }));
    QPointer<Corlen::Contacts::IContact> bob = listedContact(QStringLiteral("Bob Stone"));
    ASSERT_TRUE(bob);
    // Gives -1 while there is no contact or no presence data, so it can be polled from the start
    // and printed in failure messages.
    const auto presence = [&] {
        return bob && bob->getPresenceData() ? bob->getPresenceData()->internalPresence() : -1;
    };
    // Looks the row up again on each call instead of keeping the item, and returns an empty string
    // while there is no row or icon.
    const auto icon = [&] {
        QQuickItem* row = listedRow(QStringLiteral("Bob Stone"));
        QQuickItem* image = row ? findItem(row, "contactPresenceIcon") : nullptr;
        return image ? image->property("source").toUrl().toString() : QString();
    };
    // Signed in is available.
    ASSERT_TRUE(spinUntil([&] { return presence() == Corlen::Presence::AvailableState; }, 10000))
        << presence() << "\n" << kamailio.state.logTail();
    // The reference icon may be recorded only once there is one; an empty string would spoil the
    // comparison at the end.
    ASSERT_TRUE(spinUntil([&] { return !icon().isEmpty(); }));
    const QString available = icon();

    // The order matters: Bob starts as available, so busy has to come first. Each choice then
    // differs from the state before it, and the wait can demand a changed icon.
    for (int choice : {Corlen::Presence::BusyState, Corlen::Presence::AvailableState}) {
        // Taken before publishing, since afterwards the change might already have arrived.
        const QString before = icon();
        bobCore.getSession()->contactsManager()->getPresenceData()->publishInternalPresence(choice, true);
        // The state in the contact and the icon in the list must both have followed within one
        // second.
        EXPECT_TRUE(spinUntil([&] { return presence() == choice && icon() != before; }, 1000))
            << "chose " << choice << ", the program shows " << presence() << " " << qPrintable(icon());
    }
    // After available, busy and available again the icon is back at the one recorded first, so it
    // depends on the state and not on the number of changes.
    EXPECT_EQ(icon(), available);
    save(app().getMainWindow(), "contact_list_presence.png");

    bobCore.signout();
    // Gives the sign-out time to finish while the server still runs. The result is not checked, as
    // it is not part of what is tested.
    spinUntil([&] { return bobCore.getSession() == nullptr; }, 10000);
}

}  // namespace

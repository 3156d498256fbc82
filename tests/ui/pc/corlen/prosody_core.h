/*
 * Wraps a whole client so that a test case can sign it in, look at its contacts and connection,
 * and sign it out. Sign-in and sign-out only start the work; the waiting variants then run the
 * event loop until the session opens, an error arrives or the session is gone. The accessors read
 * through the client's current session, so their results belong to that session and should be
 * fetched again after a new sign-in.
 */
#pragma once

// One core as the program drives it, for the cases against prosody.
#include <QDir>
#include <QString>
#include <QXmppClient.h>

#include <vector>

#include "platform/corlen/client.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/xmpp/xmpp_session.h"
#include "platform/corlen/sessions/xmpp/xmpp_sub_session.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/prosody_peer.h"

namespace PondrelTest {

// An upper bound in milliseconds, not a delay: waits end as soon as their condition holds.
constexpr int kWaitMs = 20000;

inline Corlen::Utils::Credentials::UserCredentials credentials(const QString& user, const QString& password) {
    Corlen::Utils::Credentials::CredentialsData data;
    data.setUsername(user);
    data.setPassword(password);
    Corlen::Utils::Credentials::UserCredentials all;
    all.setCredentials(Corlen::Utils::Credentials::Platform, data);
    return all;
}

// One core as the program drives it, signed in to the local service with
// the XMPP server as its presence service.
class Core {
public:
    // Signs in through the account's device-management document.
    explicit Core(const QString& document) : client(nullptr, nullptr, QString(), false), document(document) {
        // Short retry delays let a reconnect happen well within kWaitMs. A case that needs other
        // timings can set them again before signing in.
        Corlen::XmppService::Timings timings;
        timings.retryFirstMs = 100;
        timings.retryCapMs = 400;
        client.setXmppTimings(timings);
        // The lambda keeps this, so the object must stay at its address while the client can emit.
        QObject::connect(&client, &Corlen::Client::sessionError,
                         [this](Corlen::Sessions::SessionManagerBase*, Corlen::Sessions::SessionManagerBase::State, Corlen::Sessions::SessionManagerBase::Error error) {
                             errors.push_back(error);
                         });
    }
    // Keeps the user's data (the chat history) in that folder, as the
    // program's settings folder would.
    void keepDataIn(const QString& folder) {
        // The slot answers by writing into the emitter's QDir, which works because a connection
        // without a context object runs directly. Call this before signing in.
        QObject::connect(&client, &Corlen::Client::ensureUserSettingsDirExists,
                         [folder](QDir& dir, const QString&) { dir.setPath(folder); });
    }
    // Ends the session while the members still exist; this may run the event loop for up to
    // kWaitMs.
    ~Core() {
        if (client.getSession()) signOut();
    }
    void signIn(const QString& user, const QString& password) {
        client.signin(credentials(user, password), document, nullptr, nullptr);
    }
    bool open() const { return client.getSession() && client.getSession()->getState() == Corlen::Sessions::SessionManagerBase::Open; }
    bool signInAndWait(const QString& user) {
        signIn(user, Prosody::password(user));
        // An error ends the wait early, and the second open() turns that into false.
        return TestSupport::spinUntil([&] { return open() || !errors.empty(); }, kWaitMs) && open();
    }
    bool signOut() {
        client.signout();
        return TestSupport::spinUntil([&] { return client.getSession() == nullptr; }, kWaitMs);
    }
    // Needs a session, unlike contact(), which gives null without one.
    Corlen::Contacts::Contacts* contacts() const { return client.getSession()->contactsManager().data(); }
    Corlen::Contacts::IContact* contact(const QString& jid) const {
        return client.getSession() ? contacts()->getContactByJid(jid).data() : nullptr;
    }
    // Gives -1 when the session, the contact or its presence data is absent.
    int presenceOf(const QString& jid) const {
        Corlen::Contacts::IContact* found = contact(jid);
        return found && found->getPresenceData() ? found->getPresenceData()->internalPresence() : -1;
    }
    const Corlen::Sessions::XmppSession* xmpp() const {
        // Null if the sub-session is of another type; the session itself must exist.
        return qobject_cast<const Corlen::Sessions::XmppSession*>(client.getSession()->getXmppSubSession());
    }
    QXmppClient* xmppClient() const { return client.getSession()->getXmppSession()->getClient(); }

    Corlen::Client client;
    QString document;
    std::vector<Corlen::Sessions::SessionManagerBase::Error> errors;
};

}  // namespace PondrelTest

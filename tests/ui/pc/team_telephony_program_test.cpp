// Team telephony in the whole program on the suite's Xvfb: Carol signs in
// with an account that monitors Bob's line; the team-telephony window lists
// the line, and while Alice calls Bob (two cores of their own beside the
// program, at the same kamailio) the line shows "Ringing" with Alice as the
// caller and blinks; its answer button picks the call up, and Bob's line is
// available again.
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/corlen/client.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "tests/interop/support/peers.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/sip_program.h"
#include "tests/ui/pc/support/team_telephony_window.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using Corlen::MediaEngine::CallBasePtr;
using PondrelTest::findItem;
using TestSupport::spinUntil;

// A user's core of its own in the test's process, signed in to kamailio.
std::unique_ptr<Corlen::Client> signedInCore(const Interop::OwnKamailio& kamailio, size_t account,
                                             unsigned short localPort) {
    auto client = std::make_unique<Corlen::Client>(nullptr, nullptr, QString(), false);
    Corlen::SipService::Timings timings;
    timings.t1Ms = 50;
    client->setSipTimings(timings);
    client->setSipLocalPort(localPort);
    Corlen::Utils::Credentials::CredentialsData data;
    data.setUsername(QString::fromStdString(kamailio.state.users.at(account).first + "@" + kamailio.state.domain));
    data.setPassword(QString::fromStdString(kamailio.state.users.at(account).second));
    Corlen::Utils::Credentials::UserCredentials credentials;
    credentials.setCredentials(Corlen::Utils::Credentials::Platform, data);
    client->signin(credentials, QStringLiteral("sip:127.0.0.1:%1").arg(kamailio.state.sipPort), nullptr, nullptr);
    const bool open = spinUntil([&] {
        return client->getSession() && client->getSession()->getState() == Corlen::Sessions::SessionManagerBase::Open;
    }, 15000);
    return open ? std::move(client) : nullptr;
}

void signOut(std::unique_ptr<Corlen::Client>& client) {
    if (!client || !client->getSession()) return;
    client->signout();
    spinUntil([&] { return client->getSession() == nullptr; }, 5000);
}

class TeamTelephonyProgramTest : public PondrelTest::SipProgram {
protected:
    void TearDown() override {
        signOut(alice);
        signOut(bob);
        PondrelTest::SipProgram::TearDown();
    }
    // The row of the line in the team-telephony window, drawn.
    QQuickItem* row(QML::BlfWindow* window) {
        QQuickItem* found = nullptr;
        spinUntil([&] { return (found = findItem(window->rootObject(), "blfRow")) != nullptr; }, 5000);
        return found;
    }
    std::string rowText(QQuickItem* line) {
        QQuickItem* name = findItem(line, "blfName");
        return name ? name->property("text").toString().toStdString() : std::string();
    }

    std::unique_ptr<Corlen::Client> alice;
    std::unique_ptr<Corlen::Client> bob;
};

TEST_F(TeamTelephonyProgramTest, TheMonitoredLineRingsBlinksAndIsPickedUp) {
    Interop::OwnKamailio kamailio("sip_service.cfg");
    ASSERT_TRUE(kamailio.state.loaded);
    const std::string domain = kamailio.state.domain;
    // The document server needs the program's event loop.
    ASSERT_TRUE(start());
    TestSupport::DocumentServer documents;
    ASSERT_TRUE(documents.listen());
    documents.serve(QStringLiteral("/carol.json"),
                    QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": "127.0.0.1:)" +
                                              std::to_string(kamailio.state.sipPort) + R"(", "domain": ")" + domain +
                                              R"("}}, "monitoredUsers": ["sip:bob@)" + domain +
                                              R"("], "features": {"BlfPickupAllowed": true, "BlfRemoteCallerShown": true}})"));
    ASSERT_NO_FATAL_FAILURE(signInAt(kamailio, documents.url(QStringLiteral("/carol.json")).toStdString(), 2));

    QPointer<QML::BlfWindow> window = PondrelTest::shownTeamTelephonyWindow(app().getMainWindow());
    ASSERT_TRUE(window) << kamailio.state.logTail();
    QQuickItem* line = row(window);
    ASSERT_TRUE(line);
    // Bob is not signed in yet: his line is offline, its name alone.
    EXPECT_TRUE(spinUntil([&] { return rowText(line) == "bob"; }, 10000)) << rowText(line);
    save(window, "team_telephony_offline.png");

    bob = signedInCore(kamailio, 1, ports.port(4));
    alice = signedInCore(kamailio, 0, ports.port(8));
    ASSERT_TRUE(bob && alice) << kamailio.state.logTail();
    EXPECT_TRUE(spinUntil([&] { return rowText(line) == "bob (Available)"; }, 10000)) << rowText(line);
    EXPECT_GE(window->width(), 250);
    save(window, "team_telephony_available.png");
    QPointer<CallBasePtr> call = alice->sipSession()->calls()->placeCall(QStringLiteral("bob"));
    ASSERT_TRUE(call);
    ASSERT_TRUE(spinUntil([&] { return rowText(line) == "bob (Ringing)"; }, 10000))
        << rowText(line) << kamailio.state.logTail();
    // The animation is no item: a child object of the row.
    QPointer<QObject> blink = line->findChild<QObject*>(QStringLiteral("blfBlink"));
    ASSERT_TRUE(blink);
    EXPECT_TRUE(blink->property("running").toBool());
    auto* contact = line->property("contact").value<QObject*>();
    ASSERT_TRUE(contact);
    QString tip;
    QMetaObject::invokeMethod(window.data(), "getBlfAlertedContactTooltip", Q_RETURN_ARG(QString, tip),
                              Q_ARG(int, contact->property("id").toInt()));
    EXPECT_EQ(tip, QStringLiteral("alice"));
    save(window, "team_telephony_ringing.png");

    // Carol clicks the line's answer button: her program calls Alice in
    // place of Alice's ringing call to Bob.
    QQuickItem* answer = findItem(line, "answerButton");
    ASSERT_TRUE(answer && answer->isVisible());
    const QPointF centre = answer->mapToScene(QPointF(answer->width() / 2, answer->height() / 2));
    QTest::mouseClick(window.data(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    Corlen::Sessions::Sip::SipCalls* calls = app().getClient()->sipSession()->calls();
    ASSERT_TRUE(spinUntil([&] { return calls->calls().size() == 1; }, 10000)) << kamailio.state.logTail();
    QPointer<CallBasePtr> picked = calls->calls().front();
    EXPECT_TRUE(spinUntil([&] { return picked && picked->getCallState() == CallBasePtr::Active; }, 15000))
        << kamailio.state.logTail();
    EXPECT_EQ(picked->getNumber(), QStringLiteral("alice"));
    // Alice's call to Bob gave way; Bob's line is free again.
    EXPECT_TRUE(spinUntil([&] { return !call || call->getCallState() == CallBasePtr::Ended; }, 10000));
    EXPECT_TRUE(spinUntil([&] { return rowText(line) == "bob (Available)"; }, 10000)) << rowText(line);
    EXPECT_FALSE(blink->property("running").toBool());
    picked->close();
    EXPECT_TRUE(spinUntil([&] { return !picked || picked->getCallState() == CallBasePtr::Ended; }, 10000));
}

}  // namespace

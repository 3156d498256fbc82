#pragma once

// Two cores of the stand-in, alice and bob, signed in through their SIP
// services at the executable's kamailio (templates/sip_service.cfg).

#include <QDir>
#include <QObject>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "platform/corlen/client.h"
#include "tests/support/recording_chat.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/models/ft_model.h"
#include "platform/corlen/models/roles.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/interop/support/core_sign_in.h"
#include "tests/interop/support/interop_test.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"

namespace Interop {

using Corlen::Data::FTAdapter;
using Corlen::Sessions::SessionManagerBase;
using TestSupport::spinUntil;

// One core signed in at kamailio, its received files and its user folder
// in folders of their own.
class Core {
public:
    Core(unsigned short localPort, const QString& userFolder) : client(nullptr, nullptr, QString(), false) {
        QObject::connect(&client, &Corlen::Client::ensureUserSettingsDirExists,
                         [userFolder](QDir& dir, const QString&) { dir.setPath(userFolder); });
        Corlen::SipService::Timings timings = quickCoreTimings();
        // An ended session lingers for 64 T1.
        timings.t1Ms = 20;
        client.setSipTimings(timings);
        client.setSipLocalPort(localPort);
        client.setDownloadFolder(downloads.path());
    }
    ~Core() {
        if (client.getSession()) {
            client.signout();
            spinUntil([&] { return client.getSession() == nullptr; }, 5000);
        }
    }
    bool signIn(const std::string& address, const std::string& user, const std::string& password) {
        client.signin(coreCredentials(user, password), QString::fromStdString(address), nullptr, nullptr);
        return spinUntil(
            [&] { return client.getSession() && client.getSession()->getState() == SessionManagerBase::Open; }, 15000);
    }
    Corlen::Controllers::FtController* files() const { return client.getSession()->getFtController(); }
    // The chat with that SIP address, as a window holds it.
    Corlen::Controllers::ChatInterface* chatWith(const QString& aor) {
        auto* chat = new TestSupport::RecordingChat(&chats);
        chat->setParticipantAddresses({aor});
        return chat;
    }
    // The transfer rows with that address, as the chat view shows them.
    Corlen::Models::FTModel* rowsWith(const QString& aor) { return files()->getCreateFTModel(aor); }
    // The row of that number, once it is there.
    FTAdapter* row(const QString& aor, int index = 0, int ms = 15000) {
        Corlen::Models::FTModel* rows = rowsWith(aor);
        if (!spinUntil([&] { return rows->rowCount() > index; }, ms)) return nullptr;
        return rows->data(rows->index(index), Corlen::Models::Roles::TransferRole).value<FTAdapter*>();
    }

    QTemporaryDir downloads;
    QObject chats;
    Corlen::Client client;
};

class CoresThroughKamailio : public KamailioInteropTest {
protected:
    void SetUp() override {
        KamailioInteropTest::SetUp();
        ASSERT_TRUE(settings.isValid());
        for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application,
                                                    Corlen::Settings::Proxy, Corlen::Settings::ConferenceRoom})
            Corlen::Settings::setPath(type, settings.path());
        alice.reset(new Core(ports.port(0), data.filePath(QStringLiteral("alice"))));
        bob.reset(new Core(ports.port(4), data.filePath(QStringLiteral("bob"))));
        ASSERT_TRUE(alice->signIn(address(), user(0), state.users.at(0).second)) << state.logTail();
        ASSERT_TRUE(bob->signIn(address(), user(1), state.users.at(1).second)) << state.logTail();
    }
    void TearDown() override {
        // An ended session lingers for 64 T1 to take the peer's last
        // retransmissions; the stack must not go before it.
        EXPECT_TRUE(spinUntil([&] { return log.count("Session deleted") >= log.count("Session state changing from Start to"); },
                              10000));
        alice.reset();
        bob.reset();
        KamailioInteropTest::TearDown();
    }
    std::string address() const { return "sip:127.0.0.1:" + std::to_string(state.sipPort); }
    std::string user(size_t index) const { return state.users.at(index).first + "@" + state.domain; }
    QString aor(size_t index) const { return QString::fromStdString("sip:" + user(index)); }
    QString aliceAor() const { return aor(0); }
    QString bobAor() const { return aor(1); }

    Ovra::Test::LogCapture log;
    QTemporaryDir settings;
    // The users' own folders: their chats' histories.
    QTemporaryDir data;
    std::unique_ptr<Core> alice;
    std::unique_ptr<Core> bob;
};

}  // namespace Interop

// Calls through the core stand-in's SIP service at kamailio
// (templates/sip_service.cfg: digest registrar, record-routing proxy): two
// cores in one process call each other as the windows ask them to, with a
// tone as each one's microphone and a recorder as its speaker; baresip 1.0
// behind the same kamailio (answering by itself) is the party of a
// transfer. A third core is the other party of transfers and of the
// conferences Alice's core hosts.
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/utils/sip_refer.h"
#include "platform/corlen/client.h"
#include "platform/corlen/contact_list/blf_controller.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/executive_handler.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "platform/corlen/media_engine/audio/audio_stream.h"
#include "tests/support/tone_endpoints.h"
#include "tests/ui/pc/support/missing_audio_devices.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/video/camera_source.h"
#include "platform/corlen/media_engine/video/video_engine.h"
#include "platform/corlen/media_engine/video/video_stream.h"
#include "platform/corlen/media_engine/video_renderer.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/account_settings/presence_rules_handler.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/sessions/sip/call_video.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_conference.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/sip/shared_line.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/sessions/sip/utils/mwi_holder.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "platform/corlen/utils/string_conversion.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "tests/interop/support/core_sign_in.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/picture_colour.h"

namespace {

using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;
using Corlen::Sessions::SessionManagerBase;
using Corlen::Sessions::Sip::SipCall;
using namespace Corlen::MediaEngine::Audio;
using TestSupport::spinFor;
using TestSupport::spinUntil;

const double kAliceTone = 440;
const double kBobTone = 1000;
const double kCarolTone = 600;



bool hears(const RecordedAudio& recording, double tone) {
    const QVector<qint16> second = recording.last(1000);
    return second.size() == RecordedAudio::kRate &&
           std::abs(dominantFrequency(second, RecordedAudio::kRate) - tone) < tone * 0.02;
}

// A speaker that is stopped or plays silence: nothing loud reaches it for a
// second, once the audio in flight is in.
bool staysQuiet(const RecordedAudio& recording) {
    spinFor(300);
    const auto since = RecordedAudio::Clock::now();
    spinFor(1000);
    return recording.firstLoudAfter(since, 3000) == RecordedAudio::Clock::time_point();
}

// The tone again, heard after since.
bool hearsAgain(const RecordedAudio& recording, double tone, RecordedAudio::Clock::time_point since) {
    const bool loud = spinUntil(
        [&] { return recording.firstLoudAfter(since, 3000) != RecordedAudio::Clock::time_point(); }, 10000);
    // A whole second of the new audio.
    return loud && spinUntil([&] { return recording.firstLoudAfter(since, 3000) + std::chrono::milliseconds(1100) <
                                              RecordedAudio::Clock::now() &&
                                          hears(recording, tone); },
                             5000);
}

std::string heardText(const RecordedAudio& recording) {
    const QVector<qint16> second = recording.last(1000);
    return std::to_string(dominantFrequency(second, RecordedAudio::kRate)) + " Hz at " +
           std::to_string(rmsLevel(second)) + " of " + std::to_string(recording.sampleCount()) + " samples";
}

// One core of the stand-in signed in through its SIP service, with the
// communication sessions its controller announced, as the windows see them.
class Core {
public:
    // With a data folder the core keeps the user's history there.
    Core(unsigned short localPort, double tone, const SipCall::MediaSettings& media,
         const QString& dataFolder = QString())
        : client(nullptr, nullptr, QString(), false), endpoints(std::make_shared<ToneEndpoints>(tone)) {
        if (!dataFolder.isEmpty())
            QObject::connect(&client, &Corlen::Client::ensureUserSettingsDirExists,
                             [dataFolder](QDir& dir, const QString&) {
                                 QDir().mkpath(dataFolder);
                                 dir.setPath(dataFolder);
                             });
        client.setSipTimings(Interop::quickCoreTimings());
        client.setSipLocalPort(localPort);
        client.setSipMediaSettings(media);
        QObject::connect(&client, &Corlen::Client::sessionOpened, [this](SessionManagerBase& session) {
            QObject::connect(session.getCommsSessionController(), &Corlen::Controllers::CommsSessionController::sessionCreated,
                             [this](CommunicationSession* created, bool incoming) {
                                 sessions.push_back(created);
                                 keep(qobject_cast<SipCall*>(created->getCall()));
                                 if (incoming) offered.push_back(created->getCall());
                             });
        });
    }
    ~Core() {
        held.clear();
        if (client.getSession()) {
            client.signout();
            spinUntil([&] { return client.getSession() == nullptr; }, 5000);
        }
    }
    bool signIn(const std::string& address, const std::string& user, const std::string& password) {
        client.signin(Interop::coreCredentials(user, password), QString::fromStdString(address), nullptr, nullptr);
        if (!spinUntil([&] { return client.getSession() && client.getSession()->getState() == SessionManagerBase::Open; },
                       15000))
            return false;
        calls()->audioEngine().setEchoCancellation(false);
        calls()->audioEngine().setEndpoints(endpoints);
        return true;
    }
    Corlen::Sessions::Sip::SipCalls* calls() const {
        return client.sipSession() ? client.sipSession()->calls() : nullptr;
    }
    SipCall* place(const QString& address) { return keep(calls()->placeCall(address)); }
    // Held as a window holds its call: an ended call stays readable after
    // the core lets go of it.
    SipCall* keep(SipCall* call) {
        if (call) held.push_back(calls()->handleOf(call));
        return call;
    }
    // The next offered call, as its session announced it.
    SipCall* nextOffered(int ms = 15000) {
        const size_t seen = taken;
        if (!spinUntil([&] { return offered.size() > seen; }, ms)) return nullptr;
        return qobject_cast<SipCall*>(offered[taken++].data());
    }
    // The call of the session announced last.
    SipCall* latestCall() const {
        return sessions.empty() || !sessions.back() ? nullptr : qobject_cast<SipCall*>(sessions.back()->getCall());
    }
    Corlen::Controllers::CommsSessionController* comms() const {
        return client.getSession()->getCommsSessionController();
    }
    const RecordedAudio& heard() const { return *endpoints->recording(); }
    QList<Corlen::Databases::Comms::Record> history() const {
        Corlen::Databases::Comms* comms = client.getSession() ? client.getSession()->getCommsDb() : nullptr;
        return comms ? comms->records() : QList<Corlen::Databases::Comms::Record>();
    }
    // The call settings the core carries out itself, as an account with
    // these services has them.
    Corlen::Services::CallSettingsObject* callSetting(Corlen::Services::CallSettingsObject::Type type) {
        SessionManagerBase* session = client.getSession();
        auto* handler = session->getCallSettingsHandler();
        if (!handler) {
            handler = new Corlen::Services::CallSettingsHandler(session);
            session->setCallSettingsHandler(handler);
        }
        Corlen::Services::CallSettingsObject* object = handler->getCallSettingsObject(type);
        if (!object) {
            object = handler->addObject(type);
            object->setAppliedAtOnce(true);
        }
        return object;
    }

    Corlen::Client client;
    std::shared_ptr<ToneEndpoints> endpoints;
    std::vector<QPointer<CommunicationSession>> sessions;
    std::vector<QPointer<CallBasePtr>> offered;
    std::vector<Corlen::MediaEngine::Call> held;
    size_t taken = 0;
};

bool reaches(const QPointer<SipCall>& call, CallBasePtr::CallState state, int ms = 15000) {
    return spinUntil([&] { return call && call->getCallState() == state; }, ms);
}

class SipCallsTest : public Interop::KamailioInteropTest {
protected:
    void SetUp() override {
        Interop::KamailioInteropTest::SetUp();
        ASSERT_TRUE(m_Settings.isValid());
        for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application,
                                                    Corlen::Settings::Proxy, Corlen::Settings::ConferenceRoom})
            Corlen::Settings::setPath(type, m_Settings.path());
    }
    void TearDown() override {
        // No SDES key of a call may show in the log.
        for (const QByteArray& key : keys) addSecret(key.toStdString());
        carol.reset();
        alice.reset();
        bob.reset();
        if (baresip) baresip->stop();
        Interop::KamailioInteropTest::TearDown();
    }
    // The kamailio the cores sign in to: the fixture's unless a case runs
    // its own.
    const Interop::KamailioState& server() const { return m_Through ? *m_Through : state; }
    void signInThrough(const Interop::KamailioState* own) { m_Through = own; }
    std::string address() const { return "sip:127.0.0.1:" + std::to_string(server().sipPort); }
    std::string user(size_t index) const { return server().users.at(index).first + "@" + server().domain; }
    QString aor(size_t index) const { return QString::fromStdString("sip:" + user(index)); }

    // The user's data folder, which lasts for the case.
    QString home(size_t index) const { return m_Settings.filePath(QString::fromStdString(state.users.at(index).first)); }
    // keepHistory: the cores keep their users' data in their folders.
    void signIn(const SipCall::MediaSettings& media = SipCall::MediaSettings(), bool keepHistory = false) {
        alice.reset(new Core(ports.port(0), kAliceTone, media, keepHistory ? home(0) : QString()));
        bob.reset(new Core(ports.port(4), kBobTone, media, keepHistory ? home(1) : QString()));
        ASSERT_TRUE(alice->signIn(address(), user(0), server().users.at(0).second)) << server().logTail();
        ASSERT_TRUE(bob->signIn(address(), user(1), server().users.at(1).second)) << server().logTail();
    }
    void keepKeys(const SipCall* call) {
        if (!call || !call->agreedAudio()) return;
        for (const auto& key : {call->agreedAudio()->sendKey, call->agreedAudio()->receiveKey})
            if (key) keys << key->master.toBase64();
    }
    // Alice calls Bob by his user name, Bob answers: both calls Active.
    void answeredCall() {
        outgoing = alice->place(QString::fromStdString(server().users.at(1).first));
        ASSERT_TRUE(outgoing);
        incoming = bob->nextOffered();
        ASSERT_TRUE(incoming) << server().logTail();
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ringing)) << outgoing->getCallState();
        incoming->accept();
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << server().logTail();
        ASSERT_TRUE(reaches(incoming, CallBasePtr::Active));
        keepKeys(outgoing);
        keepKeys(incoming);
    }
    void expectBothHearTheOther() {
        EXPECT_TRUE(spinUntil([&] { return hears(bob->heard(), kAliceTone); }, 10000))
            << "Bob heard " << heardText(bob->heard());
        EXPECT_TRUE(spinUntil([&] { return hears(alice->heard(), kBobTone); }, 10000))
            << "Alice heard " << heardText(alice->heard());
    }
    void startBaresip(const std::vector<std::string>& arguments = {}) {
        baresip.reset(new TestSupport::PeerProcess("baresip"));
        ASSERT_TRUE(Interop::startBaresipAccount(*baresip, state, 2, arguments));
    }

    // Carol's core beside Alice's and Bob's.
    void signInCarol() {
        carol.reset(new Core(ports.port(7), kCarolTone, SipCall::MediaSettings()));
        ASSERT_TRUE(carol->signIn(address(), user(2), state.users.at(2).second)) << state.logTail();
    }
    // The login URL of a device-management document of SIP alone, with
    // more of the sip section and of the top level.
    std::string sipDocument(const QString& name, const std::string& sip, const std::string& top) {
        if (!m_Documents) {
            m_Documents.reset(new TestSupport::DocumentServer);
            if (!m_Documents->listen()) return std::string();
        }
        const QString path = QStringLiteral("/%1.json").arg(name);
        m_Documents->serve(path, QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": "127.0.0.1:)" +
                                                           std::to_string(server().sipPort) + R"(", "domain": ")" +
                                                           server().domain + "\"" + sip + "}}" + top + "}"));
        return m_Documents->url(path).toStdString();
    }
    // Carol's core signed in with an account that monitors Bob's line.
    void signInCarolMonitoringBob() {
        const std::string url =
            sipDocument(QStringLiteral("carol"), "", R"(, "monitoredUsers": [")" + aor(1).toStdString() + R"("])");
        ASSERT_FALSE(url.empty());
        carol.reset(new Core(ports.port(7), kCarolTone, SipCall::MediaSettings()));
        ASSERT_TRUE(carol->signIn(url, user(2), state.users.at(2).second)) << state.logTail();
        auto holder = carol->client.getSession()->getBlfHolder();
        ASSERT_TRUE(holder && holder->isControllerReady());
        bobsLine = holder->blfController()->line(aor(1));
        ASSERT_TRUE(bobsLine);
    }
    bool lineIs(Corlen::Contacts::IContact::BlfState state, int ms = 10000) {
        return spinUntil([&] { return bobsLine && bobsLine->getBlfState() == state; }, ms);
    }
    // Carol picks Bob's ringing line up as the team-telephony window does:
    // the line's number dialled by the call action.
    void carolPicksUpBobsLine() {
        Corlen::Sessions::SessionManagerBase* session = carol->client.getSession();
        const QString dialString = bobsLine->getTextAttribute(Corlen::Contacts::Attributes::BlfLineNumber);
        const Corlen::Contacts::ContactPtr target = session->contactsManager()->getContactByAddress(dialString, true, 0);
        ASSERT_TRUE(target);
        target->setDialString(dialString);
        target->setDialStringUsed(true);
        carol->comms()->createCall({target}, Corlen::Contacts::Properties::Key(0), Corlen::Actions::Action::Call);
    }

    // Bob forwards to Carol with that service.
    Corlen::Services::CallSettingsObject* bobForwardsToCarol(Corlen::Services::CallSettingsObject::Type type) {
        Corlen::Services::CallSettingsObject* forwarding = bob->callSetting(type);
        forwarding->setForwardToPhoneNumber(QString::fromStdString(state.users.at(2).first));
        forwarding->setActive(true);
        return forwarding;
    }
    // Alice's core followed the forwarding with a second call, to Carol,
    // who answers it (atCarol) and then hears Alice hang up.
    void carolAnswersTheForwardedCall(const QPointer<SipCall>& atCarol) {
        ASSERT_EQ(alice->sessions.size(), 2u);
        QPointer<SipCall> forwarded = alice->latestCall();
        ASSERT_TRUE(forwarded);
        EXPECT_EQ(forwarded->getNumber(), QString::fromStdString(state.users.at(2).first));
        atCarol->accept();
        EXPECT_TRUE(reaches(forwarded, CallBasePtr::Active)) << state.logTail();
        forwarded->close();
        EXPECT_TRUE(reaches(atCarol, CallBasePtr::Ended));
    }

    std::unique_ptr<Core> alice;
    std::unique_ptr<Core> bob;
    std::unique_ptr<Core> carol;
    QPointer<SipCall> outgoing;
    QPointer<SipCall> incoming;
    std::unique_ptr<TestSupport::PeerProcess> baresip;
    QList<QByteArray> keys;
    QPointer<Corlen::Contacts::IContact> bobsLine;

private:
    const Interop::KamailioState* m_Through = nullptr;
    std::unique_ptr<TestSupport::DocumentServer> m_Documents;
    QTemporaryDir m_Settings;
};

// The whole call as the windows see it: the sessions announced, the caller's
// name, Alice's hold heard as silence both ways and her resume as the tones
// again, Bob's end ending both.
TEST_F(SipCallsTest, AliceCallsBobWhoAnswersHoldsResumesAndEnds) {
    signIn();
    answeredCall();
    ASSERT_EQ(alice->sessions.size(), 1u);
    ASSERT_EQ(bob->sessions.size(), 1u);
    EXPECT_EQ(bob->sessions.front()->getCall(), incoming.data());
    EXPECT_EQ(incoming->getCallerName(), QString::fromStdString(state.users.at(0).first));
    EXPECT_EQ(outgoing->getNumber(), QString::fromStdString(state.users.at(1).first));
    EXPECT_TRUE(incoming->isIncoming());
    EXPECT_EQ(alice->client.getSession()->getCallController()->getInCallCallObject(), outgoing.data());
    ASSERT_EQ(bob->client.getSession()->getCallController()->getCalls().size(), 1);
    EXPECT_EQ(bob->client.getSession()->getCallController()->getCalls().front().data(), incoming.data());
    ASSERT_TRUE(outgoing->agreedAudio());
    EXPECT_EQ(outgoing->agreedAudio()->codec.name, "PCMU");
    expectBothHearTheOther();
    // The window's running time counts from the answer.
    EXPECT_TRUE(outgoing->getTimer().startsWith(QStringLiteral("00:"))) << qPrintable(outgoing->getTimer());
    EXPECT_TRUE(spinUntil([&] { return incoming->getTimer() >= QStringLiteral("00:01"); }, 3000))
        << qPrintable(incoming->getTimer());

    outgoing->toggleHold();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::HeldLocal)) << state.logTail();
    ASSERT_TRUE(reaches(incoming, CallBasePtr::HeldRemote));
    EXPECT_TRUE(staysQuiet(bob->heard())) << "Bob heard " << heardText(bob->heard());
    EXPECT_TRUE(staysQuiet(alice->heard())) << "Alice heard " << heardText(alice->heard());

    const auto resumed = RecordedAudio::Clock::now();
    outgoing->toggleHold();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
    ASSERT_TRUE(reaches(incoming, CallBasePtr::Active));
    EXPECT_TRUE(hearsAgain(bob->heard(), kAliceTone, resumed)) << "Bob heard " << heardText(bob->heard());
    EXPECT_TRUE(hearsAgain(alice->heard(), kBobTone, resumed)) << "Alice heard " << heardText(alice->heard());

    incoming->close();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended));
    EXPECT_TRUE(outgoing->getErrorText().isEmpty()) << qPrintable(outgoing->getErrorText());
    EXPECT_TRUE(spinUntil([&] { return !alice->sessions.front() && !bob->sessions.front(); }, 5000))
        << "the ended calls' sessions stay";
    EXPECT_EQ(alice->client.getSession()->getCallController()->getInCallCallObject(), nullptr);
    EXPECT_TRUE(alice->client.getSession()->getCallController()->getCalls().isEmpty());
}

// A call the windows ask for through the controller reaches the contact's
// core: at the contact's address, or at its number when it has only that
// (a directory's result).
TEST_F(SipCallsTest, ContactCallFromTheControllerReachesTheContact) {
    using Contact = Corlen::Contacts::IContact;
    const struct {
        const char* reached;
        std::function<void(Contact&, const QString& aor, const QString& number)> give;
    } cases[] = {
        {"its address", [](Contact& c, const QString& aor, const QString&) { c.setCallUri(aor); }},
        {"its work number", [](Contact& c, const QString&, const QString& number) { c.setWorkPhone(number); }},
        {"its mobile number", [](Contact& c, const QString&, const QString& number) { c.setMobilePhone(number); }},
    };
    signIn();
    const QString number = QString::fromStdString(state.users.at(1).first);
    for (const auto& at : cases) {
        SCOPED_TRACE(at.reached);
        auto* contact = new Contact(alice->client.getSession()->contactsManager().data());
        at.give(*contact, aor(1), number);
        const Corlen::Contacts::ContactPtr shared(contact);
        alice->comms()->createCall({shared}, Corlen::Contacts::Properties::Key(0), Corlen::Actions::Action::Call);
        incoming = bob->nextOffered();
        ASSERT_TRUE(incoming) << state.logTail();
        ASSERT_FALSE(alice->sessions.empty());
        outgoing = qobject_cast<SipCall*>(alice->sessions.back()->getCall());
        ASSERT_TRUE(outgoing);
        incoming->accept();
        EXPECT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
        outgoing->close();
        EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
    }
}

// Calls that never become active: each ends on both sides with the state
// and text the windows show.
TEST_F(SipCallsTest, DeclinedCancelledAndUnknownCallsEnd) {
    signIn();
    // Bob declines.
    outgoing = alice->place(aor(1));
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    incoming->decline();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(outgoing->endStatus() == 486 || outgoing->endStatus() == 603) << outgoing->endStatus();
    EXPECT_FALSE(outgoing->getErrorText().isEmpty());
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));

    // Alice cancels while Bob's phone rings.
    outgoing = alice->place(aor(1));
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ringing));
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended));
    EXPECT_TRUE(outgoing->getErrorText().isEmpty()) << qPrintable(outgoing->getErrorText());

    // No one of that name: kamailio's 404.
    outgoing = alice->place(QStringLiteral("nobody-here"));
    ASSERT_TRUE(outgoing);
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ended)) << state.logTail();
    EXPECT_EQ(outgoing->endStatus(), 404);
    EXPECT_EQ(outgoing->getErrorText(), QStringLiteral("Not Found (404)"));

    // Text that names no one places nothing.
    EXPECT_EQ(alice->place(QStringLiteral("  ")), nullptr);
    EXPECT_EQ(alice->place(QStringLiteral("bob smith?")), nullptr);
}

// Every way a call ends leaves its record at both ends, with the other
// party, the direction, the outcome and how long they talked; Bob's missed
// calls count until he has seen them, and his records are back when he
// signs in again.
TEST_F(SipCallsTest, EachCallLeavesItsRecordAtBothEnds) {
    using Record = Corlen::Databases::Comms::Record;
    using Outcome = Record::Outcome;
    enum class Ending { BobAnswers, BobDeclines, AliceCancels, BobDoesNotDisturb };
    const struct {
        const char* name;
        Ending ending;
        Outcome atAlice;
        Outcome atBob;
        const char* aliceDetail;
    } cases[] = {
        {"answered", Ending::BobAnswers, Outcome::Answered, Outcome::Answered, ""},
        {"declined", Ending::BobDeclines, Outcome::Unanswered, Outcome::Declined, nullptr},
        {"missed", Ending::AliceCancels, Outcome::Unanswered, Outcome::Missed, ""},
        {"do not disturb", Ending::BobDoesNotDisturb, Outcome::Unanswered, Outcome::Missed, "Busy Here (486)"},
    };
    signIn(SipCall::MediaSettings(), true);
    Corlen::Services::CallSettingsObject* dnd = bob->callSetting(Corlen::Services::CallSettingsObject::DoNotDisturb);
    int count = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        dnd->setActive(each.ending == Ending::BobDoesNotDisturb);
        outgoing = alice->place(aor(1));
        ASSERT_TRUE(outgoing);
        if (each.ending != Ending::BobDoesNotDisturb) {
            incoming = bob->nextOffered();
            ASSERT_TRUE(incoming) << state.logTail();
            ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ringing));
        }
        switch (each.ending) {
            case Ending::BobAnswers:
                incoming->accept();
                ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
                ASSERT_TRUE(spinUntil([&] { return incoming->getTimer() >= QStringLiteral("00:01"); }, 5000));
                outgoing->close();
                break;
            case Ending::BobDeclines: incoming->decline(); break;
            case Ending::AliceCancels: outgoing->close(); break;
            case Ending::BobDoesNotDisturb: break;
        }
        ++count;
        ASSERT_TRUE(spinUntil([&] { return alice->history().size() == count && bob->history().size() == count; },
                              10000))
            << alice->history().size() << " at Alice's, " << bob->history().size() << " at Bob's";
        const Record atAlice = alice->history().last();
        const Record atBob = bob->history().last();
        EXPECT_EQ(atAlice.kind, Record::Kind::Call);
        EXPECT_EQ(atAlice.direction, Record::Direction::Outgoing);
        EXPECT_EQ(atBob.direction, Record::Direction::Incoming);
        EXPECT_EQ(atAlice.outcome, each.atAlice);
        EXPECT_EQ(atBob.outcome, each.atBob);
        EXPECT_EQ(atAlice.address, aor(1));
        EXPECT_EQ(atBob.address, aor(0));
        EXPECT_EQ(atBob.name, QString::fromStdString(state.users.at(0).first));
        if (each.aliceDetail) {
            EXPECT_EQ(atAlice.detail, QLatin1String(each.aliceDetail));
        }
        const bool talked = each.ending == Ending::BobAnswers;
        EXPECT_EQ(atAlice.durationSeconds >= 1, talked) << atAlice.durationSeconds;
        EXPECT_EQ(atBob.durationSeconds >= 1, talked) << atBob.durationSeconds;
        EXPECT_LT(atBob.durationSeconds, 30);
    }
    EXPECT_EQ(bob->client.getSession()->getCommsDb()->unseenMissedCalls(), 2);
    EXPECT_EQ(alice->client.getSession()->getCommsDb()->unseenMissedCalls(), 0);

    // Bob's core starts again: his history is back.
    const QList<Record> before = bob->history();
    bob.reset();
    bob.reset(new Core(ports.port(4), kBobTone, SipCall::MediaSettings(), home(1)));
    ASSERT_TRUE(bob->signIn(address(), user(1), state.users.at(1).second)) << state.logTail();
    EXPECT_EQ(bob->history(), before);
    EXPECT_EQ(bob->client.getSession()->getCommsDb()->unseenMissedCalls(), 2);
}

// Bob closing a call that still rings refuses it as declining does: Alice
// hears a refusal, never that her offer was not acceptable.
TEST_F(SipCallsTest, ClosingARingingCallRefusesItAsDecliningDoes) {
    signIn();
    std::vector<int> statuses;
    for (const bool declines : {true, false}) {
        SCOPED_TRACE(declines ? "declined" : "closed");
        outgoing = alice->place(aor(1));
        ASSERT_TRUE(outgoing);
        incoming = bob->nextOffered();
        ASSERT_TRUE(incoming) << state.logTail();
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ringing));
        if (declines)
            incoming->decline();
        else
            incoming->close();
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ended)) << state.logTail();
        statuses.push_back(outgoing->endStatus());
    }
    EXPECT_NE(statuses.back(), 488);
    EXPECT_EQ(statuses.back(), statuses.front());
}

// Bob's do not disturb refuses Alice's call busy without ringing at Bob's;
// turned off again, her next call rings.
TEST_F(SipCallsTest, DoNotDisturbRefusesBusyUntilTurnedOff) {
    signIn();
    Corlen::Services::CallSettingsObject* dnd = bob->callSetting(Corlen::Services::CallSettingsObject::DoNotDisturb);
    dnd->setActive(true);
    ASSERT_TRUE(dnd->getActive());
    outgoing = alice->place(aor(1));
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ended)) << state.logTail();
    EXPECT_EQ(outgoing->endStatus(), 486);
    EXPECT_EQ(outgoing->getErrorText(), QStringLiteral("Busy Here (486)"));
    EXPECT_TRUE(bob->offered.empty());
    EXPECT_TRUE(bob->sessions.empty()) << "the refused call rang";

    dnd->setActive(false);
    outgoing = alice->place(aor(1));
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ringing));
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
}

// Bob's account has do not disturb by its device-management document: he
// turns it on and Alice's call is busy; it is still on when he signs in
// again.
TEST_F(SipCallsTest, DoNotDisturbOfTheDocumentsAccountLastsAcrossSignIns) {
    TestSupport::DocumentServer documents;
    ASSERT_TRUE(documents.listen());
    documents.serve(QStringLiteral("/bob.json"),
                    QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": "127.0.0.1:)" +
                                              std::to_string(state.sipPort) + R"(", "domain": ")" + state.domain +
                                              R"("}}, "features": {"DoNotDisturbServiceEnabled": true,
                                              "DoNotDisturbMenuEnabled": true, "CallSettingsEnabled": true}})"));
    alice.reset(new Core(ports.port(0), kAliceTone, SipCall::MediaSettings()));
    ASSERT_TRUE(alice->signIn(address(), user(0), state.users.at(0).second)) << state.logTail();
    const auto bobsDoNotDisturb = [&]() -> Corlen::Services::CallSettingsObject* {
        bob.reset(new Core(ports.port(4), kBobTone, SipCall::MediaSettings()));
        if (!bob->signIn(documents.url(QStringLiteral("/bob.json")).toStdString(), user(1), state.users.at(1).second))
            return nullptr;
        auto* handler = bob->client.getSession()->getCallSettingsHandler();
        return handler ? handler->getCallSettingsObject(Corlen::Services::CallSettingsObject::DoNotDisturb) : nullptr;
    };
    const auto aliceGetsBusy = [&] {
        QPointer<SipCall> call = alice->place(aor(1));
        ASSERT_TRUE(reaches(call, CallBasePtr::Ended)) << state.logTail();
        EXPECT_EQ(call->getErrorText(), QStringLiteral("Busy Here (486)"));
        EXPECT_TRUE(bob->offered.empty());
    };

    Corlen::Services::CallSettingsObject* dnd = bobsDoNotDisturb();
    ASSERT_TRUE(dnd) << state.logTail();
    EXPECT_FALSE(dnd->getActive());
    dnd->setActive(true);
    EXPECT_TRUE(dnd->getActive() && dnd->getDone()) << "the change waits for a server";
    aliceGetsBusy();

    dnd = bobsDoNotDisturb();
    ASSERT_TRUE(dnd) << state.logTail();
    EXPECT_TRUE(dnd->getActive());
    aliceGetsBusy();
}

// Bob's account names his voice mail box: the summaries published for him
// at kamailio reach his core through its message-summary subscription, and
// the counts the windows show follow each NOTIFY.
TEST_F(SipCallsTest, TheVoiceMailCountsFollowEachSummaryOfTheBox) {
    const std::string box = "sip:" + user(1);
    TestSupport::DocumentServer documents;
    ASSERT_TRUE(documents.listen());
    documents.serve(QStringLiteral("/bob.json"),
                    QByteArray::fromStdString(R"({"version": 1, "services": {"sip": {"registrar": "127.0.0.1:)" +
                                              std::to_string(state.sipPort) + R"(", "domain": ")" + state.domain +
                                              R"("}, "voiceMail": {"accessNumber": "*86", "messageSummaryAccount": ")" +
                                              box + R"("}}})"));
    bob.reset(new Core(ports.port(4), kBobTone, SipCall::MediaSettings()));
    std::vector<std::pair<int, int>> reported;
    QObject::connect(&bob->client, &Corlen::Client::sessionOpened, [&](SessionManagerBase& session) {
        QObject::connect(session.getMwiHolder().data(), &Corlen::Sessions::Sip::Utils::MwiHolder::messages,
                         [&](QVariant voice, QVariant video) { reported.emplace_back(voice.toInt(), video.toInt()); });
    });
    ASSERT_TRUE(bob->signIn(documents.url(QStringLiteral("/bob.json")).toStdString(), user(1),
                            state.users.at(1).second))
        << state.logTail();
    const std::string& password = state.users.at(1).second;
    const Interop::PublishAnswer first = Interop::publishMessageSummary(
        state, state.users.at(1).first,
        "Messages-Waiting: yes\r\nMessage-Account: " + box + "\r\nVoice-Message: 3/5 (1/0)\r\nVideo-Message: 1/0\r\n",
        password);
    ASSERT_EQ(first.exitCode, 0) << first.output << state.logTail();
    ASSERT_FALSE(first.etag.empty()) << first.output;
    const auto lastIs = [&](std::pair<int, int> counts) { return !reported.empty() && reported.back() == counts; };
    EXPECT_TRUE(spinUntil([&] { return lastIs({3, 1}); }, 10000))
        << (reported.empty() ? -1 : reported.back().first) << state.logTail();

    const Interop::PublishAnswer read = Interop::publishMessageSummary(
        state, state.users.at(1).first, "Messages-Waiting: no\r\nVoice-Message: 0/8\r\n", password, first.etag);
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_TRUE(spinUntil([&] { return lastIs({0, 0}); }, 10000))
        << (reported.empty() ? -1 : reported.back().first) << state.logTail();
}

// Alice hides her number: Bob's core is offered a call from no one it can
// name, and the call goes through.
TEST_F(SipCallsTest, HideNumberShowsTheCalleeAnAnonymousCaller) {
    signIn();
    alice->callSetting(Corlen::Services::CallSettingsObject::HideNumber)->setActive(true);
    outgoing = alice->place(aor(1));
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    EXPECT_EQ(incoming->getNumber(), QStringLiteral("anonymous"));
    EXPECT_FALSE(incoming->getCallerName().contains(QString::fromStdString(state.users.at(0).first)))
        << qPrintable(incoming->getCallerName());
    incoming->accept();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
}

// With call waiting on, Carol's call rings at Bob's while he talks to
// Alice; his answer waits for his confirmation, which holds Alice's call.
TEST_F(SipCallsTest, CallWaitingOnAsksToConfirmAndTheAnswerHoldsTheFirstCall) {
    signIn();
    signInCarol();
    answeredCall();
    std::vector<Corlen::MediaEngine::Call> asked;
    QObject::connect(bob->client.getSession()->getCallController(),
                     &Corlen::MediaEngine::CallControllerBase::confirmIncomingCall,
                     [&](Corlen::MediaEngine::Call waiting, Corlen::MediaEngine::Call active) {
                         asked.push_back(waiting);
                         EXPECT_EQ(active.data(), incoming.data());
                     });
    QPointer<SipCall> second = carol->place(aor(1));
    QPointer<SipCall> waiting = bob->nextOffered();
    ASSERT_TRUE(waiting) << state.logTail();
    ASSERT_TRUE(reaches(second, CallBasePtr::Ringing));
    waiting->accept();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().data(), waiting.data());
    EXPECT_EQ(waiting->getCallState(), CallBasePtr::Incoming);
    EXPECT_EQ(incoming->getCallState(), CallBasePtr::Active);

    waiting->cbCallConfirmed();
    EXPECT_TRUE(reaches(second, CallBasePtr::Active)) << state.logTail();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::HeldLocal));
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::HeldRemote));
    second->close();
    EXPECT_TRUE(reaches(waiting, CallBasePtr::Ended));
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
}

// Bob forwards every call to Carol: Alice's call to Bob never rings at
// his, her core follows the 302 to Carol, and Carol's answer reaches her.
TEST_F(SipCallsTest, ForwardingAlwaysSendsTheCallerOnToTheTarget) {
    signIn();
    signInCarol();
    bobForwardsToCarol(Corlen::Services::CallSettingsObject::CallForwardingAlways);

    outgoing = alice->place(aor(1));
    QPointer<SipCall> atCarol = carol->nextOffered();
    ASSERT_TRUE(atCarol) << state.logTail();
    EXPECT_TRUE(bob->offered.empty()) << "the forwarded call rang at Bob's";
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended));
    EXPECT_TRUE(outgoing->getErrorText().isEmpty()) << qPrintable(outgoing->getErrorText());
    // Bob's history has the call he sent on.
    ASSERT_EQ(bob->history().size(), 1);
    EXPECT_EQ(bob->history().front().outcome, Corlen::Databases::Comms::Record::Outcome::Forwarded);
    EXPECT_EQ(bob->history().front().address, aor(0));
    carolAnswersTheForwardedCall(atCarol);
}

// Bob forwards calls to Carol while he is busy: in a call with Alice, her
// second call never rings at Bob's, her core follows the 302 to Carol,
// Carol answers it, and Bob's first call goes on.
TEST_F(SipCallsTest, ForwardingWhenBusySendsTheNextCallOnToTheTarget) {
    signIn();
    signInCarol();
    bobForwardsToCarol(Corlen::Services::CallSettingsObject::CallForwardingBusy);
    answeredCall();

    QPointer<SipCall> second = alice->place(aor(1));
    ASSERT_TRUE(second);
    QPointer<SipCall> atCarol = carol->nextOffered();
    ASSERT_TRUE(atCarol) << state.logTail();
    EXPECT_EQ(bob->offered.size(), 1u) << "the second call rang at Bob's";
    EXPECT_TRUE(reaches(second, CallBasePtr::Ended));
    EXPECT_TRUE(second->getErrorText().isEmpty()) << qPrintable(second->getErrorText());
    ASSERT_EQ(alice->sessions.size(), 3u);
    QPointer<SipCall> followed = qobject_cast<SipCall*>(alice->sessions.back()->getCall());
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->getNumber(), QString::fromStdString(state.users.at(2).first));
    atCarol->accept();
    EXPECT_TRUE(reaches(followed, CallBasePtr::Active)) << state.logTail();
    // The first call goes on, on hold while Alice placed the second.
    EXPECT_EQ(incoming->getCallState(), CallBasePtr::HeldRemote);
    ASSERT_FALSE(bob->history().isEmpty());
    EXPECT_EQ(bob->history().last().outcome, Corlen::Databases::Comms::Record::Outcome::Forwarded);
    followed->close();
    EXPECT_TRUE(reaches(atCarol, CallBasePtr::Ended));
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
}

// Bob forwards calls he leaves unanswered for 2 s to Carol: Alice's call
// rings at Bob's, then goes on to Carol, who answers.
TEST_F(SipCallsTest, ForwardingOnNoAnswerReachesTheTargetAfterTheSeconds) {
    signIn();
    signInCarol();
    bobForwardsToCarol(Corlen::Services::CallSettingsObject::CallForwardingNoAnswer)->setNumberOfRings(2);

    QElapsedTimer since;
    since.start();
    outgoing = alice->place(aor(1));
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ringing));
    QPointer<SipCall> atCarol = carol->nextOffered();
    ASSERT_TRUE(atCarol) << state.logTail();
    EXPECT_GE(since.elapsed(), 2000);
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
    carolAnswersTheForwardedCall(atCarol);
}

// With call waiting off, Carol's call to Bob while he talks to Alice is
// refused busy and never rings at Bob's.
TEST_F(SipCallsTest, CallWaitingOffRefusesASecondCallBusy) {
    signIn();
    signInCarol();
    bob->callSetting(Corlen::Services::CallSettingsObject::CallWaiting)->setActive(false);
    answeredCall();

    QPointer<SipCall> second = carol->place(aor(1));
    ASSERT_TRUE(reaches(second, CallBasePtr::Ended)) << state.logTail();
    EXPECT_EQ(second->getErrorText(), QStringLiteral("Busy Here (486)"));
    EXPECT_EQ(bob->offered.size(), 1u) << "the second call rang";
    EXPECT_EQ(incoming->getCallState(), CallBasePtr::Active);
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
}

// Each side hears the other's tone in every encoding the engine offers,
// plain and encrypted.
TEST_F(SipCallsTest, EachHearsTheOtherInEveryEncoding) {
    struct Case {
        const char* label;
        QByteArray codec;
        int srtpMode;
    };
    const Case cases[] = {{"opus", "opus", 0}, {"PCMA over SRTP", "PCMA", 3}, {"PCMU over SRTP", "PCMU", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SipCall::MediaSettings media;
        media.codecs = {c.codec};
        media.srtpMode = c.srtpMode;
        signIn(media);
        answeredCall();
        ASSERT_TRUE(outgoing->agreedAudio());
        EXPECT_EQ(outgoing->agreedAudio()->codec.name.toLower(), c.codec.toLower());
        EXPECT_EQ(outgoing->agreedAudio()->isSecure(), c.srtpMode != 0);
        expectBothHearTheOther();
        EXPECT_EQ(incoming->audioStream()->statistics().srtpDropped, 0);
        outgoing->close();
        EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
        carol.reset();
        alice.reset();
        bob.reset();
    }
}

// The user's SRTP setting, read at sign-in, decides over the built-in mode;
// a value that is no mode leaves the built-in one.
TEST_F(SipCallsTest, TheUsersSrtpSettingDecidesTheCallsSecurity) {
    struct Case {
        const char* label;
        QVariant setting;
        int builtIn;
        bool secure;
    };
    const Case cases[] = {{"SRTP chosen", 3, 0, true},
                          {"SRTP turned off", 0, 3, false},
                          {"no mode", QStringLiteral("strong"), 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Corlen::Settings(Corlen::Settings::User).setValue(QString::fromLatin1(Corlen::Client::kSrtpModeKey),
                                                          c.setting);
        SipCall::MediaSettings media;
        media.srtpMode = c.builtIn;
        signIn(media);
        answeredCall();
        ASSERT_TRUE(outgoing->agreedAudio());
        ASSERT_TRUE(incoming->agreedAudio());
        EXPECT_EQ(outgoing->agreedAudio()->isSecure(), c.secure);
        EXPECT_EQ(incoming->agreedAudio()->isSecure(), c.secure);
        expectBothHearTheOther();
        outgoing->close();
        EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
        carol.reset();
        alice.reset();
        bob.reset();
    }
}

// A digit from Alice's dial pad arrives at Bob's core as a telephone event.
TEST_F(SipCallsTest, DialPadDigitArrivesAsTelephoneEvent) {
    signIn();
    answeredCall();
    ASSERT_TRUE(outgoing->agreedAudio()->telephoneEvent.isSet());
    QSignalSpy digits(incoming.data(), &SipCall::dtmfReceived);
    spinFor(300);
    outgoing->sendDTMF(5);
    EXPECT_TRUE(spinUntil([&] { return !digits.isEmpty(); }, 5000));
    ASSERT_FALSE(digits.isEmpty());
    EXPECT_EQ(digits.front().front().toInt(), 5);
}

// Alice's dial pad's digits reach baresip the way her call agreed: as
// RTP telephone events where offer and answer agreed them (baresip logs
// them as events, and no INFO passes the server), also on a machine whose
// sound devices fail (her stream runs on with silence), by INFO through a
// server that takes the telephone events out of offer and answer.
TEST_F(SipCallsTest, DialPadDigitsReachBaresipAsTelephoneEventsWhereAgreedElseByInfo) {
    struct Case {
        const char* label;
        bool stripEvents;
        bool withoutDevices;
        const char* fiveReceived;
        const char* hashReceived;
        const char* otherRoute;
    };
    const Case cases[] = {
        {"telephone events agreed", false, false, "received event: '5'", "received event: '#'", "received DTMF:"},
        {"events agreed, no sound devices", false, true, "received event: '5'", "received event: '#'",
         "received DTMF:"},
        {"no telephone events", true, false, "received DTMF: '5'", "received DTMF: '#'", "received event:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Interop::OwnKamailio server("sip_service.cfg", "0",
                                    {c.stripEvents ? "STRIP_TELEPHONE_EVENTS=1" : "STRIP_TELEPHONE_EVENTS=0"});
        ASSERT_TRUE(server.state.loaded);
        for (const auto& account : server.state.users) addSecret(account.second);
        baresip.reset(new TestSupport::PeerProcess("baresip"));
        ASSERT_TRUE(Interop::startBaresipAccount(*baresip, server.state, 2, {}));
        alice.reset(new Core(ports.port(0), kAliceTone, SipCall::MediaSettings()));
        const auto& account = server.state.users.at(0);
        ASSERT_TRUE(alice->signIn("sip:127.0.0.1:" + std::to_string(server.state.sipPort),
                                  account.first + "@" + server.state.domain, account.second))
            << server.state.logTail();
        if (c.withoutDevices)
            alice->calls()->audioEngine().setEndpoints(std::make_shared<PondrelTest::MissingAudioDevices>());
        outgoing =
            alice->place(QString::fromStdString("sip:" + server.state.users.at(2).first + "@" + server.state.domain));
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << server.state.logTail() << qPrintable(baresip->report());
        keepKeys(outgoing);
        if (c.withoutDevices) EXPECT_TRUE(spinUntil([&] { return outgoing->audioFailed(); }, 5000));
        ASSERT_TRUE(outgoing->agreedAudio());
        EXPECT_EQ(outgoing->agreedAudio()->telephoneEvent.isSet(), !c.stripEvents);
        spinFor(300);
        outgoing->sendDTMF(5);
        outgoing->sendDTMF(11);
        // baresip's own log, beside its launcher's.
        QFile log(baresip->folder() + "/ua/baresip.log");
        const auto read = [&] {
            if (!log.isOpen() && !log.open(QIODevice::ReadOnly)) return QByteArray();
            log.seek(0);
            return log.readAll();
        };
        const auto logged = [&](const char* text) { return spinUntil([&] { return read().contains(text); }, 10000); };
        EXPECT_TRUE(logged(c.fiveReceived)) << qPrintable(baresip->report());
        EXPECT_TRUE(logged(c.hashReceived)) << qPrintable(baresip->report());
        EXPECT_FALSE(read().contains(c.otherRoute)) << qPrintable(baresip->report());
        // The server saw an INFO exactly where the call agreed no events.
        QFile serverLog(QString::fromStdString(server.state.log));
        ASSERT_TRUE(serverLog.open(QIODevice::ReadOnly)) << server.state.log;
        EXPECT_EQ(serverLog.readAll().contains("request INFO"), c.stripEvents) << server.state.logTail();
        outgoing->close();
        EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended, 10000));
        alice.reset();
        baresip->stop();
        baresip.reset();
    }
}

// Where the account's document names the user's line shared, the core
// follows its appearances through kamailio's sca module: subscribed while
// signed in, busy while an appearance is active, free once it is released,
// unsubscribed at sign-out; the server ending it otherwise than as a
// duplicate login signs nobody out. An account without a shared line never
// subscribes.
TEST_F(SipCallsTest, ASharedLineIsFollowedOnlyWhereTheDocumentNamesIt) {
    const std::string url = sipDocument(QStringLiteral("alice"), R"(, "sharedLine": true)", "");
    ASSERT_FALSE(url.empty());
    alice.reset(new Core(ports.port(0), kAliceTone, SipCall::MediaSettings()));
    ASSERT_TRUE(alice->signIn(url, user(0), state.users.at(0).second)) << state.logTail();
    bob.reset(new Core(ports.port(4), kBobTone, SipCall::MediaSettings()));
    ASSERT_TRUE(bob->signIn(address(), user(1), state.users.at(1).second)) << state.logTail();
    using Corlen::Sessions::Sip::SharedLine;
    QPointer<SharedLine> line = alice->client.sipSession()->sharedLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(bob->client.sipSession()->sharedLine(), nullptr);
    // kamailio's list of subscriptions, a line each: "alice 127.0.0.1:5070
    // call-info 3590 active".
    std::string subscriptions;
    const auto subscribed = [&](size_t index) {
        subscriptions = state.kamcmd({"sca.all_subscriptions"});
        const QString list = QString::fromStdString(subscriptions);
        const QString user = QString::fromStdString(state.users.at(index).first);
        for (const QString& row : list.split(QLatin1Char('\n')))
            if (row.startsWith(user + QLatin1Char(' ')) && row.contains(QLatin1String(" call-info ")) &&
                row.endsWith(QLatin1String(" active")))
                return true;
        return false;
    };
    EXPECT_TRUE(spinUntil([&] { return subscribed(0); }, 10000)) << subscriptions << state.logTail();
    EXPECT_FALSE(subscribed(1)) << subscriptions;
    EXPECT_FALSE(line->isBusy());
    const std::string alicesLine = aor(0).toStdString();

    state.kamcmd({"sca.seize_appearance", alicesLine, alicesLine});
    state.kamcmd({"sca.update_appearance", alicesLine, "1", "active"});
    EXPECT_TRUE(spinUntil([&] { return line && line->isBusy(); }, 10000)) << state.logTail();
    state.kamcmd({"sca.release_appearance", alicesLine, "1"});
    EXPECT_TRUE(spinUntil([&] { return line && !line->isBusy(); }, 10000)) << state.logTail();

    alice.reset();
    EXPECT_TRUE(spinUntil([&] { return !subscribed(0); }, 10000)) << subscriptions;

    // Signed in again, subscribed again; a subscription the server ends
    // for another reason than a duplicate login signs nobody out.
    alice.reset(new Core(ports.port(0), kAliceTone, SipCall::MediaSettings()));
    ASSERT_TRUE(alice->signIn(url, user(0), state.users.at(0).second)) << state.logTail();
    EXPECT_TRUE(spinUntil([&] { return subscribed(0); }, 10000)) << subscriptions;
    QSignalSpy forced(alice->client.getSession(), &SessionManagerBase::forceLogout);
    state.kamcmd({"sca.deactivate_all_subscriptions"});
    EXPECT_TRUE(spinUntil([&] { return log.contains("reason=deactivated"); }, 10000)) << state.logTail();
    spinFor(500);
    EXPECT_TRUE(forced.isEmpty());
    EXPECT_EQ(alice->client.getSession()->getState(), SessionManagerBase::Open);
}

// A digit Alice sends is played on Bob's speaker whichever way it came: as
// a telephone event, or by INFO through a server that takes telephone
// events out of offer and answer. Alice's microphone is silent, so what
// Bob hears is the digit alone.
TEST_F(SipCallsTest, ADigitReceivedIsPlayedOnTheSpeakerAsEventOrByInfo) {
    struct Case {
        const char* label;
        bool stripEvents;
        int tone;
    };
    const Case cases[] = {{"telephone event", false, 5}, {"INFO", true, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<Interop::OwnKamailio> own;
        if (c.stripEvents) {
            own.reset(new Interop::OwnKamailio("sip_service.cfg", "0", {"STRIP_TELEPHONE_EVENTS=1"}));
            ASSERT_TRUE(own->state.loaded);
            for (const auto& account : own->state.users) addSecret(account.second);
            signInThrough(&own->state);
        }
        signIn();
        alice->endpoints->silenceTone();
        answeredCall();
        EXPECT_EQ(outgoing->agreedAudio()->telephoneEvent.isSet(), !c.stripEvents);
        QSignalSpy digits(incoming.data(), &SipCall::dtmfReceived);
        spinFor(300);
        outgoing->sendDTMF(c.tone);
        int heard = -1;
        EXPECT_TRUE(spinUntil([&] { return (heard = soundedDigit(bob->heard().last(300), RecordedAudio::kRate)) == c.tone; }, 10000))
            << "Bob heard digit " << heard << ", " << heardText(bob->heard());
        ASSERT_FALSE(digits.isEmpty());
        EXPECT_EQ(digits.front().front().toInt(), c.tone);
        // The tone ends: what follows is the silent microphone again.
        EXPECT_TRUE(spinUntil([&] { return soundedDigit(bob->heard().last(300), RecordedAudio::kRate) == -1; }, 5000));
        outgoing->close();
        EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
        alice.reset();
        bob.reset();
        signInThrough(nullptr);
    }
}

// Bob's stream decrypting with a key that is not Alice's: every packet is
// dropped, counted and never played.
TEST_F(SipCallsTest, PacketsUnderAWrongSrtpKeyAreDroppedAndCounted) {
    SipCall::MediaSettings media;
    media.srtpMode = 3;
    signIn(media);
    answeredCall();
    expectBothHearTheOther();
    StreamDescription wrong = *incoming->agreedAudio();
    ASSERT_TRUE(wrong.receiveKey);
    wrong.receiveKey->master[0] = static_cast<char>(wrong.receiveKey->master[0] ^ 0x5a);
    incoming->audioStream()->start(wrong);
    const qint64 before = incoming->audioStream()->statistics().srtpDropped;
    EXPECT_TRUE(spinUntil([&] { return incoming->audioStream()->statistics().srtpDropped > before + 20; }, 5000));
    EXPECT_TRUE(staysQuiet(bob->heard())) << "Bob heard " << heardText(bob->heard());
    EXPECT_TRUE(hears(alice->heard(), kBobTone)) << "Alice heard " << heardText(alice->heard());
}

// Alice's call with baresip, handed to Bob by a blind transfer: baresip
// calls Bob, and Bob's core answers it.
TEST_F(SipCallsTest, BlindTransferHandsBaresipsCallToBob) {
    startBaresip();
    signIn();
    outgoing = alice->place(aor(2));
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail() << qPrintable(baresip->report());
    keepKeys(outgoing);
    QSignalSpy finished(outgoing.data(), &SipCall::transferFinished);
    outgoing->transfer(aor(1));
    incoming = bob->nextOffered(20000);
    ASSERT_TRUE(incoming) << state.logTail() << qPrintable(baresip->report());
    EXPECT_EQ(incoming->getNumber(), QString::fromStdString(state.users.at(2).first));
    incoming->accept();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Active)) << state.logTail();
    EXPECT_TRUE(spinUntil([&] { return !finished.isEmpty(); }, 10000));
    if (!finished.isEmpty()) {
        EXPECT_TRUE(finished.front().front().toBool());
    }
    incoming->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
    outgoing->close();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended, 10000));
}

// Alice hands her answered call with Bob to baresip by a blind transfer:
// Bob's core follows the REFER with a call of its own to baresip, which the
// windows see like any call Bob places; baresip answers, Bob hears it, and
// Alice's call with Bob ends once the transfer has succeeded.
TEST_F(SipCallsTest, AliceTransfersBobToBaresipAndBobsCoreFollows) {
    const double baresipTone = 700;
    startBaresip({"--audio-source", "ausine," + std::to_string(int(baresipTone))});
    signIn();
    answeredCall();
    const auto alicesDialog = outgoing->dialog();
    ASSERT_FALSE(alicesDialog.isNull());
    QSignalSpy finished(outgoing.data(), &SipCall::transferFinished);
    outgoing->transfer(aor(2));
    ASSERT_TRUE(spinUntil([&] { return bob->sessions.size() == 2; }, 15000))
        << state.logTail() << qPrintable(baresip->report());
    QPointer<SipCall> followed = bob->latestCall();
    ASSERT_TRUE(followed);
    EXPECT_FALSE(followed->isIncoming());
    EXPECT_NE(followed.data(), incoming.data());
    EXPECT_EQ(followed->getNumber(), QString::fromStdString(state.users.at(2).first));
    ASSERT_TRUE(reaches(followed, CallBasePtr::Active)) << state.logTail() << qPrintable(baresip->report());
    keepKeys(followed);
    EXPECT_TRUE(bob->client.getSession()->getCallController()->getCalls().contains(bob->calls()->handleOf(followed)));
    // The transfer succeeded for Alice, and her call with Bob is over.
    ASSERT_TRUE(spinUntil([&] { return !finished.isEmpty(); }, 10000));
    EXPECT_TRUE(finished.front().at(0).toBool());
    EXPECT_EQ(finished.front().at(1).toInt(), 202);
    // Bob's final NOTIFY ended the REFER's subscription at Alice's side.
    EXPECT_TRUE(spinUntil([&] { return alicesDialog->m_Refers.Count() == 0; }, 5000));
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
    EXPECT_TRUE(outgoing->getErrorText().isEmpty()) << qPrintable(outgoing->getErrorText());
    // Both keep the call they talked in as transferred.
    using Outcome = Corlen::Databases::Comms::Record::Outcome;
    ASSERT_TRUE(spinUntil([&] { return !alice->history().isEmpty() && !bob->history().isEmpty(); }, 5000));
    EXPECT_EQ(alice->history().last().outcome, Outcome::Transferred);
    EXPECT_EQ(bob->history().last().outcome, Outcome::Transferred);
    EXPECT_EQ(bob->history().last().address, aor(0));
    // Bob now hears baresip, and the new call stays up.
    EXPECT_TRUE(spinUntil([&] { return hears(bob->heard(), baresipTone); }, 10000))
        << "Bob heard " << heardText(bob->heard());
    EXPECT_EQ(followed->getCallState(), CallBasePtr::Active);
    followed->close();
    EXPECT_TRUE(reaches(followed, CallBasePtr::Ended));
    // The call the transfer made is Bob's own, to baresip's account.
    ASSERT_TRUE(spinUntil([&] { return bob->history().size() == 2; }, 5000));
    EXPECT_EQ(bob->history().last().outcome, Outcome::Answered);
    EXPECT_EQ(bob->history().last().direction, Corlen::Databases::Comms::Record::Direction::Outgoing);
    EXPECT_EQ(bob->history().last().address, aor(2));
}

// Alice talks with Bob and, Bob on hold, with Carol; she drops Bob's call on
// Carol's, handing Bob to Carol attended: her REFER names Carol's call (Replaces), Bob's core calls Carol
// with Replaces and Referred-By, Carol's core answers that call at once in
// place of Alice's, and Bob and Carol hear each other while both of Alice's
// calls are over.
TEST_F(SipCallsTest, AttendedTransferReplacesAlicesCallWithCarolByBobs) {
    signIn();
    signInCarol();
    answeredCall();
    outgoing->toggleHold();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::HeldLocal)) << state.logTail();
    QPointer<SipCall> consultation = alice->place(aor(2));
    ASSERT_TRUE(consultation);
    QPointer<SipCall> atCarol = carol->nextOffered();
    ASSERT_TRUE(atCarol) << state.logTail();
    atCarol->accept();
    ASSERT_TRUE(reaches(consultation, CallBasePtr::Active)) << state.logTail();
    keepKeys(consultation);
    keepKeys(atCarol);

    // As the windows ask for it when one call is dropped on the other.
    ASSERT_EQ(alice->sessions.size(), 2u);
    QSignalSpy finished(outgoing.data(), &SipCall::transferFinished);
    alice->sessions.front()->setCallTransferAssociatedSession(alice->sessions.back(), true);
    alice->sessions.front()->transferCall(QString());
    ASSERT_TRUE(spinUntil([&] { return bob->sessions.size() == 2 && carol->sessions.size() == 2; }, 15000))
        << state.logTail();
    QPointer<SipCall> followed = bob->latestCall();
    QPointer<SipCall> replacement = carol->latestCall();
    ASSERT_TRUE(followed && replacement);
    EXPECT_EQ(followed->getNumber(), QString::fromStdString(state.users.at(2).first));
    EXPECT_TRUE(replacement->isIncoming());
    EXPECT_EQ(replacement->getNumber(), QString::fromStdString(state.users.at(1).first));
    EXPECT_EQ(replacement->referredBy(), aor(0));
    // Carol's core answered by itself: nobody pressed a button there.
    ASSERT_TRUE(reaches(followed, CallBasePtr::Active)) << state.logTail();
    ASSERT_TRUE(reaches(replacement, CallBasePtr::Active)) << state.logTail();
    keepKeys(followed);
    keepKeys(replacement);
    EXPECT_TRUE(reaches(atCarol, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(reaches(consultation, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
    EXPECT_TRUE(atCarol->getErrorText().isEmpty()) << qPrintable(atCarol->getErrorText());
    EXPECT_TRUE(outgoing->getErrorText().isEmpty()) << qPrintable(outgoing->getErrorText());
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_TRUE(finished.front().at(0).toBool());
    EXPECT_TRUE(spinUntil([&] { return hears(bob->heard(), kCarolTone); }, 10000))
        << "Bob heard " << heardText(bob->heard());
    EXPECT_TRUE(spinUntil([&] { return hears(carol->heard(), kBobTone); }, 10000))
        << "Carol heard " << heardText(carol->heard());
    followed->close();
    EXPECT_TRUE(reaches(replacement, CallBasePtr::Ended));
}

// Carol monitors Bob's line: idle, ringing with Alice as the caller while
// Alice calls him, busy while they talk, idle again when they hang up.
TEST_F(SipCallsTest, AMonitoredLineShowsIdleRingingWithTheCallerInACallAndIdleAgain) {
    signIn();
    signInCarolMonitoringBob();
    using Line = Corlen::Contacts::IContact;
    ASSERT_TRUE(lineIs(Line::BlfAvailable)) << bobsLine->getBlfState() << state.logTail();
    auto holder = carol->client.getSession()->getBlfHolder();
    EXPECT_TRUE(holder->getBlfRemoteCallerName(bobsLine->getId()).isEmpty());

    outgoing = alice->place(aor(1));
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    ASSERT_TRUE(lineIs(Line::BlfIncomingCall)) << bobsLine->getBlfState() << state.logTail();
    EXPECT_EQ(holder->getBlfRemoteCallerName(bobsLine->getId()), QString::fromStdString(state.users.at(0).first));
    incoming->accept();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
    keepKeys(outgoing);
    keepKeys(incoming);
    ASSERT_TRUE(lineIs(Line::BlfBusyInCall)) << bobsLine->getBlfState() << state.logTail();
    EXPECT_TRUE(holder->getBlfRemoteCallerName(bobsLine->getId()).isEmpty());
    outgoing->close();
    EXPECT_TRUE(lineIs(Line::BlfAvailable)) << bobsLine->getBlfState() << state.logTail();
}

// Carol monitors Bob's line: offline while Bob is signed out, available
// once he signs in, offline again when he signs out.
TEST_F(SipCallsTest, AMonitoredLineIsOfflineWhileItsUserIsSignedOut) {
    signIn();
    signInCarolMonitoringBob();
    using Line = Corlen::Contacts::IContact;
    ASSERT_TRUE(lineIs(Line::BlfAvailable)) << bobsLine->getBlfState() << state.logTail();
    bob.reset();
    EXPECT_TRUE(lineIs(Line::BlfOffline)) << bobsLine->getBlfState() << state.logTail();
    bob.reset(new Core(ports.port(4), kBobTone, SipCall::MediaSettings()));
    ASSERT_TRUE(bob->signIn(address(), user(1), state.users.at(1).second)) << state.logTail();
    EXPECT_TRUE(lineIs(Line::BlfAvailable)) << bobsLine->getBlfState() << state.logTail();
    // A line whose user was away when the watch began starts offline.
    bob.reset();
    carol.reset();
    signInCarolMonitoringBob();
    spinFor(1500);  // time for both subscriptions' first notifications
    EXPECT_EQ(bobsLine->getBlfState(), Line::BlfOffline) << state.logTail();
}

// Alice calls Bob, whose line rings at Carol's; Carol picks it up: her core
// calls Alice with Replaces naming Alice's ringing call, Alice's core takes
// Carol's call in its place and cancels the one to Bob, and Alice and Carol
// hear each other.
TEST_F(SipCallsTest, PickingUpAMonitoredLineTakesTheCallerFromTheRingingLine) {
    signIn();
    signInCarolMonitoringBob();
    using Line = Corlen::Contacts::IContact;
    ASSERT_TRUE(lineIs(Line::BlfAvailable)) << state.logTail();
    outgoing = alice->place(aor(1));
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    ASSERT_TRUE(lineIs(Line::BlfIncomingCall)) << state.logTail();

    carolPicksUpBobsLine();
    ASSERT_TRUE(spinUntil([&] { return carol->sessions.size() == 1 && alice->sessions.size() == 2; }, 15000))
        << state.logTail();
    QPointer<SipCall> picked = carol->latestCall();
    QPointer<SipCall> atAlice = alice->latestCall();
    ASSERT_TRUE(picked && atAlice);
    EXPECT_EQ(picked->getNumber(), QString::fromStdString(state.users.at(0).first));
    ASSERT_TRUE(reaches(picked, CallBasePtr::Active)) << state.logTail();
    ASSERT_TRUE(reaches(atAlice, CallBasePtr::Active)) << state.logTail();
    keepKeys(picked);
    keepKeys(atAlice);
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(outgoing->getErrorText().isEmpty()) << qPrintable(outgoing->getErrorText());
    EXPECT_TRUE(spinUntil([&] { return hears(carol->heard(), kAliceTone); }, 10000))
        << "Carol heard " << heardText(carol->heard());
    EXPECT_TRUE(spinUntil([&] { return hears(alice->heard(), kCarolTone); }, 10000))
        << "Alice heard " << heardText(alice->heard());
    picked->close();
    EXPECT_TRUE(reaches(atAlice, CallBasePtr::Ended));
}

// The video items of one side's call window: the renderers the window
// hands the call, as the communication-session helper does.
struct VideoItems {
    explicit VideoItems(CallBasePtr& call)
        : local(Corlen::MediaEngine::IVideoRenderer::CreateVideoRenderer(nullptr)),
          remote(Corlen::MediaEngine::IVideoRenderer::CreateVideoRenderer(nullptr)) {
        call.setLocalRenderer(QVariant::fromValue<QObject*>(local.get()));
        call.setRemoteRenderer(QVariant::fromValue<QObject*>(remote.get()));
    }
    std::unique_ptr<Corlen::MediaEngine::IVideoRenderer> local;
    std::unique_ptr<Corlen::MediaEngine::IVideoRenderer> remote;
};

const QColor kAliceCamera(Qt::red);
const QColor kBobCamera(Qt::blue);

bool shows(const Corlen::MediaEngine::IVideoRenderer& renderer, const QColor& colour, int ms = 15000) {
    return spinUntil([&] { return TestSupport::showsColour(renderer.currentFrame(), colour); }, ms);
}

std::string shownText(const Corlen::MediaEngine::IVideoRenderer& renderer) {
    const QImage frame = renderer.currentFrame();
    return frame.isNull() ? std::string("nothing")
                          : TestSupport::middleColour(frame).name().toStdString() + " at " +
                                std::to_string(frame.width()) + "x" + std::to_string(frame.height());
}

qint64 framesShownBy(const SipCall& call) {
    return call.video() && call.video()->stream() ? call.video()->stream()->statistics().framesDecoded : 0;
}

class VideoCallsTest : public SipCallsTest {
protected:
    void signInWithCameras(const SipCall::MediaSettings& media = SipCall::MediaSettings()) {
        signIn(media);
        alice->calls()->videoEngine().setCameraSource(
            std::make_shared<Corlen::MediaEngine::Video::TestPatternCamera>(kAliceCamera.name().toLatin1()));
        bob->calls()->videoEngine().setCameraSource(
            std::make_shared<Corlen::MediaEngine::Video::TestPatternCamera>(kBobCamera.name().toLatin1()));
        for (Core* core : {alice.get(), bob.get()})
            core->calls()->videoEngine().setLimits(Corlen::MediaEngine::Video::VideoLimits{QSize(320, 240), 15, 300});
    }
    // Alice video-calls Bob, who answers with video.
    void answeredVideoCall() {
        outgoing = alice->keep(alice->calls()->placeCall(QString::fromStdString(state.users.at(1).first), true));
        ASSERT_TRUE(outgoing);
        EXPECT_EQ(outgoing->getType(), CallBasePtr::VideoCall);
        incoming = bob->nextOffered();
        ASSERT_TRUE(incoming) << state.logTail();
        EXPECT_EQ(incoming->getType(), CallBasePtr::VideoCall);
        EXPECT_EQ(incoming->getVideoState(), CallBasePtr::Incoming);
        aliceItems.reset(new VideoItems(*outgoing));
        bobItems.reset(new VideoItems(*incoming));
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ringing));
        incoming->accept();
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
        ASSERT_TRUE(reaches(incoming, CallBasePtr::Active));
        keepKeys(outgoing);
        keepKeys(incoming);
    }
    void expectEachSeesTheOther() {
        EXPECT_TRUE(shows(*aliceItems->remote, kBobCamera)) << "Alice sees " << shownText(*aliceItems->remote);
        EXPECT_TRUE(shows(*bobItems->remote, kAliceCamera)) << "Bob sees " << shownText(*bobItems->remote);
        EXPECT_TRUE(shows(*aliceItems->local, kAliceCamera)) << "Alice's preview " << shownText(*aliceItems->local);
        EXPECT_TRUE(shows(*bobItems->local, kBobCamera)) << "Bob's preview " << shownText(*bobItems->local);
    }
    // No new picture of the peer reaches the call for a second.
    static bool showsNoNewPictures(const SipCall& call) {
        spinFor(400);
        const qint64 before = framesShownBy(call);
        spinFor(1000);
        return framesShownBy(call) == before;
    }

    std::unique_ptr<VideoItems> aliceItems;
    std::unique_ptr<VideoItems> bobItems;
};

// A video call as the windows see it, plain and over SRTP: each side's
// remote item shows the other's camera and its own item its preview; hold
// stops the pictures both ways, resume brings them back.
TEST_F(VideoCallsTest, VideoCallShowsEachSidesCameraToTheOtherAndFollowsHold) {
    ASSERT_TRUE(Corlen::MediaEngine::Video::VideoEngine::isAvailable())
        << "install gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly and gstreamer1.0-libav";
    struct Case {
        const char* label;
        int srtpMode;
    };
    for (const Case& c : {Case{"plain RTP", 0}, Case{"SRTP", 3}}) {
        SCOPED_TRACE(c.label);
        SipCall::MediaSettings media;
        media.srtpMode = c.srtpMode;
        signInWithCameras(media);
        answeredVideoCall();
        EXPECT_EQ(outgoing->getVideoState(), CallBasePtr::Active);
        EXPECT_EQ(incoming->getVideoState(), CallBasePtr::Active);
        expectEachSeesTheOther();
        expectBothHearTheOther();

        outgoing->toggleHold();
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::HeldLocal)) << state.logTail();
        EXPECT_EQ(outgoing->getVideoState(), CallBasePtr::HeldLocal);
        EXPECT_TRUE(spinUntil([&] { return incoming->getVideoState() == CallBasePtr::HeldRemote; }));
        EXPECT_TRUE(showsNoNewPictures(*incoming));
        EXPECT_TRUE(showsNoNewPictures(*outgoing));

        outgoing->toggleHold();
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
        const qint64 bobSaw = framesShownBy(*incoming);
        EXPECT_TRUE(spinUntil([&] { return framesShownBy(*incoming) > bobSaw + 5; }, 10000));
        EXPECT_TRUE(shows(*bobItems->remote, kAliceCamera));
        EXPECT_EQ(incoming->getVideoState(), CallBasePtr::Active);

        outgoing->close();
        EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
        aliceItems.reset();
        bobItems.reset();
        alice.reset();
        bob.reset();
    }
}

// An audio call becomes a video call when Alice starts video and Bob
// accepts it, and an audio call again when she stops it; Bob's refusal
// keeps the call as it was.
TEST_F(VideoCallsTest, StartVideoEscalatesAnAudioCallAndStopVideoTakesItBack) {
    signInWithCameras();
    answeredCall();
    aliceItems.reset(new VideoItems(*outgoing));
    bobItems.reset(new VideoItems(*incoming));
    EXPECT_EQ(outgoing->getType(), CallBasePtr::AudioCall);
    EXPECT_EQ(framesShownBy(*outgoing), 0);

    // Refused first: the call stays audio.
    QSignalSpy asked(incoming.data(), &SipCall::videoRequested);
    ASSERT_EQ(bob->sessions.size(), 1u);
    QSignalSpy windowAsked(bob->sessions.front().data(), &CommunicationSession::addVideoRequest);
    QSignalSpy windowVideo(bob->sessions.front().data(), &CommunicationSession::videoStateChanged);
    ASSERT_TRUE(outgoing->setVideo(true));
    ASSERT_TRUE(asked.wait(10000)) << state.logTail();
    EXPECT_EQ(incoming->getVideoState(), CallBasePtr::UpdatingVideo);
    // Bob's window is told, as the call helper brings it forward.
    ASSERT_EQ(windowAsked.count(), 1);
    EXPECT_EQ(windowAsked.at(0).at(0).value<Corlen::MediaEngine::Call>().data(), incoming.data());
    ASSERT_GE(windowVideo.count(), 1);
    EXPECT_EQ(windowVideo.last().at(0).value<CallBasePtr*>(), incoming.data());
    EXPECT_EQ(incoming->getCallState(), CallBasePtr::Active);
    incoming->decline();
    ASSERT_TRUE(spinUntil([&] { return outgoing->getCallState() == CallBasePtr::Active &&
                                       incoming->getVideoState() == CallBasePtr::NotInCall; }))
        << state.logTail();
    EXPECT_EQ(outgoing->getType(), CallBasePtr::AudioCall);
    EXPECT_EQ(incoming->getType(), CallBasePtr::AudioCall);

    // Accepted: pictures both ways, the sound goes on. Asked for as the
    // window's "Add Video" asks: a video call to the contact in the call.
    ASSERT_EQ(alice->sessions.size(), 1u);
    Corlen::Contacts::IContact* bobContact = alice->sessions.front()->getContact();
    ASSERT_TRUE(bobContact);
    ASSERT_TRUE(spinUntil([&] { return outgoing->getCallState() == CallBasePtr::Active; }));
    alice->comms()->createCall({Corlen::Contacts::ContactPtr(bobContact)}, Corlen::Contacts::Properties::None,
                               Corlen::Actions::Action::VideoCall);
    ASSERT_TRUE(spinUntil([&] { return asked.count() == 2; }, 10000)) << state.logTail();
    incoming->accept();
    ASSERT_TRUE(spinUntil([&] { return outgoing->getType() == CallBasePtr::VideoCall &&
                                       incoming->getType() == CallBasePtr::VideoCall; }))
        << state.logTail();
    expectEachSeesTheOther();
    expectBothHearTheOther();

    // Stopped, the same way again: both calls are audio calls again and no
    // picture comes.
    ASSERT_TRUE(spinUntil([&] { return outgoing->getCallState() == CallBasePtr::Active; }));
    alice->comms()->createCall({Corlen::Contacts::ContactPtr(bobContact)}, Corlen::Contacts::Properties::None,
                               Corlen::Actions::Action::VideoCall);
    ASSERT_TRUE(spinUntil([&] { return outgoing->getType() == CallBasePtr::AudioCall &&
                                       incoming->getType() == CallBasePtr::AudioCall; }))
        << state.logTail();
    EXPECT_EQ(incoming->getVideoState(), CallBasePtr::NotInCall);
    EXPECT_FALSE(incoming->video()->stream()->isRunning());
    EXPECT_TRUE(showsNoNewPictures(*outgoing));
    expectBothHearTheOther();
    // No second call was placed for it.
    EXPECT_EQ(alice->sessions.size(), 1u);
    EXPECT_EQ(alice->calls()->calls().size(), 1);
}

// Bob answers a video call with audio only: a call without pictures.
TEST_F(VideoCallsTest, AnsweringAVideoCallWithAudioOnlyLeavesItAnAudioCall) {
    signInWithCameras();
    outgoing = alice->keep(alice->calls()->placeCall(QString::fromStdString(state.users.at(1).first), true));
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Ringing));
    incoming->acceptAudioOnly();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
    EXPECT_TRUE(spinUntil([&] { return outgoing->getType() == CallBasePtr::AudioCall; }));
    EXPECT_EQ(incoming->getType(), CallBasePtr::AudioCall);
    EXPECT_FALSE(outgoing->video()->stream()->isRunning());
    expectBothHearTheOther();
}

// Bob has no camera (none plugged in, or his is busy): the call goes on,
// Bob sees Alice, Alice gets no picture, and Bob's core reports that video
// did not start, once.
TEST_F(VideoCallsTest, AVideoCallWithoutACameraShowsThePeerAndReportsTheMissingCamera) {
    signInWithCameras();
    struct BusyCamera : Corlen::MediaEngine::Video::CameraSource {
        GstElement* createSource(QString* error) override {
            *error = QStringLiteral("the camera is busy");
            return nullptr;
        }
    };
    bob->calls()->videoEngine().setCameraSource(std::make_shared<BusyCamera>());
    QSignalSpy failed(bob->client.getSession()->getCallController(),
                      &Corlen::MediaEngine::CallControllerBase::failedToStartVideo);
    answeredVideoCall();
    EXPECT_TRUE(shows(*bobItems->remote, kAliceCamera)) << "Bob sees " << shownText(*bobItems->remote);
    ASSERT_TRUE(spinUntil([&] { return failed.count() == 1; })) << state.logTail();
    EXPECT_TRUE(bobItems->local->currentFrame().isNull());
    EXPECT_TRUE(showsNoNewPictures(*outgoing));
    EXPECT_EQ(framesShownBy(*outgoing), 0);
    // Hold and resume build the stream again; the report is not repeated.
    outgoing->toggleHold();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::HeldLocal));
    outgoing->toggleHold();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active));
    EXPECT_TRUE(shows(*bobItems->remote, kAliceCamera));
    EXPECT_EQ(failed.count(), 1);
    expectBothHearTheOther();
}

// Against another implementation: baresip 1.0 (vp8 and fakevideo, answering
// by itself) takes Alice's video call, plain and over SRTP; Alice's remote
// item shows baresip's pictures and her core sends it hers.
TEST_F(VideoCallsTest, BaresipTakesAVideoCallAndItsPicturesReachAlice) {
    struct Case {
        const char* label;
        int srtpMode;
        std::vector<std::string> baresip;
    };
    const Case cases[] = {{"plain RTP", 0, {}}, {"SRTP", 3, {"--mediaenc", "srtp-mand"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startBaresip(c.baresip);
        SipCall::MediaSettings media;
        media.srtpMode = c.srtpMode;
        signInWithCameras(media);
        outgoing = alice->keep(alice->calls()->placeCall(aor(2), true));
        ASSERT_TRUE(outgoing);
        aliceItems.reset(new VideoItems(*outgoing));
        ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail() << qPrintable(baresip->report());
        keepKeys(outgoing);
        EXPECT_TRUE(spinUntil([&] { return outgoing->getType() == CallBasePtr::VideoCall; }));
        EXPECT_TRUE(spinUntil([&] { return framesShownBy(*outgoing) > 10; }, 15000)) << qPrintable(baresip->report());
        const QImage picture = aliceItems->remote->currentFrame();
        EXPECT_FALSE(picture.isNull());
        EXPECT_GT(picture.width(), 0);
        EXPECT_TRUE(shows(*aliceItems->local, kAliceCamera));
        EXPECT_TRUE(spinUntil([&] { return outgoing->video()->stream()->statistics().packetsSent > 30; }));
        outgoing->close();
        EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended));
        aliceItems.reset();
        alice.reset();
        bob.reset();
        baresip->stop();
        baresip.reset();
    }
}

// The call services the registrar carries out: the numbers of Alice's
// simultaneous ring registered as further contacts of her address, remote
// office and her availability rules, each changing what Bob's next call
// does.
class CallServicesThroughTheRegistrarTest : public SipCallsTest {
protected:
    // Alice with an account whose document offers the call services, Bob
    // and Carol plain.
    void SetUp() override {
        SipCallsTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string url = sipDocument(
            QStringLiteral("alice"), "",
            R"(, "features": {"CallSettingsEnabled": true, "SimultaneousRingServiceEnabled": true,
                "RemoteOfficeServiceEnabled": true, "AnywhereServiceEnabled": true, "PresenceRulesEnabled": true})");
        ASSERT_FALSE(url.empty());
        alice.reset(new Core(ports.port(0), kAliceTone, SipCall::MediaSettings()));
        ASSERT_TRUE(alice->signIn(url, user(0), state.users.at(0).second)) << state.logTail();
        bob.reset(new Core(ports.port(4), kBobTone, SipCall::MediaSettings()));
        ASSERT_TRUE(bob->signIn(address(), user(1), state.users.at(1).second)) << state.logTail();
        signInCarol();
    }
    Corlen::Controllers::SimultaneousRingController* alicesRing() const {
        return alice->client.getSession()->getSimultaneousRingController();
    }
    // Whether the registrar binds Carol's address to Alice's.
    bool carolBoundToAlice() const {
        return state.kamcmd({"ul.lookup", "location", user(0)}).find("sip:" + state.users.at(2).first + "@") !=
               std::string::npos;
    }
    bool carolBecomesBound(bool bound) {
        return spinUntil([&] { return carolBoundToAlice() == bound; }, 15000);
    }
    // Bob calls Alice; her program sends the call on to Carol (302), Bob's
    // core follows it there, and Carol's answer reaches him.
    void bobsCallGoesOnToCarol() {
        outgoing = bob->place(aor(0));
        QPointer<SipCall> atCarol = carol->nextOffered();
        ASSERT_TRUE(atCarol) << state.logTail();
        atCarol->accept();
        QPointer<SipCall> followed = bob->latestCall();
        ASSERT_TRUE(followed);
        EXPECT_TRUE(reaches(followed, CallBasePtr::Active)) << state.logTail();
        followed->close();
        EXPECT_TRUE(reaches(atCarol, CallBasePtr::Ended));
    }
    // Alice's simultaneous ring to Carol, switched on.
    void aliceRingsCarolToo(bool doNotRingInACall = false) {
        Corlen::Controllers::SimultaneousRingController* ring = alicesRing();
        ring->setDoNotRing(doNotRingInACall);
        ring->addNewLocation(QString::fromStdString(state.users.at(2).first), true);
        ring->setActive(true);
        ASSERT_TRUE(carolBecomesBound(true)) << state.kamcmd({"ul.lookup", "location", user(0)});
    }
    // Carol signed in as Alice's assistant, at a kamailio of the case's own
    // that knows her as such; the fixture's cores go first.
    void throughAKamailioWhereCarolAssistsAlice() {
        alice.reset();
        bob.reset();
        carol.reset();
        m_Assisting.reset(new Interop::OwnKamailio(
            "sip_service.cfg", "0", {"ASSISTANTS=" + state.users.at(0).first + ":" + state.users.at(2).first}));
        ASSERT_TRUE(m_Assisting->state.loaded);
        signInThrough(&m_Assisting->state);
        ASSERT_NO_FATAL_FAILURE(signInAssistingAlice(carol, 2, ports.port(7)));
    }
    // Alice and Bob signed in at the server in use, without documents.
    void signInAliceAndBobPlain() {
        alice.reset(new Core(ports.port(0), kAliceTone, SipCall::MediaSettings()));
        ASSERT_TRUE(alice->signIn(address(), user(0), server().users.at(0).second)) << server().logTail();
        bob.reset(new Core(ports.port(4), kBobTone, SipCall::MediaSettings()));
        ASSERT_TRUE(bob->signIn(address(), user(1), server().users.at(1).second)) << server().logTail();
    }
    // The account's user signed in at the server in use, his document
    // naming Alice as the executive he assists.
    void signInAssistingAlice(std::unique_ptr<Core>& core, size_t account, unsigned short port) {
        const std::string url = sipDocument(QString::fromStdString(server().users.at(account).first), "",
                                            R"(, "executives": [")" + aor(0).toStdString() + R"("])");
        ASSERT_FALSE(url.empty());
        core.reset(new Core(port, kCarolTone, SipCall::MediaSettings()));
        ASSERT_TRUE(core->signIn(url, user(account), server().users.at(account).second)) << server().logTail();
    }

private:
    std::unique_ptr<Interop::OwnKamailio> m_Assisting;
};

// Bob's call rings at Alice's program and at Carol's at once; Carol answers
// first and takes the call, Alice's stops ringing. Switched off, Carol's
// contact goes and the next call rings at Alice's alone.
TEST_F(CallServicesThroughTheRegistrarTest, SimultaneousRingRingsBothAndTheFirstAnswerTakesTheCall) {
    aliceRingsCarolToo();
    outgoing = bob->place(aor(0));
    QPointer<SipCall> atAlice = alice->nextOffered();
    QPointer<SipCall> atCarol = carol->nextOffered();
    ASSERT_TRUE(atAlice && atCarol) << state.logTail();
    EXPECT_EQ(atCarol->getNumber(), QString::fromStdString(state.users.at(1).first));
    atCarol->accept();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
    EXPECT_TRUE(reaches(atAlice, CallBasePtr::Ended)) << "Alice's call rang on";
    outgoing->close();
    EXPECT_TRUE(reaches(atCarol, CallBasePtr::Ended));

    alicesRing()->setActive(false);
    ASSERT_TRUE(carolBecomesBound(false));
    outgoing = bob->place(aor(0));
    atAlice = alice->nextOffered();
    ASSERT_TRUE(atAlice) << state.logTail();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ringing));
    EXPECT_EQ(carol->offered.size(), 1u) << "the call rang at Carol's with the service off";
    outgoing->close();
    EXPECT_TRUE(reaches(atAlice, CallBasePtr::Ended));
}

// An anywhere location of Carol's number, added active, rings with Alice's
// program; deactivated and saved, as the page does, it no longer does.
TEST_F(CallServicesThroughTheRegistrarTest, AnActiveAnywhereLocationRingsUntilItIsDeactivated) {
    Corlen::Controllers::VantrelAnywhereController* anywhere =
        alice->client.getSession()->getVantrelAnywhereController();
    anywhere->addLocation(QString::fromStdString(state.users.at(2).first), true);
    ASSERT_TRUE(carolBecomesBound(true)) << state.kamcmd({"ul.lookup", "location", user(0)});
    outgoing = bob->place(aor(0));
    QPointer<SipCall> atAlice = alice->nextOffered();
    QPointer<SipCall> atCarol = carol->nextOffered();
    ASSERT_TRUE(atAlice && atCarol) << state.logTail();
    atAlice->accept();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
    EXPECT_TRUE(reaches(atCarol, CallBasePtr::Ended)) << "Carol's call rang on";
    outgoing->close();
    EXPECT_TRUE(reaches(atAlice, CallBasePtr::Ended));

    auto* locations = qobject_cast<Corlen::Controllers::TamsuLocationList*>(anywhere->getLocations());
    ASSERT_TRUE(locations && locations->getList().size() == 1);
    locations->getList().first()->setActive(false);
    anywhere->saveLocationDetails(locations->getList().first(), false, false);
    EXPECT_TRUE(carolBecomesBound(false));
}

// "Do not ring when I'm on a call": while Alice talks to Bob her further
// contact is withdrawn, so Bob's second call rings at Alice's alone; once
// the call ends Carol's contact is bound again.
TEST_F(CallServicesThroughTheRegistrarTest, DoNotRingWhileInACallLeavesTheNumberSilent) {
    aliceRingsCarolToo(true);
    outgoing = bob->place(aor(0));
    incoming = alice->nextOffered();
    QPointer<SipCall> atCarol = carol->nextOffered();
    ASSERT_TRUE(incoming && atCarol) << state.logTail();
    incoming->accept();
    ASSERT_TRUE(reaches(outgoing, CallBasePtr::Active)) << state.logTail();
    EXPECT_TRUE(reaches(atCarol, CallBasePtr::Ended));
    ASSERT_TRUE(carolBecomesBound(false)) << "the further contact stayed while Alice talks";

    QPointer<SipCall> second = bob->place(aor(0));
    QPointer<SipCall> waiting = alice->nextOffered();
    ASSERT_TRUE(waiting) << state.logTail();
    EXPECT_TRUE(reaches(second, CallBasePtr::Ringing));
    EXPECT_EQ(carol->offered.size(), 1u) << "Carol's rang while Alice talks";
    second->close();
    EXPECT_TRUE(reaches(waiting, CallBasePtr::Ended));
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
    EXPECT_TRUE(carolBecomesBound(true)) << "the further contact did not come back after the call";
}

// Remote office to Carol's number: Bob's call rings at Carol's only (Alice's
// program sends it on, 302), and Bob's core follows it there.
TEST_F(CallServicesThroughTheRegistrarTest, RemoteOfficeRingsOnlyTheRemoteNumber) {
    Corlen::Services::CallSettingsObject* remote =
        alice->client.getSession()->getCallSettingsHandler()->getCallSettingsObject(
            Corlen::Services::CallSettingsObject::RemoteOffice);
    ASSERT_TRUE(remote);
    remote->setRemoteOfficeNumber(QString::fromStdString(state.users.at(2).first));
    remote->setActive(true);
    const size_t rangAtAlice = alice->offered.size();
    bobsCallGoesOnToCarol();
    EXPECT_EQ(alice->offered.size(), rangAtAlice) << "the call rang at Alice's";

    remote->setActive(false);
    outgoing = bob->place(aor(0));
    incoming = alice->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
}

// Alice's availability rules, set as the Services page sets them: the rule
// of that state changed through a rules handler of her session.
void setAlicesRule(Corlen::Sessions::SessionManagerBase* session, int state,
                   Corlen::Services::PresenceRulesData::PresenceAction action, const QString& number) {
    Corlen::Services::PresenceRulesHandler rules(session);
    rules.resetModel();
    for (Corlen::Services::PresenceRulesData* rule :
         qobject_cast<Corlen::Models::PresenceRules*>(rules.getModel())->list())
        if (rule->state() == state) {
            rule->setAction(action);
            rule->setParam(number);
        }
    rules.setPresenceRules();
}

void setAvailability(Corlen::Sessions::SessionManagerBase* session, int state) {
    session->contactsManager()->getPresenceData()->setInternalPresence(state);
}

// "Busy: forward to Carol": Bob's call rings at Alice's while she is
// Available; once she is Busy her program sends it on to Carol (302), where
// Bob's core follows it.
TEST_F(CallServicesThroughTheRegistrarTest, BusyForwardToCarolForwardsOnlyWhileAliceIsBusy) {
    SessionManagerBase* session = alice->client.getSession();
    setAlicesRule(session, Corlen::Presence::BusyState, Corlen::Services::PresenceRulesData::ForwardTo,
                  QString::fromStdString(state.users.at(2).first));
    setAvailability(session, Corlen::Presence::AvailableState);
    outgoing = bob->place(aor(0));
    incoming = alice->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ringing));
    EXPECT_TRUE(carol->offered.empty()) << "forwarded while Alice is available";
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));

    setAvailability(session, Corlen::Presence::BusyState);
    bobsCallGoesOnToCarol();
    EXPECT_EQ(alice->offered.size(), 1u) << "the call rang at Alice's while she is busy";
}

// "Available: silent alert mode": Bob's call shows at Alice's without her
// ringer; with no rules it rings again.
TEST_F(CallServicesThroughTheRegistrarTest, SilentAlertShowsTheCallWithoutRinging) {
    SessionManagerBase* session = alice->client.getSession();
    setAvailability(session, Corlen::Presence::AvailableState);
    for (const auto action : {Corlen::Services::PresenceRulesData::SilentAlertMode,
                              Corlen::Services::PresenceRulesData::NoRules}) {
        setAlicesRule(session, Corlen::Presence::AvailableState, action, QString());
        outgoing = bob->place(aor(0));
        incoming = alice->nextOffered();
        ASSERT_TRUE(incoming) << state.logTail();
        EXPECT_EQ(incoming->isRingingForbidden(), action == Corlen::Services::PresenceRulesData::SilentAlertMode);
        outgoing->close();
        EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));
    }
}

// Calls on an executive's behalf through a kamailio that knows Carol as
// Alice's assistant: Carol's account names Alice as her executive, whom
// her core lists among the executives; calling Bob as Alice, Bob's core is
// offered a call from Alice, as the server asserts it. Bob, who assists no
// one, is refused when he asks to call as Alice.
TEST_F(CallServicesThroughTheRegistrarTest, OnlyAnAssistantCallsAsTheExecutiveAndTheCalleeSeesTheExecutive) {
    ASSERT_NO_FATAL_FAILURE(throughAKamailioWhereCarolAssistsAlice());
    bob.reset(new Core(ports.port(4), kBobTone, SipCall::MediaSettings()));
    ASSERT_TRUE(bob->signIn(address(), user(1), server().users.at(1).second)) << server().logTail();

    // The caller calls that user's address as Alice, through the call action.
    const auto callAsAlice = [&](Core& caller, size_t callee) -> QPointer<SipCall> {
        SessionManagerBase* session = caller.client.getSession();
        QAbstractItemModel* listed = session->contactsManager()->getExecutivesModel();
        Corlen::Contacts::IContact* executive = nullptr;
        for (int row = 0; listed && row < listed->rowCount(); ++row) {
            auto* each = qobject_cast<Corlen::Contacts::IContact*>(
                listed->index(row, 0).data(Qt::UserRole + 64).value<QObject*>());
            if (each && each != session->contactsManager()->getOwnContact(0)) executive = each;
        }
        if (!executive || !session->getExecutiveHandler()) return nullptr;
        session->getExecutiveHandler()->setExecutiveCallContact(executive);
        const Corlen::Contacts::ContactPtr target =
            session->contactsManager()->getContactByAddress(aor(callee), true, 0);
        if (!target) return nullptr;
        // Dialled, as the search field dials an address.
        target->setDialString(aor(callee));
        target->setDialStringUsed(true);
        const size_t before = caller.sessions.size();
        caller.comms()->createCall({target}, Corlen::Contacts::Properties::Key(0), Corlen::Actions::Action::Call);
        spinUntil([&] { return caller.sessions.size() > before; }, 15000);
        return caller.latestCall();
    };
    QAbstractItemModel* carolsExecutives = carol->client.getSession()->contactsManager()->getExecutivesModel();
    ASSERT_TRUE(carolsExecutives);
    // Alice, and Carol herself to call as herself again.
    EXPECT_EQ(carolsExecutives->rowCount(), 2);
    EXPECT_TRUE(carol->client.getSession()->getExecutiveHandler());
    outgoing = callAsAlice(*carol, 1);
    ASSERT_TRUE(outgoing) << "no executive listed at Carol's";
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << server().logTail();
    EXPECT_EQ(incoming->getNumber(), QString::fromStdString(server().users.at(0).first));
    outgoing->close();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Ended));

    // Bob's account claims Alice as well, but the server knows him as no
    // one's assistant.
    bob.reset();
    ASSERT_NO_FATAL_FAILURE(signInAssistingAlice(bob, 1, ports.port(4)));
    QPointer<SipCall> refused = callAsAlice(*bob, 2);
    ASSERT_TRUE(refused);
    ASSERT_TRUE(reaches(refused, CallBasePtr::Ended)) << server().logTail();
    EXPECT_EQ(refused->endStatus(), 403);
    signInThrough(nullptr);
}

// A call to Alice rings at her program and, as an executive call for her,
// at Carol's, her assistant's. Carol answers, Alice's ringing stops; Carol
// hands the call to Alice ("Transfer To Executive"): Alice's program is
// offered Bob's call, which does not ring at Carol's again, and Bob talks
// to Alice.
TEST_F(CallServicesThroughTheRegistrarTest, AnExecutiveCallPushedToAliceLetsBobTalkToAlice) {
    ASSERT_NO_FATAL_FAILURE(throughAKamailioWhereCarolAssistsAlice());
    ASSERT_NO_FATAL_FAILURE(signInAliceAndBobPlain());
    const QString bobsNumber = QString::fromStdString(server().users.at(1).first);
    const QString alicesName = QString::fromStdString(server().users.at(0).first);

    outgoing = bob->place(aor(0));
    QPointer<SipCall> atAlice = alice->nextOffered();
    QPointer<SipCall> atCarol = carol->nextOffered();
    ASSERT_TRUE(atAlice && atCarol) << server().logTail();
    EXPECT_FALSE(atAlice->isExecutiveCall());
    EXPECT_TRUE(atCarol->isExecutiveCall());
    EXPECT_EQ(UTQS(atCarol->getExecutiveUri(), false), aor(0));
    EXPECT_EQ(atCarol->getExecutiveName(), alicesName);
    EXPECT_EQ(atCarol->getNumber(), bobsNumber);
    atCarol->accept();
    ASSERT_TRUE(reaches(atCarol, CallBasePtr::Active)) << server().logTail();
    EXPECT_TRUE(reaches(atAlice, CallBasePtr::Ended));

    carol->comms()->pushCallToExecutive();
    QPointer<SipCall> pushed = alice->nextOffered();
    ASSERT_TRUE(pushed) << server().logTail();
    EXPECT_FALSE(pushed->isExecutiveCall());
    EXPECT_EQ(pushed->getNumber(), bobsNumber);
    pushed->accept();
    EXPECT_TRUE(reaches(pushed, CallBasePtr::Active)) << server().logTail();
    EXPECT_TRUE(reaches(atCarol, CallBasePtr::Ended));
    EXPECT_TRUE(spinUntil([&] { return hears(bob->heard(), kAliceTone); }, 10000))
        << "Bob heard " << heardText(bob->heard());
    EXPECT_TRUE(spinUntil([&] { return hears(alice->heard(), kBobTone); }, 10000))
        << "Alice heard " << heardText(alice->heard());
    EXPECT_EQ(carol->offered.size(), 1u) << "the call handed to Alice rang at Carol's again";
    pushed->close();
    signInThrough(nullptr);
}

// Only calls are offered to the assistant: Bob's chat with Alice reaches
// her core, and none opens at Carol's.
TEST_F(CallServicesThroughTheRegistrarTest, AChatWithTheExecutiveIsNotOfferedToTheAssistant) {
    ASSERT_NO_FATAL_FAILURE(throughAKamailioWhereCarolAssistsAlice());
    ASSERT_NO_FATAL_FAILURE(signInAliceAndBobPlain());
    QSignalSpy atCarol(carol->comms(), &Corlen::Controllers::CommsSessionController::sessionCreated);
    const auto chatWith = [](Core& core) -> Corlen::Controllers::ChatInterface* {
        for (CommunicationSession* session : core.comms()->commsList())
            if (session->getChatInterface()) return session->getChatInterface();
        return nullptr;
    };
    const Corlen::Contacts::ContactPtr alicesContact =
        bob->client.getSession()->contactsManager()->getContactByAddress(aor(0), true, 0);
    ASSERT_TRUE(alicesContact);
    alicesContact->setCallUri(aor(0));
    bob->comms()->createChat({alicesContact});
    ASSERT_TRUE(chatWith(*bob));
    chatWith(*bob)->sendMessage(QStringLiteral("Hello Alice"));
    ASSERT_TRUE(spinUntil([&] {
        Corlen::Controllers::ChatInterface* chat = chatWith(*alice);
        return chat && chat->getChatModel() && chat->getChatModel()->getMessages().size() == 1;
    }, 15000)) << server().logTail();
    EXPECT_EQ(atCarol.count(), 0) << "the chat opened at Carol's";
    signInThrough(nullptr);
}

// The mark of an executive call comes from the server alone: Dave's own
// INVITE to Carol, marked as Alice's call, reaches Carol's core as Dave's.
TEST_F(CallServicesThroughTheRegistrarTest, AnExecutiveCallsMarkACallerSendsIsNotPassedOn) {
    ASSERT_NO_FATAL_FAILURE(throughAKamailioWhereCarolAssistsAlice());
    const std::unique_ptr<QProcess> dave = Interop::inviteWithHeader(
        server(), server().users.at(3).first, server().users.at(3).second, server().users.at(2).first,
        "Diversion: <" + aor(0).toStdString() + ">;reason=follow-me");
    incoming = carol->nextOffered();
    ASSERT_TRUE(incoming) << server().logTail();
    EXPECT_FALSE(incoming->isExecutiveCall());
    EXPECT_EQ(incoming->getNumber(), QString::fromStdString(server().users.at(3).first));
    incoming->decline();
    EXPECT_TRUE(dave->waitForFinished(15000));
    signInThrough(nullptr);
}

// An identity a caller asserts himself is not passed on: Dave's INVITE
// claiming to be Alice reaches Bob's core as Dave's.
TEST_F(CallServicesThroughTheRegistrarTest, ACallersOwnAssertedIdentityIsNotPassedOn) {
    const std::unique_ptr<QProcess> dave = Interop::inviteAssertingIdentity(
        state, state.users.at(3).first, state.users.at(3).second, state.users.at(1).first, aor(0).toStdString());
    incoming = bob->nextOffered();
    ASSERT_TRUE(incoming) << state.logTail();
    EXPECT_EQ(incoming->getNumber(), QString::fromStdString(state.users.at(3).first));
    incoming->decline();
    EXPECT_TRUE(dave->waitForFinished(15000));
}

// The registrar binds contacts only to the authenticated user's own
// address: Alice registering a contact for Bob's is refused, and Bob's
// calls still reach only his own devices.
TEST_F(CallServicesThroughTheRegistrarTest, ARegistrationForAnotherUsersAddressIsRefused) {
    const std::string stray = "sip:stray@127.0.0.1:9";
    const Interop::PublishAnswer answer =
        Interop::registerContactFor(state, state.users.at(0).first, state.users.at(0).second,
                                    state.users.at(1).first, stray);
    EXPECT_NE(answer.output.find("403"), std::string::npos) << answer.output << state.logTail();
    EXPECT_EQ(state.kamcmd({"ul.lookup", "location", user(1)}).find("stray"), std::string::npos);
    // Her own address takes the same contact.
    const Interop::PublishAnswer own =
        Interop::registerContactFor(state, state.users.at(0).first, state.users.at(0).second,
                                    state.users.at(0).first, stray);
    EXPECT_EQ(own.exitCode, 0) << own.output << state.logTail();
    state.kamcmd({"ul.rm_contact", "location", user(0), stray});
}

// Conferences the user's own core hosts: Alice's media engine mixes her
// calls with Bob and Carol, each of whom has a plain call with her.
class ConferenceCallsTest : public SipCallsTest {
protected:
    using SipConference = Corlen::Sessions::Sip::SipConference;

    void SetUp() override {
        SipCallsTest::SetUp();
        if (HasFatalFailure()) return;
        signIn();
        if (HasFatalFailure()) return;
        signInCarol();
    }
    QString carolsName() const { return QString::fromStdString(state.users.at(2).first); }
    // Carol answers the call Alice's core placed to her.
    void carolAnswers() {
        ASSERT_TRUE(toCarol);
        atCarol = carol->nextOffered();
        ASSERT_TRUE(atCarol) << state.logTail();
        atCarol->accept();
        ASSERT_TRUE(reaches(toCarol, CallBasePtr::Active)) << state.logTail();
        ASSERT_TRUE(reaches(atCarol, CallBasePtr::Active));
        keepKeys(toCarol);
        keepKeys(atCarol);
    }
    // Alice, in a call with Bob, brings Carol in as Conference With does.
    void aliceBringsInCarol() {
        answeredCall();
        if (HasFatalFailure()) return;
        toCarol = alice->keep(alice->calls()->addToConference(outgoing, carolsName()));
        carolAnswers();
        if (HasFatalFailure()) return;
        conference = alice->calls()->conferenceOf(outgoing);
        ASSERT_TRUE(conference);
        ASSERT_TRUE(spinUntil([&] { return conference->legs().size() == 2; }));
        EXPECT_EQ(conference->getType(), CallBasePtr::AudioConference);
    }
    // Each one hears the two others and never their own tone.
    void expectEachHearsTheTwoOthers() {
        const struct {
            const char* who;
            const Core* core;
            double own, first, second;
        } parties[] = {{"Alice", alice.get(), kAliceTone, kBobTone, kCarolTone},
                       {"Bob", bob.get(), kBobTone, kAliceTone, kCarolTone},
                       {"Carol", carol.get(), kCarolTone, kAliceTone, kBobTone}};
        for (const auto& party : parties)
            EXPECT_TRUE(spinUntil([&] { return hearsTwo(party.core->heard(), party.first, party.second, party.own); },
                                  15000))
                << party.who << " heard " << levelsText(party.core->heard());
    }
    // Both tones clearly, the own one not at all.
    static bool hearsTwo(const RecordedAudio& recording, double first, double second, double own) {
        const QVector<qint16> heard = recording.last(1000);
        const int rate = RecordedAudio::kRate;
        return heard.size() == rate && toneLevel(heard, rate, first) > 0.05 && toneLevel(heard, rate, second) > 0.05 &&
               toneLevel(heard, rate, own) < 0.01;
    }
    static std::string levelsText(const RecordedAudio& recording) {
        const QVector<qint16> heard = recording.last(1000);
        std::string text;
        for (double tone : {kAliceTone, kBobTone, kCarolTone})
            text += std::to_string(int(tone)) + " Hz at " +
                    std::to_string(toneLevel(heard, RecordedAudio::kRate, tone)) + "; ";
        return text;
    }

    // Alice and Bob in a call, signed in at a kamailio of the case's own
    // with room for seven users; the fixture's cores go first.
    void aliceTalksWithBobAtALargerServer() {
        alice.reset();
        bob.reset();
        carol.reset();
        m_Larger.reset(new Interop::OwnKamailio("sip_service.cfg", "0", {},
                                                {"alice", "bob", "carol", "dave", "erin", "frank", "grace"}));
        ASSERT_TRUE(m_Larger->state.loaded);
        for (const auto& account : m_Larger->state.users) addSecret(account.second);
        signInThrough(&m_Larger->state);
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_NO_FATAL_FAILURE(answeredCall());
    }
    // The account's user signed in at the server in use, answering nothing
    // by himself.
    Core& signInParty(size_t account, unsigned short port) {
        m_Parties.push_back(std::make_unique<Core>(port, kCarolTone, SipCall::MediaSettings()));
        EXPECT_TRUE(m_Parties.back()->signIn(address(), user(account), server().users.at(account).second))
            << server().logTail();
        return *m_Parties.back();
    }
    void TearDown() override {
        m_Parties.clear();
        SipCallsTest::TearDown();
        m_Larger.reset();
    }

    QPointer<SipCall> toCarol;
    QPointer<SipCall> atCarol;
    QPointer<SipConference> conference;
    std::vector<std::unique_ptr<Core>> m_Parties;
    std::unique_ptr<Interop::OwnKamailio> m_Larger;
};

// Alice brings Carol into her call with Bob: each one's speaker has the
// two others, the window's one call names both, and Bob and Carol each
// see an ordinary call from Alice.
TEST_F(ConferenceCallsTest, EachPartyHearsTheTwoOthers) {
    aliceBringsInCarol();
    if (HasFatalFailure()) return;
    expectEachHearsTheTwoOthers();
    EXPECT_EQ(conference->getCallState(), CallBasePtr::Active);
    EXPECT_TRUE(conference->getCallerName().contains(outgoing->getCallerName())) << qPrintable(conference->getCallerName());
    EXPECT_TRUE(conference->getCallerName().contains(toCarol->getCallerName())) << qPrintable(conference->getCallerName());
    EXPECT_EQ(atCarol->getNumber(), QString::fromStdString(state.users.at(0).first));
    EXPECT_EQ(incoming->getNumber(), QString::fromStdString(state.users.at(0).first));
}

// Holding the conference holds every leg; Alice's mute silences her alone,
// Bob and Carol still hear each other.
TEST_F(ConferenceCallsTest, HoldHoldsEveryLegAndMuteMutesTheHostOnly) {
    aliceBringsInCarol();
    if (HasFatalFailure()) return;
    expectEachHearsTheTwoOthers();
    conference->toggleHold();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::HeldRemote)) << state.logTail();
    EXPECT_TRUE(reaches(atCarol, CallBasePtr::HeldRemote)) << state.logTail();
    EXPECT_EQ(conference->getCallState(), CallBasePtr::HeldLocal);
    EXPECT_TRUE(staysQuiet(bob->heard())) << "Bob heard " << levelsText(bob->heard());
    EXPECT_TRUE(staysQuiet(carol->heard())) << "Carol heard " << levelsText(carol->heard());
    conference->toggleHold();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Active)) << state.logTail();
    EXPECT_TRUE(reaches(atCarol, CallBasePtr::Active)) << state.logTail();
    expectEachHearsTheTwoOthers();

    conference->muteMicrophone();
    EXPECT_TRUE(spinUntil([&] { return hears(bob->heard(), kCarolTone); }, 10000)) << levelsText(bob->heard());
    EXPECT_TRUE(spinUntil([&] { return hears(carol->heard(), kBobTone); }, 10000)) << levelsText(carol->heard());
    EXPECT_TRUE(spinUntil([&] { return hearsTwo(alice->heard(), kBobTone, kCarolTone, kAliceTone); }, 10000))
        << levelsText(alice->heard());
    EXPECT_FALSE(outgoing->isMicrophoneMuted());
}

// Bob hangs up: Alice and Carol talk on in a plain call.
TEST_F(ConferenceCallsTest, APartyHangingUpLeavesTheOthersTalking) {
    aliceBringsInCarol();
    if (HasFatalFailure()) return;
    expectEachHearsTheTwoOthers();
    incoming->close();
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(spinUntil([&] { return !conference || conference->getCallState() == CallBasePtr::Ended; }))
        << "the conference of two went on";
    EXPECT_EQ(alice->calls()->conferenceOf(toCarol), nullptr);
    EXPECT_EQ(toCarol->getCallState(), CallBasePtr::Active);
    EXPECT_TRUE(spinUntil([&] { return hears(alice->heard(), kCarolTone); }, 10000)) << levelsText(alice->heard());
    EXPECT_TRUE(spinUntil([&] { return hears(carol->heard(), kAliceTone); }, 10000)) << levelsText(carol->heard());
    toCarol->close();
    EXPECT_TRUE(reaches(atCarol, CallBasePtr::Ended));
}

// Alice ends the conference: every leg ends, at every end.
TEST_F(ConferenceCallsTest, TheHostEndingEndsEveryLeg) {
    aliceBringsInCarol();
    if (HasFatalFailure()) return;
    conference->close();
    for (const QPointer<SipCall>& call : {outgoing, incoming, toCarol, atCarol})
        EXPECT_TRUE(reaches(call, CallBasePtr::Ended)) << state.logTail();
    EXPECT_TRUE(spinUntil([&] { return !conference || conference->getCallState() == CallBasePtr::Ended; }));
}

// Carol is busy: the busy call shows why, and Alice's call with Bob goes on
// as it was.
TEST_F(ConferenceCallsTest, ABusyPartyLeavesTheCallAsItWas) {
    carol->callSetting(Corlen::Services::CallSettingsObject::DoNotDisturb)->setActive(true);
    answeredCall();
    if (HasFatalFailure()) return;
    expectBothHearTheOther();
    toCarol = alice->keep(alice->calls()->addToConference(outgoing, carolsName()));
    ASSERT_TRUE(toCarol);
    ASSERT_TRUE(reaches(toCarol, CallBasePtr::Ended)) << state.logTail();
    EXPECT_EQ(toCarol->getErrorText(), QStringLiteral("Busy Here (486)"));
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::Active)) << outgoing->getCallState();
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Active));
    EXPECT_EQ(alice->calls()->conferenceOf(outgoing), nullptr);
    const auto since = RecordedAudio::Clock::now();
    EXPECT_TRUE(hearsAgain(bob->heard(), kAliceTone, since)) << "Bob heard " << heardText(bob->heard());
    EXPECT_TRUE(hearsAgain(alice->heard(), kBobTone, since)) << "Alice heard " << heardText(alice->heard());
}

// Alice's core is the conference's focus: Bob's and Carol's cores learn it
// in their calls, subscribe to it there, and their calls' sessions list the
// three of them, Alice as the moderator. Bob hanging up leaves Carol's
// session with a plain call again.
TEST_F(ConferenceCallsTest, TheOtherPartiesSessionsListTheConference) {
    aliceBringsInCarol();
    if (HasFatalFailure()) return;
    const auto namesIn = [](const CommunicationSession& window) {
        QStringList names;
        const auto* parties = window.getParticipants();
        for (int row = 0; row < parties->rowCount(); ++row) names << parties->index(row).data().toString();
        return names.join(QStringLiteral(", "));
    };
    const struct {
        const char* who;
        Core* core;
        int other;
    } parties[] = {{"Bob", bob.get(), 2}, {"Carol", carol.get(), 1}};
    for (const auto& party : parties) {
        ASSERT_EQ(party.core->sessions.size(), 1u) << party.who;
        QPointer<CommunicationSession> window = party.core->sessions.front();
        ASSERT_TRUE(spinUntil([&] { return window && window->isGroup() && window->getParticipants()->rowCount() == 3; },
                              15000))
            << party.who << " lists " << qPrintable(window ? namesIn(*window) : QString()) << state.logTail();
        const QString names = namesIn(*window);
        EXPECT_TRUE(names.contains(QString::fromStdString(state.users.at(0).first), Qt::CaseInsensitive))
            << party.who << ": " << qPrintable(names);
        EXPECT_TRUE(names.contains(QString::fromStdString(state.users.at(party.other).first), Qt::CaseInsensitive))
            << party.who << ": " << qPrintable(names);
        EXPECT_EQ(window->getParticipants()->getParticipants().at(1)->getCallParticipantRole(),
                  Corlen::Data::CommsSessionParticipant::RoleModerator)
            << party.who << ": the host first, as moderator";
    }
    expectEachHearsTheTwoOthers();

    incoming->close();
    QPointer<CommunicationSession> carols = carol->sessions.front();
    EXPECT_TRUE(spinUntil([&] { return carols && !carols->isGroup() && carols->getParticipants()->rowCount() == 0; },
                          15000))
        << "Carol lists " << qPrintable(carols ? namesIn(*carols) : QString()) << state.logTail();
    EXPECT_EQ(atCarol->getCallState(), CallBasePtr::Active);
    EXPECT_TRUE(spinUntil([&] { return hears(carol->heard(), kAliceTone); }, 10000)) << levelsText(carol->heard());
}

// Alice's two calls, Bob's on hold while she talks to Carol, become one
// conference.
TEST_F(ConferenceCallsTest, TwoCallsOfTheUserMerged) {
    answeredCall();
    if (HasFatalFailure()) return;
    toCarol = alice->place(carolsName());
    carolAnswers();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(reaches(outgoing, CallBasePtr::HeldLocal));
    conference = alice->calls()->merge(outgoing, toCarol);
    ASSERT_TRUE(conference);
    EXPECT_EQ(conference->legs().size(), 2);
    EXPECT_TRUE(reaches(incoming, CallBasePtr::Active)) << state.logTail();
    expectEachHearsTheTwoOthers();
    EXPECT_EQ(alice->calls()->merge(outgoing, toCarol), nullptr) << "a leg joined twice";
}


// The call's session takes a typed address as Conference With's New entry
// gives it: the conference becomes the session's one call, with the
// parties listed; Carol's own call window closes. Bob hanging up leaves the
// session with the call to Carol.
TEST_F(ConferenceCallsTest, TheCallsSessionBringsInATypedAddressAndListsTheParties) {
    answeredCall();
    if (HasFatalFailure()) return;
    ASSERT_EQ(alice->sessions.size(), 1u);
    QPointer<CommunicationSession> window = alice->sessions.front();
    EXPECT_TRUE(window->isAllowedToInvite());
    window->addParticipants(QString(), aor(2));
    toCarol = alice->latestCall();
    ASSERT_NE(toCarol, outgoing);
    carolAnswers();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(spinUntil([&] { return window->getCall() && window->getCall()->isConferenceCall(); }));
    EXPECT_TRUE(spinUntil([&] { return alice->comms()->commsList().size() == 1; })) << "Carol's window stayed";
    const auto* parties = window->getParticipants();
    ASSERT_EQ(parties->rowCount(), 3);
    QStringList names;
    for (int row = 1; row < 3; ++row) names << parties->index(row).data().toString();
    EXPECT_TRUE(names.contains(outgoing->getCallerName())) << qPrintable(names.join(", "));
    EXPECT_TRUE(names.contains(toCarol->getCallerName())) << qPrintable(names.join(", "));
    expectEachHearsTheTwoOthers();

    incoming->close();
    EXPECT_TRUE(spinUntil([&] { return window && window->getCall() == toCarol.data(); })) << state.logTail();
    EXPECT_EQ(window->getParticipants()->rowCount(), 0);
    toCarol->close();
    EXPECT_TRUE(spinUntil([&] { return !window || alice->comms()->commsList().isEmpty(); }));
}

// Alice's other call chosen in Conference With: the controller's conference
// action merges the two calls into the first one's window.
TEST_F(ConferenceCallsTest, TheConferenceActionMergesTheOtherCall) {
    answeredCall();
    if (HasFatalFailure()) return;
    toCarol = alice->place(carolsName());
    carolAnswers();
    if (HasFatalFailure()) return;
    ASSERT_EQ(alice->sessions.size(), 2u);
    QPointer<CommunicationSession> first = alice->sessions.front();
    EXPECT_NE(first->getConferencingOptions(alice->sessions.back(), QString()), 0);
    alice->comms()->handleAction(Corlen::Actions::Action::Conference, first, alice->sessions.back());
    ASSERT_TRUE(spinUntil([&] { return first->getCall() && first->getCall()->isConferenceCall(); }));
    EXPECT_TRUE(spinUntil([&] { return alice->comms()->commsList().size() == 1; }));
    expectEachHearsTheTwoOthers();
    first->getCall()->close();
    for (const QPointer<SipCall>& call : {incoming, atCarol}) EXPECT_TRUE(reaches(call, CallBasePtr::Ended));
}


// Alice brings four more into her call with Bob, one by one: with the
// sixth party in, her window offers no more invitations, and a seventh
// asked for is not called.
TEST_F(ConferenceCallsTest, TheSixthPartyFillsTheConferenceAndASeventhIsNotCalled) {
    ASSERT_NO_FATAL_FAILURE(aliceTalksWithBobAtALargerServer());
    ASSERT_EQ(alice->sessions.size(), 1u);
    QPointer<CommunicationSession> window = alice->sessions.front();
    const int sipPorts[] = {7, 16, 19, 22, 25};
    std::vector<QPointer<SipCall>> atParties;
    for (size_t account = 2; account <= 5; ++account) {
        SCOPED_TRACE(server().users.at(account).first);
        EXPECT_TRUE(window->isAllowedToInvite());
        Core& party = signInParty(account, ports.port(sipPorts[account - 2]));
        window->addParticipants(QString(), aor(account));
        SipCall* offered = party.nextOffered();
        ASSERT_TRUE(offered) << server().logTail();
        offered->accept();
        atParties.push_back(offered);
        conference = alice->calls()->conferenceOf(outgoing);
        ASSERT_TRUE(conference);
        ASSERT_TRUE(spinUntil([&] { return conference->legs().size() == int(account); })) << server().logTail();
    }
    EXPECT_TRUE(conference->isFull());
    EXPECT_TRUE(spinUntil([&] { return !window->isAllowedToInvite(); }));

    Core& seventh = signInParty(6, ports.port(sipPorts[4]));
    const int placed = alice->calls()->calls().size();
    window->addParticipants(QString(), aor(6));
    EXPECT_EQ(alice->calls()->calls().size(), placed);
    EXPECT_TRUE(seventh.offered.empty());
    EXPECT_EQ(conference->legs().size(), 5);

    // One leaving makes room again.
    ASSERT_TRUE(incoming);
    incoming->close();
    EXPECT_TRUE(spinUntil([&] { return conference->legs().size() == 4 && window->isAllowedToInvite(); }))
        << server().logTail();
    // Nobody signs out in a call.
    conference->close();
    for (const QPointer<SipCall>& call : atParties) EXPECT_TRUE(reaches(call, CallBasePtr::Ended));
}


}  // namespace

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/peer_process.h"

class QProcess;

namespace Interop {

// The source folder of the harness (scripts, templates, scenarios).
std::string interopSourceDir();

// Starts a program of the harness (no port to wait for) through the shared
// launcher, its standard input a pipe with input; a failure, such as a
// missing program naming its package, fails the case.
bool startProgram(TestSupport::PeerProcess& process, const std::string& program,
                  const std::vector<std::string>& arguments, const std::string& package,
                  bool input = false);

// One datagram or piece of a stream that a Python peer received.
struct PeerRecord {
    double seconds;  // the peer's monotonic clock
    int fromPort;
    std::string data;
};

// tests/interop/peers/udp_peer.py on 127.0.0.1: records what arrives and,
// when asked, answers every SIP request with a status code.
class PythonPeer {
public:
    explicit PythonPeer(const std::string& name = "python-peer")
        : m_Process(QString::fromStdString(name)) {}

    // Ready when it listens; false with its log otherwise.
    bool start(unsigned short port, int answer = 0, bool tcp = false);
    // The same over UDP, sending text once to toPort when ready (a request
    // of its own, whose answers and what follows it it records).
    bool startSending(unsigned short port, int answer, unsigned short toPort, const std::string& text);
    // peers/tls_peer.py: TLS with the certificate and key, each handshake
    // answered only after delayMs.
    bool startTls(unsigned short port, const std::string& certificate, const std::string& key,
                  int delayMs);
    std::vector<PeerRecord> records() const;
    // Until count records have arrived; false at the deadline.
    bool waitForRecords(size_t count, int deadlineMs) const;
    TestSupport::PeerProcess& process() { return m_Process; }

private:
    bool launch(const char* script, unsigned short port, std::vector<std::string> arguments);

    TestSupport::PeerProcess m_Process;
    std::string m_RecordPath;
};

// The shared kamailio that the CTest fixture started, as its state file
// (PONDREL_KAMAILIO_STATE) describes it.
struct KamailioState {
    bool loaded = false;
    int pid = 0;
    unsigned short sipPort = 0;
    unsigned short tlsPort = 0;
    std::string run;
    std::string domain;
    std::string ctl;
    std::string log;
    std::string ca;  // the run's CA certificate
    std::vector<std::pair<std::string, std::string>> users;  // name, password

    static KamailioState load();
    // The state file a launcher wrote.
    static KamailioState loadFrom(const std::string& path);
    // The run's password of that user; empty when there is none.
    std::string passwordOf(const std::string& user) const;
    // A request sent by kamailio's tm RPC, waiting for the final answer; the
    // output of kamcmd. Kamailio refuses a request without Content-Type and
    // body, so both are always added.
    std::string tmRequest(const std::string& method, const std::string& uri,
                          const std::string& extraHeaders = "",
                          const std::string& body = "interop") const;
    // The same without waiting for an answer (tm.t_uac_start).
    std::string tmStart(const std::string& method, const std::string& uri,
                        const std::string& extraHeaders = "",
                        const std::string& body = "interop") const;
    // Any RPC command; kamcmd's output.
    std::string kamcmd(const std::vector<std::string>& arguments) const;
    // The kamailio log's tail, for a failure message.
    std::string logTail() const;

private:
    std::string tm(const char* command, const std::string& method, const std::string& uri,
                   const std::string& extraHeaders, const std::string& body) const;
};

// The answer to a PUBLISH of a message summary (peers/sip_message.py): the
// peer's exit code, what it printed and the answer's SIP-ETag, if any.
struct PublishAnswer {
    int exitCode = -1;
    std::string output;
    std::string etag;
};
// Publishes body as the user's message summary at the kamailio; with a
// password the PUBLISH comes from the user and answers the proxy's
// challenge; with an etag it refreshes that publication.
PublishAnswer publishMessageSummary(const KamailioState& state, const std::string& user, const std::string& body,
                                    const std::string& password = "", const std::string& etag = "");
// An INVITE (with a plain audio offer) from user, answering the proxy's
// challenge with password, to aorUser, carrying a P-Asserted-Identity of
// its own; the peer runs until the call's final answer or its deadline, and
// is ended when the process object goes.
std::unique_ptr<QProcess> inviteAssertingIdentity(const KamailioState& state, const std::string& user,
                                                  const std::string& password, const std::string& aorUser,
                                                  const std::string& asserted);
// The same INVITE carrying that header line of its own.
std::unique_ptr<QProcess> inviteWithHeader(const KamailioState& state, const std::string& user,
                                           const std::string& password, const std::string& aorUser,
                                           const std::string& header);
// A REGISTER from user (answering the challenge with password) that binds
// contact to the address of record of aorUser.
PublishAnswer registerContactFor(const KamailioState& state, const std::string& user, const std::string& password,
                                 const std::string& aorUser, const std::string& contact);

// baresip 1.0 (peers/baresip_ua.py) registered at the kamailio under its
// account of that index, with the account's digest password, answering by
// itself; false, with a failure, when it does not register.
bool startBaresipAccount(TestSupport::PeerProcess& baresip, const KamailioState& state, size_t account,
                         const std::vector<std::string>& arguments = {});

// A kamailio of the case's own, for a case that changes a setting of its
// configuration: peers/kamailio.py starts it with the template, the qop
// flags and NAME=VALUE settings, and stops it when this goes. A failed
// start fails the case and leaves state.loaded false.
class OwnKamailio {
public:
    // users: the account names (empty: the launcher's alice, bob, carol and
    // dave).
    OwnKamailio(const std::string& config, const std::string& qop = "0",
                const std::vector<std::string>& settings = {},
                const std::vector<std::string>& users = {});
    ~OwnKamailio();

    OwnKamailio(const OwnKamailio&) = delete;
    OwnKamailio& operator=(const OwnKamailio&) = delete;

    // Stops kamailio and starts it again on the same ports, without the
    // registrations it held; false (with a failure) when either does not.
    bool pause();
    bool resume();

    KamailioState state;

private:
    bool launcher(const char* command);

    TestSupport::PeerProcess m_Launcher;
    std::string m_StatePath;
};

// A sipp run against loopback on ports of the case's block: it passes when
// sipp exits with 0 before the deadline.
struct SippRun {
    std::string scenario;             // file name under tests/interop/scenarios
    std::string remote;               // "127.0.0.1:port"
    unsigned short port = 0;          // -p
    unsigned short mediaPort = 0;     // -mp (and the two above it)
    unsigned short controlPort = 0;   // -cp
    int calls = 1;                    // -m
    int timeoutSeconds = 10;          // -timeout with -timeout_error
    std::vector<std::string> extra;   // more arguments
    // "@NAME@" fields of the scenario and their values for this run.
    std::vector<std::pair<std::string, std::string>> fields;
};

struct SippResult {
    bool passed = false;
    int exitCode = -1;
    std::string output;  // sipp's own output and its error trace
};

// A sipp run in the background, for a case that acts while it runs.
class SippSession {
public:
    SippSession();
    bool start(const SippRun& run);
    // Until sipp ends; its outcome.
    SippResult finish();
    // Where its scenario, log and error trace are.
    std::string folder() { return m_Process.folder().toStdString(); }

private:
    TestSupport::PeerProcess m_Process;
    SippRun m_Run;
    std::string m_Errors;
    bool m_Started = false;
};

SippResult runSipp(const SippRun& run);

}  // namespace Interop

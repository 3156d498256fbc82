// REFER against sipp REFER peers, inside a dialog and outside one: the
// outcome signals and the NOTIFYs of the implicit subscription.
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/sip_refer.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::bytes;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Utils::ReferPtr;
using TestSupport::spinUntil;

class Heard : public Ovra::Events::Object {
public:
    explicit Heard(const SmartPtr<Ovra::Sip::StackPtr>& stack) : m_Stack(stack) { clock.start(); }
    void watch(ReferPtr& r) {
        Ovra::Events::Connect(r.succeeded, this, &Heard::onSucceeded);
        Ovra::Events::Connect(r.failed, this, &Heard::onFailed);
        Ovra::Events::Connect(r.terminated, this, &Heard::onTerminated);
    }
    void onSucceeded(SmartPtr<ReferPtr>, unsigned short code) {
        add("succeeded " + std::to_string(code));
        registeredAtSuccess = m_Stack->m_ActiveDialogs.Count();
    }
    void onFailed(SmartPtr<ReferPtr>, unsigned short code) { add("failed " + std::to_string(code)); }
    void onTerminated(SmartPtr<Ovra::Sip::Utils::BasePtr>) { add("terminated"); }
    void add(const std::string& e) {
        events.push_back(e);
        at.push_back(clock.elapsed());
    }
    std::vector<std::string> events;
    std::vector<qint64> at;
    unsigned int registeredAtSuccess = 0;
    QElapsedTimer clock;

private:
    SmartPtr<Ovra::Sip::StackPtr> m_Stack;
};

class ReferInterop : public Interop::DriverTest {
protected:
    void SetUp() override {
        Interop::DriverTest::SetUp();
        startDriver("pw-" + std::to_string(ports.first()) + "-refer", ports.port(10));
    }
    // The REFER of carol to the sipp peer; inside a dialog with its tags.
    void run(const char* scenario, bool inDialog, std::vector<std::string> expected,
             bool waitsForNotifies) {
        Interop::SippRun sippRun = sipp(scenario, driver.sipPort());
        sippRun.fields = {{"TAG", inDialog ? "" : ";tag=refer-peer"}};
        Interop::SippSession session;
        ASSERT_TRUE(session.start(sippRun));
        Heard heard(driver.stack());
        SmartPtr<ReferPtr> refer(new ReferPtr);
        ASSERT_TRUE(refer->Initialize(driver.stack()));
        heard.watch(*refer.Raw());
        const std::string peer = "sip:peer@127.0.0.1:" + std::to_string(ports.port(10));
        if (inDialog) {
            SmartPtr<Ovra::Sip::UriHeaderPtr> to(
                new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(bytes(peer))));
            to->setTag(Bytes("dialog-remote"));
            SmartPtr<Ovra::Sip::UriHeaderPtr> from(
                new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:alice@example.test"))));
            from->setTag(Bytes("dialog-local"));
            refer->setTo(to);
            refer->setFrom(from);
            refer->setCallId(bytes("dialog-call-" + std::to_string(ports.first())));
        }
        Ovra::Container::List<SmartPtr<Ovra::Sip::UriPtr>> targets;
        targets.Append(Ovra::Sip::parseUri(Bytes("sip:carol@example.test")));
        refer->setReferTo(targets);
        refer->setMethod(Bytes("INVITE"));
        // sipp may still be starting: timer E sends the REFER again.
        ASSERT_TRUE(refer->Start(Ovra::Sip::parseUri(bytes(peer))));
        ASSERT_TRUE(spinUntil([&] { return heard.events.size() >= expected.size(); }, 10000))
            << session.finish().output;
        const Interop::SippResult result = session.finish();
        EXPECT_TRUE(result.passed) << result.output;
        EXPECT_EQ(expected, heard.events);
        EXPECT_EQ(1u, heard.registeredAtSuccess);
        if (waitsForNotifies) {
            // Registered until the "terminated" NOTIFY, past the "active" one.
            ASSERT_EQ(2u, heard.at.size());
            EXPECT_GE(heard.at[1] - heard.at[0], 0.9 * 500);
        }
        EXPECT_TRUE(spinUntil([&] { return driver.stack()->m_ActiveDialogs.isEmpty(); }, 2000));
        if (inDialog) {
            EXPECT_EQ("dialog-remote", Interop::str(refer->m_To->Tag()));
        }
        driver.stop();
    }
};

TEST_F(ReferInterop, InsideADialogTheTerminatedNotifyEndsIt) {
    run("refer_peer.xml", true, {"succeeded 202", "terminated"}, true);
}

TEST_F(ReferInterop, OutsideADialogTheNotifiesFindItByThe2xxTag) {
    run("refer_peer.xml", false, {"succeeded 202", "terminated"}, true);
}

TEST_F(ReferInterop, ReferSubFalseEndsAtOnce) {
    run("refer_no_subscription.xml", false, {"succeeded 202", "terminated"}, false);
}

}  // namespace

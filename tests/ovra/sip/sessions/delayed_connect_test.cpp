// The answerer's delayed MSRP connect, against a real MSRP stack whose
// session connects to a plain Qt listener.
#include "ovra/sip/sessions/delayed_connect.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/factory.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"
#include "tests/support/port_block.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Msrp::SessionPtr;
using Ovra::Msrp::StackPtr;
using Ovra::Net::Address;
using Ovra::Sip::Dialogs::Utils::Connector;
using Ovra::Test::LogCapture;
using TestSupport::spinUntil;

namespace {

class ConnectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(0, ports.first());
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, ports.port(0)));
        stack = new StackPtr;
        stack->Initialize(Ovra::Net::createFactory(), ports.port(1), 2048, 0, false,
                          Bytes::Use("use_sdp_c"), 0);
        session = new SessionPtr;
        session->Initialize(stack);
        connector.setMsrpSession(session);
        connector.setAddress(Address(Bytes::Use("127.0.0.1"), ports.port(0)));
    }
    void TearDown() override {
        // The connection and its session hold each other until it closes.
        session->Disconnect();
        spinUntil([&] { return stack->m_Connections.isEmpty(); });
    }

    // Whether the listener got a connection within a short wait.
    bool connected(int timeoutMs = 5000) {
        const bool got = spinUntil([&] { return listener.hasPendingConnections(); }, timeoutMs);
        while (QTcpSocket* peer = listener.nextPendingConnection()) delete peer;
        return got;
    }

    Ovra::Test::EventsEnvironment events;
    LogCapture log;
    TestSupport::PortBlock ports;
    QTcpServer listener;
    SmartPtr<StackPtr> stack;
    SmartPtr<SessionPtr> session;
    Connector connector;
};

TEST_F(ConnectorTest, StartsDisarmedWithoutSessionOrAddress) {
    const Connector fresh;
    EXPECT_FALSE(fresh.isEnabled());
    EXPECT_TRUE(fresh.m_MsrpSession.isNull());
    EXPECT_EQ(0, fresh.m_Address.getPort());
}

TEST_F(ConnectorTest, ArmedConnectLogsConnectsThereAndDisarms) {
    connector.setEnabled(true);
    EXPECT_TRUE(connector.isEnabled());
    EXPECT_TRUE(connector.Connect());
    EXPECT_FALSE(connector.isEnabled());
    EXPECT_TRUE(log.contains("MSRP connecting to 127.0.0.1:" + std::to_string(ports.port(0))));
    EXPECT_TRUE(connected());
    EXPECT_EQ(1u, stack->m_Connections.Count());

    // Fired once: the second call asks nothing until it is armed again.
    log.clear();
    EXPECT_TRUE(connector.Connect());
    EXPECT_FALSE(log.contains("MSRP connecting to "));
    EXPECT_EQ(1u, stack->m_Connections.Count());

    // Armed again, here for a second session: it connects once more.
    SmartPtr<SessionPtr> second = new SessionPtr;
    second->Initialize(stack);
    connector.setMsrpSession(second);
    connector.setEnabled(true);
    EXPECT_TRUE(connector.Connect());
    EXPECT_TRUE(log.contains("MSRP connecting to "));
    EXPECT_TRUE(connected());
    EXPECT_EQ(2u, stack->m_Connections.Count());
    second->Disconnect();
}

TEST_F(ConnectorTest, DisarmedConnectNeitherLogsNorConnects) {
    EXPECT_TRUE(connector.Connect());
    connector.setEnabled(true);
    connector.setEnabled(false);
    EXPECT_TRUE(connector.Connect());
    EXPECT_FALSE(log.contains("MSRP connecting to "));
    EXPECT_TRUE(stack->m_Connections.isEmpty());
    EXPECT_FALSE(connected(300));
}

TEST_F(ConnectorTest, ArmedWithoutSessionReportsAndDisarms) {
    Connector bare;
    bare.setAddress(Address(Bytes::Use("127.0.0.1"), ports.port(0)));
    bare.setEnabled(true);
    EXPECT_TRUE(bare.Connect());
    EXPECT_TRUE(log.contains("No MSRP session bound!"));
    EXPECT_FALSE(log.contains("MSRP connecting to "));
    EXPECT_FALSE(bare.isEnabled());
}

}  // namespace

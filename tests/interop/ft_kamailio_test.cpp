// File transfers between two of our clients, each with a SIP stack, an MSRP
// stack and a file-transfer controller, registered at kamailio
// (templates/im.cfg, shared by the cases, each with users of its own),
// which record-routes the dialog. The sender's slot reads a file on disk;
// the receiver writes what arrives into another.
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ovra/msrp/msrp_connection.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/factory.h"
#include "ovra/net/qt/tcp_socket.h"
#include "ovra/sip/ft_msrp/msrp_ft_controller.h"
#include "ovra/sip/ft_msrp/msrp_ft_incoming.h"
#include "ovra/sip/ft_msrp/msrp_ft_outgoing.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/uriparser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/registration_role.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/ovra/sip/ft_msrp/transfer_heard.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/port_block.h"

namespace {

using Interop::bytes;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Msrp::IncomingTransferPtr;
using Ovra::Sip::Msrp::OutgoingTransferPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;
using IncomingRef = SmartPtr<Ovra::Filetransfers::IncomingTransferPtr>;

QByteArray sha1(QFile& file) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    file.seek(0);
    hash.addData(&file);
    return hash.result();
}

// Writes each received piece at its place in a file.
class FileSink : public Ovra::Events::Object {
public:
    explicit FileSink(const QString& path) : file(path) { file.open(QIODevice::ReadWrite | QIODevice::Truncate); }
    void watch(Ovra::Filetransfers::IncomingTransferPtr& t) {
        Ovra::Events::Connect(t.sigOpened, this, &FileSink::onOpened);
        Ovra::Events::Connect(t.sigData, this, &FileSink::onData);
        Ovra::Events::Connect(t.sigCompleted, this, &FileSink::onCompleted);
        Ovra::Events::Connect(t.sigFailed, this, &FileSink::onFailed);
    }
    void onOpened(IncomingRef) { events.push_back("opened"); }
    void onData(IncomingRef, int64_t position, Bytes data) {
        if (position != next) ++outOfOrder;
        next = position + static_cast<int64_t>(data.Length());
        file.seek(position - 1);
        file.write(data.Ptr(), static_cast<qint64>(data.Length()));
        written += static_cast<int64_t>(data.Length());
    }
    void onCompleted(IncomingRef) { events.push_back("completed"); }
    void onFailed(IncomingRef, Ovra::Filetransfers::FtError) { events.push_back("failed"); }

    QFile file;
    int64_t next = 1;
    int64_t written = 0;
    int outOfOrder = 0;
    std::vector<std::string> events;
};

// One client: its stack and registration, MSRP stack and controller, and
// the transfers offered to it.
class Client : public Ovra::Events::Object {
public:
    bool start(const Interop::KamailioState& state, int index, const TestSupport::PortBlock& block) {
        const Interop::Description d = Interop::kamailioUser(state, static_cast<size_t>(index), block.first());
        if (!driver.start(d)) return false;
        aor = "sip:" + d.user + "@" + state.domain;
        msrp = new Ovra::Msrp::StackPtr;
        msrp->Initialize(Ovra::Net::createFactory(), block.port(5), 2048, 0, false, Bytes("use_sdp_c"), 0);
        controller = new Ovra::Sip::Msrp::ControllerPtr;
        controller->Initialize(driver.stack(), msrp);
        Ovra::Events::Connect(controller->sigIncomingTransfer, this, &Client::onIncoming);
        registration.reset(new Interop::RegistrationRole(driver));
        return registration->registerAndWait();
    }
    void stop() {
        for (const IncomingRef& t : offered) t->Abort();
        for (const auto& t : sent) t->Cancel();
        spinFor(100);
        spinUntil([&] { return msrp.isNull() || msrp->m_Connections.isEmpty(); }, 3000);
        offered.clear();
        sent.clear();
        controller = nullptr;
        msrp = nullptr;
        registration.reset();
        driver.stop();
    }
    std::vector<Ovra::Msrp::ConnectionPtr*> connections() const {
        std::vector<Ovra::Msrp::ConnectionPtr*> out;
        if (!msrp.isNull())
            for (const auto& c : msrp->m_Connections) out.push_back(c.Raw());
        return out;
    }
    void onIncoming(IncomingRef t) { offered.push_back(t); }

    // A transfer of the file at path to the peer, read from disk by the slot.
    SmartPtr<OutgoingTransferPtr> send(QFile& file, const std::string& to, FtTest::OutgoingHeard& heard) {
        SmartPtr<Ovra::Filetransfers::DescriptorPtr> d(new Ovra::Filetransfers::DescriptorPtr);
        d->name = Bytes("payload.bin");
        d->type = Bytes("application/octet-stream");
        d->size = file.size();
        d->id = Bytes("xfer-kam-1");
        d->hash = bytes(sha1(file).toHex().toStdString());
        SmartPtr<OutgoingTransferPtr> t(
            static_cast<OutgoingTransferPtr*>(controller->createOutgoingTransfer().Raw()));
        t->setDescriptor(d);
        heard.fileSize = file.size();
        heard.read = [&file](int64_t offset, int64_t length) {
            file.seek(offset);
            const QByteArray piece = file.read(length);
            return std::string(piece.constData(), static_cast<size_t>(piece.size()));
        };
        heard.watch(*t.Raw());
        sent.push_back(t);
        if (!t->Start(Ovra::Sip::parseUri(bytes(to)))) return SmartPtr<OutgoingTransferPtr>();
        return t;
    }

    Interop::Driver driver;
    std::unique_ptr<Interop::RegistrationRole> registration;
    SmartPtr<Ovra::Msrp::StackPtr> msrp;
    SmartPtr<Ovra::Sip::Msrp::ControllerPtr> controller;
    std::vector<IncomingRef> offered;
    std::vector<SmartPtr<OutgoingTransferPtr>> sent;
    std::string aor;
};

class FtThroughKamailio : public Interop::KamailioInteropTest {
protected:
    void SetUp() override {
        Interop::KamailioInteropTest::SetUp();
        ASSERT_GE(state.users.size(), 4u);
        ASSERT_TRUE(folder.isValid());
    }
    // Cases run side by side, each with two users of its own.
    bool startClients(int a, int b) {
        return first.start(state, a, ports) && second.start(state, b, secondBlock);
    }
    void TearDown() override {
        first.stop();
        second.stop();
        Interop::KamailioInteropTest::TearDown();
    }
    // A file of random bytes.
    bool makeFile(QFile& file, int64_t size) {
        if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) return false;
        std::mt19937_64 random(static_cast<uint64_t>(size));
        std::vector<uint64_t> block(1 << 13);
        for (int64_t at = 0; at < size;) {
            for (uint64_t& v : block) v = random();
            const int64_t n = std::min<int64_t>(size - at, static_cast<int64_t>(block.size() * 8));
            file.write(reinterpret_cast<const char*>(block.data()), n);
            at += n;
        }
        file.flush();
        return file.size() == size;
    }

    // From one client to the other: offered, accepted, received whole into a
    // file, completed on both sides.
    void transfer(Client& from, Client& to, const std::string& name) {
        QFile source(folder.filePath(QString::fromStdString(name + ".src")));
        const int64_t size = 50 * 1000 * 1000;
        ASSERT_TRUE(makeFile(source, size));
        FtTest::OutgoingHeard sending;
        const SmartPtr<OutgoingTransferPtr> t = from.send(source, to.aor, sending);
        ASSERT_FALSE(t.isNull());
        ASSERT_TRUE(spinUntil([&] { return !to.offered.empty(); }, 15000)) << state.logTail();
        const IncomingRef offer = to.offered.back();
        EXPECT_EQ(size, offer->getDescriptor()->size);
        EXPECT_EQ(str(t->getDescriptor()->hash), str(offer->getDescriptor()->hash));
        EXPECT_EQ(from.aor, str(offer->getSender()->toString(false)));
        FileSink sink(folder.filePath(QString::fromStdString(name + ".dst")));
        sink.watch(*offer.Raw());
        offer->Accept();
        ASSERT_TRUE(spinUntil([&] { return sending.count("completed") > 0 && sink.events.size() >= 2; },
                              180000))
            << sending.delivered << " sent, " << sink.written << " received\n" << state.logTail();
        EXPECT_EQ((std::vector<std::string>{"opened", "completed"}), sending.events);
        EXPECT_EQ((std::vector<std::string>{"opened", "completed"}), sink.events);
        EXPECT_EQ(0, sink.outOfOrder);
        EXPECT_EQ(size, sink.written);
        sink.file.flush();
        EXPECT_EQ(sha1(source), sha1(sink.file));
        EXPECT_EQ(str(t->getDescriptor()->hash), sha1(sink.file).toHex().toStdString());

        // Our offer said actpass: the receiver took the active role and
        // connected to the sender's listener.
        ASSERT_EQ(1u, from.connections().size());
        ASSERT_EQ(1u, to.connections().size());
        EXPECT_EQ(from.msrp->m_Port, to.connections()[0]->socket()->remoteAddress().getPort());
        EXPECT_EQ(from.msrp->m_Port, from.connections()[0]->socket()->localAddress().getPort());

        // The sender's cancel ends the session; the receiver hears it end.
        EXPECT_TRUE(t->Cancel());
        ASSERT_TRUE(spinUntil([&] { return sink.events.size() == 3; }, 10000)) << state.logTail();
        EXPECT_EQ("failed", sink.events.back());
        spinFor(200);
        EXPECT_EQ((std::vector<std::string>{"opened", "completed"}), sending.events);
        EXPECT_TRUE(spinUntil([&] { return from.connections().empty() && to.connections().empty(); },
                              5000));
    }

    QTemporaryDir folder;
    TestSupport::PortBlock secondBlock;
    Client first;
    Client second;
};

TEST_F(FtThroughKamailio, AFileGoesWholeFromTheFirstToTheSecondAndBack) {
    ASSERT_TRUE(startClients(0, 1)) << state.logTail();
    transfer(first, second, "there");
    transfer(second, first, "back");
}

TEST_F(FtThroughKamailio, ADeclinedOfferFailsTheSenderOnce) {
    ASSERT_TRUE(startClients(2, 3)) << state.logTail();
    QFile source(folder.filePath("declined.src"));
    ASSERT_TRUE(makeFile(source, 100000));
    FtTest::OutgoingHeard sending;
    const SmartPtr<OutgoingTransferPtr> t = first.send(source, second.aor, sending);
    ASSERT_FALSE(t.isNull());
    ASSERT_TRUE(spinUntil([&] { return !second.offered.empty(); }, 15000)) << state.logTail();
    second.offered.back()->Reject();
    ASSERT_TRUE(spinUntil([&] { return sending.count("failed") > 0; }, 10000)) << state.logTail();
    spinFor(300);
    EXPECT_EQ(std::vector<std::string>{"failed"}, sending.events);
    EXPECT_EQ(std::vector<int>{0}, sending.errors);
    EXPECT_EQ(OutgoingTransferPtr::Idle, t->getState());
    EXPECT_TRUE(sending.requests.empty());
}

}  // namespace

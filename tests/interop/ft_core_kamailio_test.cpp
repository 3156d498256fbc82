// Files between two cores of the stand-in signed in through their SIP
// services at kamailio (templates/sip_service.cfg): the sender's chat asks
// its file-transfer controller to send, the receiver's chat rows answer, and
// what arrives is checked in the receiver's download folder.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/corlen/client.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/models/ft_model.h"
#include "platform/corlen/models/roles.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/sip_service/file_transfers.h"
#include "tests/interop/support/kamailio_cores.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/file_digest.h"
#include "tests/support/log_capture.h"

namespace {

using Corlen::Data::FTAdapter;
using Interop::Core;
using Corlen::Sessions::SessionManagerBase;
using TestSupport::sha1Of;
using TestSupport::spinUntil;


// Every entry of the folder, hidden ones too.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool reaches(FTAdapter* row, int state, int ms = 60000) {
    return row && spinUntil([&] { return row->getState() == state; }, ms);
}

class FilesThroughKamailio : public Interop::CoresThroughKamailio {
protected:
    void SetUp() override {
        ASSERT_TRUE(sources.isValid());
        Interop::CoresThroughKamailio::SetUp();
    }

    // A file of random bytes under that name among the sources.
    QString makeFile(const QString& name, qint64 size) {
        const QString path = QDir(sources.path()).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
        std::mt19937_64 random(static_cast<uint64_t>(size));
        std::vector<uint64_t> block(1 << 13);
        for (qint64 at = 0; at < size;) {
            for (uint64_t& v : block) v = random();
            const qint64 n = std::min<qint64>(size - at, static_cast<qint64>(block.size() * 8));
            file.write(reinterpret_cast<const char*>(block.data()), n);
            at += n;
        }
        return path;
    }
    // From one core's chat to the other's: the offer's row on each side.
    struct Rows {
        FTAdapter* sent = nullptr;
        FTAdapter* offered = nullptr;
    };
    Rows offer(Core& from, const QString& fromAor, Core& to, const QString& toAor, const QString& path) {
        const int sent = from.rowsWith(toAor)->rowCount();
        const int offered = to.rowsWith(fromAor)->rowCount();
        from.files()->startFileTransfer(from.chatWith(toAor), path);
        return {from.row(toAor, sent), to.row(fromAor, offered)};
    }

    QTemporaryDir sources;
};

TEST_F(FilesThroughKamailio, TenMegabytesGoWholeEachWayWithTheirHash) {
    const qint64 size = 10 * 1000 * 1000;
    struct Way {
        Core* from;
        QString fromAor;
        Core* to;
        QString toAor;
        QString name;
    };
    const Way ways[] = {{alice.get(), aliceAor(), bob.get(), bobAor(), QStringLiteral("to bob.bin")},
                        {bob.get(), bobAor(), alice.get(), aliceAor(), QStringLiteral("to alice.bin")}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name.toStdString());
        const QString source = makeFile(way.name, size);
        ASSERT_FALSE(source.isEmpty());
        const Rows rows = offer(*way.from, way.fromAor, *way.to, way.toAor, source);
        ASSERT_TRUE(rows.sent);
        ASSERT_TRUE(rows.offered) << state.logTail();
        EXPECT_EQ(FTAdapter::Outgoing, rows.sent->getDirection());
        EXPECT_EQ(FTAdapter::Incoming, rows.offered->getDirection());
        EXPECT_EQ(FTAdapter::SAskingUser, rows.offered->getState());
        EXPECT_EQ(way.name, rows.offered->getFileName());
        EXPECT_EQ(size, rows.offered->getSize());
        EXPECT_EQ(way.fromAor, rows.offered->getPeerId());

        // Progress shows on both sides on the way.
        int receiving = 0;
        QObject::connect(rows.offered, &FTAdapter::changed, [&] {
            if (rows.offered->getState() == FTAdapter::STransferring && rows.offered->getProgress() > 0 &&
                rows.offered->getProgress() < 100)
                ++receiving;
        });
        rows.offered->accept(QUrl());
        ASSERT_TRUE(reaches(rows.offered, FTAdapter::SSuccess)) << rows.offered->getState() << state.logTail();
        ASSERT_TRUE(reaches(rows.sent, FTAdapter::SDone)) << rows.sent->getState();
        EXPECT_GT(receiving, 0);
        EXPECT_EQ(100, rows.offered->getProgress());
        EXPECT_EQ(100, rows.sent->getProgress());

        const QString arrived = QDir(way.to->downloads.path()).filePath(way.name);
        EXPECT_EQ(arrived, rows.offered->getLocalFilePath());
        EXPECT_TRUE(rows.offered->checkFileExistence());
        EXPECT_EQ(QStringList{way.name}, entriesOf(way.to->downloads.path()));
        EXPECT_EQ(sha1Of(source), sha1Of(arrived));
    }
}

TEST_F(FilesThroughKamailio, ADeclinedFileEndsBothRowsAndLeavesNothing) {
    const Rows rows = offer(*alice, aliceAor(), *bob, bobAor(), makeFile("declined.txt", 5000));
    ASSERT_TRUE(rows.offered) << state.logTail();
    rows.offered->cancel();
    EXPECT_TRUE(reaches(rows.offered, FTAdapter::SCancelled, 5000));
    // Turned down, not failed: the sender's row says cancelled.
    EXPECT_TRUE(reaches(rows.sent, FTAdapter::SCancelled, 15000)) << rows.sent->getState();
    EXPECT_TRUE(entriesOf(bob->downloads.path()).isEmpty());
}

// The file is read for its hash before the offer goes: cancelled meanwhile,
// it is offered to no one, and the next file is the peer's first offer.
TEST_F(FilesThroughKamailio, AFileCancelledWhileItIsReadForItsHashIsOfferedToNoOne) {
    const QString large = makeFile("large.bin", 20 * 1000 * 1000);
    const int before = alice->rowsWith(bobAor())->rowCount();
    alice->files()->startFileTransfer(alice->chatWith(bobAor()), large);
    FTAdapter* sent = alice->row(bobAor(), before);
    ASSERT_TRUE(sent);
    sent->cancel();
    EXPECT_TRUE(reaches(sent, FTAdapter::SCancelled, 5000)) << sent->getState();

    const Rows next = offer(*alice, aliceAor(), *bob, bobAor(), makeFile("small.txt", 100));
    ASSERT_TRUE(next.offered) << state.logTail();
    EXPECT_EQ(QStringLiteral("small.txt"), next.offered->getFileName());
    EXPECT_EQ(1, bob->rowsWith(aliceAor())->rowCount());
    EXPECT_EQ(FTAdapter::SCancelled, sent->getState());
    next.offered->cancel();
    EXPECT_TRUE(reaches(next.sent, FTAdapter::SCancelled, 15000)) << next.sent->getState();
}

// A file past the receiver's cap is refused as it is offered.
TEST_F(FilesThroughKamailio, AFilePastTheReceiversCapIsRefusedAtOnce) {
    bob->client.sipSession()->fileTransfers()->setMaxReceiveSize(1000);
    const Rows rows = offer(*alice, aliceAor(), *bob, bobAor(), makeFile("large.bin", 5000));
    ASSERT_TRUE(rows.offered) << state.logTail();
    EXPECT_EQ(FTAdapter::SCancelled, rows.offered->getState());
    EXPECT_EQ(5000, rows.offered->getSize());
    EXPECT_TRUE(reaches(rows.sent, FTAdapter::SCancelled, 15000)) << rows.sent->getState();
    EXPECT_TRUE(entriesOf(bob->downloads.path()).isEmpty());
}

// Cancelled by either side once bytes flow: both rows end, and the
// receiver keeps no part of the file.
TEST_F(FilesThroughKamailio, ACancelMidwayFromEitherSideLeavesNoPartialFile) {
    struct Case {
        const char* name;
        bool bySender;
        int senderEnd;
        int receiverEnd;
    };
    const Case cases[] = {{"by the sender", true, FTAdapter::SCancelled, FTAdapter::SFailed},
                          {"by the receiver", false, FTAdapter::SFailed, FTAdapter::SCancelled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rows rows = offer(*alice, aliceAor(), *bob, bobAor(),
                                makeFile(QString::fromLatin1(c.name) + ".bin", 200 * 1000 * 1000));
        ASSERT_TRUE(rows.offered) << state.logTail();
        rows.offered->accept(QUrl());
        ASSERT_TRUE(spinUntil([&] { return rows.offered->getBytesTransferred() > 0; }, 30000)) << state.logTail();
        (c.bySender ? rows.sent : rows.offered)->cancel();
        EXPECT_TRUE(reaches(rows.sent, c.senderEnd, 15000)) << rows.sent->getState();
        EXPECT_TRUE(reaches(rows.offered, c.receiverEnd, 15000)) << rows.offered->getState();
        EXPECT_LT(rows.offered->getBytesTransferred(), rows.offered->getSize());
        EXPECT_TRUE(entriesOf(bob->downloads.path()).isEmpty()) << entriesOf(bob->downloads.path()).join(", ").toStdString();
    }
}

// Names a sender may give its file: the receiver saves each directly in its
// download folder, under a name of its own.
TEST_F(FilesThroughKamailio, HostileNamesStayInTheDownloadFolder) {
    ASSERT_TRUE(QFile(QDir(bob->downloads.path()).filePath("taken.txt")).open(QIODevice::WriteOnly));
    struct Case {
        QString sent;
        QString saved;
    };
    const Case cases[] = {
        {QStringLiteral("..\\..\\evil.sh"), QStringLiteral("evil.sh")},
        {QStringLiteral("..."), QStringLiteral("file")},
        {QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
        {QStringLiteral("CON.txt"), QStringLiteral("_CON.txt")},
        {QStringLiteral("taken.txt"), QStringLiteral("taken (1).txt")},
        {QStringLiteral("bell\x07.txt"), QStringLiteral("bell.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        const Rows rows = offer(*alice, aliceAor(), *bob, bobAor(), makeFile(c.sent, 100));
        ASSERT_TRUE(rows.offered) << state.logTail();
        EXPECT_EQ(c.sent, rows.offered->getFileName());
        rows.offered->accept(QUrl());
        ASSERT_TRUE(reaches(rows.offered, FTAdapter::SSuccess, 15000)) << rows.offered->getState();
        EXPECT_EQ(QDir(bob->downloads.path()).filePath(c.saved), rows.offered->getLocalFilePath());
        EXPECT_EQ(c.saved, rows.offered->getFileName());
        EXPECT_TRUE(QFileInfo::exists(rows.offered->getLocalFilePath()));
    }
    EXPECT_EQ(static_cast<int>(std::size(cases)) + 1, entriesOf(bob->downloads.path()).size());
}

}  // namespace

// A received file on its way into the download folder, its transfer's
// events played by hand: it takes its name only whole and matching its hash,
// and every other ending leaves the folder as it was.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/sip/ft_msrp/msrp_ft_incoming.h"
#include "platform/corlen/controllers/file_transfer_binding.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/sip_service/incoming_file.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"

namespace {

using Corlen::Data::FTAdapter;
using Corlen::SipService::IncomingFile;
using Corlen::SipService::TransferFile;
using Ovra::Core::Refcounting::SmartPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

const std::string kFile = "The quick brown fox jumps over the lazy dog";

QString sha1Hex(const std::string& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<int>(bytes.size())), QCryptographicHash::Sha1)
            .toHex());
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(IncomingFile, ItTakesItsNameOnlyWholeAndEveryOtherEndLeavesNothing) {
    enum Ending { LastChunk, PeerFails, UserCancels, Silence };
    struct Piece {
        int64_t first;
        std::string bytes;
    };
    struct Case {
        const char* name;
        int64_t offeredSize;
        QString hash;  // as the offer gives it
        qint64 cap;
        std::vector<Piece> pieces;
        Ending ending;
        TransferFile::State state;
        TransferFile::Reason reason;
        int rowState;  // what the chat's row shows at the end
    };
    const std::string head = kFile.substr(0, 20), tail = kFile.substr(20);
    const int64_t size = static_cast<int64_t>(kFile.size());
    // The pairs with colons, in capitals, as some peers write them.
    QString spelled = sha1Hex(kFile).toUpper();
    for (int i = spelled.size() - 2; i > 0; i -= 2) spelled.insert(i, QLatin1Char(':'));
    const Case cases[] = {
        {"whole in two pieces", size, sha1Hex(kFile), 0, {{21, tail}, {1, head}}, LastChunk, TransferFile::Completed,
         TransferFile::NoReason, FTAdapter::SSuccess},
        {"whole, the hash spelled with colons", size, spelled, 0, {{1, kFile}}, LastChunk, TransferFile::Completed,
         TransferFile::NoReason, FTAdapter::SSuccess},
        {"whole without a hash", size, QString(), 0, {{1, kFile}}, LastChunk, TransferFile::Completed,
         TransferFile::NoReason, FTAdapter::SSuccess},
        {"other bytes than the hash says", size, sha1Hex(kFile + "!"), 0, {{1, kFile}}, LastChunk,
         TransferFile::Failed, TransferFile::HashMismatch, FTAdapter::SFailed},
        {"unknown size past the cap", -1, QString(), 30, {{1, head}, {21, tail}}, Silence, TransferFile::Failed,
         TransferFile::TooLarge, FTAdapter::SFailed},
        {"offered past the cap", size, QString(), 10, {}, Silence, TransferFile::Cancelled, TransferFile::TooLarge,
         FTAdapter::SCancelled},
        {"the peer fails midway", size, QString(), 0, {{1, head}}, PeerFails, TransferFile::Failed,
         TransferFile::PeerFailed, FTAdapter::SFailed},
        {"the user cancels midway", size, QString(), 0, {{1, head}}, UserCancels, TransferFile::Cancelled,
         TransferFile::NoReason, FTAdapter::SCancelled},
        {"the peer stalls", size, QString(), 0, {{1, head}}, Silence, TransferFile::Failed, TransferFile::Stalled,
         FTAdapter::SRemoteFailed},
    };
    Ovra::Test::EventsEnvironment environment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        SmartPtr<Ovra::Sip::Msrp::IncomingTransferPtr> transfer(new Ovra::Sip::Msrp::IncomingTransferPtr);
        SmartPtr<Ovra::Filetransfers::DescriptorPtr> d(new Ovra::Filetransfers::DescriptorPtr);
        d->name = Ovra::Bytes("fox.txt");
        d->size = c.offeredSize;
        if (!c.hash.isEmpty()) d->hash = Ovra::Bytes(c.hash.toLatin1().constData());
        transfer->setDescriptor(d);
        IncomingFile::Limits limits;
        limits.maxSize = c.cap;
        limits.stallMs = 200;
        IncomingFile file(transfer, QStringLiteral("sip:alice@example.test"), folder.path(), limits);
        // The chat's row, as the controller makes it.
        std::unique_ptr<FTAdapter> row(Corlen::Controllers::FileTransferBinding::rowFor(&file));
        std::vector<int> partials;
        QObject::connect(row.get(), &FTAdapter::transferPartial,
                         [&](FTAdapter::PartialReason why) { partials.push_back(why); });
        EXPECT_EQ(FTAdapter::Incoming, row->getDirection());
        EXPECT_EQ(QStringLiteral("fox.txt"), row->getFileName());
        if (c.state == TransferFile::Cancelled && c.reason == TransferFile::TooLarge) {
            EXPECT_EQ(c.state, file.state());
            EXPECT_EQ(c.reason, file.reason());
            EXPECT_EQ(c.rowState, row->getState());
            file.accept();
            EXPECT_EQ(c.state, file.state());
            EXPECT_TRUE(entriesOf(folder.path()).isEmpty());
            continue;
        }
        EXPECT_EQ(FTAdapter::SAskingUser, row->getState());
        // Accept on the row: into the download folder.
        row->accept(QUrl());
        EXPECT_EQ(TransferFile::Accepting, file.state());
        EXPECT_EQ(FTAdapter::SStarting, row->getState());
        const IncomingFile::TransferRef ref(transfer.Raw());
        transfer->sigOpened(ref, Ovra::Events::CallDirect);
        EXPECT_EQ(TransferFile::Transferring, file.state());
        for (const Piece& piece : c.pieces)
            transfer->sigData(ref, piece.first, Ovra::Bytes(piece.bytes.data(), static_cast<int>(piece.bytes.size())),
                              Ovra::Events::CallDirect);
        // Nothing shows under the final name on the way.
        EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("fox.txt")));
        switch (c.ending) {
        case LastChunk:
            transfer->sigCompleted(ref, Ovra::Events::CallDirect);
            break;
        case PeerFails:
            transfer->sigFailed(ref, Ovra::Filetransfers::FtFailed, Ovra::Events::CallDirect);
            break;
        case UserCancels:
            row->cancel();
            break;
        case Silence:
            spinUntil([&] { return file.isFinished(); }, 2000);
            break;
        }
        EXPECT_EQ(c.state, file.state());
        EXPECT_EQ(c.reason, file.reason());
        EXPECT_EQ(c.rowState, row->getState());
        EXPECT_EQ(c.reason == TransferFile::HashMismatch ? std::vector<int>{FTAdapter::Corrupted} : std::vector<int>{},
                  partials);
        if (c.state == TransferFile::Completed) {
            const QString path = QDir(folder.path()).filePath("fox.txt");
            EXPECT_EQ(path, file.localPath());
            EXPECT_EQ(QStringList{QStringLiteral("fox.txt")}, entriesOf(folder.path()));
            QFile saved(path);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(QByteArray::fromStdString(kFile), saved.readAll());
            // The session's end after the file is in changes nothing.
            transfer->sigFailed(ref, Ovra::Filetransfers::FtFailed, Ovra::Events::CallDirect);
            EXPECT_EQ(TransferFile::Completed, file.state());
            EXPECT_TRUE(QFileInfo::exists(path));
        } else {
            EXPECT_TRUE(entriesOf(folder.path()).isEmpty()) << entriesOf(folder.path()).join(", ").toStdString();
            EXPECT_TRUE(file.localPath().isEmpty());
        }
    }
}

// A peer that offers more than the download folder can hold: the user's
// accept refuses it with the reason, and the folder stays as it was.
TEST(IncomingFile, AnOfferPastTheFolderFreeSpaceIsRefusedWhenAccepted) {
    Ovra::Test::EventsEnvironment environment;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStorageInfo storage(folder.path());
    ASSERT_TRUE(storage.isValid());
    SmartPtr<Ovra::Sip::Msrp::IncomingTransferPtr> transfer(new Ovra::Sip::Msrp::IncomingTransferPtr);
    SmartPtr<Ovra::Filetransfers::DescriptorPtr> d(new Ovra::Filetransfers::DescriptorPtr);
    d->name = Ovra::Bytes("huge.iso");
    d->size = storage.bytesAvailable() + (qint64(1) << 30);
    transfer->setDescriptor(d);
    IncomingFile file(transfer, QStringLiteral("sip:mallory@example.test"), folder.path(), IncomingFile::Limits());
    std::unique_ptr<FTAdapter> row(Corlen::Controllers::FileTransferBinding::rowFor(&file));
    EXPECT_EQ(FTAdapter::SAskingUser, row->getState());

    row->accept(QUrl());
    EXPECT_EQ(TransferFile::Cancelled, file.state());
    EXPECT_EQ(TransferFile::NoSpace, file.reason());
    EXPECT_EQ(FTAdapter::SCancelled, row->getState());
    EXPECT_TRUE(entriesOf(folder.path()).isEmpty()) << entriesOf(folder.path()).join(", ").toStdString();
    EXPECT_TRUE(file.localPath().isEmpty());
}

}  // namespace

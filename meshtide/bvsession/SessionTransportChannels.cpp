// The data channels of the session transport: asking for, granting,
// refusing and closing channels, sending data in parts, and the incoming
// channel commands (grants, data, echoes) with the reassembly of multi-part
// messages for the channels' dispatchers.
#include "meshtide/bvsession/PeerLimits.h"
#include "meshtide/bvsession/SessionTransport.h"

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionChannelDispatcher.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QRecursiveMutex>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint16 kDefaultPacketSize = 2048;
constexpr quint16 kSmallestPacket = 300;
constexpr quint16 kLargestPacket = 65000;
constexpr int kChannelHeaderEnd = 28;
constexpr int kStampOffset = 24;
// Incomplete multi-part messages never hold more than kReassemblyLimit
// (PeerLimits.h), per message and together.

}  // namespace


TSessionChannel* TSessionTransport::GetChannel(uchar number) const { return fChannels[number]; }

QRecursiveMutex* TSessionTransport::ChannelLock() const { return fChannelLock; }

quint16 TSessionTransport::DefaultPacketSize() const {
    if (!fManager) return kDefaultPacketSize;
    bool ok = false;
    const ushort size =
        fManager->GetConfig().GetOption(TSessionConfig::kOptionDefaultChannelChunkSize).toUShort(&ok, 10);
    return ok ? size : kDefaultPacketSize;
}

bool TSessionTransport::AddChannel(VChannelNotification* sink, bool shared, QString name,
                                   TSessionMsg::EPriorities priority, TSessionChannel::ESocketType socketType,
                                   unsigned short packetSize) {
    TMutexLocker lock(fChannelLock);
    if (fConnectionState != 2) {
        Log(eLogError, QStringLiteral("TSessionTransport::AddChannel(%1) not connected!!!").arg(name));
        return false;
    }
    for (TSessionChannel* channel : fChannels) {
        if (!channel || channel->GetName() != name) continue;
        channel->AddOpenSink(sink);
        return true;
    }
    for (TSessionChannel* pending : fPendingChannels) {
        if (pending->GetName() != name) continue;
        pending->AddNotificationSink(sink);
        return true;
    }
    quint16 size = packetSize != 0 ? packetSize : DefaultPacketSize();
    size = qBound(kSmallestPacket, size, kLargestPacket);
    auto* channel = new TSessionChannel;
    channel->SetDispatcher(shared ? fSharedDispatcher : new TSessionChannelDispatcher(this, false));
    channel->AddNotificationSink(sink);
    channel->SetName(name);
    channel->SetPriority(priority);
    channel->SetSocketType(socketType);
    channel->SetPacketSize(size);
    fPendingChannels.append(channel);
    if (priority > TSessionMsg::ePriority3) {
        fThrottleAutomatic = true;
        if (!fThrottleForcedOff) fThrottleActive = true;
    }
    TSessionMsg request(TSessionMsg::kCmd_RequestChannel, 128);
    const quint8 priorityByte = quint8(priority + (socketType >= 0 ? 0x08 : 0));
    const bool built = request.AddParam(priorityByte) && request.AddParam(quint16(fConnectionId)) &&
                       request.AddParam(quint16(size)) && request.AddParam(name);
    if (!built || !SendSessionMsg(request, TSessionMsg::ePriority3)) {
        Log(eLogError, QStringLiteral("TSessionTransport::AddChannel(%1) can't request channel!!!").arg(name));
        fPendingChannels.removeOne(channel);
        channel->DeleteWhenDone();
        return false;
    }
    return true;
}

bool TSessionTransport::CloseChannelSlot(uchar number) {
    TSessionChannel* channel = fChannels[number];
    TSessionMsg close(TSessionMsg::kCmd_CloseChannel, 128);
    close.AddParam(quint8(number));
    close.AddParam(quint16(fConnectionId));
    const bool sent = SendSessionMsg(close, TSessionMsg::ePriority3);
    fChannels[number] = nullptr;
    channel->DeleteWhenDone();
    return sent;
}

bool TSessionTransport::RemoveChannel(QString name) {
    TMutexLocker lock(fChannelLock);
    for (int number = 0; number < kChannelSlots; ++number) {
        if (fChannels[number] && fChannels[number]->GetName() == name) return CloseChannelSlot(uchar(number));
    }
    for (TSessionChannel* pending : fPendingChannels) {
        if (pending->GetName() != name) continue;
        fPendingChannels.removeOne(pending);
        pending->DeleteWhenDone();
        break;
    }
    return false;
}

bool TSessionTransport::RemoveChannel(uchar number) {
    TMutexLocker lock(fChannelLock);
    return fChannels[number] ? CloseChannelSlot(number) : false;
}

bool TSessionTransport::RemoveChannel(VChannelNotification* sink) {
    TMutexLocker lock(fChannelLock);
    bool result = false;
    for (int number = 0; number < kChannelSlots; ++number) {
        if (fChannels[number] && fChannels[number]->RemoveNotificationSink(sink)) {
            result = CloseChannelSlot(uchar(number));
        }
    }
    for (int i = fPendingChannels.size() - 1; i >= 0; --i) {
        TSessionChannel* pending = fPendingChannels.at(i);
        if (!pending->HasSink(sink)) continue;
        fPendingChannels.removeAt(i);
        pending->DeleteWhenDone();
    }
    return result;
}

bool TSessionTransport::RemoveAllChannels() {
    TMutexLocker lock(fChannelLock);
    bool result = false;
    for (int number = 0; number < kChannelSlots; ++number) {
        if (fChannels[number]) result = CloseChannelSlot(uchar(number));
    }
    return result;
}

bool TSessionTransport::SendParts(uchar number, int command, const QString& name, const QByteArray& payload,
                                  const TSessionScope& scope) {
    TMutexLocker lock(fChannelLock);
    TSessionChannel* channel = fChannels[number];
    if (fConnectionState != 2 || !channel || payload.isEmpty()) return false;
    const int packet = channel->GetPacketSize();
    const qint64 parts = (payload.size() + packet - 1) / packet;
    if (parts > 65535) return false;
    const quint16 counter = fChannelMsgCounter++;
    for (int part = 0; part < parts; ++part) {
        const QByteArray bytes = payload.mid(part * packet, packet);
        const bool named = part == 0 && command != TSessionMsg::kCmd_ChannelData;
        TSessionMsg message(TSessionMsg::ECommands(command), kChannelHeaderEnd + bytes.size() + (named ? 2 + name.size() * 3 : 0));
        const bool built = message.AddParam(quint8(number)) && message.AddParam(quint32(scope.GetScopeParam())) &&
                           message.AddParam(quint32(fClassId)) && message.AddParam(quint32(fOwnUserId)) &&
                           message.AddParam(quint16(counter)) && message.AddParam(quint16(part)) &&
                           message.AddParam(quint16(parts)) && message.AddParam(quint32(0)) &&
                           (!named || message.AddParam(name)) && message.AddParam(bytes);
        if (!built || !SendSessionMsg(message, TSessionMsg::ePriority3)) return false;
    }
    return true;
}

bool TSessionTransport::SendData(uchar channel, QString name, QByteArray data, TSessionScope scope) {
    return SendParts(channel, TSessionMsg::kCmd_NamedChannelData, name, data, scope);
}

bool TSessionTransport::SendData(uchar channel, QByteArray data, TSessionScope scope) {
    return SendParts(channel, TSessionMsg::kCmd_ChannelData, QString(), data, scope);
}

bool TSessionTransport::SendData(uchar channel, QString name, QString text, TSessionScope scope) {
    if (text.isEmpty()) return false;
    return SendParts(channel, TSessionMsg::kCmd_ChannelText, name, text.toUtf8(), scope);
}

bool TSessionTransport::SetChannelSourceValid(uchar channel, long fcid, bool valid) {
    if (!TSessionScope::IsParticipantID(fcid)) return false;
    TMutexLocker lock(fChannelLock);
    TSessionMsg message(TSessionMsg::kCmd_SetChannelSourceValid, 128);
    message.AddParam(quint8(channel));
    message.AddParam(quint32(TSessionScope::FromFCID(fcid).GetScopeParam()));
    message.AddParam(quint8(valid ? 1 : 0));
    const bool sent = SendSessionMsg(message, TSessionMsg::ePriority3);
    if (sent && fcid == fOwnUserId && fChannels[channel]) fChannels[channel]->SetOwnSource(valid);
    return sent;
}

bool TSessionTransport::ResetChannelSources(uchar channel) {
    TMutexLocker lock(fChannelLock);
    TSessionMsg message(TSessionMsg::kCmd_ResetChannelSources, 128);
    message.AddParam(quint8(channel));
    const bool sent = SendSessionMsg(message, TSessionMsg::ePriority3);
    if (sent && fChannels[channel]) fChannels[channel]->SetOwnSource(true);
    return sent;
}

// --- Incoming channel commands -------------------------------------------------------

void TSessionTransport::HandleChannelCommand(TSessionMsg msg) {
    switch (msg.GetCommand()) {
    case TSessionMsg::kCmd_ChannelOpened:
        HandleChannelGrant(msg);
        return;
    case TSessionMsg::kCmd_ChannelRefused:
        HandleChannelRefusal(msg);
        return;
    case TSessionMsg::kCmd_ChannelDataEcho:
    case TSessionMsg::kCmd_ChannelTextEcho:
    case TSessionMsg::kCmd_NamedChannelDataEcho:
    case TSessionMsg::kCmd_EchoProbe:
        if (!TakeEchoedMessage(msg)) return;
        break;
    default:
        break;
    }
    HandleChannelData(msg);
}

void TSessionTransport::HandleChannelGrant(TSessionMsg msg) {
    TMutexLocker lock(fChannelLock);
    int offset = 0;
    unsigned char number = 0;
    unsigned short packetSize = 0;
    QString name;
    if (!msg.ParseData(offset, number) || !msg.ParseData(offset, packetSize) || !msg.ParseData(offset, name)) return;
    if (fChannels[number]) return;
    for (TSessionChannel* pending : fPendingChannels) {
        if (pending->GetName() != name) continue;
        pending->SetChannelNumber(number);
        pending->SetPacketSize(packetSize);
        pending->SetOpen(true);
        fChannels[number] = pending;
        fPendingChannels.removeOne(pending);
        pending->Dispatcher()->start();
        pending->NotifyResponse(true);
        return;
    }
    // No request of ours: the server frees the number again.
    msg.SetCommand(TSessionMsg::kCmd_CloseChannel, true);
    if (!msg.AddParam(quint8(number)) || !msg.AddParam(quint16(fConnectionId))) return;
    SendSessionMsg(msg, TSessionMsg::ePriority3);
}

void TSessionTransport::HandleChannelRefusal(TSessionMsg msg) {
    TMutexLocker lock(fChannelLock);
    int offset = 0;
    QString name;
    if (!msg.ParseData(offset, name)) return;
    for (TSessionChannel* pending : fPendingChannels) {
        if (pending->GetName() != name) continue;
        pending->NotifyResponse(false);
        fPendingChannels.removeOne(pending);
        pending->DeleteWhenDone();
        return;
    }
}

bool TSessionTransport::TakeEchoedMessage(TSessionMsg& msg) {
    TMutexLocker lock(fChannelLock);
    int offset = 10;
    unsigned int classId = 0, sender = 0, stamp = 0;
    unsigned short counter = 0, part = 0, parts = 0;
    if (!msg.ParseData(offset, classId) || !msg.ParseData(offset, sender) || !msg.ParseData(offset, counter) ||
        !msg.ParseData(offset, part) || !msg.ParseData(offset, parts) || !msg.ParseData(offset, stamp)) {
        return false;
    }
    const quint32 now = Now();
    fLastEchoTime = now;
    for (int i = 0; i < fEchoPending.size(); ++i) {
        const TSessionMsg& kept = fEchoPending.at(i).first;
        int at = 10;
        unsigned int keptClass = 0, keptSender = 0;
        unsigned short keptCounter = 0, keptPart = 0;
        if (!kept.ParseData(at, keptClass) || !kept.ParseData(at, keptSender) || !kept.ParseData(at, keptCounter) ||
            !kept.ParseData(at, keptPart)) {
            continue;
        }
        if (keptClass != classId || keptSender != sender || keptCounter != counter || keptPart != part) continue;
        const quint32 sample = now - fEchoPending.at(i).second;
        fSmoothedRoundTrip = (3 * sample + fSmoothedRoundTrip) >> 2;
        msg = kept;
        fEchoPending.removeAt(i);
        msg.SetData(kStampOffset, stamp);
        return true;
    }
    return false;
}

void TSessionTransport::HandleChannelData(TSessionMsg msg) {
    if (fCipher) msg.Decrypt(fCipher);
    const int command = msg.GetCommand();
    if (command == TSessionMsg::kCmd_EchoProbe) return;
    int offset = 0;
    unsigned char number = 0;
    unsigned int scope = 0, classId = 0, sender = 0, stamp = 0;
    unsigned short counter = 0, part = 0, parts = 0;
    if (!msg.ParseData(offset, number) || !msg.ParseData(offset, scope) || !msg.ParseData(offset, classId) ||
        !msg.ParseData(offset, sender) || !msg.ParseData(offset, counter) || !msg.ParseData(offset, part) ||
        !msg.ParseData(offset, parts)) {
        return;
    }
    int stampOffset = offset;
    if (!msg.ParseData(stampOffset, stamp)) return;
    fLastServerStamp = stamp;
    offset = stampOffset;
    TSessionChannel* channel = nullptr;
    int packetSize = 0;
    {
        TMutexLocker lock(fChannelLock);
        channel = fChannels[number];
        if (!channel) return;
        if (channel->GetSocketType() >= 0 && msg.GetArrivalSocket() == TSessionMsg::kNoArrivalSocket) {
            RecordFeedback(sender, counter);
        }
        packetSize = channel->GetPacketSize();
    }
    const bool named = command == TSessionMsg::kCmd_ChannelText || command == TSessionMsg::kCmd_NamedChannelData;
    QString name;
    QByteArray bytes;
    if (parts >= 2) {
        if (!Reassemble(msg, offset, sender, counter, part, parts, packetSize, named, name, bytes)) {
            return;
        }
    } else {
        if (named && !msg.ParseData(offset, name)) return;
        msg.ParseData(offset, bytes, msg.GetLength() - offset);
    }
    if (bytes.isEmpty()) return;
    TMutexLocker lock(fChannelLock);
    // Closed (or its number given to another) while the part was copied.
    if (fChannels[number] != channel) return;
    TSessionChannelDispatcher* dispatcher = channel->Dispatcher();
    if (command == TSessionMsg::kCmd_ChannelText) {
        const int end = bytes.indexOf('\0');
        dispatcher->Queue(number, sender, name, QString::fromUtf8(end < 0 ? bytes : bytes.left(end)));
    } else if (command == TSessionMsg::kCmd_NamedChannelData) {
        dispatcher->Queue(number, sender, name, bytes);
    } else if (command == TSessionMsg::kCmd_ChannelData) {
        dispatcher->Queue(number, sender, bytes);
    }
}

void TSessionTransport::RecordFeedback(quint32 sender, quint16 counter) {
    int chosen = -1;
    for (int i = 0; i < kFeedbackSlots && chosen < 0; ++i) {
        if (fFeedbackSlots[i].fFlag && fFeedbackSlots[i].fUserId == sender) chosen = i;
    }
    for (int i = 0; i < kFeedbackSlots && chosen < 0; ++i) {
        if (!fFeedbackSlots[i].fFlag) chosen = i;
    }
    if (chosen < 0) chosen = 0;
    fFeedbackSlots[chosen] = {true, sender, counter};
}

bool TSessionTransport::Reassemble(const TSessionMsg& msg, int offset, quint32 sender, quint16 counter, quint16 part,
                                   quint16 parts, int packetSize, bool named, QString& name, QByteArray& bytes) {
    TMutexLocker lock(&fSplitLock);
    auto found = std::find_if(fSplitMessages.begin(), fSplitMessages.end(), [&](const auto& record) {
        return record->fSender == sender && record->fCounter == counter;
    });
    if (found == fSplitMessages.end()) {
        const qint64 size = qint64(parts) * packetSize;
        if (size > kReassemblyLimit) {
            Log(eLogError, QStringLiteral("TSessionTransport::HandleIncomingMessage() split message of %1 bytes "
                                          "dropped!!!")
                               .arg(size));
            return false;
        }
        // The oldest incomplete messages go first when the new one would
        // pass the limit of all together.
        while (!fSplitMessages.empty() && fSplitBytes + size > kReassemblyLimit) {
            fSplitBytes -= fSplitMessages.back()->fBuffer.size();
            fSplitMessages.pop_back();
        }
        auto record = std::make_unique<TSplitMessageInfo>();
        record->fSender = sender;
        record->fCounter = counter;
        record->fPacketSize = packetSize;
        record->fPartCount = parts;
        record->fBuffer = fReassemblyBuffers.take(int(size));
        record->fPartsSeen.resize(parts);
        fSplitBytes += size;
        fSplitMessages.push_front(std::move(record));
        found = fSplitMessages.begin();
    }
    TSplitMessageInfo& record = **found;
    if (part == 0 && named) {
        int at = offset;
        if (msg.ParseData(at, record.fName)) offset = at;
    }
    const int length = msg.GetLength() - offset;
    const qint64 place = qint64(part) * record.fPacketSize;
    // A part beyond the count or larger than its place is dropped.
    if (part >= record.fPartCount || length > record.fPacketSize || place + length > record.fBuffer.size()) {
        return false;
    }
    if (record.fPartsSeen.testBit(part)) return false;
    record.fPartsSeen.setBit(part);
    // Copied once, from the message straight to its place; a short part's
    // rest of its place is zeroed.
    const int copied = qMax(length, 0);
    char* to = record.fBuffer.data() + place;
    if (copied > 0) std::memcpy(to, msg.ConstData() + offset, size_t(copied));
    std::memset(to + copied, 0, size_t(record.fPacketSize - copied));
    record.fBytesReceived += copied;
    if (++record.fPartsReceived != record.fPartCount) return false;
    name = record.fName;
    fSplitBytes -= record.fBuffer.size();
    if (record.fBytesReceived == record.fBuffer.size()) {
        bytes = std::move(record.fBuffer);
        fReassemblyBuffers.keep(bytes);
    } else {
        bytes = record.fBuffer.left(record.fBytesReceived);
    }
    fSplitMessages.erase(found);
    return true;
}

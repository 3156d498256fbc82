#include "meshtide/bvsession/SessionMsg.h"

#include "meshtide/bvutils/AesCipher.h"
#include "trust/peer_json.h"

#include <QJsonDocument>

#include <cstring>

class TSessionMsg::TSessionMsgData : public QSharedData {
public:
    QByteArray fBuffer;  // its size is the capacity; the header tells the length
    QHostAddress fPeerAddress;
    quint16 fPeerPort = 0;
    quint8 fArrivalSocket = kNoArrivalSocket;
    quint32 fTag = 0;
    QByteArray fJsonText;
    QVariant fJsonValue;
    TSessionScope fScope;

    bool HasHeader() const { return fBuffer.size() >= kHeaderSize; }

    int Length() const {
        if (!HasHeader()) return 0;
        const auto* b = reinterpret_cast<const quint8*>(fBuffer.constData());
        return ((b[1] & 0x0F) << 16) | (b[2] << 8) | b[3];
    }

    // Capacity of max(size, 5) bytes in 128-byte steps, never past 0xFFFFF;
    // new bytes are zero.
    bool GrowBuffer(int size) {
        if (size > kMaxLength) return false;
        const int needed = qMax(size, kHeaderSize);
        if (fBuffer.size() >= needed) return true;
        const int capacity = qMin(RoundUp(needed), kMaxLength);
        fBuffer.append(QByteArray(capacity - fBuffer.size(), '\0'));
        return true;
    }

    void SetLength(int length) {
        auto* b = reinterpret_cast<quint8*>(fBuffer.data());
        b[1] = quint8((b[1] & 0xF0) | ((length >> 16) & 0x0F));
        b[2] = quint8(length >> 8);
        b[3] = quint8(length);
    }

    // The empty command-0 message, or a bare header of the given length.
    void MakeHeader(int length, quint8 command) {
        if (fBuffer.size() < kHeaderSize) fBuffer = QByteArray(128, '\0');
        fBuffer[0] = char(kMarker);
        fBuffer[1] = 0;
        SetLength(length);
        fBuffer[4] = char(command);
    }

    static int RoundUp(int size) { return (size + 127) / 128 * 128; }
};

namespace {

constexpr int kChannelHeaderEnd = 28;
constexpr int kCaptionStart = 10;
constexpr int kCaptionFlag = 9;
constexpr int kBlock = 16;

bool startsMessage(const quint8* bytes) { return bytes[0] == TSessionMsg::kMarker && !(bytes[1] & 0xF0); }

int announcedLength(const quint8* header) {
    return ((header[1] & 0x0F) << 16) | (header[2] << 8) | header[3];
}

quint8 encryptedForm(int command) {
    switch (command) {
    case TSessionMsg::kCmd_ChannelData: return TSessionMsg::kCmd_EncryptedChannelData;
    case TSessionMsg::kCmd_ChannelText: return TSessionMsg::kCmd_EncryptedChannelText;
    case TSessionMsg::kCmd_NamedChannelData: return TSessionMsg::kCmd_EncryptedNamedChannelData;
    case 44: return 47;
    case TSessionMsg::kCmd_UserJoinedSession: return TSessionMsg::kCmd_EncryptedUserJoinedSession;
    case TSessionMsg::kCmd_UserWasInSession: return TSessionMsg::kCmd_EncryptedUserWasInSession;
    default: return 0;
    }
}

quint8 plainForm(int command) {
    switch (command) {
    case TSessionMsg::kCmd_EncryptedChannelData: return TSessionMsg::kCmd_ChannelData;
    case TSessionMsg::kCmd_EncryptedChannelText: return TSessionMsg::kCmd_ChannelText;
    case TSessionMsg::kCmd_EncryptedNamedChannelData: return TSessionMsg::kCmd_NamedChannelData;
    case 47: return 44;
    case TSessionMsg::kCmd_EncryptedUserJoinedSession: return TSessionMsg::kCmd_UserJoinedSession;
    case TSessionMsg::kCmd_EncryptedUserWasInSession: return TSessionMsg::kCmd_UserWasInSession;
    default: return 0;
    }
}

bool isChannelData(int command) {
    return command == TSessionMsg::kCmd_ChannelData || command == TSessionMsg::kCmd_ChannelText ||
           command == TSessionMsg::kCmd_NamedChannelData;
}

bool isEncryptedChannelData(int command) {
    return command == TSessionMsg::kCmd_EncryptedChannelData ||
           command == TSessionMsg::kCmd_EncryptedChannelText ||
           command == TSessionMsg::kCmd_EncryptedNamedChannelData;
}

bool isCaption(int command) {
    return command == TSessionMsg::kCmd_CaptionModified || command == TSessionMsg::kCmd_CaptionSetName;
}

// TAesCipher tells whether it holds a key only by refusing to work.
bool hasKey(TAesCipher* cipher) {
    quint8 scratch[kBlock] = {};
    return cipher && cipher->Encrypt(scratch);
}

void encryptBlocks(TAesCipher* cipher, char* start, int blocks) {
    if (blocks > 0) cipher->Encrypt(start, blocks);
}

void decryptBlocks(TAesCipher* cipher, char* start, int blocks) {
    if (blocks > 0) cipher->Decrypt(start, blocks);
}

quint16 readLittle16(const char* at) {
    return quint16(quint8(at[0]) | (quint8(at[1]) << 8));
}

void writeLittle16(char* at, quint16 value) {
    at[0] = char(value);
    at[1] = char(value >> 8);
}

}  // namespace

// --- Construction and framing ------------------------------------------------

TSessionMsg::TSessionMsg() : d(new TSessionMsgData) { d->MakeHeader(kHeaderSize, 0); }

TSessionMsg::TSessionMsg(ECommands command, int capacity) : d(new TSessionMsgData) {
    if (capacity > kMaxLength) return;
    d->fBuffer = QByteArray(qMin(TSessionMsgData::RoundUp(qMax(capacity, kHeaderSize)), kMaxLength), '\0');
    d->MakeHeader(kHeaderSize, command);
}

TSessionMsg::TSessionMsg(const QByteArray& bytes) : d(new TSessionMsgData) {
    SetBuffer(bytes.constData(), bytes.size(), false);
}

TSessionMsg::TSessionMsg(const void* data, int size, bool partial) : d(new TSessionMsgData) {
    SetBuffer(data, size, partial);
}

TSessionMsg::TSessionMsg(const void* first, int firstSize, const void* second, int secondSize)
    : d(new TSessionMsgData) {
    SetBuffer(first, firstSize, second, secondSize);
}

TSessionMsg::TSessionMsg(const QByteArray& first, const QByteArray& second) : d(new TSessionMsgData) {
    SetBuffer(first.constData(), first.size(), second.constData(), second.size());
}

TSessionMsg::TSessionMsg(const TSessionMsg& other) = default;

TSessionMsg& TSessionMsg::operator=(const TSessionMsg& other) = default;

TSessionMsg::~TSessionMsg() = default;

bool TSessionMsg::SetBuffer(const void* data, int size, bool partial) {
    const auto* bytes = static_cast<const quint8*>(data);
    if (!bytes || size <= 4 || !startsMessage(bytes)) {
        d->MakeHeader(kHeaderSize, 0);
        return false;
    }
    const int length = announcedLength(bytes);
    if (!d->GrowBuffer(length)) return false;
    char* buffer = d->fBuffer.data();
    if (length <= size) {
        // A length below 5 would leave part of the old header: start from a bare one.
        if (length < kHeaderSize) d->MakeHeader(length, 0);
        std::memcpy(buffer, bytes, size_t(length));
        return true;
    }
    if (partial) {
        std::memcpy(buffer, bytes, size_t(size));
    } else {
        d->MakeHeader(length, 0);
    }
    return false;
}

bool TSessionMsg::SetBuffer(const void* first, int firstSize, const void* second, int secondSize) {
    if (!second || secondSize <= 0) return SetBuffer(first, firstSize, false);
    if (!first || firstSize <= 0) return SetBuffer(second, secondSize, false);
    const auto* a = static_cast<const quint8*>(first);
    const auto* b = static_cast<const quint8*>(second);
    const qint64 total = qint64(firstSize) + secondSize;
    // The header may fall across the two runs.
    quint8 header[kHeaderSize] = {};
    for (int i = 0; i < kHeaderSize && i < total; ++i) header[i] = i < firstSize ? a[i] : b[i - firstSize];
    if (total <= 4 || !startsMessage(header)) {
        d->MakeHeader(kHeaderSize, 0);
        return false;
    }
    const int length = announcedLength(header);
    if (!d->GrowBuffer(length)) return false;
    d->MakeHeader(length, 0);
    if (total < length) return false;
    const int fromFirst = qMin(firstSize, length);
    char* buffer = d->fBuffer.data();
    std::memcpy(buffer, a, size_t(fromFirst));
    std::memcpy(buffer + fromFirst, b, size_t(length - fromFirst));
    // A length below 5 leaves header bytes unset by the runs: keep them a header.
    if (length < kHeaderSize) d->MakeHeader(length, 0);
    return true;
}

bool TSessionMsg::SetCommand(ECommands command, bool reset) {
    if (!d->HasHeader()) return false;
    d->fBuffer[4] = char(command);
    if (reset) {
        d->SetLength(kHeaderSize);
        RightSizeBuffer();
        d->fJsonText.clear();
        d->fJsonValue = QVariant();
    }
    return true;
}

int TSessionMsg::GetLength() const { return d->Length(); }

int TSessionMsg::GetCommand() const { return d->HasHeader() ? quint8(d->fBuffer.at(4)) : 0; }

const char* TSessionMsg::ConstData() const { return d->fBuffer.constData(); }

QByteArray TSessionMsg::GetBytes() const {
    return d->fBuffer.left(qMin(d->Length(), d->fBuffer.size()));
}

void TSessionMsg::RightSizeBuffer() {
    if (!d->HasHeader()) return;
    const int length = d->Length();
    const int capacity = length < kHeaderSize ? 128 : qMin(TSessionMsgData::RoundUp(length), kMaxLength);
    d->fBuffer.resize(qMax(capacity, length));
}

// --- Writers --------------------------------------------------------------------

template <typename T>
bool TSessionMsg::SetInteger(int offset, T value) {
    char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = char(quint64(value) >> (8 * i));
    return SetData(offset, QByteArray::fromRawData(bytes, int(sizeof(T))));
}

bool TSessionMsg::SetData(int offset, unsigned char value) { return SetInteger(offset, value); }

bool TSessionMsg::SetData(int offset, unsigned short value) { return SetInteger(offset, value); }

bool TSessionMsg::SetData(int offset, unsigned int value) { return SetInteger(offset, value); }

bool TSessionMsg::SetData(int offset, unsigned long long value) { return SetInteger(offset, value); }

bool TSessionMsg::SetData(int offset, const QByteArray& bytes) {
    if (offset < kHeaderSize || !d->HasHeader()) return false;
    const qint64 end = qint64(offset) + bytes.size();
    if (end > kMaxLength || !d->GrowBuffer(int(end))) return false;
    std::memcpy(d->fBuffer.data() + offset, bytes.constData(), size_t(bytes.size()));
    if (end > d->Length()) d->SetLength(int(end));
    return true;
}

bool TSessionMsg::AddParam(unsigned char value) { return SetData(GetLength(), value); }

bool TSessionMsg::AddParam(unsigned short value) { return SetData(GetLength(), value); }

bool TSessionMsg::AddParam(unsigned int value) { return SetData(GetLength(), value); }

bool TSessionMsg::AddParam(unsigned long long value) { return SetData(GetLength(), value); }

bool TSessionMsg::AddParam(const QByteArray& bytes) { return SetData(GetLength(), bytes); }

bool TSessionMsg::AddParam(const void* data, int size) {
    if (!data || size < 0) return false;
    return SetData(GetLength(), QByteArray::fromRawData(static_cast<const char*>(data), size));
}

bool TSessionMsg::AddParam(const QHostAddress& address) {
    return AddParam(static_cast<unsigned int>(address.toIPv4Address()));
}

bool TSessionMsg::AddParam(const QString& text) {
    if (!d->HasHeader()) return false;
    const QByteArray utf8 = text.toUtf8().left(0xFFFF);
    QByteArray parameter(2 + utf8.size(), Qt::Uninitialized);
    writeLittle16(parameter.data(), quint16(utf8.size()));
    std::memcpy(parameter.data() + 2, utf8.constData(), size_t(utf8.size()));
    return SetData(GetLength(), parameter);
}

// --- Readers --------------------------------------------------------------------

template <typename T>
bool TSessionMsg::ParseInteger(int& offset, T& value) const {
    const int start = qMax(offset, kHeaderSize);
    if (qint64(start) + qint64(sizeof(T)) > d->Length()) return false;
    const auto* bytes = reinterpret_cast<const quint8*>(d->fBuffer.constData()) + start;
    quint64 read = 0;
    for (size_t i = 0; i < sizeof(T); ++i) read |= quint64(bytes[i]) << (8 * i);
    value = T(read);
    offset = start + int(sizeof(T));
    return true;
}

bool TSessionMsg::ParseData(int& offset, unsigned char& value) const { return ParseInteger(offset, value); }

bool TSessionMsg::ParseData(int& offset, unsigned short& value) const { return ParseInteger(offset, value); }

bool TSessionMsg::ParseData(int& offset, unsigned int& value) const { return ParseInteger(offset, value); }

bool TSessionMsg::ParseData(int& offset, unsigned long long& value) const {
    return ParseInteger(offset, value);
}

bool TSessionMsg::ParseData(int& offset, QString& text) const {
    int cursor = offset;
    unsigned short count = 0;
    if (!ParseInteger(cursor, count) || qint64(cursor) + count > d->Length()) return false;
    const char* start = d->fBuffer.constData() + cursor;
    const void* zero = std::memchr(start, 0, count);
    const int size = zero ? int(static_cast<const char*>(zero) - start) : count;
    text = QString::fromUtf8(start, size);
    offset = cursor + count;
    return true;
}

bool TSessionMsg::ParseData(int& offset, QByteArray& bytes, int count) const {
    const int start = qMax(offset, kHeaderSize);
    const int length = d->Length();
    if (start >= length) return false;
    const int taken = (count >= 0 && qint64(start) + count <= length) ? count : length - start;
    bytes = d->fBuffer.mid(start, taken);
    offset = start + taken;
    return true;
}

// --- Copies and JSON ----------------------------------------------------------------

TSessionMsg TSessionMsg::Duplicate() const {
    TSessionMsg copy;
    copy.d->fBuffer = QByteArray(d->fBuffer.constData(), d->fBuffer.size());
    copy.d->fPeerAddress = d->fPeerAddress;
    copy.d->fPeerPort = d->fPeerPort;
    copy.d->fArrivalSocket = d->fArrivalSocket;
    copy.d->fTag = d->fTag;
    copy.d->fJsonText = d->fJsonText;
    copy.d->fJsonValue = d->fJsonValue;
    return copy;
}

bool TSessionMsg::SetJson(const QByteArray& text) {
    if (text.isEmpty()) {
        d->fJsonText.clear();
        d->fJsonValue = QVariant();
        return true;
    }
    const QJsonDocument document = Trust::PeerJson::read(text);
    if (document.isNull()) return false;
    d->fJsonText = text;
    d->fJsonValue = document.toVariant();
    return true;
}

bool TSessionMsg::SetJsonObject(const QVariant& value) {
    const QJsonDocument document = QJsonDocument::fromVariant(value);
    if (document.isNull()) return false;
    const QByteArray text = document.toJson(QJsonDocument::Compact);
    if (text.isEmpty()) return false;
    d->fJsonText = text;
    d->fJsonValue = value;
    return true;
}

QByteArray TSessionMsg::GetJson() const { return d->fJsonText; }

QVariant TSessionMsg::GetJsonObject() const { return d->fJsonValue; }

// --- AES families ---------------------------------------------------------------------

bool TSessionMsg::Encrypt(TAesCipher* cipher) {
    if (!d->HasHeader()) return false;
    const int command = GetCommand();
    const int length = d->Length();
    int start = 0;
    int blocks = 0;
    int newLength = 0;
    bool trailer = true;
    if (isChannelData(command)) {
        if ((length & 0xFFFF) < 29) return false;
        start = kChannelHeaderEnd;
        blocks = (length - kChannelHeaderEnd + kBlock - 1) / kBlock;
        newLength = start + kBlock * blocks + 2;
    } else if (encryptedForm(command)) {
        start = kHeaderSize;
        blocks = qMax(1, (length - kHeaderSize + kBlock - 1) / kBlock);
        newLength = start + kBlock * blocks;
        trailer = false;
    } else if (isCaption(command)) {
        if ((length & 0xFFFF) < 11 || d->fBuffer.at(kCaptionFlag) != 0) return false;
        start = kCaptionStart;
        blocks = (length - kCaptionStart + kBlock - 1) / kBlock;
        newLength = start + kBlock * blocks + 2;
    } else {
        return false;
    }
    // The trailer and the receiver's arithmetic are 16-bit: a longer message
    // would come back cut, so it stays plain.
    if (newLength > 0xFFFF || !hasKey(cipher) || !d->GrowBuffer(newLength)) return false;

    char* bytes = d->fBuffer.data();
    std::memset(bytes + length, 0, size_t(start + kBlock * blocks - length));
    if (trailer) writeLittle16(bytes + start + kBlock * blocks, quint16(length));
    if (isCaption(command)) {
        bytes[kCaptionFlag] = 1;
    } else {
        bytes[4] = char(encryptedForm(command));
    }
    d->SetLength(newLength);
    encryptBlocks(cipher, bytes + start, blocks);
    return true;
}

bool TSessionMsg::Decrypt(TAesCipher* cipher) {
    if (!d->HasHeader()) return false;
    const int command = GetCommand();
    const int length = d->Length();
    const char* view = d->fBuffer.constData();
    if (isEncryptedChannelData(command)) {
        if (length < kChannelHeaderEnd + kBlock + 2) return false;
        const int blocks = (length - kChannelHeaderEnd - 2) / kBlock;
        const int plain = readLittle16(view + kChannelHeaderEnd + kBlock * blocks);
        if (plain > length || plain < 29 || !hasKey(cipher)) return false;
        char* bytes = d->fBuffer.data();
        decryptBlocks(cipher, bytes + kChannelHeaderEnd, blocks);
        bytes[4] = char(plainForm(command));
        d->SetLength(plain);
        return true;
    }
    if (plainForm(command)) {
        if (length < kHeaderSize + kBlock || !hasKey(cipher)) return false;
        char* bytes = d->fBuffer.data();
        decryptBlocks(cipher, bytes + kHeaderSize, (length - kHeaderSize) / kBlock);
        bytes[4] = char(plainForm(command));
        return true;
    }
    if (isCaption(command)) {
        if (length < kCaptionStart + kBlock + 2 || view[kCaptionFlag] == 0) return false;
        const int blocks = (length - kCaptionStart - 2) / kBlock;
        const int plain = readLittle16(view + kCaptionStart + kBlock * blocks);
        if (plain > length || plain < 11 || !hasKey(cipher)) return false;
        char* bytes = d->fBuffer.data();
        decryptBlocks(cipher, bytes + kCaptionStart, blocks);
        bytes[kCaptionFlag] = 0;
        d->SetLength(plain);
        return true;
    }
    return false;
}

// --- What never travels -----------------------------------------------------------------

QHostAddress TSessionMsg::GetPeerAddress() const { return d->fPeerAddress; }

quint16 TSessionMsg::GetPeerPort() const { return d->fPeerPort; }

void TSessionMsg::SetPeer(const QHostAddress& address, quint16 port) {
    d->fPeerAddress = address;
    d->fPeerPort = port;
}

quint8 TSessionMsg::GetArrivalSocket() const { return d->fArrivalSocket; }

void TSessionMsg::SetArrivalSocket(quint8 socket) { d->fArrivalSocket = socket; }

quint32 TSessionMsg::GetTag() const { return d->fTag; }

void TSessionMsg::SetTag(quint32 tag) { d->fTag = tag; }

TSessionScope TSessionMsg::GetScope() const { return d->fScope; }

void TSessionMsg::SetScope(const TSessionScope& scope) { d->fScope = scope; }

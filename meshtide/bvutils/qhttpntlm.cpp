#include "meshtide/bvutils/qhttpntlm_p.h"

#include <QCryptographicHash>
#include <QString>
#include <QtEndian>

#include "meshtide/bvutils/qhttpauthenticator_p.h"

namespace {

const QByteArray kSignature("NTLMSSP\0", 8);

const quint32 kNegotiateUnicode = 0x1;
const quint32 kNegotiateOem = 0x2;
const quint32 kRequestTarget = 0x4;
const quint32 kNegotiateNtlm = 0x200;

const quint32 kNegotiateTargetInfo = 0x800000;
const quint32 kTargetTypeFlags = 0x10000 | 0x20000;  // domain, server
// The oldest challenge ends after the server challenge; context and target
// information follow only in longer ones.
const int kChallengeMinimumSize = 32;
const int kChallengeHeaderSize = 48;
const int kAuthenticateHeaderSize = 64;
const quint16 kAvIdEnd = 0;
const quint16 kAvIdTimestamp = 7;

template <typename T>
void appendLittleEndian(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, int(sizeof(T)));
}

quint16 readUInt16(const QByteArray& in, int at) { return qFromLittleEndian<quint16>(in.constData() + at); }
quint32 readUInt32(const QByteArray& in, int at) { return qFromLittleEndian<quint32>(in.constData() + at); }

QByteArray utf16Le(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) appendLittleEndian<quint16>(out, c.unicode());
    return out;
}

// A (length, maximum length, offset) field of a challenge; null when it does
// not lie inside the message.
QByteArray readSecurityBuffer(const QByteArray& message, int at, bool& fits) {
    const quint16 length = readUInt16(message, at);
    const quint32 offset = readUInt32(message, at + 4);
    fits = length == 0 || quint64(offset) + length <= quint64(message.size());
    if (!fits || length == 0) return QByteArray();
    return message.mid(int(offset), length);
}

struct TChallenge {
    QString fTargetName;
    quint32 fFlags = 0;
    QByteArray fServerChallenge;
    QByteArray fTargetInfo;
};

bool readChallenge(const QByteArray& message, TChallenge& challenge) {
    if (message.size() < kChallengeMinimumSize || !message.startsWith(kSignature) ||
        readUInt32(message, 8) != 2) {
        return false;
    }
    challenge.fFlags = readUInt32(message, 20);
    challenge.fServerChallenge = message.mid(24, 8);
    // A field the flags do not announce may be left stale (squid's
    // ntlm_fake_auth sends such a target name and no target information):
    // when it does not lie inside the message it is absent. An announced
    // field must.
    bool fits = false;
    const QByteArray targetName = readSecurityBuffer(message, 12, fits);
    if (!fits && (challenge.fFlags & kTargetTypeFlags)) return false;
    for (int at = 0; at + 2 <= targetName.size(); at += 2) {
        challenge.fTargetName += QChar(readUInt16(targetName, at));
    }
    if (message.size() >= kChallengeHeaderSize) {
        challenge.fTargetInfo = readSecurityBuffer(message, 40, fits);
        if (!fits && (challenge.fFlags & kNegotiateTargetInfo)) return false;
    } else if (challenge.fFlags & kNegotiateTargetInfo) {
        return false;
    }
    return true;
}

// The timestamp pair of the target information, or the clock.
quint64 blobTimestamp(const QByteArray& targetInfo) {
    int at = 0;
    while (at + 4 <= targetInfo.size()) {
        const quint16 id = readUInt16(targetInfo, at);
        const quint16 length = readUInt16(targetInfo, at + 2);
        if (id == kAvIdEnd || at + 4 + length > targetInfo.size()) break;
        if (id == kAvIdTimestamp && length == 8) {
            return qFromLittleEndian<quint64>(targetInfo.constData() + at + 4);
        }
        at += 4 + length;
    }
    return QHttpAuthenticatorPrivate::ntlmTime();
}

QByteArray hmacMd5(QByteArray key, const QByteArray& message) { return qEncodeHmacMd5(key, message); }

// Writes the header fields and payloads of an authenticate message: each
// payload starts on an even offset after the previous one.
class TAuthenticateWriter {
public:
    TAuthenticateWriter() : fHeader(kSignature) { appendLittleEndian<quint32>(fHeader, 3); }

    void addPayload(const QByteArray& payload) {
        if ((kAuthenticateHeaderSize + fPayload.size()) % 2) fPayload.append('\0');
        appendLittleEndian<quint16>(fFields[fCount], quint16(payload.size()));
        appendLittleEndian<quint16>(fFields[fCount], quint16(payload.size()));
        appendLittleEndian<quint32>(fFields[fCount], quint32(kAuthenticateHeaderSize + fPayload.size()));
        fPayload += payload;
        ++fCount;
    }

    // Payloads come as domain, user, workstation, LM and NT response; the
    // header lists LM and NT first.
    QByteArray message(quint32 flags) const {
        QByteArray out = fHeader;
        out += fFields[3] + fFields[4] + fFields[0] + fFields[1] + fFields[2];
        out += QByteArray(8, '\0');  // no session key
        appendLittleEndian<quint32>(out, flags);
        return out + fPayload;
    }

private:
    QByteArray fHeader;
    QByteArray fFields[5];
    int fCount = 0;
    QByteArray fPayload;
};

}  // namespace

namespace QHttpNtlm {

QByteArray responseKeyV2(const QString& password, const QString& user, const QString& domain) {
    const QByteArray passwordHash =
        QCryptographicHash::hash(utf16Le(password), QCryptographicHash::Md4);
    return hmacMd5(passwordHash, utf16Le(user.toUpper()) + utf16Le(domain));
}

QByteArray negotiateMessage() {
    QByteArray message(kSignature);
    appendLittleEndian<quint32>(message, 1);
    appendLittleEndian<quint32>(message, kNegotiateUnicode | kRequestTarget | kNegotiateNtlm);
    message.append(QByteArray(16, '\0'));  // empty domain and workstation
    return message;
}

QByteArray authenticateMessage(const QHttpAuthenticatorPrivate& record,
                               const QByteArray& challengeMessage) {
    TChallenge challenge;
    if (!readChallenge(challengeMessage, challenge)) return QByteArray();

    const bool unicode = challenge.fFlags & kNegotiateUnicode;
    const auto encode = [unicode](const QString& text) {
        return unicode ? utf16Le(text) : text.toLatin1();
    };
    const QString domain =
        record.fUserDomain.isEmpty() && !record.fExtractedUser.contains(QLatin1Char('@'))
            ? challenge.fTargetName
            : record.fUserDomain;

    const QByteArray key = responseKeyV2(record.fPassword, record.fExtractedUser, domain);
    const QByteArray clientChallenge = record.fClientNonce.right(8);

    QByteArray lmResponse;
    if (challenge.fTargetInfo.isEmpty()) {
        lmResponse = hmacMd5(key, challenge.fServerChallenge + clientChallenge) + clientChallenge;
    }

    QByteArray blob("\x01\x01", 2);
    blob.append(QByteArray(6, '\0'));
    appendLittleEndian<quint64>(blob, blobTimestamp(challenge.fTargetInfo));
    blob += clientChallenge;
    blob.append(QByteArray(4, '\0'));
    blob += challenge.fTargetInfo;
    blob.append(QByteArray(4, '\0'));
    const QByteArray ntResponse = hmacMd5(key, challenge.fServerChallenge + blob) + blob;

    TAuthenticateWriter writer;
    writer.addPayload(encode(domain));
    writer.addPayload(encode(record.fExtractedUser));
    writer.addPayload(encode(record.fWorkstation));
    writer.addPayload(lmResponse);
    writer.addPayload(ntResponse);
    return writer.message(kNegotiateNtlm | (unicode ? kNegotiateUnicode : kNegotiateOem));
}

}  // namespace QHttpNtlm

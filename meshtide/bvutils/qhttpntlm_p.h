#pragma once

#include <QByteArray>
#include <QString>

class QHttpAuthenticatorPrivate;

// NTLMv2 messages (MS-NLMP), without version fields or message integrity
// code.
namespace QHttpNtlm {

// NTOWFv2: the key of the NTLMv2 and LMv2 responses.
QByteArray responseKeyV2(const QString& password, const QString& user, const QString& domain);

// The 32-byte negotiate message (type 1).
QByteArray negotiateMessage();

// The authenticate message (type 3) answering a decoded challenge message
// (type 2) with the record's credentials; empty when the challenge does not
// read.
QByteArray authenticateMessage(const QHttpAuthenticatorPrivate& record,
                               const QByteArray& challengeMessage);

}  // namespace QHttpNtlm

#pragma once

#include "meshtide/bvutils/FileUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The server's answer to a JoinSession post: key=value lines, read in order
// until the first line that records an error or a refusal. A later line with
// the same key replaces the earlier one's effect.
class TJoinReply {
public:
    // Reads the body; version is the transport's server version, which a
    // "ServerVersion" line of four parts replaces. acceptKey takes each
    // "AesKey" value and answers whether the session's cipher took it.
    void Read(const QByteArray& body, TFileVersion& version,
              const std::function<bool(const QString& key)>& acceptKey);

    // The body as the log may show it: ASCII up to its first zero byte, the
    // value of every "AesKey" line written as "=" and asterisks.
    static QString MaskedText(const QByteArray& body);

    int fClassId = -1;
    QString fClassIdText;
    int fUserId = -1;
    QString fGuid;
    bool fGotKey = false;
    bool fGotSessionId = false;
    bool fGotUserId = false;
    bool fLockedOut = false;
    bool fOldServer = false;
    bool fOldSharing = false;
    bool fError = false;
    // The error lines to log, in order.
    QStringList fErrors;
};

// The HTTP client's receiving side: response heads, challenges, bodies and
// the receive buffer.

#include "meshtide/bvutils/qhttp_p.h"
#include "meshtide/bvutils/qhttpauthenticator_p.h"

#include <QAuthenticator>
#include <QMessageLogger>
#include <QTcpSocket>

#include <cctype>
#include <climits>
#include <cstring>
#include <limits>

namespace {

const char* const kSource = "qhttp";

// A response head beyond this is no head a server of ours sends; collecting
// it without bound would let a peer fill our memory. The same bound holds
// for each line of the chunked framing.
constexpr int kMaxHeadLength = 64 * 1024;
constexpr int kMaxLineLength = 64 * 1024;
constexpr int kMaxFields = 100;
constexpr int kMaxInterimResponses = 16;

QString httpText(const char* text) { return QHttp::tr(text); }

bool isBlankLine(const QByteArray& line) { return line == "\r\n" || line == "\n"; }

// A line without its CR LF (or bare LF); false when a NUL or a CR that ends
// no line is inside it, where line ends could be hidden.
bool lineContent(const QByteArray& line, QByteArray& content) {
    content = line;
    if (content.endsWith('\n')) content.chop(1);
    if (content.endsWith('\r')) content.chop(1);
    return !content.contains('\0') && !content.contains('\r');
}

bool isTokenChar(char c) {
    static const char kSeparators[] = "()<>@,;:\\\"/[]?={} \t";
    return c > 32 && c < 127 && !strchr(kSeparators, c);
}

// "HTTP/d.d", a space, three digits, then the end or a space and the reason.
bool isStatusLine(const QByteArray& line) {
    if (line.size() < 12 || !line.startsWith("HTTP/") || !isdigit(uchar(line[5])) ||
        line[6] != '.' || !isdigit(uchar(line[7])) || line[8] != ' ') {
        return false;
    }
    for (int i = 9; i < 12; ++i) {
        if (!isdigit(uchar(line[i]))) return false;
    }
    return line.size() == 12 || line[12] == ' ';
}

// "name: value", or a folded continuation of the line before.
bool isFieldLine(const QByteArray& line) {
    if (line.startsWith(' ') || line.startsWith('\t')) return true;
    const int colon = line.indexOf(':');
    if (colon <= 0) return false;
    for (int i = 0; i < colon; ++i) {
        if (!isTokenChar(line[i])) return false;
    }
    return true;
}

// Decimal digits only, within 63 bits.
// Every Content-Length field, each possibly a list, must give one value.
bool readContentLength(const QStringList& fields, qint64& length) {
    length = -1;
    for (const QString& field : fields) {
        for (const QByteArray& item : field.toLatin1().split(',')) {
            qint64 value = 0;
            if (!readHttpLength(item.trimmed(), value)) return false;
            if (length >= 0 && value != length) return false;
            length = value;
        }
    }
    return true;
}

// A chunk size: hexadecimal digits only, at most 0x7FFFFFFF.
bool readChunkSize(const QString& text, qint64& size) {
    if (text.isEmpty()) return false;
    qint64 value = 0;
    for (QChar c : text) {
        const ushort u = c.unicode();
        int digit;
        if (u >= '0' && u <= '9') {
            digit = u - '0';
        } else if (u >= 'a' && u <= 'f') {
            digit = u - 'a' + 10;
        } else if (u >= 'A' && u <= 'F') {
            digit = u - 'A' + 10;
        } else {
            return false;
        }
        value = value * 16 + digit;
        if (value > 0x7FFFFFFF) return false;
    }
    size = value;
    return true;
}

bool saysClose(const QString& value) { return value.toLower() == QLatin1String("close"); }

}  // namespace

#define QHTTP_WARNING() QMessageLogger(kSource, __LINE__, Q_FUNC_INFO).warning().noquote().nospace()

void QHttpPrivate::beginResponse() {
    fReadHeader = true;
    fHeaderStr.clear();
    fHeadFields = 0;
    fInterimResponses = 0;
    fChunkedSize = -1;
    fContentLength = -1;
    fCloseAfterResponse = false;
    fRepost = false;
}

void QHttpPrivate::slotReadyRead() {
    const QHttp::State stateAtEntry = fState;
    // Bytes while no request is out start a response of their own; a
    // request's response starts when the request is written, so a head may
    // arrive in any number of pieces whatever the state meanwhile.
    if (fState == QHttp::Connected || fState == QHttp::Unconnected) beginResponse();
    if (fState != QHttp::Reading) {
        setState(QHttp::Reading);
    } else {
        watchActivity();
    }

    if (fReadHeader && !readHeads(stateAtEntry)) return;

    QByteArray collected;
    bool everythingRead = false;
    if (!readBody(collected, everythingRead)) return;
    if (!collected.isEmpty() && !deliver(collected)) return;

    if (!everythingRead) return;
    if (fCloseAfterResponse || saysClose(fResponse.value(QStringLiteral("connection")))) {
        if (fRepost) {
            // The challenge is answered on a new connection.
            const bool wereBlocked = fSocket->blockSignals(true);
            fSocket->abort();
            fSocket->blockSignals(wereBlocked);
            sendAgain();
        } else {
            closeConn();
        }
    } else if (fRepost) {
        sendAgain();
    } else {
        setState(QHttp::Connected);
        queueDoFinished();
    }
}

bool QHttpPrivate::readHeads(QHttp::State stateAtEntry) {
    const QString invalidHead = httpText("Invalid HTTP response header");
    while (fReadHeader) {
        bool headEnded = false;
        while (fSocket->canReadLine()) {
            const QByteArray line = fSocket->readLine();
            const bool first = fHeaderStr.isEmpty();
            if (isBlankLine(line)) {
                if (!first) {
                    headEnded = true;
                    break;
                }
                // Blank lines before a status line are skipped, a few of them.
                if (++fHeadFields > kMaxFields) {
                    failAndClose(invalidHead, QHttp::InvalidResponseHeader);
                    return false;
                }
                continue;
            }
            QByteArray content;
            if (!lineContent(line, content) || (first ? !isStatusLine(content) : !isFieldLine(content)) ||
                (!first && ++fHeadFields > kMaxFields)) {
                failAndClose(invalidHead, QHttp::InvalidResponseHeader);
                return false;
            }
            fHeaderStr += QString::fromLatin1(line);
            if (fHeaderStr.size() > kMaxHeadLength) break;
        }
        if (fHeaderStr.size() + (headEnded ? 0 : fSocket->bytesAvailable()) > kMaxHeadLength) {
            failAndClose(invalidHead, QHttp::InvalidResponseHeader);
            return false;
        }
        if (!headEnded) return false;

        fResponse = QHttpResponseHeader(fHeaderStr);
        fHeaderStr.clear();
        fHeadFields = 0;
        if (!fResponse.isValid()) {
            failAndClose(invalidHead, QHttp::InvalidResponseHeader);
            return false;
        }

        const int code = fResponse.statusCode();
        if (code == 401 || code == 407) {
            if (!answerChallenge()) return false;
        } else {
            fBuffer.clear();
        }

        if (code >= 100 && code < 200) {
            if (++fInterimResponses > kMaxInterimResponses) {
                failAndClose(invalidHead, QHttp::InvalidResponseHeader);
                return false;
            }
            if (code == 100 && fPendingPost) {
                fPost100ContinueTimer->stop();
                queueCall("_q_continuePost");
                return false;
            }
            fState = stateAtEntry;
            continue;
        }

        fPost100ContinueTimer->stop();
        fPendingPost = false;
        fReadHeader = false;
        if (!takeFraming()) return false;
        // A final head after a skipped 100 in the same read.
        if (fState != QHttp::Reading) setState(QHttp::Reading);
        if (!fRepost) emit q->responseHeaderReceived(fResponse);
        if (fState == QHttp::Unconnected || fState == QHttp::Closing) return false;
    }
    return true;
}

bool QHttpPrivate::takeFraming() {
    fBytesDone = 0;
    fTrailerFields = 0;
    const bool chunked = fResponse.value(QStringLiteral("transfer-encoding"))
                             .toLower()
                             .contains(QLatin1String("chunked"));
    const QStringList lengths = fResponse.allValues(QStringLiteral("content-length"));
    qint64 length = -1;
    if (!chunked && !readContentLength(lengths, length)) {
        failAndClose(httpText("Invalid HTTP response header"), QHttp::InvalidResponseHeader);
        return false;
    }
    fChunkedSize = chunked ? 0 : -1;
    fContentLength = length;
    // A length beside a transfer coding may have framed the message
    // differently for someone on the way: nothing after it is trusted.
    fCloseAfterResponse = chunked && !lengths.isEmpty();
    if (fRepost && fContentLength > fDroppedBodyLimit) {
        failDroppedBody();
        return false;
    }
    return true;
}

bool QHttpPrivate::answerChallenge() {
    const bool isProxy = fResponse.statusCode() == 407;
    QHttpAuthenticator& authenticator = isProxy ? fProxyAuthenticator : fAuthenticator;
    if (authenticator.isNull()) authenticator.detach();
    QHttpAuthenticatorPrivate* record = QHttpAuthenticatorPrivate::getPrivate(authenticator);
    const QHttpAuthenticatorPrivate::Phase answered = record->fPhase;
    record->parseHttpResponse(fResponse, isProxy);

    // A stale nonce reopens an answered Digest challenge: worth one more try
    // with the new nonce, not an endless round.
    const bool stale = answered == QHttpAuthenticatorPrivate::PhaseDone &&
                       record->fPhase == QHttpAuthenticatorPrivate::PhaseStart &&
                       record->fMethod == QHttpAuthenticatorPrivate::MethodDigestMd5;
    if (stale && ++fStaleAnswers > 1) {
        failAuthentication(isProxy);
        return false;
    }

    if (record->fPhase == QHttpAuthenticatorPrivate::PhaseInvalid) {
        finishedWithError(httpText("Unknown authentication method"),
                          QHttp::AuthenticationRequiredError);
        closeConn();
        return false;
    }

    if (record->fPhase == QHttpAuthenticatorPrivate::PhaseDone) {
        // The receiver may ask the user in a nested event loop: socket events
        // meanwhile must not reach the client.
        const bool wereBlocked = fSocket->blockSignals(true);
        const QAuthenticator offered = authenticator.toQAuthenticator();
        QAuthenticator answer = offered;
        const QHttpRequest* request = current();
        // The user's time to answer is not the server's silence.
        fActivityTimer->stop();
        if (isProxy) {
            emit q->proxyAuthenticationRequired(fProxy, &answer);
        } else {
            emit q->authenticationRequired(fHostName, fPort, &answer);
        }
        if (answer != offered) authenticator = answer;
        fSocket->blockSignals(wereBlocked);
        if (current() != request) return false;  // aborted from the slot
        watchActivity();

        record = QHttpAuthenticatorPrivate::getPrivate(authenticator);
        if (record->fPhase == QHttpAuthenticatorPrivate::PhaseDone) {
            failAuthentication(isProxy);
            return false;
        }
    }

    if (saysClose(fResponse.value(QStringLiteral("proxy-connection"))) ||
        saysClose(fResponse.value(QStringLiteral("connection")))) {
        if (fSocket) {
            setState(QHttp::Closing);
            const bool wereBlocked = fSocket->blockSignals(true);
            fSocket->close();
            fSocket->readAll();
            fSocket->blockSignals(wereBlocked);
        }
        sendAgain();
        return false;
    }
    // The challenge's body is read and dropped; then the request goes again
    // on this connection.
    fRepost = true;
    return true;
}

bool QHttpPrivate::readBody(QByteArray& collected, bool& everythingRead) {
    const int code = fResponse.statusCode();
    if (q->currentRequest().method() == QLatin1String("HEAD") || code == 204 || code == 205 ||
        code == 304) {
        everythingRead = true;
        return true;
    }
    if (fChunkedSize != -1) return readChunked(collected, everythingRead);

    qint64 available = fSocket->bytesAvailable();
    if (fContentLength >= 0) {
        // Only what this response still owes: later bytes belong to the next
        // response on the connection.
        const qint64 owed = fContentLength - fBytesDone - fReceiveBuffer.size();
        const qint64 wanted = qMin(owed, available);
        if (wanted > 0) collected = fSocket->read(wanted);
        everythingRead = fBytesDone + fReceiveBuffer.size() + collected.size() == fContentLength;
        return true;
    }
    if (available == 0) return false;
    collected = fSocket->readAll();
    return true;
}

bool QHttpPrivate::readChunked(QByteArray& collected, bool& everythingRead) {
    for (;;) {
        if (fChunkedSize == 0 || fChunkedSize == -2) {
            // A size or trailer line that never ends is no framing.
            if (!fSocket->canReadLine() && fSocket->bytesAvailable() > kMaxLineLength) {
                failChunked();
                return false;
            }
        }
        if (fChunkedSize == 0) {
            if (!fSocket->canReadLine()) break;
            const QByteArray raw = fSocket->readLine();
            QByteArray content;
            if (raw.size() > kMaxLineLength || !lineContent(raw, content)) {
                failChunked();
                return false;
            }
            QString line = QString::fromLatin1(content);
            const int extension = line.indexOf(QLatin1Char(';'));
            if (extension >= 0) line.truncate(extension);
            qint64 size = 0;
            if (!readChunkSize(line.trimmed(), size)) {
                failChunked();
                return false;
            }
            fChunkedSize = size == 0 ? -2 : size;
        }
        // The trailer: fields up to a blank line, all dropped.
        while (fChunkedSize == -2 && fSocket->canReadLine()) {
            const QByteArray line = fSocket->readLine();
            if (isBlankLine(line)) {
                fChunkedSize = -1;
            } else if (line.size() > kMaxLineLength || ++fTrailerFields > kMaxFields) {
                failChunked();
                return false;
            }
        }
        if (fChunkedSize == -2) break;
        if (fChunkedSize == -1) {
            everythingRead = true;
            break;
        }

        qint64 available = fSocket->bytesAvailable();
        if (available == 0) break;
        // The last byte of a chunk is taken only together with its CR LF.
        if (available == fChunkedSize || available == fChunkedSize + 1) {
            available = fChunkedSize - 1;
            if (available == 0) break;
        }
        const QByteArray part = fSocket->read(qMin(available, fChunkedSize));
        if (part.isEmpty()) break;  // a socket that counts bytes it cannot give
        collected += part;
        fChunkedSize -= part.size();
        if (fChunkedSize == 0 && available - part.size() >= 2) {
            if (fSocket->read(2) != "\r\n") {
                failChunked();
                return false;
            }
        }
    }
    return true;
}

void QHttpPrivate::failChunked() {
    failAndClose(httpText("Invalid HTTP chunked body"), QHttp::WrongContentLength);
}

void QHttpPrivate::failDroppedBody() {
    failAndClose(httpText("HTTP response body too large"), QHttp::WrongContentLength);
}

void QHttpPrivate::failAuthentication(bool proxy) {
    if (proxy) {
        failAndClose(httpText("Proxy authentication required"),
                     QHttp::ProxyAuthenticationRequiredError);
    } else {
        failAndClose(httpText("Authentication required"), QHttp::AuthenticationRequiredError);
    }
}

bool QHttpPrivate::deliver(const QByteArray& collected) {
    if (fRepost) {
        // A challenge's body is never the caller's: it is counted and dropped.
        fBytesDone += collected.size();
        if (fBytesDone <= fDroppedBodyLimit) return true;
        failDroppedBody();
        return false;
    }
    // -1 while no length is announced.
    const qint64 total = fContentLength;
    if (fToDevice) {
        const qint64 written = fToDevice->write(collected);
        if (written != collected.size()) {
            finishedWithError(httpText("Error writing response to device"), QHttp::UnknownError);
        } else {
            fBytesDone += written;
        }
        emit q->dataReadProgress(fBytesDone, total);
    } else {
        fReceiveBuffer.append(collected);
        emit q->dataReadProgress(fBytesDone + fReceiveBuffer.size(), total);
        emit q->readyRead(fResponse);
    }
    return fState != QHttp::Unconnected && fState != QHttp::Closing;
}

qint64 QHttp::bytesAvailable() const { return d->fReceiveBuffer.size(); }

qint64 QHttp::read(char* data, qint64 maxlen) {
    if (!data && maxlen != 0) {
        QHTTP_WARNING() << "QHttp::read: Null pointer error";
        return -1;
    }
    const int length = int(qMin<qint64>(maxlen, d->fReceiveBuffer.size()));
    const int read = length > 0 ? d->fReceiveBuffer.read(data, length) : 0;
    d->fBytesDone += read;
    return read;
}

QByteArray QHttp::readAll() {
    QByteArray bytes(int(bytesAvailable()), Qt::Uninitialized);
    bytes.resize(int(read(bytes.data(), bytes.size())));
    return bytes;
}

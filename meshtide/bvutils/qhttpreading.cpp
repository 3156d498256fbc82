// The HTTP client's receiving side: response heads, challenges, bodies and
// the receive buffer.

#include "meshtide/bvutils/qhttp_p.h"
#include "meshtide/bvutils/qhttpauthenticator_p.h"

#include <QAuthenticator>
#include <QMessageLogger>
#include <QTcpSocket>

namespace {

const char* const kSource = "qhttp";

// A response head beyond this is no head a server of ours sends; collecting
// it without bound would let a peer fill our memory.
constexpr int kMaxHeadLength = 64 * 1024;

QString httpText(const char* text) { return QHttp::tr(text); }

QByteArray upToNul(QByteArray line) {
    const int nul = line.indexOf('\0');
    if (nul >= 0) line.truncate(nul);
    return line;
}

bool isBlankLine(const QByteArray& line) { return line.isEmpty() || line == "\r\n" || line == "\n"; }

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

void QHttpPrivate::slotReadyRead() {
    const QHttp::State stateAtEntry = fState;
    if (fState != QHttp::Reading) {
        setState(QHttp::Reading);
        fReadHeader = true;
        fHeaderStr.clear();
        fBytesDone = 0;
        fChunkedSize = -1;
        fRepost = false;
    }

    if (fReadHeader && !readHeads(stateAtEntry)) return;

    QByteArray collected;
    bool everythingRead = false;
    if (!readBody(collected, everythingRead)) return;
    if (!collected.isEmpty() && !deliver(collected)) return;

    if (!everythingRead) return;
    if (fRepost) {
        sendAgain();
    } else if (saysClose(fResponse.value(QStringLiteral("connection")))) {
        closeConn();
    } else {
        setState(QHttp::Connected);
        queueDoFinished();
    }
}

bool QHttpPrivate::readHeads(QHttp::State stateAtEntry) {
    while (fReadHeader) {
        bool headEnded = false;
        while (fSocket->canReadLine()) {
            const QByteArray line = upToNul(fSocket->readLine());
            if (isBlankLine(line)) {
                headEnded = true;
                break;
            }
            fHeaderStr += QString::fromLatin1(line);
            if (fHeaderStr.size() > kMaxHeadLength) break;
        }
        if (fHeaderStr.size() + (headEnded ? 0 : fSocket->bytesAvailable()) > kMaxHeadLength) {
            finishedWithError(httpText("Invalid HTTP response header"),
                              QHttp::InvalidResponseHeader);
            closeConn();
            return false;
        }
        if (!headEnded) return false;

        fResponse = QHttpResponseHeader(fHeaderStr);
        fHeaderStr.clear();
        if (!fResponse.isValid()) {
            finishedWithError(httpText("Invalid HTTP response header"),
                              QHttp::InvalidResponseHeader);
            closeConn();
            return false;
        }

        const int code = fResponse.statusCode();
        if (code == 401 || code == 407) {
            if (!answerChallenge()) return false;
        } else {
            fBuffer.clear();
        }

        if (code == 100) {
            if (fPendingPost) {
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
        // A final head after a skipped 100 in the same read.
        if (fState != QHttp::Reading) setState(QHttp::Reading);
        if (fResponse.value(QStringLiteral("transfer-encoding"))
                .toLower()
                .contains(QLatin1String("chunked"))) {
            fChunkedSize = 0;
        }
        if (!fRepost) emit q->responseHeaderReceived(fResponse);
        if (fState == QHttp::Unconnected || fState == QHttp::Closing) return false;
    }
    return true;
}

bool QHttpPrivate::answerChallenge() {
    const bool isProxy = fResponse.statusCode() == 407;
    QHttpAuthenticator& authenticator = isProxy ? fProxyAuthenticator : fAuthenticator;
    if (authenticator.isNull()) authenticator.detach();
    QHttpAuthenticatorPrivate* record = QHttpAuthenticatorPrivate::getPrivate(authenticator);
    record->parseHttpResponse(fResponse, isProxy);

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
        if (isProxy) {
            emit q->proxyAuthenticationRequired(fProxy, &answer);
        } else {
            emit q->authenticationRequired(fHostName, fPort, &answer);
        }
        if (answer != offered) authenticator = answer;
        fSocket->blockSignals(wereBlocked);
        if (current() != request) return false;  // aborted from the slot

        record = QHttpAuthenticatorPrivate::getPrivate(authenticator);
        if (record->fPhase == QHttpAuthenticatorPrivate::PhaseDone) {
            if (isProxy) {
                finishedWithError(httpText("Proxy authentication required"),
                                  QHttp::ProxyAuthenticationRequiredError);
            } else {
                finishedWithError(httpText("Authentication required"),
                                  QHttp::AuthenticationRequiredError);
            }
            closeConn();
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
    if (fResponse.hasContentLength()) {
        const qint64 length = fResponse.contentLength();
        if (fRepost && available < length) return false;
        // Only what this response still owes: later bytes belong to the next
        // response on the connection.
        const qint64 owed = length - fBytesDone - fReceiveBuffer.size();
        const qint64 wanted = qMin(owed, available);
        if (wanted > 0) collected = fSocket->read(wanted);
        everythingRead = fBytesDone + fReceiveBuffer.size() + collected.size() == length;
        return true;
    }
    if (available == 0) return false;
    collected = fSocket->readAll();
    return true;
}

bool QHttpPrivate::readChunked(QByteArray& collected, bool& everythingRead) {
    for (;;) {
        if (fChunkedSize == 0) {
            if (!fSocket->canReadLine()) break;
            QString line = QString::fromLatin1(upToNul(fSocket->readLine()));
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
            if (line == "\r\n" || line == "\n") fChunkedSize = -1;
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
    finishedWithError(httpText("Invalid HTTP chunked body"), QHttp::WrongContentLength);
    closeConn();
}

bool QHttpPrivate::deliver(const QByteArray& collected) {
    if (fRepost) return true;  // a challenge's body is never the caller's
    const int length = fResponse.hasContentLength() ? int(fResponse.contentLength()) : 0;
    if (fToDevice) {
        const qint64 written = fToDevice->write(collected);
        if (written != collected.size()) {
            finishedWithError(httpText("Error writing response to device"), QHttp::UnknownError);
        } else {
            fBytesDone += written;
        }
        emit q->dataReadProgress(int(fBytesDone), length);
    } else {
        fReceiveBuffer.append(collected);
        emit q->dataReadProgress(int(fBytesDone + fReceiveBuffer.size()), length);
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

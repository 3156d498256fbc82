#include "meshtide/bvutils/qhttpauthenticator_p.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include "meshtide/bvutils/qhttpntlm_p.h"

namespace {

QHttpAuthenticatorPrivate::TClientNonceSource gClientNonceSource = nullptr;
QHttpAuthenticatorPrivate::TNtlmClock gNtlmClock = nullptr;

QByteArray randomClientNonce() {
    QRandomGenerator* random = QRandomGenerator::system();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArray::number(random->generate(), 16));
    hash.addData(QByteArray::number(random->generate(), 16));
    return hash.result().toHex();
}

QByteArray md5Hex(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

bool isChallengeBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "auth" among the comma-separated qop tokens, each trimmed of blanks.
bool offersAuthQop(const QByteArray& qop) {
    for (const QByteArray& token : qop.split(',')) {
        if (token.trimmed() == "auth") return true;
    }
    return false;
}

bool breaksHeader(const QByteArray& text) { return text.contains('\r') || text.contains('\n'); }

// A quoted string with backslash escapes for our own values.
QByteArray quotedString(const QByteArray& text) {
    QByteArray quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

QByteArray quotedAsReceived(const QByteArray& text) { return '"' + text + '"'; }

}  // namespace

// ---------------------------------------------------------------------------
// QHttpAuthenticator

QHttpAuthenticator::QHttpAuthenticator() : d(nullptr) {}

QHttpAuthenticator::QHttpAuthenticator(const QHttpAuthenticator& other) : d(other.d) {
    if (d) d->fRef.ref();
}

QHttpAuthenticator& QHttpAuthenticator::operator=(const QHttpAuthenticator& other) {
    if (d == other.d) return *this;
    if (other.d) other.d->fRef.ref();
    if (d && !d->fRef.deref()) delete d;
    d = other.d;
    return *this;
}

QHttpAuthenticator::~QHttpAuthenticator() {
    if (d && !d->fRef.deref()) delete d;
}

bool QHttpAuthenticator::operator==(const QHttpAuthenticator& other) const {
    if (d == other.d) return true;
    if (!d || !other.d) return false;
    return d->fUser == other.d->fUser && d->fPassword == other.d->fPassword &&
           d->fRealm == other.d->fRealm && d->fMethod == other.d->fMethod &&
           d->fOptions == other.d->fOptions;
}

QHttpAuthenticator& QHttpAuthenticator::operator=(const QAuthenticator& other) {
    detach();
    d->fUser = other.user();
    d->fPassword = other.password();
    d->fOptions = other.options();
    // A prompt may answer "domain\\user" for an NTLM challenge.
    if (d->fMethod == QHttpAuthenticatorPrivate::MethodNtlm) d->splitNtlmUser();
    return *this;
}

QAuthenticator QHttpAuthenticator::toQAuthenticator() const {
    QAuthenticator authenticator;
    if (!d) return authenticator;
    authenticator.setUser(d->fUser);
    authenticator.setPassword(d->fPassword);
    for (auto it = d->fOptions.constBegin(); it != d->fOptions.constEnd(); ++it) {
        authenticator.setOption(it.key(), it.value());
    }
    return authenticator;
}

QString QHttpAuthenticator::user() const { return d ? d->fUser : QString(); }

void QHttpAuthenticator::setUser(const QString& user) {
    detach();
    d->fUser = user;
    if (d->fMethod == QHttpAuthenticatorPrivate::MethodNtlm) {
        d->fRealm.clear();
        d->splitNtlmUser();
    } else {
        d->fUserDomain.clear();
    }
}

QString QHttpAuthenticator::password() const { return d ? d->fPassword : QString(); }

void QHttpAuthenticator::setPassword(const QString& password) {
    detach();
    d->fPassword = password;
}

QString QHttpAuthenticator::realm() const { return d ? d->fRealm : QString(); }

QVariant QHttpAuthenticator::option(const QString& key) const {
    return d ? d->fOptions.value(key) : QVariant();
}

QHash<QString, QVariant> QHttpAuthenticator::options() const {
    return d ? d->fOptions : QHash<QString, QVariant>();
}

void QHttpAuthenticator::setOption(const QString& key, const QVariant& value) {
    detach();
    d->fOptions.insert(key, value);
}

bool QHttpAuthenticator::isNull() const { return !d; }

void QHttpAuthenticator::detach() {
    if (!d) {
        d = new QHttpAuthenticatorPrivate;
        return;
    }
    if (d->fRef.loadRelaxed() != 1) {
        auto* own = new QHttpAuthenticatorPrivate(*d);
        if (!d->fRef.deref()) delete d;
        d = own;
    }
    d->fPhase = QHttpAuthenticatorPrivate::PhaseStart;
}

// ---------------------------------------------------------------------------
// QHttpAuthenticatorPrivate

QHttpAuthenticatorPrivate::QHttpAuthenticatorPrivate()
    : fRef(1), fClientNonce(gClientNonceSource ? gClientNonceSource() : randomClientNonce()) {}

QHttpAuthenticatorPrivate::QHttpAuthenticatorPrivate(const QHttpAuthenticatorPrivate& other)
    : fRef(1),
      fUser(other.fUser),
      fExtractedUser(other.fExtractedUser),
      fPassword(other.fPassword),
      fOptions(other.fOptions),
      fMethod(other.fMethod),
      fRealm(other.fRealm),
      fChallenge(other.fChallenge),
      fPhase(other.fPhase),
      fClientNonce(other.fClientNonce),
      fNonceCount(other.fNonceCount),
      fWorkstation(other.fWorkstation),
      fUserDomain(other.fUserDomain) {}

QHttpAuthenticatorPrivate* QHttpAuthenticatorPrivate::getPrivate(QHttpAuthenticator& authenticator) {
    return authenticator.d;
}

void QHttpAuthenticatorPrivate::setClientNonceSource(TClientNonceSource source) {
    gClientNonceSource = source;
}

void QHttpAuthenticatorPrivate::setNtlmClock(TNtlmClock clock) { gNtlmClock = clock; }

quint64 QHttpAuthenticatorPrivate::ntlmTime() {
    if (gNtlmClock) return gNtlmClock();
    const quint64 unixSeconds = quint64(QDateTime::currentSecsSinceEpoch());
    return unixSeconds * 10000000ull + 116444736000000000ull;
}

void QHttpAuthenticatorPrivate::splitNtlmUser() {
    const int separator = fUser.indexOf(QLatin1Char('\\'));
    if (separator >= 0) {
        fUserDomain = fUser.left(separator);
        fExtractedUser = fUser.mid(separator + 1);
    } else {
        fExtractedUser = fUser;
        fUserDomain.clear();
    }
}

void QHttpAuthenticatorPrivate::parseHttpResponse(const QHttpResponseHeader& response,
                                                  bool isProxy) {
    THeaderPairs pairs;
    for (const auto& field : response.values()) {
        pairs.append(qMakePair(field.first.toLatin1(), field.second.toUtf8()));
    }
    parseHttpResponse(pairs, isProxy);
}

void QHttpAuthenticatorPrivate::parseHttpResponse(const THeaderPairs& values, bool isProxy) {
    const QByteArray wanted = isProxy ? "proxy-authenticate" : "www-authenticate";
    fMethod = MethodNone;
    QByteArray chosen;
    for (const auto& pair : values) {
        if (pair.first.toLower() != wanted) continue;
        const QByteArray lower = pair.second.toLower();
        if (fMethod < MethodBasic && lower.startsWith("basic")) {
            fMethod = MethodBasic;
            chosen = pair.second.mid(6);
        } else if (fMethod < MethodNtlm && lower.startsWith("ntlm")) {
            fMethod = MethodNtlm;
            chosen = pair.second.mid(5);
        } else if (fMethod < MethodDigestMd5 && lower.startsWith("digest")) {
            fMethod = MethodDigestMd5;
            chosen = pair.second.mid(7);
        }
    }

    fChallenge = chosen.trimmed();
    const TChallengeParameters parameters = parseDigestAuthenticationChallenge(fChallenge);
    const bool noCredentials = fUser.isEmpty() && fPassword.isEmpty();
    switch (fMethod) {
    case MethodBasic:
        fRealm = QString::fromLatin1(parameters.value("realm"));
        fOptions.insert(QStringLiteral("realm"), fRealm);
        if (noCredentials) fPhase = PhaseDone;
        break;
    case MethodDigestMd5:
        fRealm = QString::fromLatin1(parameters.value("realm"));
        fOptions.insert(QStringLiteral("realm"), fRealm);
        if (parameters.value("stale").toLower() == "true") fPhase = PhaseStart;
        if (noCredentials) fPhase = PhaseDone;
        break;
    case MethodNtlm:
        // A "domain\\user" given before NTLM was chosen still counts.
        splitNtlmUser();
        break;
    case MethodNone:
        fRealm.clear();
        fChallenge.clear();
        fPhase = PhaseInvalid;
        break;
    default:
        break;
    }
}

QHttpAuthenticatorPrivate::TChallengeParameters
QHttpAuthenticatorPrivate::parseDigestAuthenticationChallenge(const QByteArray& challenge) {
    TChallengeParameters parameters;
    const char* text = challenge.constData();
    const int size = challenge.size();
    int pos = 0;
    while (pos < size) {
        while (pos < size && isChallengeBlank(text[pos])) ++pos;
        if (pos >= size) break;

        const int equals = challenge.indexOf('=', pos);
        if (equals < 0) break;
        const QByteArray key = challenge.mid(pos, equals - pos);
        pos = equals + 1;
        if (pos >= size) break;

        const bool quoted = text[pos] == '"';
        if (quoted && ++pos >= size) break;
        QByteArray value;
        while (pos < size) {
            const char c = text[pos];
            if (c == '\\' && pos + 1 < size) {
                value += text[pos + 1];
                pos += 2;
                continue;
            }
            if (quoted ? c == '"' : c == ',') break;
            value += c;
            ++pos;
        }

        const int comma = challenge.indexOf(',', pos);
        pos = comma < 0 ? size : comma + 1;
        parameters.insert(key, value);
    }

    const QByteArray qop = parameters.value("qop");
    if (!qop.isEmpty()) {
        // auth-int is never answered: its entity hash needs the body.
        if (!offersAuthQop(qop)) return TChallengeParameters();
        parameters.insert("qop", "auth");
    }
    return parameters;
}

QByteArray QHttpAuthenticatorPrivate::calculateResponse(const QByteArray& requestMethod,
                                                        const QByteArray& path) {
    switch (fMethod) {
    case MethodNone:
        fPhase = PhaseDone;
        return QByteArray();
    case MethodBasic:
        fPhase = PhaseDone;
        return "Basic " + (fUser.toLatin1() + ':' + fPassword.toLatin1()).toBase64();
    case MethodPlain:
        fPhase = PhaseDone;
        return '\0' + fUser.toUtf8() + '\0' + fPassword.toUtf8();
    case MethodLogin:
        if (fChallenge.contains("VXNlciBOYW1lAA==")) {
            fPhase = PhaseNegotiate;
            return fUser.toUtf8().toBase64();
        }
        if (fChallenge.contains("UGFzc3dvcmQA")) {
            fPhase = PhaseDone;
            return fPassword.toUtf8().toBase64();
        }
        return QByteArray();
    case MethodCramMd5:
        return QByteArray();
    case MethodDigestMd5: {
        fPhase = PhaseDone;
        const QByteArray parameters = digestMd5Response(fChallenge, requestMethod, path);
        return parameters.isEmpty() ? QByteArray() : "Digest " + parameters;
    }
    case MethodNtlm:
        if (fChallenge.isEmpty()) {
            fPhase = fUser.isEmpty() ? PhaseDone : PhaseNegotiate;
            return "NTLM " + QHttpNtlm::negotiateMessage().toBase64();
        }
        fPhase = PhaseDone;
        return "NTLM " +
               QHttpNtlm::authenticateMessage(*this, QByteArray::fromBase64(fChallenge)).toBase64();
    }
    return QByteArray();
}

QByteArray QHttpAuthenticatorPrivate::digestMd5Response(const QByteArray& challenge,
                                                        const QByteArray& requestMethod,
                                                        const QByteArray& path) {
    const TChallengeParameters parameters = parseDigestAuthenticationChallenge(challenge);
    const QByteArray user = fUser.toLatin1();
    if (breaksHeader(user) || breaksHeader(path)) {
        qDebug("Digest response refused: the user name or path holds a line break");
        return QByteArray();
    }

    ++fNonceCount;
    const QByteArray nonceCount = QByteArray::number(fNonceCount, 16).rightJustified(8, '0');
    const QByteArray realm = parameters.value("realm");
    const QByteArray nonce = parameters.value("nonce");
    const QByteArray opaque = parameters.value("opaque");
    const QByteArray qop = parameters.value("qop");
    const bool hasAlgorithm = parameters.contains("algorithm");
    const QByteArray algorithm = parameters.value("algorithm");

    QByteArray ha1 = md5Hex(user + ':' + realm + ':' + fPassword.toLatin1());
    if (algorithm.toLower() == "md5-sess") ha1 = md5Hex(ha1 + ':' + nonce + ':' + fClientNonce);
    const QByteArray ha2 = md5Hex(requestMethod + ':' + path);
    const QByteArray qopPart =
        qop.isEmpty() ? QByteArray() : nonceCount + ':' + fClientNonce + ':' + qop + ':';
    const QByteArray response = md5Hex(ha1 + ':' + nonce + ':' + qopPart + ha2);

    QList<QByteArray> list;
    list << "username=" + quotedString(user) << "realm=" + quotedAsReceived(realm)
         << "nonce=" + quotedAsReceived(nonce) << "uri=" + quotedString(path);
    if (!opaque.isEmpty()) list << "opaque=" + quotedAsReceived(opaque);
    list << "response=" + quotedAsReceived(response);
    if (hasAlgorithm) list << "algorithm=" + algorithm;
    if (!qop.isEmpty()) {
        list << "qop=" + qop << "nc=" + nonceCount << "cnonce=" + quotedAsReceived(fClientNonce);
    }
    return list.join(", ");
}

QByteArray qEncodeHmacMd5(QByteArray& key, const QByteArray& message) {
    const int blockSize = 64;
    if (key.size() > blockSize) key = QCryptographicHash::hash(key, QCryptographicHash::Md5);
    key.append(QByteArray(blockSize - key.size(), '\0'));

    QByteArray innerPad(blockSize, '\0');
    QByteArray outerPad(blockSize, '\0');
    for (int i = 0; i < blockSize; ++i) {
        innerPad[i] = char(key.at(i) ^ 0x36);
        outerPad[i] = char(key.at(i) ^ 0x5c);
    }
    const QByteArray inner = QCryptographicHash::hash(innerPad + message, QCryptographicHash::Md5);
    return QCryptographicHash::hash(outerPad + inner, QCryptographicHash::Md5);
}

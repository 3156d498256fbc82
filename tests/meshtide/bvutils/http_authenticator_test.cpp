#include "meshtide/bvutils/qhttpauthenticator_p.h"
#include "meshtide/bvutils/qhttpntlm_p.h"
#include "tests/meshtide/support/external_tool.h"

#include <gtest/gtest.h>

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QtEndian>

namespace {

using Private = QHttpAuthenticatorPrivate;

QByteArray gClientNonce;
QByteArray fixedClientNonce() { return gClientNonce; }
quint64 gNtlmTime = 0;
quint64 fixedNtlmTime() { return gNtlmTime; }

// Authenticators whose client nonce and NTLM clock the case chooses.
class HttpAuthenticator : public ::testing::Test {
protected:
    HttpAuthenticator() {
        Private::setClientNonceSource(&fixedClientNonce);
        Private::setNtlmClock(&fixedNtlmTime);
    }
    ~HttpAuthenticator() override {
        Private::setClientNonceSource(nullptr);
        Private::setNtlmClock(nullptr);
    }

    // A fresh record with credentials, the client nonce given.
    Private* withCredentials(const QString& user, const QString& password,
                             const QByteArray& clientNonce = "0a4f113b") {
        gClientNonce = clientNonce;
        fAuth = QHttpAuthenticator();
        fAuth.setUser(user);
        fAuth.setPassword(password);
        return Private::getPrivate(fAuth);
    }

    static Private::THeaderPairs challenges(const QList<QByteArray>& values,
                                            const QByteArray& name = "WWW-Authenticate") {
        Private::THeaderPairs pairs;
        for (const QByteArray& value : values) pairs.append(qMakePair(name, value));
        return pairs;
    }

    QHttpAuthenticator fAuth;
};

const QByteArray kRfc2617Challenge =
    "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";

TEST_F(HttpAuthenticator, DigestAnswersTheRfc2617ExampleInOrderAndQuoting) {
    Private* record = withCredentials("Mufasa", "Circle Of Life");
    record->parseHttpResponse(challenges({kRfc2617Challenge}), false);
    EXPECT_EQ(record->fMethod, Private::MethodDigestMd5);
    EXPECT_EQ(fAuth.realm(), "testrealm@host.com");
    EXPECT_EQ(fAuth.option("realm").toString(), "testrealm@host.com");

    EXPECT_EQ(record->calculateResponse("GET", "/dir/index.html"),
              "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
              "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
              "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", "
              "response=\"6629fae49393a05397450978507c4ef1\", qop=auth, nc=00000001, "
              "cnonce=\"0a4f113b\"");
    EXPECT_EQ(record->fPhase, Private::PhaseDone);
}

TEST_F(HttpAuthenticator, DigestAnswersTheRfc7616Md5ExampleWithBlanksInTheQopList) {
    Private* record = withCredentials("Mufasa", "Circle of Life",
                                      "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ");
    record->parseHttpResponse(
        challenges({"Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", "
                    "algorithm=MD5, nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                    "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\""}),
        false);
    const QByteArray response = record->calculateResponse("GET", "/dir/index.html");
    EXPECT_TRUE(response.contains("response=\"8ca523f5e9506fed4657c9700eebdbec\", algorithm=MD5, "
                                  "qop=auth, nc=00000001"))
        << response.constData();
}

TEST_F(HttpAuthenticator, DigestNonceCountRunsOnAcrossNewNonces) {
    Private* record = withCredentials("Mufasa", "Circle Of Life");
    record->parseHttpResponse(challenges({kRfc2617Challenge}), false);
    EXPECT_TRUE(record->calculateResponse("GET", "/").contains("nc=00000001"));
    EXPECT_TRUE(record->calculateResponse("GET", "/").contains("nc=00000002"));
    record->parseHttpResponse(
        challenges({"Digest realm=\"r\", nonce=\"fresh\", qop=\"auth\", stale=true"}), false);
    const QByteArray third = record->calculateResponse("GET", "/");
    EXPECT_TRUE(third.contains("nonce=\"fresh\"")) << third.constData();
    EXPECT_TRUE(third.contains("nc=00000003")) << third.constData();
    for (int i = 4; i <= 17; ++i) record->calculateResponse("GET", "/");
    EXPECT_TRUE(record->calculateResponse("GET", "/").contains("nc=00000012"));
}

TEST_F(HttpAuthenticator, DigestMd5SessMatchesTheRfcFormulasComputedInPython) {
    Private* record = withCredentials("Mufasa", "Circle Of Life");
    record->parseHttpResponse(
        challenges({"Digest realm=\"testrealm@host.com\", qop=\"auth\", algorithm=\"MD5-sess\", "
                    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\""}),
        false);
    const QByteArray response = record->calculateResponse("POST", "/upload");
    EXPECT_TRUE(response.contains(", algorithm=MD5-sess, ")) << response.constData();

    const auto python = Meshtide::Test::RunTool(
        "python3",
        {"-c",
         "from hashlib import md5\n"
         "h=lambda s: md5(s.encode()).hexdigest()\n"
         "n='dcd98b7102dd2f0e8b11d0f600bfb0c093'; c='0a4f113b'\n"
         "ha1=h(h('Mufasa:testrealm@host.com:Circle Of Life')+':'+n+':'+c)\n"
         "print(h(ha1+':'+n+':00000001:'+c+':auth:'+h('POST:/upload')), end='')\n"});
    ASSERT_EQ(python.fExitCode, 0) << python.fOutput.constData();
    ASSERT_EQ(python.fOutput.size(), 32);
    EXPECT_TRUE(response.contains("response=\"" + python.fOutput + "\"")) << response.constData();
}

TEST_F(HttpAuthenticator, DigestWithoutQopLeavesOutQopCountAndClientNonce) {
    Private* record = withCredentials("Mufasa", "Circle Of Life");
    record->parseHttpResponse(challenges({"Digest realm=\"testrealm@host.com\", "
                                          "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\""}),
                              false);
    const QByteArray response = record->calculateResponse("GET", "/dir/index.html");
    // RFC 2069 form: MD5(HA1:nonce:HA2).
    EXPECT_EQ(response,
              "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
              "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
              "response=\"670fd8c2df070c60b045671b8b24ff02\"");
}

TEST_F(HttpAuthenticator, DigestEscapesOurOwnValuesAndRefusesLineBreaks) {
    Private* record = withCredentials("say \"hi\"\\", "pw");
    record->parseHttpResponse(challenges({kRfc2617Challenge}), false);
    const QByteArray escaped = record->calculateResponse("GET", "/a\"b");
    EXPECT_TRUE(escaped.startsWith("Digest username=\"say \\\"hi\\\"\\\\\", ")) << escaped.constData();
    EXPECT_TRUE(escaped.contains("uri=\"/a\\\"b\"")) << escaped.constData();

    for (const QString& user : {QStringLiteral("eve\nX-Injected: 1"), QStringLiteral("eve\r")}) {
        record = withCredentials(user, "pw");
        record->parseHttpResponse(challenges({kRfc2617Challenge}), false);
        EXPECT_TRUE(record->calculateResponse("GET", "/").isEmpty());
        EXPECT_EQ(record->fPhase, Private::PhaseDone);
    }
    record = withCredentials("eve", "pw");
    record->parseHttpResponse(challenges({kRfc2617Challenge}), false);
    EXPECT_TRUE(record->calculateResponse("GET", "/\r\nX-Injected: 1").isEmpty());
}

struct TChoiceCase {
    const char* fName;
    QList<QByteArray> fHeaders;
    bool fCredentials;
    Private::Method fMethod;
    Private::Phase fPhase;
};

TEST_F(HttpAuthenticator, MethodChoiceAndPhaseFollowTheStrongestOffer) {
    const TChoiceCase cases[] = {
        {"basic then digest", {"Basic realm=\"b\"", "Digest realm=\"d\", nonce=\"n\""}, true,
         Private::MethodDigestMd5, Private::PhaseStart},
        {"digest then basic", {"Digest realm=\"d\", nonce=\"n\"", "Basic realm=\"b\""}, true,
         Private::MethodDigestMd5, Private::PhaseStart},
        {"digest in capitals", {"DIGEST realm=\"d\", nonce=\"n\""}, true, Private::MethodDigestMd5,
         Private::PhaseStart},
        {"ntlm beside basic", {"Basic realm=\"b\"", "NTLM"}, true, Private::MethodNtlm,
         Private::PhaseStart},
        {"nothing supported", {"Negotiate", "Bearer realm=\"x\""}, true, Private::MethodNone,
         Private::PhaseInvalid},
        {"scheme not at the start", {"Foo, Basic realm=\"b\""}, true, Private::MethodNone,
         Private::PhaseInvalid},
        {"basic without credentials", {"Basic realm=\"b\""}, false, Private::MethodBasic,
         Private::PhaseDone},
        {"digest without credentials", {"Digest realm=\"d\", nonce=\"n\""}, false,
         Private::MethodDigestMd5, Private::PhaseDone},
        {"ntlm without credentials", {"NTLM"}, false, Private::MethodNtlm, Private::PhaseStart},
    };
    for (const TChoiceCase& c : cases) {
        SCOPED_TRACE(c.fName);
        QHttpAuthenticator auth;
        auth.detach();
        if (c.fCredentials) {
            auth.setUser("user");
            auth.setPassword("password");
        }
        Private* record = Private::getPrivate(auth);
        record->fRealm = "old";
        record->fChallenge = "old";
        record->parseHttpResponse(challenges(c.fHeaders), false);
        EXPECT_EQ(record->fMethod, c.fMethod);
        EXPECT_EQ(record->fPhase, c.fPhase);
        if (c.fMethod == Private::MethodNone) {
            EXPECT_TRUE(auth.realm().isEmpty());
            EXPECT_TRUE(record->fChallenge.isEmpty());
        }
    }
}

TEST_F(HttpAuthenticator, ProxyChallengesAreReadOnlyForTheProxy) {
    Private* record = withCredentials("user", "password");
    const auto proxyOffer = challenges({"Basic realm=\"proxy\""}, "Proxy-Authenticate");
    record->parseHttpResponse(proxyOffer, false);
    EXPECT_EQ(record->fPhase, Private::PhaseInvalid);
    record->parseHttpResponse(proxyOffer, true);
    EXPECT_EQ(record->fMethod, Private::MethodBasic);
    EXPECT_EQ(fAuth.realm(), "proxy");

    QHttpResponseHeader response(407, "Proxy Authentication Required");
    response.addValue("Proxy-Authenticate", "Digest realm=\"hdr\", nonce=\"n\"");
    record->parseHttpResponse(response, true);
    EXPECT_EQ(record->fMethod, Private::MethodDigestMd5);
    EXPECT_EQ(fAuth.realm(), "hdr");
}

TEST_F(HttpAuthenticator, StaleReturnsToStartOnlyWithCredentials) {
    Private* record = withCredentials("Mufasa", "Circle Of Life");
    record->parseHttpResponse(challenges({kRfc2617Challenge}), false);
    record->calculateResponse("GET", "/");
    record->parseHttpResponse(challenges({kRfc2617Challenge}), false);
    EXPECT_EQ(record->fPhase, Private::PhaseDone) << "rejected credentials stay done";
    record->parseHttpResponse(challenges({kRfc2617Challenge + ", stale=TRUE"}), false);
    EXPECT_EQ(record->fPhase, Private::PhaseStart);

    record = withCredentials(QString(), QString());
    record->parseHttpResponse(challenges({kRfc2617Challenge + ", stale=true"}), false);
    EXPECT_EQ(record->fPhase, Private::PhaseDone);
}

TEST_F(HttpAuthenticator, ChallengeSplitterKeepsKeysAndHonoursEscapes) {
    const auto split = &Private::parseDigestAuthenticationChallenge;
    const auto parameters = split("Realm=\"a\\\"b\\\\c\", nonce=bare\\,x, opaque=\"o,p\" junk, "
                                  "\r\n empty=\"\", tail=\"end\\");
    EXPECT_EQ(parameters.value("Realm"), "a\"b\\c");
    EXPECT_FALSE(parameters.contains("realm"));
    EXPECT_EQ(parameters.value("nonce"), "bare,x");
    EXPECT_EQ(parameters.value("opaque"), "o,p");
    EXPECT_TRUE(parameters.contains("empty"));
    EXPECT_EQ(parameters.value("tail"), "end\\");

    EXPECT_EQ(split("a=1, a=2").value("a"), "2");
    EXPECT_EQ(split("a=").size(), 0);
    EXPECT_EQ(split("a=\"").size(), 0);
    EXPECT_EQ(split("novalue").size(), 0);

    // qop lists, trimmed token by token.
    EXPECT_EQ(split("realm=r, qop=\"auth-int,auth\"").value("qop"), "auth");
    EXPECT_EQ(split("realm=r, qop=\" auth-int , auth \"").value("qop"), "auth");
    EXPECT_TRUE(split("realm=r, nonce=n, qop=\"auth-int\"").isEmpty());
    EXPECT_TRUE(split("realm=r, qop=\"authx\"").isEmpty());
}

TEST_F(HttpAuthenticator, AuthIntAloneDropsEveryParameter) {
    Private* record = withCredentials("user", "password");
    record->parseHttpResponse(
        challenges({"Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\""}), false);
    EXPECT_TRUE(fAuth.realm().isEmpty());
    const QByteArray response = record->calculateResponse("GET", "/");
    EXPECT_TRUE(response.contains("realm=\"\", nonce=\"\"")) << response.constData();
}

TEST_F(HttpAuthenticator, BasicSendsTheLatin1UserAndPassword) {
    Private* record = withCredentials(QString::fromUtf8("J\xc3\xbcrg"), "pass:word");
    record->parseHttpResponse(challenges({"basic realm=\"WallyWorld\""}), false);
    EXPECT_EQ(fAuth.realm(), "WallyWorld");
    EXPECT_EQ(record->calculateResponse("GET", "/"),
              "Basic " + QByteArray("J\xfcrg:pass:word").toBase64());
    EXPECT_EQ(record->fPhase, Private::PhaseDone);
}

TEST_F(HttpAuthenticator, SaslFormsOfTheMethodTable) {
    Private* record = withCredentials("user", "secret");
    record->fMethod = Private::MethodPlain;
    EXPECT_EQ(record->calculateResponse("", ""), QByteArray("\0user\0secret", 12));
    record->fMethod = Private::MethodLogin;
    record->fPhase = Private::PhaseStart;
    record->fChallenge = "VXNlciBOYW1lAA==";
    EXPECT_EQ(record->calculateResponse("", ""), "dXNlcg==");
    EXPECT_EQ(record->fPhase, Private::PhaseNegotiate);
    record->fChallenge = "UGFzc3dvcmQA";
    EXPECT_EQ(record->calculateResponse("", ""), "c2VjcmV0");
    EXPECT_EQ(record->fPhase, Private::PhaseDone);
    record->fMethod = Private::MethodCramMd5;
    EXPECT_TRUE(record->calculateResponse("", "").isEmpty());
    EXPECT_EQ(record->fPhase, Private::PhaseDone);
}

// ---------------------------------------------------------------------------
// NTLM

quint16 u16(const QByteArray& message, int at) {
    return qFromLittleEndian<quint16>(message.constData() + at);
}
quint32 u32(const QByteArray& message, int at) {
    return qFromLittleEndian<quint32>(message.constData() + at);
}

struct TField {
    int fLength;
    int fOffset;
};
TField field(const QByteArray& message, int at) {
    EXPECT_EQ(u16(message, at), u16(message, at + 2)) << "maximum length";
    return {u16(message, at), int(u32(message, at + 4))};
}
QByteArray payload(const QByteArray& message, const TField& f) {
    return message.mid(f.fOffset, f.fLength);
}

QByteArray utf16(const char* ascii) {
    QByteArray out;
    for (const char* c = ascii; *c; ++c) out.append(*c).append('\0');
    return out;
}

// The challenge of MS-NLMP 4.2.4.3: target name "Server", target
// information naming domain "Domain" and server "Server".
QByteArray nlmpChallenge() {
    return QByteArray::fromHex(
        "4e544c4d53535000020000000c000c003800000033828ae20123456789abcdef"
        "00000000000000002400240044000000060070170000000f5300650072007600"
        "6500720002000c0044006f006d00610069006e0001000c005300650072007600"
        "65007200" "00000000");
}

QByteArray withFlags(QByteArray challenge, quint32 flags) {
    qToLittleEndian(flags, challenge.data() + 20);
    return challenge;
}

const QByteArray kNlmpClientNonce = QByteArray(24, '0') + QByteArray(8, '\xaa');

class NtlmAuthenticator : public HttpAuthenticator {
protected:
    // The decoded authenticate message answering challenge.
    QByteArray answer(const QString& user, const QByteArray& challenge) {
        Private* record = withCredentials(QString(), "Password", kNlmpClientNonce);
        record->parseHttpResponse(challenges({"NTLM"}), false);
        fAuth.setUser(user);
        record = Private::getPrivate(fAuth);
        record->parseHttpResponse(challenges({"NTLM " + challenge.toBase64()}), false);
        const QByteArray value = record->calculateResponse("GET", "/");
        EXPECT_TRUE(value.startsWith("NTLM ")) << value.constData();
        EXPECT_EQ(record->fPhase, Private::PhaseDone);
        return QByteArray::fromBase64(value.mid(5));
    }
};

TEST_F(NtlmAuthenticator, NegotiatesFirstAndSkipsAnEmptyUser) {
    Private* record = withCredentials("Domain\\User", "Password");
    record->parseHttpResponse(challenges({"NTLM"}), false);
    EXPECT_EQ(record->calculateResponse("GET", "/"),
              "NTLM TlRMTVNTUAABAAAABQIAAAAAAAAAAAAAAAAAAAAAAAA=");
    EXPECT_EQ(record->fPhase, Private::PhaseNegotiate);

    record = withCredentials(QString(), "Password");
    record->parseHttpResponse(challenges({"NTLM"}), false);
    EXPECT_EQ(record->calculateResponse("GET", "/"),
              "NTLM TlRMTVNTUAABAAAABQIAAAAAAAAAAAAAAAAAAAAAAAA=");
    EXPECT_EQ(record->fPhase, Private::PhaseDone);
}

TEST_F(NtlmAuthenticator, AnswersTheMsNlmpExampleWithNtlmV2) {
    EXPECT_EQ(QHttpNtlm::responseKeyV2("Password", "User", "Domain").toHex(),
              "0c868a403bfd7a93a3001ef22ef02e3f");

    gNtlmTime = 0;  // 1601-01-01, the example's all-zero timestamp
    const QByteArray message = answer("Domain\\User", nlmpChallenge());
    ASSERT_GE(message.size(), 64);
    EXPECT_EQ(message.left(12), QByteArray("NTLMSSP\0\3\0\0\0", 12));
    EXPECT_EQ(u32(message, 60), 0x201u);

    const TField lm = field(message, 12), nt = field(message, 20), domain = field(message, 28),
                 user = field(message, 36), workstation = field(message, 44),
                 sessionKey = field(message, 52);
    EXPECT_EQ(domain.fOffset, 64);
    EXPECT_EQ(payload(message, domain), utf16("Domain"));
    EXPECT_EQ(user.fOffset, 76);
    EXPECT_EQ(payload(message, user), utf16("User"));
    EXPECT_EQ(workstation.fLength, 0);
    EXPECT_EQ(lm.fLength, 0);
    EXPECT_EQ(sessionKey.fLength, 0);
    EXPECT_EQ(sessionKey.fOffset, 0);

    const QByteArray expectedBlob = QByteArray::fromHex(
        "0101000000000000" "0000000000000000" "aaaaaaaaaaaaaaaa" "00000000"
        "02000c0044006f006d00610069006e0001000c00530065007200760065007200"
        "00000000" "00000000");
    EXPECT_EQ(nt.fOffset, 84);
    EXPECT_EQ(payload(message, nt).left(16).toHex(), "68cd0ab851e51c96aabc927bebef6a1c");
    EXPECT_EQ(payload(message, nt).mid(16).toHex(), expectedBlob.toHex());
    EXPECT_EQ(message.size(), 84 + 16 + expectedBlob.size());
}

TEST_F(NtlmAuthenticator, OemChallengeGetsLatin1StringsOnEvenOffsets) {
    const QByteArray message = answer("Dom\\Usr", withFlags(nlmpChallenge(), 0x202));
    EXPECT_EQ(u32(message, 60), 0x202u);
    const TField domain = field(message, 28), user = field(message, 36);
    EXPECT_EQ(domain.fOffset, 64);
    EXPECT_EQ(payload(message, domain), "Dom");
    EXPECT_EQ(user.fOffset, 68) << "rounded up to an even offset";
    EXPECT_EQ(payload(message, user), "Usr");
}

TEST_F(NtlmAuthenticator, DomainComesFromTheTargetNameUnlessTheUserNamesOne) {
    EXPECT_EQ(payload(answer("User", nlmpChallenge()), {12, 64}), utf16("Server"));
    EXPECT_EQ(field(answer("user@example.com", nlmpChallenge()), 28).fLength, 0);
}

TEST_F(NtlmAuthenticator, TimestampPairOfTheTargetInformationIsEchoed) {
    // Target information: a timestamp pair, then the end pair.
    QByteArray challenge = QByteArray::fromHex(
        "4e544c4d53535000020000000000000000000000010200000123456789abcdef"
        "0000000000000000100010003000000007000800efcdab897856341200000000");
    gNtlmTime = 42;
    const QByteArray message = answer("D\\U", challenge);
    const QByteArray blob = payload(message, field(message, 20)).mid(16);
    EXPECT_EQ(blob.mid(8, 8).toHex(), "efcdab8978563412");
}

TEST_F(NtlmAuthenticator, ChallengeWithoutTargetInformationGetsAnLmv2Response) {
    QByteArray challenge = nlmpChallenge().left(48);
    qToLittleEndian(quint32(0), challenge.data() + 12);  // no target name
    qToLittleEndian(quint32(0), challenge.data() + 40);  // no target information
    const QByteArray message = answer("Domain\\User", challenge);
    EXPECT_EQ(field(message, 12).fLength, 24);
    EXPECT_EQ(payload(message, field(message, 12)).right(8), QByteArray(8, '\xaa'));
}

TEST_F(NtlmAuthenticator, AStaleFieldTheFlagsDoNotAnnounceIsAbsent) {
    // squid's ntlm_fake_auth: a target name at offset 0xaaaaaaae, no target
    // information and no target type flag.
    const QByteArray challenge = QByteArray::fromBase64(
        "TlRMTVNTUAACAAAACQAJAK6qqqoGgggA9XSBzGuMCBEAAAAAAAA6AFdPUktHUk9VUA==");
    const QByteArray message = answer("ntlmuser", challenge);
    ASSERT_FALSE(message.isEmpty());
    EXPECT_EQ(payload(message, field(message, 36)), QByteArray("ntlmuser")) << "OEM, as asked";
    EXPECT_EQ(field(message, 12).fLength, 24) << "without target information: an LMv2 response";
}

TEST_F(NtlmAuthenticator, ChallengesThatDoNotReadGiveAnEmptyToken) {
    const QByteArray good = nlmpChallenge();
    QByteArray nameTooLong = good;
    qToLittleEndian(quint16(good.size() - 0x38 + 1), nameTooLong.data() + 12);
    QByteArray infoOffsetHuge = good;
    qToLittleEndian(quint32(0xfffffff0), infoOffsetHuge.data() + 44);
    QByteArray wrongType = good;
    wrongType[8] = 3;
    const QByteArray wrongSignature = "NTLMSSX" + good.mid(7);

    for (const QByteArray& bad : {good.left(47), nameTooLong, infoOffsetHuge, wrongType,
                                  wrongSignature, QByteArray("garbage")}) {
        Private* record = withCredentials("Domain\\User", "Password", kNlmpClientNonce);
        record->parseHttpResponse(challenges({"NTLM " + bad.toBase64()}), false);
        EXPECT_EQ(record->calculateResponse("GET", "/"), "NTLM ") << bad.toHex().constData();
        EXPECT_EQ(record->fPhase, Private::PhaseDone);
    }

    // A target name ending at the last byte is inside the message.
    QByteArray nameAtEnd = good.left(0x44);
    qToLittleEndian(quint32(0), nameAtEnd.data() + 40);
    const QByteArray message = answer("User", nameAtEnd);
    EXPECT_EQ(payload(message, field(message, 28)), utf16("Server"));
}

// ---------------------------------------------------------------------------
// Values

TEST(HttpAuthenticatorValue, NullAuthenticatorsCompareEqual) {
    QHttpAuthenticator a, b;
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(a == b);
    b.detach();
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.user().isEmpty());
    EXPECT_FALSE(a.option("realm").isValid());
    EXPECT_TRUE(a.toQAuthenticator().isNull());
}

TEST(HttpAuthenticatorValue, CopiesShareTheRecordUntilEitherWrites) {
    QHttpAuthenticator original;
    original.setUser("alice");
    original.setPassword("secret");
    Private* record = Private::getPrivate(original);
    record->fMethod = Private::MethodBasic;
    record->fPhase = Private::PhaseDone;

    QHttpAuthenticator copy(original);
    EXPECT_EQ(Private::getPrivate(copy), record);
    EXPECT_TRUE(copy == original);

    copy.setUser("bob");
    EXPECT_NE(Private::getPrivate(copy), record);
    EXPECT_EQ(original.user(), "alice");
    EXPECT_EQ(record->fPhase, Private::PhaseDone) << "the original keeps its phase";
    EXPECT_EQ(Private::getPrivate(copy)->fPhase, Private::PhaseStart);
    EXPECT_EQ(Private::getPrivate(copy)->fMethod, Private::MethodBasic);
    EXPECT_EQ(Private::getPrivate(copy)->fClientNonce, record->fClientNonce);
    EXPECT_FALSE(copy == original);

    QHttpAuthenticator assigned;
    assigned = original;
    EXPECT_EQ(Private::getPrivate(assigned), record);
    assigned.setOption("k", 1);
    EXPECT_FALSE(original.option("k").isValid());
}

TEST(HttpAuthenticatorValue, ClientNoncesAreRandomMd5Digits) {
    QHttpAuthenticator a, b;
    a.detach();
    b.detach();
    const QByteArray nonce = Private::getPrivate(a)->fClientNonce;
    EXPECT_EQ(nonce.size(), 32);
    EXPECT_EQ(nonce, nonce.toLower());
    EXPECT_FALSE(QByteArray::fromHex(nonce).isEmpty());
    EXPECT_NE(nonce, Private::getPrivate(b)->fClientNonce);
}

TEST(HttpAuthenticatorValue, ConvertsToAndFromQAuthenticator) {
    QHttpAuthenticator auth;
    auth.setUser("alice");
    auth.setPassword("secret");
    auth.setOption("realm", "r");
    Private::getPrivate(auth)->fPhase = Private::PhaseDone;
    Private::getPrivate(auth)->fMethod = Private::MethodDigestMd5;

    QAuthenticator qt = auth.toQAuthenticator();
    EXPECT_EQ(qt.user(), "alice");
    EXPECT_EQ(qt.password(), "secret");
    EXPECT_EQ(qt.option("realm").toString(), "r");

    QAuthenticator answer;
    answer.setUser("bob");
    answer.setPassword("hunter2");
    answer.setOption("other", 7);
    auth = answer;
    EXPECT_EQ(auth.user(), "bob");
    EXPECT_EQ(auth.password(), "hunter2");
    EXPECT_EQ(auth.options().size(), 1);
    EXPECT_EQ(auth.option("other").toInt(), 7);
    EXPECT_EQ(Private::getPrivate(auth)->fPhase, Private::PhaseStart);
    EXPECT_EQ(Private::getPrivate(auth)->fMethod, Private::MethodDigestMd5);
}

TEST(HttpAuthenticatorValue, AnsweredDomainUserSplitsForNtlm) {
    QHttpAuthenticator auth;
    auth.detach();
    Private::getPrivate(auth)->parseHttpResponse({qMakePair(QByteArray("www-authenticate"),
                                                            QByteArray("NTLM"))},
                                                 false);
    QAuthenticator answer;
    answer.setUser("CORP\\alice");
    auth = answer;
    EXPECT_EQ(Private::getPrivate(auth)->fUserDomain, "CORP");
    EXPECT_EQ(Private::getPrivate(auth)->fExtractedUser, "alice");
}

struct THmacCase {
    QByteArray fKey;
    QByteArray fData;
    const char* fDigest;
};

TEST(HttpAuthenticatorValue, HmacMd5PassesRfc2202AndPadsTheKey) {
    QByteArray key25;
    for (int i = 1; i <= 25; ++i) key25.append(char(i));
    const THmacCase cases[] = {
        {QByteArray(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {QByteArray(16, '\xaa'), QByteArray(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {key25, QByteArray(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
        {QByteArray(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {QByteArray(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    int number = 0;
    for (const THmacCase& c : cases) {
        SCOPED_TRACE(++number);
        QByteArray key = c.fKey;
        EXPECT_EQ(qEncodeHmacMd5(key, c.fData).toHex(), c.fDigest);
        ASSERT_EQ(key.size(), 64);
        const QByteArray used = c.fKey.size() > 64
                                    ? QCryptographicHash::hash(c.fKey, QCryptographicHash::Md5)
                                    : c.fKey;
        EXPECT_EQ(key, used + QByteArray(64 - used.size(), '\0'));
    }
}

}  // namespace

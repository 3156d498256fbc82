#include "meshtide/bvutils/qhttpauthenticator_p.h"
#include "tests/support/peer_recipes.h"
#include "tests/support/shared_peer.h"

#include <gtest/gtest.h>

#include <QTcpSocket>

namespace {

using Private = QHttpAuthenticatorPrivate;
using TestSupport::SharedPeer;

struct TReply {
    QHttpResponseHeader fHead;
    QByteArray fBody;
};

// Our authenticator against lighttpd's Basic and Digest, one connection per
// request.
class HttpAuthenticatorPeer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fFiles.isReady()) << qPrintable(fFiles.error()); }

    TReply get(const QByteArray& path, const QByteArray& authorization = QByteArray()) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), fFiles.state().port);
        EXPECT_TRUE(socket.waitForConnected(30000));
        QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (!authorization.isEmpty()) request += "Authorization: " + authorization + "\r\n";
        socket.write(request + "\r\n");
        QByteArray answer;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000)) {
            answer += socket.readAll();
        }
        answer += socket.readAll();
        const int end = answer.indexOf("\r\n\r\n");
        EXPECT_GT(end, 0) << answer.constData();
        return {QHttpResponseHeader(QString::fromLatin1(answer.left(end + 2))), answer.mid(end + 4)};
    }

    SharedPeer fFiles{QStringLiteral("lighttpd-auth")};
};

TEST_F(HttpAuthenticatorPeer, BasicAndDigestCredentialsOpenTheFiles) {
    for (const QByteArray& path : {QByteArray("/basic/secret.txt"), QByteArray("/digest/secret.txt")}) {
        SCOPED_TRACE(path.constData());
        QHttpAuthenticator auth;
        auth.setUser(TestSupport::kFilesUser);
        auth.setPassword(TestSupport::kFilesPassword);
        Private* record = Private::getPrivate(auth);

        const TReply challenge = get(path);
        ASSERT_EQ(challenge.fHead.statusCode(), 401);
        record->parseHttpResponse(challenge.fHead, false);
        EXPECT_EQ(record->fMethod, path.startsWith("/basic") ? Private::MethodBasic
                                                               : Private::MethodDigestMd5);
        EXPECT_EQ(auth.realm(), TestSupport::kFilesRealm);

        // Successive Digest answers count on with the one nonce.
        for (int round = 0; round < 3; ++round) {
            const TReply reply = get(path, record->calculateResponse("GET", path));
            EXPECT_EQ(reply.fHead.statusCode(), 200) << qPrintable(reply.fHead.toString());
            EXPECT_TRUE(reply.fBody.endsWith("secret\n")) << reply.fBody.constData();
        }
    }
}

TEST_F(HttpAuthenticatorPeer, RejectedCredentialsLeaveTheRecordDone) {
    for (const QByteArray& path : {QByteArray("/basic/secret.txt"), QByteArray("/digest/secret.txt")}) {
        SCOPED_TRACE(path.constData());
        QHttpAuthenticator auth;
        auth.setUser(TestSupport::kFilesUser);
        auth.setPassword(QStringLiteral("wrong"));
        Private* record = Private::getPrivate(auth);
        record->parseHttpResponse(get(path).fHead, false);
        const TReply rejected = get(path, record->calculateResponse("GET", path));
        ASSERT_EQ(rejected.fHead.statusCode(), 401);
        record->parseHttpResponse(rejected.fHead, false);
        EXPECT_EQ(record->fPhase, Private::PhaseDone);
    }
}

}  // namespace

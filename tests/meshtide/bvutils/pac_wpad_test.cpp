// WPAD where names resolve: each case runs in a private network namespace
// (cmake: NETNS) whose resolver fails at once for every name but those of its
// hosts file, so the candidates are read from the fetch log lines.

#include "meshtide/bvutils/PacFile.h"
#include "tests/meshtide/support/pac_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Meshtide::Test::PacFixture;

// The hosts the loader asked for a script, in order.
QStringList fetchedHosts(const TestSupport::QtMessageCapture& capture) {
    QStringList hosts;
    const QString mark = QStringLiteral("PAC fetch request sent to: \"");
    for (const QString& line : capture.texts(QtDebugMsg)) {
        if (!line.startsWith(mark)) continue;
        hosts << line.mid(mark.size()).section(QLatin1Char('"'), 0, 0);
    }
    return hosts;
}

struct TWalk {
    const char* hostName;
    QStringList tried;
};

class PacWpadWalk : public ::testing::TestWithParam<TWalk> {
protected:
    TestSupport::CoreApplication app;
};

TEST_P(PacWpadWalk, TriesTheDomainsBelowThePublicSuffix) {
    PacFixture pac(QString::fromLatin1(GetParam().hostName));
    TPacFile loader;
    TestSupport::QtMessageCapture capture;
    EXPECT_FALSE(loader.LoadPacFile(QString()));
    EXPECT_EQ(fetchedHosts(capture), GetParam().tried) << GetParam().hostName;
}

INSTANTIATE_TEST_SUITE_P(
    HostNames, PacWpadWalk,
    ::testing::Values(TWalk{"a.b.c.test", {"wpad.b.c.test.", "wpad.c.test."}},
                      TWalk{"a.b.c.test.", {"wpad.b.c.test.", "wpad.c.test."}},
                      TWalk{"host", {"wpad"}},
                      TWalk{"a.b", {}},
                      TWalk{"pc.dept.example.co.uk", {"wpad.dept.example.co.uk.", "wpad.example.co.uk."}}));

// End to end: the hosts file names "wpad.b.c.test." (with its dot, as the
// resolver matches it), and Python's http.server on port 80 serves the script.
TEST(PacWpad, DetectionFindsTheScriptOfTheDomain) {
    TestSupport::CoreApplication app;
    ASSERT_TRUE(Meshtide::Test::AppendToHosts("127.0.0.1 wpad.b.c.test.")) << "not in the test's own namespace";
    QTemporaryDir folder;
    TestSupport::PeerProcess server;
    ASSERT_TRUE(Meshtide::Test::ServeFolder(server, folder.path(), 80));
    {
        QFile script(folder.filePath("served/wpad.dat"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("function FindProxyForURL(url, host) { return \"PROXY wpad.example:8080\"; }\n");
    }

    PacFixture pac(QStringLiteral("a.b.c.test"));
    TPacFile loader;
    ASSERT_TRUE(loader.LoadPacFile(QString()));
    EXPECT_TRUE(loader.GetPacUrl().isEmpty());
    EXPECT_EQ(PacFixture::Answer(loader), QStringLiteral("PROXY wpad.example:8080"));
}

}  // namespace

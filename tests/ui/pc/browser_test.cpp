#include <QUrl>
#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "ui/pc/Utils/browser.h"

namespace {

struct UrlCase {
    const char* url;
    bool opened;
};

TEST(BrowserTest, OpensOnlyWebAddresses) {
    Ovra::Test::LogCapture log;
    QList<QUrl> opened;
    Utils::Browser::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const UrlCase cases[] = {
        {"http://127.0.0.1/update", true},   {"HTTPS://127.0.0.1/x", true},
        {"file:///etc/passwd", false},       {"javascript:alert(1)", false},
        {"ftp://127.0.0.1/setup.pkg", false}, {"vorq:call?x=1", false},
        {"", false},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        EXPECT_EQ(Utils::Browser::open(QUrl(QString::fromLatin1(c.url))), c.opened);
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0);
    }
    EXPECT_TRUE(log.contains("Not opening the address file:///etc/passwd"));
    Utils::Browser::setOpener(nullptr);
}

TEST(BrowserTest, ReportsABrowserThatDidNotStart) {
    Utils::Browser::setOpener([](const QUrl&) { return false; });
    EXPECT_FALSE(Utils::Browser::open(QUrl(QStringLiteral("https://127.0.0.1/"))));
    Utils::Browser::setOpener(nullptr);
}

}  // namespace

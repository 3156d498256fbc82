// The main page's web banner against a web server of its own, on the
// suite's display: it shows once its page loaded, offers a retry when the
// server is gone, and hands clicked links to the browser, http ones only.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "tests/support/peer_process.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/libqml/components/main_page_fixture.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/Utils/web_button_ui_helper.h"

namespace {

// The web engine is readied before any application object, as the program
// readies it; the renderer runs without Chromium's sandbox under root.
const bool gWebEngineReady = [] {
    // Set before the initialisation below, because Qt WebEngine reads its environment as it starts
    // up and a later change would come too late.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    Utils::WebEngineInitHelper::webEngineInitialize();
    // The flag records only that both calls were made. SetUp asserts on it, so a test cannot begin
    // before this initialiser has run.
    return true;
}();

// Serves a small site from a temporary directory. SetUp writes the pages and points the
// configuration at them but starts no server, so each test decides whether the address answers
// when the page loads.
class MainPageBannerTest : public PondrelTest::MainPageTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gWebEngineReady);
        // The display is settled before the base SetUp, which creates the window.
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        MainPageTest::SetUp();
        // One port is picked per test and kept: the page's link, the configured address and each
        // server start use it, so a server stopped and started again answers at the same address.
        m_Port = TestSupport::PeerProcess::freeLoopbackPort();
        const QString other = QStringLiteral("http://127.0.0.1:%1/other.html").arg(m_Port);
        // The ids are the handles by which the tests click the links from script. A fatal failure
        // inside writePage leaves only that helper, but the test framework still skips the test
        // body once SetUp has recorded it.
        writePage(QStringLiteral("banner.html"),
                  QStringLiteral("<html><body style='margin:0'><a id='out' href='%1'>Offers</a> "
                                 "<a id='local' href='file:///etc/hostname'>Local</a></body></html>")
                      .arg(other));
        writePage(QStringLiteral("other.html"), QStringLiteral("<html><body>Other</body></html>"));
        // Set before load(), so the page finds the banner switched on at its first evaluation. The
        // height of 60 is the one the first test checks.
        m_ConfigXml.set_bannerEnabled(true);
        m_ConfigXml.set_bannerHeight(60);
        m_ConfigXml.set_bannerUrl(QStringLiteral("http://127.0.0.1:%1/banner.html").arg(m_Port));
        // Replaces the opening of a browser with a record of the addresses. The lambda holds this
        // fixture's pointer, so it must not stay installed after the test.
        Utils::Browser::setOpener([this](const QUrl& url) {
            m_Opened << url.toString();
            return true;
        });
    }
    void TearDown() override {
        // The window goes first, so no page is left that could open a link through the recorder
        // when it is replaced.
        MainPageTest::TearDown();
        Utils::Browser::setOpener({});
    }
    // The file is flushed and closed by the destructor at the end of the method, so the whole page
    // is on disk before a server can hand it out.
    void writePage(const QString& name, const QString& html) {
        QFile page(m_Site.filePath(name));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(html.toUtf8());
    }
    // Runs Python's own file server on the loopback address over the site's directory. It may be
    // called again after m_Server.stop(), as the restart test does.
    bool startServer() {
        TestSupport::PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("python3");
        launch.package = QStringLiteral("python3");
        launch.arguments = QStringList{QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(m_Port),
                                       QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("--directory"), m_Site.path()};
        launch.port = m_Port;
        return m_Server.start(launch);
    }
    QQuickItem* banner() const { return item("banner"); }
    // A missing item counts as not shown, so a test can poll for one that the page has yet to
    // create. isVisible() is also false while a parent is hidden.
    bool shown(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // The method is invoked by name, so the web view's C++ type is not needed. The script runs
    // asynchronously: success here means only that it was handed over, and callers must wait for
    // its effect.
    void runScript(const QString& script) {
        QQuickItem* view = item("bannerView");
        ASSERT_TRUE(view);
        ASSERT_TRUE(QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script)));
    }
    void reload() { ASSERT_TRUE(QMetaObject::invokeMethod(item("bannerView"), "reload")); }

    // Declared before m_Server and so destroyed after it: the directory outlives the server object
    // that serves it.
    QTemporaryDir m_Site;
    quint16 m_Port = 0;
    TestSupport::PeerProcess m_Server{QStringLiteral("banner-server")};
    QStringList m_Opened;
};

TEST_F(MainPageBannerTest, ThePageLoadsAndTheBannerShowsInItsHeight) {
    ASSERT_TRUE(startServer()) << m_Server.report().toStdString();
    ASSERT_TRUE(load());
    // Checked straight after load(), without waiting for the web page, so the height has to come
    // from the configuration and not from the content.
    EXPECT_EQ(item("bannerLoader")->height(), 60);
    // Loading is asynchronous, so the test spins the event loop until the view shows. The 60000 ms
    // are an upper limit, not a fixed wait.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("bannerView"); }, 60000));
    EXPECT_FALSE(shown("bannerFailure"));
}

TEST_F(MainPageBannerTest, AStoppedServerShowsTheRetryTextAndAClickLoadsAgain) {
    ASSERT_TRUE(startServer()) << m_Server.report().toStdString();
    ASSERT_TRUE(load());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("bannerView"); }, 60000));
    // The server must be gone before the reload, or the reload would succeed and the failure text
    // would not appear.
    ASSERT_TRUE(m_Server.stop());
    reload();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("bannerFailure"); }, 60000));
    EXPECT_EQ(item("bannerFailure")->property("text").toString(),
              QStringLiteral("Failed to load banner, click here to refresh"));
    // Up again before the click, so that the click's single attempt can succeed.
    ASSERT_TRUE(startServer()) << m_Server.report().toStdString();
    click(item("bannerFailure"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("bannerView"); }, 60000));
    // loginTokenRequired is false here, so the retry must load the page without asking for a
    // token.
    EXPECT_TRUE(m_ConfigXml.calls.isEmpty());
}

// No server is started, so the first load fails. With a token required, one click must log exactly
// one fetchToken, and it is checked without waiting because the click is delivered synchronously.
TEST_F(MainPageBannerTest, WithALoginTokenTheRetryFetchesAToken) {
    m_ConfigXml.set_loginTokenRequired(true);
    ASSERT_TRUE(load());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("bannerFailure"); }, 60000)) << "no server";
    click(item("bannerFailure"));
    EXPECT_EQ(m_ConfigXml.calls, QStringList{"fetchToken"});
}

TEST_F(MainPageBannerTest, ClickedLinksReachTheBrowserAndFileLinksAreNotOpened) {
    ASSERT_TRUE(startServer()) << m_Server.report().toStdString();
    ASSERT_TRUE(load());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("bannerView"); }, 60000));
    // The file link is clicked first. Were it opened, its address would stand ahead of the other
    // one and the comparison of the whole list would fail.
    runScript(QStringLiteral("document.getElementById('local').click()"));
    runScript(QStringLiteral("document.getElementById('out').click()"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !m_Opened.isEmpty(); }, 30000));
    EXPECT_EQ(m_Opened, QStringList{QStringLiteral("http://127.0.0.1:%1/other.html").arg(m_Port)});
    EXPECT_EQ(item("bannerView")->property("url").toUrl(), QUrl(m_ConfigXml.m_bannerUrl)) << "the banner stays";
}

// The web links' view: the address the web-link helper resolved, in the
// window; links clicked in it go to the browser, http ones only.
class MainPageWebLinksTest : public MainPageBannerTest {
protected:
    // Reuses the site, port and link recorder, with the banner switched off. The helper is
    // assigned without a change signal, which is enough because the page is not loaded yet.
    void SetUp() override {
        MainPageBannerTest::SetUp();
        m_ConfigXml.set_bannerEnabled(false);
        m_Window->m_webButtonUiHelper = &m_Helper;
    }
    // The address is set last, on a page that already stands, so the view has to follow the
    // helper's change. A failed assertion leaves only this method, hence the
    // ASSERT_NO_FATAL_FAILURE around its calls.
    void showLink() {
        ASSERT_TRUE(load());
        setView(QStringLiteral("webButtonView"));
        m_Helper.setUrl(QStringLiteral("http://127.0.0.1:%1/banner.html").arg(m_Port));
    }

    // The window keeps a plain pointer to this member. TearDown destroys the window while the
    // member is still alive.
    Utils::WebButtonUiHelper m_Helper{nullptr, nullptr};
};

TEST_F(MainPageWebLinksTest, TheChosenLinkShowsInTheWindowAndItsLinksOpenInTheBrowser) {
    ASSERT_TRUE(startServer()) << m_Server.report().toStdString();
    ASSERT_NO_FATAL_FAILURE(showLink());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("webLinksWebView"); }, 60000));
    QQuickItem* view = item("webLinksWebView");
    EXPECT_EQ(view->property("url").toUrl(), QUrl(m_Helper.getUrl()));
    EXPECT_EQ(view->size(), item("activeView")->size());
    EXPECT_FALSE(shown("webLinksFailure"));
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "runJavaScript",
                                          Q_ARG(QString, QStringLiteral("document.getElementById('local').click();"
                                                                        "document.getElementById('out').click()"))));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !m_Opened.isEmpty(); }, 30000));
    EXPECT_EQ(m_Opened, QStringList{QStringLiteral("http://127.0.0.1:%1/other.html").arg(m_Port)});
    EXPECT_EQ(view->property("url").toUrl(), QUrl(m_Helper.getUrl())) << "the link's page stays";
    // Saving the picture does not create directories, so the path is made first.
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(m_Window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/main-page-web-links.png")));
}

// The order is the reverse of the other cases: the link is shown while nothing listens on the
// port, and the server starts only before the retry click.
TEST_F(MainPageWebLinksTest, APageThatDoesNotLoadSaysSoAndAClickLoadsItAgain) {
    ASSERT_NO_FATAL_FAILURE(showLink());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("webLinksFailure"); }, 60000)) << "no server yet";
    EXPECT_EQ(item("webLinksFailure")->property("text").toString(), QStringLiteral("Unable to load content"));
    EXPECT_FALSE(shown("webLinksWebView"));
    ASSERT_TRUE(startServer()) << m_Server.report().toStdString();
    click(item("webLinksFailure"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown("webLinksWebView"); }, 60000));
}

}  // namespace

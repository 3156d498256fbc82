/*
 * Checks what becomes of a link behind a web button. A link containing the token placeholder first
 * asks the handler for a token and is resolved when the token with that request's id arrives;
 * other links are resolved at once. Inside the main window a web address ends up in the url
 * property and a vorq link in a signal, while outside it web addresses go to the browser. The
 * fixture replaces the browser's opener with one that records addresses.
 */
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/corlen/account_settings/web_button_handler.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_web_button_handler.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/web_button_ui_helper.h"

namespace {

using Handler = Corlen::Services::WebButtonHandler;

// A ready web button handler, the helper over it, and a browser that
// records what reaches it.
class WebButtonUiHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Handler.setReady(true);
        // The opener is global to the process and captures this fixture, so TearDown has to remove
        // it before the fixture is destroyed. Returning true reports the address as opened.
        Utils::Browser::setOpener([this](const QUrl& url) {
            m_Browsed << url;
            return true;
        });
    }
    void TearDown() override { Utils::Browser::setOpener(nullptr); }

    // Makes an address that needs a token: the placeholder at its end is what the delivered token
    // replaces.
    static QString withToken(const QString& address) {
        return address + Handler::kTokenPlaceholder;
    }

    // First member, so the application exists before the handler, the helper and the spies are
    // created.
    TestSupport::CoreApplication m_App;
    Ovra::Test::LogCapture m_Log;
    TestSupport::RecordingWebButtonHandler m_Handler;
    // The helper points to the handler and the spies observe the helper, so this order of
    // declaration lets each be destroyed before what it depends on.
    Utils::WebButtonUiHelper m_Helper{&m_Handler, nullptr};
    QSignalSpy m_UrlChanged{&m_Helper, SIGNAL(urlChanged())};
    QSignalSpy m_VorqClicked{&m_Helper, SIGNAL(vorqLinkClicked(QString))};
    QList<QUrl> m_Browsed;
};

TEST_F(WebButtonUiHelperTest, EachTokenOpensItsOwnAddressOnce) {
    const QString first = withToken("https://127.0.0.1/first?token=");
    const QString second = withToken("https://127.0.0.1/second?token=");
    m_Helper.handleLink(first, true);
    m_Helper.handleLink(second, true);
    ASSERT_EQ(m_Handler.requestedTokens().size(), 2);
    // The unresolved address follows the latest click at once; the resolved one stays empty until
    // a token arrives.
    EXPECT_EQ(m_Helper.getUnresolvedUrl(), second);
    EXPECT_TRUE(m_Helper.getUrl().isEmpty());

    const int firstId = m_Handler.requestedTokens()[0];
    const int secondId = m_Handler.requestedTokens()[1];
    // Tokens are delivered in reverse order on purpose. Each must go with the link that asked for
    // it, not with the latest click.
    m_Handler.deliverToken(secondId, "two");
    EXPECT_EQ(m_Helper.getUrl(), "https://127.0.0.1/second?token=two");
    m_Handler.deliverToken(firstId, "one");
    EXPECT_EQ(m_Helper.getUrl(), "https://127.0.0.1/first?token=one");
    EXPECT_EQ(m_UrlChanged.count(), 2);

    // An id is used up by its first token, and 4711 was not requested here. Both deliveries must
    // leave the address and the signal count alone.
    m_Handler.deliverToken(firstId, "again");
    m_Handler.deliverToken(4711, "unknown");
    EXPECT_EQ(m_Helper.getUrl(), "https://127.0.0.1/first?token=one");
    EXPECT_EQ(m_UrlChanged.count(), 2);
    // The resolved addresses contain the tokens, so they must not be logged as they are.
    EXPECT_FALSE(m_Log.contains("token=one"));
    EXPECT_FALSE(m_Log.contains("token=two"));
}

TEST_F(WebButtonUiHelperTest, MainWindowShowsWebAddressesAndRelaysProductLinks) {
    QSignalSpy unresolvedChanged(&m_Helper, SIGNAL(unresolvedUrlChanged()));
    m_Helper.handleLink("http://127.0.0.1/portal", true);
    EXPECT_EQ(m_Helper.getUrl(), "http://127.0.0.1/portal");
    // Clicking the same address again changes neither property, so both signal counts stay at one.
    m_Helper.handleLink("http://127.0.0.1/portal", true);
    EXPECT_EQ(m_UrlChanged.count(), 1);
    EXPECT_EQ(unresolvedChanged.count(), 1);

    m_Helper.handleLink("vorq:call?number=100", true);
    ASSERT_EQ(m_VorqClicked.count(), 1);
    EXPECT_EQ(m_VorqClicked[0][0].toString(), "vorq:call?number=100");
    // A vorq link is handed on by signal and leaves the shown page as it was. Just the unresolved
    // address records the click.
    EXPECT_EQ(m_Helper.getUrl(), "http://127.0.0.1/portal");
    EXPECT_EQ(m_Helper.getUnresolvedUrl(), "vorq:call?number=100");
    EXPECT_TRUE(m_Browsed.isEmpty());
}

TEST_F(WebButtonUiHelperTest, ClicksBeforeTheHandlerIsReadyAreIgnored) {
    // SetUp has made the handler ready, so this takes it back. Clicks are then dropped entirely
    // rather than kept for later, for either target.
    m_Handler.setReady(false);
    m_Helper.handleLink(withToken("https://127.0.0.1/?t="), true);
    m_Helper.handleLink("https://127.0.0.1/", false);
    EXPECT_TRUE(m_Handler.requestedTokens().isEmpty());
    EXPECT_TRUE(m_Helper.getUnresolvedUrl().isEmpty());
    EXPECT_TRUE(m_Browsed.isEmpty());
}

TEST_F(WebButtonUiHelperTest, OutsideTheMainWindowOnlyWebAddressesReachTheBrowser) {
    m_Helper.handleLink(withToken("https://127.0.0.1/sso?token="), false);
    m_Handler.deliverToken(m_Handler.requestedTokens().last(), "secret");
    ASSERT_EQ(m_Browsed.size(), 1);
    EXPECT_EQ(m_Browsed[0], QUrl("https://127.0.0.1/sso?token=secret"));

    // The scheme is judged after the token has been filled in: a token is requested for this file
    // address too, and the refusal comes once it is delivered.
    m_Helper.handleLink(withToken("file:///etc/passwd?token="), false);
    m_Handler.deliverToken(m_Handler.requestedTokens().last(), "secret");
    m_Helper.handleLink("vorq:call?number=100", false);
    // Still one, from the https link: neither the file address nor the vorq link has reached the
    // browser.
    EXPECT_EQ(m_Browsed.size(), 1);
    EXPECT_TRUE(m_Helper.getUrl().isEmpty());
    EXPECT_EQ(m_VorqClicked.count(), 0);
    EXPECT_TRUE(m_Log.contains(
        "Refusing to open an address that is not http or https: file:///etc/passwd"));
    // The refusal is logged with its address, but the token filled into that address must not be
    // in it. The same holds for the https link opened before.
    EXPECT_FALSE(m_Log.contains("secret"));
}

TEST_F(WebButtonUiHelperTest, LinksWithoutTokenAreResolvedWithAnEmptyOne) {
    m_Helper.handleLink("https://127.0.0.1/plain", false);
    // Without a placeholder there is nothing to wait for, so the browser is reached within the
    // call itself.
    ASSERT_EQ(m_Browsed.size(), 1);
    EXPECT_EQ(m_Browsed[0], QUrl("https://127.0.0.1/plain"));
    EXPECT_TRUE(m_Handler.requestedTokens().isEmpty());
    EXPECT_FALSE(m_Helper.isLoginTokenRequired("https://127.0.0.1/plain"));
    EXPECT_TRUE(m_Helper.isLoginTokenRequired(withToken("https://127.0.0.1/?t=")));
}

struct SchemeCase {
    const char* url;
    bool allowed;
    bool vorq;
};

TEST_F(WebButtonUiHelperTest, OnlyItsOwnSchemesWrittenExactlyAreShownLocally) {
    // The comparison respects case and needs the scheme at the front: "HTTP:x" and "VORQ:call" are
    // turned down, as are an address without a scheme and ":http".
    const SchemeCase cases[] = {
        {"vorq:call", true, true},        {"http://127.0.0.1/", true, false},
        {"https://127.0.0.1/", true, false}, {"HTTP:x", false, false},
        {"VORQ:call", false, false},      {"ftp://127.0.0.1/", false, false},
        {"file:///etc/passwd", false, false}, {"127.0.0.1/page", false, false},
        {":http", false, false},          {"", false, false},
    };
    for (const SchemeCase& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(m_Helper.delegatesLocallyAllowed(c.url), c.allowed);
        EXPECT_EQ(m_Helper.isVorq(c.url), c.vorq);
    }
}

TEST_F(WebButtonUiHelperTest, TooltipNamesTheError) {
    EXPECT_EQ(m_Helper.getTooltip(1), "Configuration error");
    EXPECT_EQ(m_Helper.getTooltip(2), "Unable to load content");
    // Codes 1 and 2 have texts of their own. The neighbours 0 and 3 show that other values on
    // either side get the general label.
    EXPECT_EQ(m_Helper.getTooltip(0), "Web Link");
    EXPECT_EQ(m_Helper.getTooltip(3), "Web Link");
}

TEST_F(WebButtonUiHelperTest, QmlReachesTheLinkCallsAndTheProperties) {
    bool allowed = false;
    // Goes through the meta-object as QML does. The call returns false if the method is not
    // invokable or its signature differs, even though direct C++ calls would still compile.
    ASSERT_TRUE(QMetaObject::invokeMethod(&m_Helper, "delegatesLocallyAllowed",
                                          Q_RETURN_ARG(bool, allowed),
                                          Q_ARG(QString, QStringLiteral("https://127.0.0.1/"))));
    EXPECT_TRUE(allowed);
    ASSERT_TRUE(QMetaObject::invokeMethod(&m_Helper, "handleLink",
                                          Q_ARG(QString, QStringLiteral("http://127.0.0.1/q")),
                                          Q_ARG(bool, true)));
    EXPECT_EQ(m_Helper.property("url").toString(), "http://127.0.0.1/q");
    EXPECT_EQ(m_Helper.property("unresolvedUrl").toString(), "http://127.0.0.1/q");
    // QML may read the address but not assign it; it changes through handleLink.
    EXPECT_FALSE(m_Helper.metaObject()->property(m_Helper.metaObject()->indexOfProperty("url"))
                     .isWritable());
    // An index of -1 means the meta-object does not know the method, so QML cannot call it and get
    // around handleLink.
    EXPECT_EQ(m_Helper.metaObject()->indexOfMethod("setUrl(QString)"), -1);
    EXPECT_EQ(m_Helper.metaObject()->indexOfMethod("openLink(QString,bool)"), -1);
}

}  // namespace

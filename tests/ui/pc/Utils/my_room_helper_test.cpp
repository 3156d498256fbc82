// My-room invitations and the information text, with the program's process
// object (whose configuration the helper reads) and a session of the test's.
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/myroom/guest_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/recording_my_room.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Utils/my_room_helper.h"
#include "ui/pc/Utils/vorq_link.h"
#include "ui/pc/application.h"

namespace {

using Corlen::Configuration::Config;
using Corlen::Contacts::IContact;

// Catches the URLs handed to the desktop for one scheme.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The handler is registered under a method name, not a pointer, so open() has to stay a slot
    // that the meta-object system can find by that string. This is also why a class in a .cpp file
    // needs Q_OBJECT and the .moc include at the end.
    explicit UrlCatcher(const QString& scheme) : m_Scheme(scheme) {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Gives the scheme back at the end of the scope. The mail test makes a new catcher in each
    // round of its loop, so its list starts empty and a URL can't reach the catcher of an earlier
    // round.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(m_Scheme); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }

private:
    // Kept because unsetting the handler needs the scheme again.
    QString m_Scheme;
};

// Runs against the configuration of the started program, but with a session of its own whose own
// contact has complete room data. Tests begin with all the parts of an invitation available and
// take away or change what they are about.
class MyRoomHelperTest : public PondrelTest::StartedProgram {
public:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so the tests use m_Config
        // without checking it.
        ASSERT_TRUE(start());
        m_Config = app().getClient()->getConfig();
        ASSERT_NE(m_Config, nullptr);
        for (Config::Attribute on : {Config::AudioEnabled, Config::ChatEnabled,
                                     Config::WebCollaborationEnabled})
            m_Config->setValue(on, true);
        // Both protocols are listed because the call, chat and JID parts are expected by default;
        // a case that needs other protocols replaces the whole list.
        m_Config->setValue(Config::ChatProtocols, QStringLiteral("sip,xmpp"));
        // Becomes the part after the @ in the expected sip address.
        m_Config->setValue(Config::SipDomain, QStringLiteral("bridge.example.com"));
        m_Ann = new IContact(&m_Session);
        m_Ann->setDisplayName(QStringLiteral("Ann Example"));
        m_Ann->setJid(QStringLiteral("ann@example.com"));
        fill(m_Ann);
        // sendInvitation() and copyInvitation() take no contact. They work on the session's own
        // one, which is why their results are compared with plain(m_Ann) and html(m_Ann).
        m_Session.contactsManager()->setOwnContact(m_Ann);
    }
    void TearDown() override {
        // The helper holds on to the session it was built with, so it goes before the program is
        // torn down and before m_Session, a member, is destroyed. The pointer is still null when a
        // test used only the static functions, and deleting null does nothing.
        delete m_Helper;
        PondrelTest::StartedProgram::TearDown();
    }

    // The expected texts below are built from these values, so a change here has to be carried
    // over to the constants and literals. The moderator PIN belongs to the information text alone;
    // no expected invitation has it. The web address contains an & on purpose, to show where HTML
    // escaping happens.
    static void fill(IContact* contact) {
        contact->setDataValue("roomBridgeNumber", "+15551234");
        contact->setDataValue("roomConferenceId", "1234");
        contact->setDataValue("roomSecurityPin", "5678");
        contact->setDataValue("roomModeratorPin", "9999");
        contact->setDataValue("roomMeshtideAddress", "https://c.example/j?a=1&b=2");
        contact->setDataValue("roomChatAddress", "room1@conf.example.com");
    }
    Utils::MyRoomHelper& helper() {
        // Built on first use, so that a test can still put a controller or a guest handler into
        // the session before the helper sees it.
        if (!m_Helper) m_Helper = new Utils::MyRoomHelper(&m_Session, nullptr);
        return *m_Helper;
    }
    // Asks for the four parts one by one, in the order in which Tags and getVorqLink() take them:
    // call, chat, meshtide, jid. The configuration is passed in because m_Session was made without
    // one.
    Utils::VorqLink::Tags parts(const IContact* contact) {
        const Utils::MyRoomHelper::ContactRef ref(contact);
        return {helper().getCallForInvitation(ref, m_Config), helper().getChatForInvitation(ref, m_Config),
                helper().getMeshtideForInvitation(ref, m_Config), helper().getJidForInvitation(ref, m_Config)};
    }
    QString plain(const IContact* contact, const QString& guest = QString()) {
        // The third argument chooses between plain text and markup; plain() and html() differ in
        // nothing else. An empty guest link leaves the guest section out.
        return helper().getInvitationText(Utils::MyRoomHelper::ContactRef(contact), true, false, guest);
    }
    QString html(const IContact* contact, const QString& guest = QString()) {
        return helper().getInvitationText(Utils::MyRoomHelper::ContactRef(contact), true, true, guest);
    }

    Config* m_Config = nullptr;
    Corlen::Sessions::SessionManagerBase m_Session{QStringLiteral("ann"), nullptr};
    IContact* m_Ann = nullptr;
    Utils::MyRoomHelper* m_Helper = nullptr;
};

// A row names only its difference: change runs on a contact that fill() has just completed and on
// a configuration in its default state for these tests.
struct PartsCase {
    const char* what;
    std::function<void(Config&, IContact&)> change;
    Utils::VorqLink::Tags expected;
};

const QString kCall = QStringLiteral("sip:+15551234@bridge.example.com;1234#5678#");
const QString kChat = QStringLiteral("room1@conf.example.com");
const QString kMeshtide = QStringLiteral("https://c.example/j?a=1&b=2");
const QString kJid = QStringLiteral("ann@example.com");

// Shows which setting or contact field removes or replaces which part. Audio governs only the
// call, collaboration only the web address, while chat governs the chat address and the JID
// together.
TEST_F(MyRoomHelperTest, TheLinkPartsFollowTheContactAndTheConfiguration) {
    const std::vector<PartsCase> cases = {
        {"every part", [](Config&, IContact&) {}, {kCall, kChat, kMeshtide, kJid}},
        {"a written bridge number is normalised",
         [](Config&, IContact& c) { c.setDataValue("roomBridgeNumber", "+1 (555) 12-34"); },
         {kCall, kChat, kMeshtide, kJid}},
        {"a PIN without conference ID",
         [](Config&, IContact& c) { c.setDataValue("roomConferenceId", QString()); },
         {"sip:+15551234@bridge.example.com;5678#", kChat, kMeshtide, kJid}},
        {"audio off", [](Config& f, IContact&) { f.setValue(Config::AudioEnabled, false); },
         {{}, kChat, kMeshtide, kJid}},
        {"the video service's bridge with rooms over it",
         [](Config& f, IContact& c) {
             // With the contact's own number emptied, the second number can step in, and it does
             // so only because RoomsOverVideoService is on. The codes after the semicolon stay the
             // same.
             c.setDataValue("roomBridgeNumber", QString());
             c.setDataValue("roomYxelBridgeNumber", "+15559999");
             f.setValue(Config::RoomsOverVideoService, true);
         },
         {"sip:+15559999@bridge.example.com;1234#5678#", kChat, kMeshtide, kJid}},
        {"the video service's bridge without rooms over it",
         [](Config&, IContact& c) {
             // The setting stays off here, so the second number is ignored and the call part is
             // empty. The codes are cleared as well, which leaves nothing a call part could be
             // made of.
             c.setDataValue("roomBridgeNumber", QString());
             c.setDataValue("roomYxelBridgeNumber", "+15559999");
             c.setDataValue("roomConferenceId", QString());
             c.setDataValue("roomSecurityPin", QString());
         },
         {{}, kChat, kMeshtide, kJid}},
        {"an own bridge before the video service's",
         [](Config& f, IContact& c) {
             // Both numbers are present and the setting is on, yet the expected call still has
             // +15551234: the second number is a fallback, not a replacement.
             c.setDataValue("roomYxelBridgeNumber", "+15559999");
             f.setValue(Config::RoomsOverVideoService, true);
         },
         {kCall, kChat, kMeshtide, kJid}},
        {"chat protocols in capitals",
         [](Config& f, IContact&) { f.setValue(Config::ChatProtocols, "SIP,XMPP"); },
         {kCall, {}, kMeshtide, {}}},
        {"the im protocol", [](Config& f, IContact&) { f.setValue(Config::ChatProtocols, "im"); },
         {kCall, kChat, kMeshtide, kJid}},
        {"chat off", [](Config& f, IContact&) { f.setValue(Config::ChatEnabled, false); },
         {kCall, {}, kMeshtide, {}}},
        {"an IM address of its own",
         [](Config&, IContact& c) { c.setImAddress("ann.im@example.com"); },
         {kCall, kChat, kMeshtide, "ann.im@example.com"}},
        {"sharing through the share service",
         [](Config& f, IContact&) { f.setValue(Config::PyraSharingEnabled, true); },
         {kCall, kChat, {}, kJid}},
        {"collaboration off",
         [](Config& f, IContact&) { f.setValue(Config::WebCollaborationEnabled, false); },
         {kCall, kChat, {}, kJid}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new contact for each row, so what change does to it needs no undoing, unlike the
        // configuration, which the rows share.
        IContact contact;
        contact.setJid(kJid);
        fill(&contact);
        // Remembered before the change because some rows replace the list with another one; it is
        // put back at the end of the round.
        const QVariant protocols = m_Config->getValue(Config::ChatProtocols);
        c.change(*m_Config, contact);
        const Utils::VorqLink::Tags got = parts(&contact);
        // These checks are not fatal, so a mismatch still lets the round reach the lines that
        // restore the configuration. QString treats null and empty as equal, so an expected {}
        // accepts either.
        EXPECT_EQ(got.call, c.expected.call);
        EXPECT_EQ(got.chat, c.expected.chat);
        EXPECT_EQ(got.meshtide, c.expected.meshtide);
        EXPECT_EQ(got.jid, c.expected.jid);
        // The link of the parts reads back to them.
        const Utils::VorqLink::Tags read = Utils::VorqLink::read(
            helper().getVorqLink(got.call, got.chat, got.meshtide, got.jid));
        // Empty parts have to survive the round trip too. With chat off, for example, the link is
        // written with an empty chat and jid, and reading it must give empty ones back rather than
        // shift or invent a part.
        EXPECT_EQ(read.call, got.call);
        EXPECT_EQ(read.chat, got.chat);
        EXPECT_EQ(read.meshtide, got.meshtide);
        EXPECT_EQ(read.jid, got.jid);
        // Undoes whatever the row switched, since the next row relies on the full set again. A row
        // that changes a further setting needs a reset here as well.
        for (Config::Attribute on : {Config::AudioEnabled, Config::ChatEnabled,
                                     Config::WebCollaborationEnabled})
            m_Config->setValue(on, true);
        m_Config->setValue(Config::PyraSharingEnabled, false);
        m_Config->setValue(Config::RoomsOverVideoService, false);
        m_Config->setValue(Config::ChatProtocols, protocols);
    }
}

TEST_F(MyRoomHelperTest, TheInvitationInPlainTextAndHtml) {
    const QString guest = QStringLiteral("https://guest.example/g?x=1");
    // Written by the same class that the parts test reads links with, so this test pins down the
    // text around the link and not the encoding inside it.
    const QString link = Utils::VorqLink::write({kCall, kChat, kMeshtide, kJid});
    // The plain text keeps the room's link, for a paste where no markup goes.
    EXPECT_EQ(plain(m_Ann, guest),
              "You have been invited to join Ann Example's Session.\r\n"
              "Pondrel Users:\r\n"
              "Join Ann Example's room in Pondrel. " + link + "\r\n\r\n"
              "Guest Participants: https://guest.example/g?x=1\r\n\r\n"
              "Others:\r\n"
              "Collaboration Session: https://c.example/j?a=1&b=2\r\n\r\n"
              "Audio Only: +15551234,1234#5678#");
    // The same content in markup: the & of the web address becomes &amp; inside the href, and the
    // address itself gives way to a caption, while the guest address stays visible as its own link
    // text. Non-breaking spaces hold the audio line together. The room link is expected without
    // escaping, so it must not contain characters that HTML would need escaped.
    EXPECT_EQ(html(m_Ann, guest),
              "<b>You have been invited to join Ann Example's Session.<br/>Pondrel Users:</b><br/>"
              "<a href=\"" + link + "\">Join Ann Example's room in Pondrel.</a><br/><br/>"
              "<b>Guest Participants: </b>"
              "<a href=\"https://guest.example/g?x=1\">https://guest.example/g?x=1</a><br/><br/>"
              "<b>Others:</b><br/>"
              "<a href=\"https://c.example/j?a=1&amp;b=2\">Collaboration Session</a><br/><br/>"
              "Audio&nbsp;Only:&nbsp;+15551234,1234#5678#");
    // Without a guest link there is no guest section.
    EXPECT_FALSE(plain(m_Ann).contains("Guest Participants"));
}

// A code that already ends in # or * is taken as it is, and any other gets a # added: 1234 becomes
// 1234#, but 12* stays 12*. An empty code adds nothing, not even a lone #, so an empty ID with PIN
// 5678 gives just 5678# after the comma.
TEST_F(MyRoomHelperTest, TheDialInLineEndsEachCodeOnce) {
    const std::vector<std::pair<std::pair<QString, QString>, QString>> cases = {
        {{"1234", "5678"}, "Audio Only: +15551234,1234#5678#"},
        {{"12#", "5678"}, "Audio Only: +15551234,12#5678#"},
        {{"12*", "56#"}, "Audio Only: +15551234,12*56#"},
        {{"", "5678"}, "Audio Only: +15551234,5678#"},
        {{"1234", ""}, "Audio Only: +15551234,1234#"},
    };
    for (const auto& c : cases) {
        m_Ann->setDataValue("roomConferenceId", c.first.first);
        m_Ann->setDataValue("roomSecurityPin", c.first.second);
        EXPECT_EQ(helper().getDialInLineForInvitation(Utils::MyRoomHelper::ContactRef(m_Ann), false,
                                                      false),
                  c.second);
    }
}

TEST_F(MyRoomHelperTest, AContactWithoutRoomDataOrNoContactGivesNoText) {
    IContact empty;
    empty.setDisplayName(QStringLiteral("Bob"));
    // Takes the chat address and the JID out of consideration, as the parts test shows. This
    // contact has no number and no web address either, so no part is left to invite to.
    m_Config->setValue(Config::ChatEnabled, false);
    EXPECT_EQ(plain(&empty), QString());
    EXPECT_EQ(html(&empty), QString());
    EXPECT_EQ(plain(nullptr), QString());
    // A guest link alone is not enough for a text: without a contact the result stays empty.
    EXPECT_EQ(html(nullptr, "https://guest.example/g"), QString());
}

TEST_F(MyRoomHelperTest, TextsFromTheContactAreTextInHtml) {
    m_Ann->setDisplayName(QStringLiteral("Sales & <Support>"));
    // The quotes and the space are the point. Left as they are, the first quote would end the href
    // attribute early and the rest of the address would be read as another attribute of the link.
    m_Ann->setDataValue("roomMeshtideAddress", "https://c.example/j?q=\"x\" onclick=\"y\"");
    const QString markup = html(m_Ann, "https://g.example/?a=\"b\"");
    EXPECT_TRUE(markup.contains("join Sales &amp; &lt;Support&gt;'s Session.")) << markup.toStdString();
    EXPECT_FALSE(markup.contains("<Support>"));
    EXPECT_TRUE(markup.contains(
        "<a href=\"https://c.example/j?q=&quot;x&quot;&nbsp;onclick=&quot;y&quot;\">"
        "Collaboration Session</a>"))
        << markup.toStdString();
    EXPECT_TRUE(markup.contains("<a href=\"https://g.example/?a=&quot;b&quot;\">"));
    // Escaping belongs to the markup alone; in plain text the name has to appear just as it was
    // entered.
    EXPECT_TRUE(plain(m_Ann).contains("join Sales & <Support>'s Session."));
}

struct MailCase {
    const char* what;
    QString name;
};

// Checks that the name and the codes can't change the structure of the mailto URL. An unencoded &
// would begin another query item, and an unencoded #, which the codes always bring along, would
// cut off the rest as a fragment.
TEST_F(MyRoomHelperTest, TheMailCarriesThePlainInvitationEncoded) {
    for (const MailCase& c : {MailCase{"a plain name", "Ann Example"},
                              MailCase{"a name with header text", "Ann &bcc=x@example.test #1 %"}}) {
        SCOPED_TRACE(c.what);
        m_Ann->setDisplayName(c.name);
        // The log checks below are about this round only, so lines from the start of the program
        // or from the round before must not count.
        m_Log.clear();
        UrlCatcher mail(QStringLiteral("mailto"));
        helper().sendInvitation();
        EXPECT_TRUE(mail.urls.isEmpty()) << "opened on a later turn";
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !mail.urls.isEmpty(); }));
        ASSERT_EQ(mail.urls.size(), 1);
        const QUrl url = mail.urls.first();
        EXPECT_TRUE(url.toString(QUrl::FullyEncoded).startsWith("mailto:?body="));
        // The query is taken in its encoded form and decoded per item afterwards. Decoding the
        // whole query first would turn the %26 of the name back into an & and split the body.
        const QUrlQuery query(url.query(QUrl::FullyEncoded));
        EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), plain(m_Ann));
        EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Pondrel: Join My Room");
        EXPECT_FALSE(query.hasQueryItem("bcc"));
        // Body and subject, and nothing more: the &bcc= in the second name has to remain text
        // within the body.
        EXPECT_EQ(query.queryItems().size(), 2);
        EXPECT_TRUE(m_Log.contains("Opening email: mailto:"));
        // The log may say that a mail is opened, but not what is in it. The subject, the room's
        // codes and the query are each looked for by a piece of their text.
        EXPECT_FALSE(m_Log.contains("Join"));
        EXPECT_FALSE(m_Log.contains("1234#5678"));
        EXPECT_FALSE(m_Log.contains("body"));
    }
}

TEST_F(MyRoomHelperTest, TheGuestLinkComesFirstAndOneAnswerServesEveryRequest) {
    TestSupport::RecordingMyRoomController myRoom;
    Corlen::MyRoom::GuestHandler guests;
    // Set before the first call of helper(), which builds the helper on this session. With a
    // controller and a guest handler present, an invitation waits for a guest link instead of
    // going out at once.
    m_Session.setMyRoomController(&myRoom);
    m_Session.setGuestHandler(&guests);
    UrlCatcher mail(QStringLiteral("mailto"));
    helper().sendInvitation();
    helper().sendInvitation();
    // Each request asks the controller anew; it is only the answer that is shared between them.
    EXPECT_EQ(myRoom.copyInvitationCount(), 2);
    TestSupport::spinFor(50);
    EXPECT_TRUE(mail.urls.isEmpty());

    // The test plays the answering side. One signal has to settle both waiting requests with a
    // single mail that carries this link.
    emit guests.invitationGenerated("room", "https://guest.example/g");
    EXPECT_TRUE(mail.urls.isEmpty()) << "opened on a later turn";
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !mail.urls.isEmpty(); }));
    // The wait gives a second mail the time to turn up; checking the count right after the first
    // one would miss it.
    TestSupport::spinFor(50);
    ASSERT_EQ(mail.urls.size(), 1);
    const QUrlQuery query(mail.urls.first().query(QUrl::FullyEncoded));
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
              plain(m_Ann, "https://guest.example/g"));
    // Later answers find nobody waiting.
    emit guests.invitationGenerated("room", "https://guest.example/h");
    TestSupport::spinFor(50);
    EXPECT_EQ(mail.urls.size(), 1);

    // Copying waits the same way.
    QGuiApplication::clipboard()->clear();
    helper().copyInvitation();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    emit guests.invitationGenerated("room", "https://guest.example/c");
    // Needs no turn of the event loop: unlike the mail, the clipboard is filled while the signal
    // is being delivered.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), plain(m_Ann, "https://guest.example/c"));
    // Both objects live on this test's stack and the session outlives them, so it has to let go of
    // them here.
    m_Session.setMyRoomController(nullptr);
    m_Session.setGuestHandler(nullptr);
}

// No controller and no guest handler are set in this test, so the copy happens at once and without
// a guest section. One MIME object carries both forms, and the program that pastes picks the one
// it can use.
TEST_F(MyRoomHelperTest, CopyingPutsBothFormsOnTheClipboard) {
    helper().copyInvitation();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->html(), html(m_Ann));
    EXPECT_EQ(data->text(), plain(m_Ann));
    // Only some platforms, such as X11, have a separate selection buffer. Where there is one, the
    // invitation must not replace what the user has selected.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        EXPECT_NE(QGuiApplication::clipboard()->text(QClipboard::Selection), plain(m_Ann));
    }
    Utils::MyRoomHelper::copyInfoToClipboard("My Room\n2001\n", QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("My Room\n2001\n"));
}

// first, second and noTitle are the flags of getMyRoomInfo() in the order of its arguments;
// expected is the whole text, line ends included.
struct InfoCase {
    QString number;
    bool first, second, noTitle;
    QString expected;
};

// The flag second drops the moderator PIN but keeps the line end before it, and noTitle drops the
// first line. The flag first matters only without a number: it then empties the text, where
// otherwise the title line remains.
TEST_F(MyRoomHelperTest, TheInformationTextByItsFlags) {
    const QString all = "My Room\n+15551234\nConference ID: 1234\nSecurity PIN: 5678\nModerator PIN: 9999";
    const std::vector<InfoCase> cases = {
        {"+15551234", false, false, false, all},
        {"+15551234", true, false, false, all},
        {"+15551234", false, true, false,
         "My Room\n+15551234\nConference ID: 1234\nSecurity PIN: 5678\n"},
        {"+15551234", false, false, true,
         "+15551234\nConference ID: 1234\nSecurity PIN: 5678\nModerator PIN: 9999"},
        {"", false, false, false, "My Room\n"},
        {"", false, true, false, "My Room\n"},
        {"", true, false, false, ""},
        {"", false, false, true, ""},
    };
    for (const InfoCase& c : cases) {
        // This number is separate from the roomBridgeNumber that fill() sets. When it is empty,
        // the codes are left out as well, although the contact still has them.
        m_Ann->setConferenceNumber(c.number);
        EXPECT_EQ(Utils::MyRoomHelper::getMyRoomInfo(Utils::MyRoomHelper::ContactRef(m_Ann), c.first,
                                                     c.second, c.noTitle),
                  c.expected)
            << c.number.toStdString() << c.first << c.second << c.noTitle;
    }
    // A reference to no contact gives the same text as a contact without a number.
    EXPECT_EQ(Utils::MyRoomHelper::getMyRoomInfo(Utils::MyRoomHelper::ContactRef(), false, false,
                                                 false),
              "My Room\n");
}

}  // namespace

#include "my_room_helper_test.moc"

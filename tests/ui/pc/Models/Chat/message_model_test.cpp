/*
 * Drives a MessageModel through its public interface and checks the rows, roles and HTML it gives
 * a view. The fixture holds the chat, transfer and contact sources; a test builds the model over
 * them with make(), changes a source and reads the effect back from the model, since changes
 * travel by signals and need no refresh call. Text conversion is checked by calling
 * processMessage() directly and comparing HTML. The ordering and consistency tests put a
 * SortedMessageModel on top and look at both layers. Objects a model points to are mostly declared
 * before it, so that they outlive it; one test breaks that order on purpose.
 */
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/roles.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/models/ft_model.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/utils/unicode_helper.h"
#include "tests/support/recording_chat_model.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_transfer_rows.h"
#include "tests/ui/pc/Models/Chat/known_contacts.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Models/Chat/sorted_message_model.h"

namespace {

using Corlen::Data::FTAdapter;
using Models::Chat::MessageModel;
using Models::Chat::SortedMessageModel;
using Message = Corlen::Data::Message::Data;

// Must match the entry in KnownContacts, which names this address "Anna Lind"; the sender and
// typing tests expect that name.
const QString kAnna = QStringLiteral("anna@127.0.0.1");
// Known to the contact list but with an empty display name, so the address itself has to be shown.
const QString kNameless = QStringLiteral("nameless@127.0.0.1");

// Records the addresses the desktop would have opened.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Qt finds the handler by its name and calls it with a QUrl, so open() has to stay a slot with
    // that signature. The handler holds for the whole process, not just for one model.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Gives the scheme back, so that a later test in the same process does not end up in this
    // catcher.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Kept in call order, duplicates included, because the test compares the whole list.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// A chat of its own with a file-transfer model and the known contacts.
class MessageModelTest : public ::testing::Test {
protected:
    // The fixture's members are constructed before SetUp() runs, so they come to life before the
    // application is ensured; models built by make() inside a test come after it.
    void SetUp() override { TestSupport::EnsureGuiApplication(); }

    // The model gets plain pointers to fixture members. Tests keep the result in a local variable,
    // so it is destroyed before the sources it points to. With withTransfers false the model gets
    // a null transfer source, which it has to accept.
    std::unique_ptr<MessageModel> make(bool links = true, bool withTransfers = true) {
        return std::make_unique<MessageModel>(&m_Chat, withTransfers ? &m_Ft : nullptr,
                                              m_Contacts.get(), links, nullptr);
    }
    // Direction 1 is a message received from the sender and 0 one of the user's own. The default
    // time is evaluated anew at each call, so tests that depend on time pass their own.
    static Message message(int direction, const QString& sender, const QString& text,
                           const QDateTime& when = QDateTime::currentDateTime()) {
        Message m;
        m.direction = direction;
        m.sender = sender;
        m.text = text;
        m.timeStamp = when;
        return m;
    }
    // Returns an adapter without a parent; tests pass it to addFt() and never delete it
    // themselves. The angle brackets in the file name show whether a role gives the raw name or an
    // escaped one. State and direction are set before the adapter reaches a model, so the model
    // sees them when the row is added.
    FTAdapter* transfer(const QString& id, int state, int direction = FTAdapter::Incoming) {
        auto* ft = new FTAdapter(id);
        ft->setState(state);
        ft->setDirection(direction);
        ft->setPeerId(kAnna);
        ft->setFileName(QStringLiteral("report<1>.pdf"));
        ft->setTimeStamp(QDateTime::currentDateTime());
        return ft;
    }
    // Reading through an invalid index gives an invalid QVariant, so a missing row shows as a
    // failed comparison and not as a crash.
    static QVariant at(const QAbstractItemModel& model, int row, int role) {
        return model.index(row, 0).data(role);
    }
    // Calls the slot by name through the meta-object, with the argument as a QVariant. The result
    // is false when no method has that name and parameter type, which is why callers assert it: a
    // renamed slot would otherwise go unnoticed. In the same thread the call is direct, so its
    // effects are there on return.
    static bool invoke(MessageModel& model, const char* slot, const QVariant& argument) {
        return QMetaObject::invokeMethod(&model, slot, Q_ARG(QVariant, argument));
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    Ovra::Test::LogCapture m_Log;
    PondrelTest::KnownContacts m_Contacts;
    TestSupport::RecordingChatModel m_Chat;
    TestSupport::RecordingTransferRows m_Ft;
};

// The history row belongs to no source, so a model over empty sources still has one row, and tests
// that count rows have to add it.
TEST_F(MessageModelTest, EmptyChatHasOnlyTheHistoryRow) {
    auto model = make();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(at(*model, 0, MessageModel::ItemTypeRole).toInt(),
              MessageModel::TypeHistorySelection);
    // Validity and text are checked apart: an invalid QVariant also converts to an empty string,
    // so the text alone could not tell an empty date from a role that is not answered.
    const QVariant date = at(*model, 0, MessageModel::DateStringRole);
    EXPECT_TRUE(date.isValid());
    EXPECT_EQ(date.toString(), QString());
    EXPECT_FALSE(at(*model, 0, Qt::DisplayRole).isValid());
}

// Rows are grouped as chat messages, information lines, transfers and last the history row. Here
// that gives rows 0 and 1, then 2, 3 and 4.
TEST_F(MessageModelTest, SourcesFollowInOrder) {
    auto model = make();
    m_Chat.addMessage(message(1, kAnna, "hello"));
    m_Chat.addMessage(message(0, kAnna, "hi"));
    model->onFtRejectedByExtension();
    m_Ft.addFt(transfer("t1", FTAdapter::Transferring));
    ASSERT_EQ(model->rowCount(), 5);
    QList<int> types;
    for (int row = 0; row < 5; ++row) types << at(*model, row, MessageModel::ItemTypeRole).toInt();
    // The type numbers are written out instead of the enumerators, so renumbering the enumeration
    // fails here.
    EXPECT_EQ(types, (QList<int>{0, 0, 1, 2, 3}));
    EXPECT_EQ(at(*model, 2, Qt::DisplayRole).toString(),
              "Type of selected file(s) is not allowed to be sent.");
    // For a transfer the display role is the raw file name; escaping is applied where the name is
    // built into an information line.
    EXPECT_EQ(at(*model, 3, Qt::DisplayRole).toString(), "report<1>.pdf");
    // These names are how a view addresses the roles, so dropping or renaming one is a change for
    // the view even if the role's number stays.
    const QHash<int, QByteArray> names = model->roleNames();
    for (const char* name : {"display", "sender", "timestamp", "direction", "showSender",
                             "transfer", "itemType", "dateString", "showReadMoreLink"})
        EXPECT_TRUE(names.values().contains(name)) << name;
}

TEST_F(MessageModelTest, SendersAreNamedEscapedAndBold) {
    // Parented to the contacts manager, which therefore deletes it; the participants list below is
    // given the same object.
    auto* own = new Corlen::Contacts::IContact(m_Contacts.get());
    own->setJid("me@127.0.0.1");
    own->setDisplayName("Alice <A>");
    m_Contacts.get()->setOwnContact(own);
    Corlen::Models::CommsSessionParticipants participants;
    participants.addParticipant(own);
    auto* bob = new Corlen::Contacts::IContact(&participants);
    bob->setJid("bob@127.0.0.1");
    bob->setDisplayName("Bob & Co");
    participants.addParticipant(bob);

    // Built after the participants, so it is destroyed first, while the list it was given still
    // exists.
    auto model = make();
    model->setParticipants(&participants);
    // The user's own messages show the own contact's name whatever the sender field says: the
    // second case carries Bob's address and still shows Alice. For received messages Bob is found
    // among the participants and Anna in the contact list; a contact without a name and an unknown
    // sender fall back to the address. The name is escaped before the bold tags go round it, so
    // "Bob & Co" becomes "<b>Bob &amp; Co</b>".
    struct Case {
        int direction;
        QString sender;
        QString expected;
    } cases[] = {
        {0, "me@127.0.0.1", "<b>Alice &lt;A&gt;</b>"},
        {0, "bob@127.0.0.1", "<b>Alice &lt;A&gt;</b>"},
        {1, "bob@127.0.0.1", "<b>Bob &amp; Co</b>"},
        {1, kAnna, "<b>Anna Lind</b>"},
        {1, kNameless, "<b>" + kNameless + "</b>"},
        {1, "x<y>@127.0.0.1", "<b>x&lt;y&gt;@127.0.0.1</b>"},
    };
    for (const Case& c : cases) m_Chat.addMessage(message(c.direction, c.sender, "text"));
    // Chat rows come first in the model, so the index of a case is also its row.
    for (int row = 0; row < int(std::size(cases)); ++row)
        EXPECT_EQ(at(*model, row, MessageModel::SenderRole).toString(), cases[row].expected) << row;

    m_Ft.addFt(transfer("out", FTAdapter::Transferring, FTAdapter::Outgoing));
    m_Ft.addFt(transfer("in", FTAdapter::Transferring, FTAdapter::Incoming));
    // The last three rows are the two transfers and the history row. With six messages there are
    // nine rows, so the first transfer is row 6.
    const int first = model->rowCount() - 3;
    // Both transfers carry Anna's address as the peer. Outgoing shows the own name and incoming
    // the peer's, so the direction decides and not the peer.
    EXPECT_EQ(at(*model, first, MessageModel::SenderRole).toString(), "<b>Alice &lt;A&gt;</b>");
    EXPECT_EQ(at(*model, first + 1, MessageModel::SenderRole).toString(), "<b>Anna Lind</b>");
}

// A sender's messages share a header only within one minute: the view
// shows the time to the minute.
TEST_F(MessageModelTest, ASendersLaterMinuteOpensAHeaderOfItsOwn) {
    // Ten seconds into a minute, so the next clock minute begins at offset 50 and not at 60.
    const QDateTime start = QDateTime::fromString(QStringLiteral("2026-12-31T14:05:10Z"), Qt::ISODate);
    const QString bo = QStringLiteral("bo@127.0.0.1");
    // What counts is the clock minute, not the time since the last header. Offset 49 is 14:05:59
    // and stays under the first header; offset 50 is 14:06:00 and opens one, though a single
    // second has passed. Offset 71 opens one because the sender changes, and 72 because it changes
    // back within the same minute.
    const struct {
        QString sender;
        int secondsAfterStart;
        bool header;
    } rows[] = {{kAnna, 0, true},   {kAnna, 20, false}, {kAnna, 49, false}, {kAnna, 50, true},
                {kAnna, 70, false}, {bo, 71, true},     {kAnna, 72, true}};
    for (const auto& row : rows)
        m_Chat.addMessage(message(1, row.sender, "text", start.addSecs(row.secondsAfterStart)));
    // Collected into lists and compared once, so a failure prints the whole pattern of headers.
    QList<bool> headers;
    QList<bool> expected;
    for (int i = 0; i < m_Chat.rowCount(); ++i) {
        // Read from the chat model itself; no MessageModel takes part in this test.
        headers << m_Chat.index(i).data(Corlen::Models::Roles::ShowSenderRole).toBool();
        expected << rows[i].header;
    }
    EXPECT_EQ(headers, expected);
}

TEST_F(MessageModelTest, RenameChangesEverySenderAtOnce) {
    Corlen::Models::CommsSessionParticipants participants;
    // The participants list is empty at this point, so until the rename Anna's name comes from the
    // contact list.
    auto model = make();
    model->setParticipants(&participants);
    for (int i = 0; i < 3; ++i) m_Chat.addMessage(message(1, kAnna, "text"));
    // Created after the messages are in, so the spy counts just what the renames cause.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

    participants.rename(kAnna, "Annie");
    // One signal has to span all chat rows, 0 to 2, and name the sender role alone. A signal per
    // row would make a view update once for each message, and an empty role list would tell it to
    // read every role again.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{MessageModel::SenderRole});
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(at(*model, row, MessageModel::SenderRole).toString(), "<b>Annie</b>");

    // A rename without an address matches no sender and must not send the view another update.
    participants.rename(QString(), "Nobody");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MessageModelTest, TextConversion) {
    // Held by a counted pointer, since the list is shared between this test and the model it is
    // set on.
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys =
        new Corlen::Models::SmileysPtr();
    // The first code added gets image number 0, which the image address checked below depends on.
    smileys->addCode(":)");
    auto model = make();
    model->setSmileys(smileys);
    // No smiley list is set on this one, so it also shows that conversion works without one.
    auto plain = make(false);
    // Goes through the same two steps as the conversion: the code becomes a placeholder, then the
    // placeholder becomes an image of 16 by 16.
    const QString smiley =
        smileys->replaceUidsWithImgs(smileys->replaceSmileysWithUid(":)"), 16, 16);
    // CR LF counts as one line break, so "a\r\nb" gives one <br/> and not two. The full stop after
    // the mail address stays outside the link. With links off, a web address and a mail address
    // both stay plain.
    struct Case {
        const char* name;
        bool links;
        QString text;
        QString expected;
    } cases[] = {
        {"escaping", true, "a<b & c", "a&lt;b &amp; c"},
        {"crlf", true, "a\r\nb", "a<br/>b"},
        {"cr", true, "a\rb", "a<br/>b"},
        {"lf", true, "a\nb", "a<br/>b"},
        {"mail", true, "mail bob@x.org.", "mail <a href=\"mailto:bob@x.org\">bob@x.org</a>."},
        {"no links", false, "see http://x.org/a and bob@x.org", "see http://x.org/a and bob@x.org"},
        {"smiley", true, "hi :)", "hi " + smiley},
        {"marker", true, QString("a") + Corlen::Utils::UnicodeHelper::marker(),
         "a<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" />"},
    };
    for (const Case& c : cases)
        EXPECT_EQ((c.links ? model : plain)->processMessage(c.text), c.expected) << c.name;
    // The smiley case above compares with a string made by the helper itself; this pins that
    // string, so a change in the helper cannot pass unseen.
    EXPECT_EQ(smiley,
              "<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" />");

    // Each occurrence must get one anchor of its own. Replacing the link's text everywhere, once
    // per occurrence found, would put an anchor inside an anchor.
    const QString twice = model->processMessage("go http://x.org/a or http://x.org/a");
    EXPECT_EQ(twice,
              "go <a href=\"http://x.org/a\">http://x.org/a</a> or "
              "<a href=\"http://x.org/a\">http://x.org/a</a>");

    // A quote must not appear as it is inside the address, where it would end the href attribute
    // early. It becomes %22 there and &quot; in the visible text.
    const QString quoted = model->processMessage("http://x.org/a\"b");
    // Skips the six characters of href=" to reach the first character of the address; the next
    // quote then ends it.
    const int href = quoted.indexOf("href=\"") + 6;
    const QString address = quoted.mid(href, quoted.indexOf('"', href) - href);
    EXPECT_TRUE(address.startsWith("http://x.org/a%22b")) << quoted.toStdString();
    EXPECT_TRUE(quoted.contains(">http://x.org/a&quot;b</a>")) << quoted.toStdString();
}

// Every shape of link the model finds gets the address QUrl::fromUserInput
// gives it.
TEST_F(MessageModelTest, LinksGetTheAddressesFromUserInputGives) {
    auto model = make();
    // Expected addresses are computed and not written out, so odd forms can be added freely, such
    // as a host label of 64 letters, one more than DNS allows. None of the entries holds a
    // character that the visible text would escape (&, <, > or a quote), so the text between the
    // tags can be compared as it stands.
    const QString links[] = {
        "https://ci.example.org/job/42/console?tail=1", "http://Example.COM/A%20b", "http://x.org:8080/a",
        "ftp://x.org//etc/motd", "ftp.x.org/pub", "www.x.org/help", "www2.x.org", "x.org/a:b",
        "www.x.org:8080/x", "sip-x:/a.b", "my_app://x/y", "svn+ssh:/x.org/r", "http://[::1]:80/a",
        "http://user:pw@x.org/a", "https://x.org/%E4%F6?q=\u00e4", "git+ssh://x.org/r.git",
        "file:///etc/hosts", "https://x.org/a\u00e4b", "http://x-y.org/a", "https://a.b.c/p?q=1;r=2,s",
        "http://1.2.3.4/a", "http://1.2.3/a", "http://xn--bcher-kva.example/a", "http://x.org/./a/../b",
        "http://" + QString(64, QLatin1Char('a')) + ".org/x", "x.org/ab", "www.x.org/a'b", "http://X.org/a",
        "https://x.org/a$b*c", "http://x.org./a", "http://-x.org/a", "ftp.x.org/ab"};
    for (const QString& link : links) {
        SCOPED_TRACE(link.toStdString());
        // Words on both sides show that the link ends at the space and does not have to start the
        // message.
        const QString html = model->processMessage("see " + link + " now");
        const int href = html.indexOf("href=\"");
        // An assertion, because the positions computed below mean nothing if there is no anchor.
        ASSERT_GE(href, 0) << html.toStdString();
        const int start = href + 6;
        // The link may be shorter than the text put in: "svn+ssh:/x.org/r" is linked from "ssh:"
        // on. The expected address is therefore made from the text between the tags and not from
        // the list entry.
        const QString found = html.mid(html.indexOf('>', start) + 1, html.indexOf("</a>") - html.indexOf('>', start) - 1);
        QString expected = QUrl::fromUserInput(found).toString();
        // The model writes a quote in an address as %22, so the expected side gets the same
        // treatment.
        expected.replace(QLatin1Char('"'), QLatin1String("%22"));
        EXPECT_EQ(html.mid(start, html.indexOf('"', start) - start), expected);
    }
}

// What the view gets for texts that trip link and address detection up:
// links inside links, several links, smileys beside links, markup, mail
// addresses, "www." forms, trailing punctuation and non-ASCII text.
TEST_F(MessageModelTest, TrickyTextsConvertToTheirHtml) {
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys =
        new Corlen::Models::SmileysPtr();
    // Order matters: the first code added is the one shown as image 0 in the expected strings.
    smileys->addCode(":)");
    smileys->addCode(";)");
    auto withSmileys = make();
    withSmileys->setSmileys(smileys);
    // Has no smiley list, so in the cases that use it a colon and a bracket are ordinary
    // characters.
    auto bare = make();
    // Each case compares the complete HTML, because links, escapes, line breaks and images are all
    // made in one conversion and a change to one step can disturb another.
    struct Case {
        const char* name;
        bool smileys;
        QString text;
        QString expected;
    } cases[] = {
        {"link inside a later link", false,
         "http://x.org/a http://x.org/ab",
         "<a href=\"http://x.org/a\">http://x.org/a</a> <a href=\"http://x.org/a\">http://x.org/a</a>b"},
        {"longer link first", false,
         "http://x.org/ab http://x.org/a",
         "<a href=\"http://x.org/ab\">http://x.org/ab</a> <a href=\"http://x.org/a\">http://x.org/a</a>"},
        {"same link thrice", false,
         "x.org/ab, x.org/ab and x.org/ab.",
         "<a href=\"http://x.org/ab\">x.org/ab</a>, <a href=\"http://x.org/ab\">x.org/ab</a> and <a href=\"http://x.org/ab\">x.org/ab</a>."},
        {"link text inside a word before it", false,
         "_x.org/ab x.org/ab",
         "_<a href=\"http://x.org/ab\">x.org/ab</a> <a href=\"http://x.org/ab\">x.org/ab</a>"},
        {"a word glued to an earlier link", false,
         "_x.org/abwww.yz x.org/ab",
         "_<a href=\"http://x.org/ab\">x.org/ab</a><a href=\"http://www.yz\">www.yz</a> <a href=\"http://x.org/ab\">x.org/ab</a>"},
        {"several links and punctuation", false,
         "see https://a.example/x, https://b.example/y; and (http://c.example/z).",
         "see <a href=\"https://a.example/x\">https://a.example/x</a>, <a href=\"https://b.example/y\">https://b.example/y</a>; and (<a href=\"http://c.example/z\">http://c.example/z</a>)."},
        {"bracketed path", false,
         "(see http://x.org/wiki/Foo_(bar)) or http://x.org/q?a=(1)",
         "(see <a href=\"http://x.org/wiki/Foo_(bar)\">http://x.org/wiki/Foo_(bar)</a>) or <a href=\"http://x.org/q?a=(1)\">http://x.org/q?a=(1)</a>"},
        {"trailing marks", false,
         "http://x.org/a? http://x.org/b! http://x.org/c: http://x.org/d' http://x.org/e\"",
         "<a href=\"http://x.org/a\">http://x.org/a</a>? <a href=\"http://x.org/b\">http://x.org/b</a>! <a href=\"http://x.org/c\">http://x.org/c</a>: <a href=\"http://x.org/d\">http://x.org/d</a>' <a href=\"http://x.org/e\">http://x.org/e</a>&quot;"},
        {"brace pair ending", false,
         "http://x.org/a}] http://x.org/b} http://x.org/c]",
         "<a href=\"http://x.org/a%7D]\">http://x.org/a}]</a> <a href=\"http://x.org/b\">http://x.org/b</a>} <a href=\"http://x.org/c\">http://x.org/c</a>]"},
        {"markup around a link", false,
         "<b>http://x.org/?a=1&b=2</b> & \"q\" 'x' > <",
         "&lt;b&gt;<a href=\"http://x.org/?a=1&b=2\">http://x.org/?a=1&amp;b=2</a>&lt;/b&gt; &amp; &quot;q&quot; 'x' &gt; &lt;"},
        {"markup only", false,
         "a & b < c > d \"q\" 'x' &amp; &lt;",
         "a &amp; b &lt; c &gt; d &quot;q&quot; 'x' &amp;amp; &amp;lt;"},
        {"mail addresses", false,
         "mail bob.smith@example.org, alice+tag@sub.example.co.uk! or x_y@z.museum.",
         "mail <a href=\"mailto:bob.smith@example.org\">bob.smith@example.org</a>, <a href=\"mailto:alice+tag@sub.example.co.uk\">alice+tag@sub.example.co.uk</a>! or <a href=\"mailto:x_y@z.museum\">x_y@z.museum</a>."},
        {"mail in brackets", false,
         "a<bob@x.org> \"carol@x.org\" (dave@x.org)",
         "a&lt;<a href=\"mailto:bob@x.org\">bob@x.org</a>&gt; &quot;<a href=\"mailto:carol@x.org\">carol@x.org</a>&quot; (<a href=\"mailto:dave@x.org\">dave@x.org</a>)"},
        {"mail with a path", false,
         "bob@x.org/a and x.org/a@b.com",
         "<a href=\"mailto:bob@x.org\">bob@x.org</a>/a and <a href=\"http://x.org/a@b.com\">x.org/a@b.com</a>"},
        {"mail beside a link", false,
         "bob@www.x.org mailto:bob@x.org http://bob@x.org/a",
         "bob@<a href=\"http://www.x.org\">www.x.org</a> mailto:<a href=\"mailto:bob@x.org\">bob@x.org</a> <a href=\"http://bob@x.org/a\">http://bob@x.org/a</a>"},
        {"mail glued", false,
         "bob@x.org,carol@y.org;dave@z.org",
         "<a href=\"mailto:bob@x.org\">bob@x.org</a>,<a href=\"mailto:carol@y.org\">carol@y.org</a>;<a href=\"mailto:dave@z.org\">dave@z.org</a>"},
        {"www forms", false,
         "www.example.org www2.example.org/x www.example www1234.x.org www.x.org/help.",
         "<a href=\"http://www.example.org\">www.example.org</a> <a href=\"http://www2.example.org/x\">www2.example.org/x</a> <a href=\"http://www.example\">www.example</a> www1234.x.org <a href=\"http://www.x.org/help\">www.x.org/help</a>."},
        {"www uppercase and schemes", false,
         "WWW.X.ORG/a HTTP://X.ORG/A Http://x.org/a sip-x:/a.b svn+ssh:/x.org/r",
         "WWW.X.ORG/a HTTP://X.ORG/A Http://x.org/a <a href=\"sip-x:/a.b\">sip-x:/a.b</a> svn+<a href=\"ssh:/x.org/r\">ssh:/x.org/r</a>"},
        {"ftp forms", false,
         "ftp://x.org//etc/motd ftp.x.org/pub file:///etc/hosts",
         "<a href=\"ftp://x.org/%2Fetc/motd\">ftp://x.org//etc/motd</a> <a href=\"ftp://ftp.x.org/pub\">ftp.x.org/pub</a> <a href=\"file:///etc/hosts\">file:///etc/hosts</a>"},
        {"ports and addresses", false,
         "http://[::1]:80/a http://x.org:8080/a www.x.org:8080/x http://user:pw@x.org/a",
         "<a href=\"http://[::1]:80/a\">http://[::1]:80/a</a> <a href=\"http://x.org:8080/a\">http://x.org:8080/a</a> <a href=\"http://www.x.org:8080/x\">www.x.org:8080/x</a> <a href=\"http://user:pw@x.org/a\">http://user:pw@x.org/a</a>"},
        {"non-ASCII", false,
         "gr\u00fc\u00dfe an j\u00f6rg: https://x.org/\u00e4?q=\u00f6 \u2014 fine http://\u4f8b\u3048.jp/\u30d1\u30b9",
         "gr\u00fc\u00dfe an j\u00f6rg: <a href=\"https://x.org/\u00e4?q=\u00f6\">https://x.org/\u00e4?q=\u00f6</a> \u2014 fine <a href=\"http://\u4f8b\u3048.jp/\u30d1\u30b9\">http://\u4f8b\u3048.jp/\u30d1\u30b9</a>"},
        {"typographic quotes", false,
         "\u00abhttp://x.org/a\u00bb \u201chttp://x.org/b\u201d \u2018http://x.org/c\u2019",
         "\u00ab<a href=\"http://x.org/a\">http://x.org/a</a>\u00bb \u201c<a href=\"http://x.org/b\">http://x.org/b</a>\u201d \u2018<a href=\"http://x.org/c\">http://x.org/c</a>\u2019"},
        {"lines", false,
         "line http://x.org/a\nnext\r\nwww.y.org/b\rbob@x.org\n",
         "line <a href=\"http://x.org/a\">http://x.org/a</a><br/>next<br/><a href=\"http://www.y.org/b\">www.y.org/b</a><br/><a href=\"mailto:bob@x.org\">bob@x.org</a><br/>"},
        {"marker beside a link", false,
         "http://x.org/a\ufffc b \ufffc www.x.org/\ufffc",
         "<a href=\"http://x.org/a<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" />\">http://x.org/a<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" /></a> b <img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" /> <a href=\"http://www.x.org/<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" />\">www.x.org/<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" /></a>"},
        {"quote in a link", false,
         "https://x.org/a\"b<c>d",
         "<a href=\"https://x.org/a%22b\">https://x.org/a&quot;b</a>&lt;c&gt;d"},
        {"percent and entities", false,
         "https://x.org/%E4%F6?q=&amp;x https://x.org/a&lt;b",
         "<a href=\"https://x.org/%E4%F6?q=&amp;x\">https://x.org/%E4%F6?q=&amp;amp;x</a> <a href=\"https://x.org/a&lt;b\">https://x.org/a&amp;lt;b</a>"},
        {"smileys beside links", true,
         "hi :) http://x.org/:) :)http://x.org/a:) www.x.org:)",
         "hi <img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /> <a href=\"http://x.org/<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" />\">http://x.org/<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /></a> <img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /><a href=\"http://x.org/a<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" />\">http://x.org/a<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /></a> <a href=\"\">www.x.org<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /></a>"},
        {"smiley inside a mail", true,
         "bob:)@x.org bob@x.org:)",
         "bob<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" />@x.org <a href=\"mailto:bob@x.org<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" />\">bob@x.org<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /></a>"},
        {"smileys and markers", true,
         ":) \ufffc <:)> & :)",
         "<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /> <img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" /> &lt;<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" />&gt; &amp; <img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" />"},
        {"markers with smileys beside a link", true,
         "http://x.org/a\ufffc:) \ufffc",
         "<a href=\"http://x.org/a<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" /><img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" />\">http://x.org/a<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" /><img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /></a> <img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" />"},
        {"smileys and lines", true,
         ":)\n:)\r\nhttp://x.org/a",
         "<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /><br/><img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/smileys/0.png\" /><br/><a href=\"http://x.org/a\">http://x.org/a</a>"},
        {"no link at all", false,
         "just some words, no links here",
         "just some words, no links here"},
        {"slashes only", false,
         "a/b c//d /e f/ 1/2",
         "a/b c//d /e f/ 1/2"},
        {"plain www word", false,
         "awww wwwx www. www.a",
         "awww wwwx www. www.a"},
        {"short link inside a long one before it", false,
         "http://y.org/x.org/ab x.org/ab",
         "<a href=\"http://y.org/x.org/ab\">http://y.org/x.org/ab</a> <a href=\"http://x.org/ab\">x.org/ab</a>"},
        {"short link once before an address", false,
         "x.org/ab<bob@x.org",
         "<a href=\"http://x.org/ab\">x.org/ab</a>&lt;<a href=\"mailto:bob@x.org\">bob@x.org</a>"},
        {"ampersand after an address", false,
         "bob@x.org& x",
         "bob@x.org&amp;  x"},
    };
    // The name goes into the failure message, since the cases share this one check.
    for (const Case& c : cases)
        EXPECT_EQ((c.smileys ? withSmileys : bare)->processMessage(c.text), c.expected) << c.name;

    // A link standing again in a run too long to search, and links making
    // a run too long to search for the address after them.
    const QString path = "http://x.org/" + QString(60, QLatin1Char('p'));
    const QString pathLink = "<a href=\"" + path + "\">" + path + "</a>";
    // The underscores and the first copy form one run of 2,074 characters: 2,001 and the 73 of the
    // path. The second copy stands alone after a space. Both copies are expected to be linked, and
    // so is the short link behind them.
    EXPECT_EQ(bare->processMessage(QString(2001, QLatin1Char('_')) + path + " " + path + " www.q.org"),
              QString(2001, QLatin1Char('_')) + pathLink + " " + pathLink +
                  " <a href=\"http://www.q.org\">www.q.org</a>");
    // The input is only 1,809 characters long, but each "x.org/ab<" grows to 42 characters of
    // HTML, which puts 8,400 in front of the address. It then stays plain, whereas the case above
    // with a single link before the address links it.
    EXPECT_EQ(bare->processMessage(QString("x.org/ab<").repeated(200) + "bob@x.org"),
              QString("<a href=\"http://x.org/ab\">x.org/ab</a>&lt;").repeated(200) + "bob@x.org");
}

TEST_F(MessageModelTest, LongRunsStayPlainText) {
    auto model = make();
    // Thirteen characters longer than the limit, whatever value the constant has, so the test
    // follows a change of the limit.
    const QString longLink =
        "http://x.org/" + QString(MessageModel::kLinkSearchLimit, QLatin1Char('a'));
    EXPECT_EQ(model->processMessage(longLink), longLink);
    // The limit applies to each run between spaces and not to the whole message: a long run is
    // passed over and the short link after it is still found.
    EXPECT_EQ(model->processMessage(longLink + " www.x.org/b"),
              longLink + " <a href=\"http://www.x.org/b\">www.x.org/b</a>");
}

// Crowded brackets make the fast pattern engine give up; the link is
// still found.
TEST_F(MessageModelTest, CrowdedBracketsStillFindTheirLink) {
    auto model = make();
    // Only the start of the result is compared. The link ends before the bracket, and what becomes
    // of the rest is left open here.
    const QString html = model->processMessage("https://_(bob@x.orgxmailto:a.b.c/x@");
    EXPECT_TRUE(html.startsWith("<a href=\"https://_\">https://_</a>")) << html.toStdString();
}

TEST_F(MessageModelTest, TypingNotification) {
    Corlen::Models::CommsSessionParticipants participants;
    // The contact still belongs to the contacts manager, a fixture member that outlives this local
    // list.
    participants.addParticipant(m_Contacts.get()->getContactByJid(kAnna).data());
    auto model = make();
    model->setParticipants(&participants);
    QSignalSpy changed(model.get(), &MessageModel::typingNotificationChanged);
    // Calls the slot by name, as a signal from the core would reach it, and reads the text in the
    // same step, so each expectation below also counts as one update.
    auto typers = [&](const QStringList& list) {
        QMetaObject::invokeMethod(model.get(), "typersChanged", Q_ARG(QStringList, list));
        return model->getTypingNotification();
    };
    EXPECT_EQ(typers({"ANNA@127.0.0.1", "Bob@x"}), "Anna Lind, bob@x are typing...");
    EXPECT_EQ(typers({"bob@x"}), "bob@x is typing...");
    EXPECT_EQ(typers({}), "");
    EXPECT_EQ(typers({}), "");
    // Four updates give four signals, including the second empty list, which leaves the text as it
    // was.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(MessageModelTest, HistoryAgeReloadsOnlyOnChange) {
    auto model = make();
    QSignalSpy changed(model.get(), &MessageModel::currentHistoryAgeChanged);
    // On a fresh model this is no change, so there must be neither a signal nor a reload of the
    // sources.
    model->setCurrentHistoryAge(-1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(m_Chat.reloads().isEmpty());
    // The second call repeats the value and must do nothing; otherwise each source would reload
    // its history twice.
    model->setCurrentHistoryAge(2);
    model->setCurrentHistoryAge(2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_Chat.reloads(), QList<int>{2});
    EXPECT_EQ(m_Ft.reloads(), QList<int>{2});
    // Read by its property name, the way a QML view binds to it.
    EXPECT_EQ(model->property("currentHistoryAge").toInt(), 2);
}

TEST_F(MessageModelTest, TransferFailuresAddTheirLines) {
    auto model = make();
    // The state at the time of adding decides: a transfer still waiting for an answer is followed,
    // and one already completed is not.
    FTAdapter* followed = transfer("f", FTAdapter::WaitingForAnswer);
    FTAdapter* ignored = transfer("g", FTAdapter::Completed);
    m_Ft.addFt(followed);
    m_Ft.addFt(ignored);
    // Of the five reports on this transfer three add a line: file in use, type not allowed and
    // corrupted. Declined and interrupted add none. With the line for a file refused by its
    // extension that makes four.
    followed->reject(FTAdapter::FileInUse);
    followed->reject(FTAdapter::TypeNotAllowed);
    followed->partial(FTAdapter::Corrupted);
    followed->reject(FTAdapter::Declined);
    followed->partial(FTAdapter::Interrupted);
    ignored->reject(FTAdapter::FileInUse);
    model->onFtRejectedByExtension();

    QStringList lines;
    QList<bool> readMore;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Transfer rows and the history row lie among the rows too, so the lines are picked by
        // type and not by position.
        if (at(*model, row, MessageModel::ItemTypeRole).toInt() != MessageModel::TypeInfoMessage)
            continue;
        lines << at(*model, row, Qt::DisplayRole).toString();
        readMore << at(*model, row, 296).toBool();
    }
    // The file name goes into the line escaped, since the line itself is HTML. The peer appears by
    // address, although the contact list knows a name for it.
    EXPECT_EQ(lines,
              (QStringList{
                  "You tried to send a file <b>report&lt;1&gt;.pdf</b> that is being used by "
                  "someone else.",
                  "<b>anna@127.0.0.1</b> tried to send a type of file that you are not allowed to "
                  "receive.",
                  "Received file <b>report&lt;1&gt;.pdf</b> appears to be corrupted.",
                  "Type of selected file(s) is not allowed to be sent."}));
    // The flag is set just for the line that onFtRejectedByExtension() adds.
    EXPECT_EQ(readMore, (QList<bool>{false, false, false, true}));
}

TEST_F(MessageModelTest, TransfersHeldBeforeTheModelAreNotFollowed) {
    FTAdapter* early = transfer("e", FTAdapter::Transferring);
    // Added before the model exists: the model shows it as a row but does not listen to it.
    m_Ft.addFt(early);
    auto model = make();
    QSignalSpy incoming(model.get(), &MessageModel::incomingMessage);
    early->reject(FTAdapter::FileInUse);
    // The early transfer and the history row. A third row would mean that the rejection had added
    // a line.
    EXPECT_EQ(model->rowCount(), 2);
    m_Ft.addFt(transfer("in", FTAdapter::Transferring));
    m_Ft.addFt(transfer("out", FTAdapter::Transferring, FTAdapter::Outgoing));
    m_Chat.addMessage(message(1, kAnna, "hi"));
    m_Chat.addMessage(message(0, kAnna, "hi"));
    // Four rows were added, but just the incoming transfer and the received message count;
    // outgoing ones must not be announced as incoming.
    EXPECT_EQ(incoming.count(), 2);
}

TEST_F(MessageModelTest, FileTransferNotification) {
    auto model = make();
    EXPECT_FALSE(model->shouldShowFtNotification());
    FTAdapter* ft = transfer("n", FTAdapter::WaitingForAnswer);
    // A fixed time, so that the messages below can be placed exactly one millisecond before it and
    // exactly on it.
    ft->setTimeStamp(QDateTime::fromMSecsSinceEpoch(1'000'000));
    m_Ft.addFt(ft);
    EXPECT_TRUE(model->shouldShowFtNotification());
    // Older than the transfer, so the notification stays. The next message has the same time as
    // the transfer and already hides it: the transfer has to be strictly newer than the last
    // message.
    m_Chat.addMessage(message(1, kAnna, "before", QDateTime::fromMSecsSinceEpoch(999'999)));
    EXPECT_TRUE(model->shouldShowFtNotification());
    m_Chat.addMessage(message(1, kAnna, "same", QDateTime::fromMSecsSinceEpoch(1'000'000)));
    EXPECT_FALSE(model->shouldShowFtNotification());
    // State and chat history change together, so the message that hid the notification is out of
    // the way and the answer depends on the transfer no longer waiting.
    ft->setState(FTAdapter::Transferring);
    m_Chat.deleteHistory();
    EXPECT_FALSE(model->shouldShowFtNotification());
    ft->setState(FTAdapter::WaitingForAnswer);
    // Waiting again, but no longer valid, and that alone is enough to keep the notification off.
    ft->setValid(false);
    EXPECT_FALSE(model->shouldShowFtNotification());
    // A model built without a transfer source has to answer false and not reach through the null
    // pointer.
    EXPECT_FALSE(make(true, false)->shouldShowFtNotification());
}

TEST_F(MessageModelTest, OpeningFilesOnlyOnRequestAndOnlyWhenTheyExist) {
    // Set up before any slot is called; without it the test would open real windows on the
    // desktop.
    UrlCatcher catcher;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty file will do, because only its existence matters.
    QFile file(dir.filePath("got.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto model = make();
    FTAdapter* present = transfer("present", FTAdapter::Completed);
    present->setLocalFilePath(file.fileName());
    FTAdapter* missing = transfer("missing", FTAdapter::Completed);
    missing->setLocalFilePath(dir.filePath("gone.txt"));
    m_Ft.addFt(present);
    m_Ft.addFt(missing);

    // The transfer is known but its file is gone: this is logged and nothing is opened.
    ASSERT_TRUE(invoke(*model, "openFileClicked", "missing"));
    EXPECT_TRUE(m_Log.contains("File does not exist"));
    // No transfer has this id. The call still succeeds, since the slot exists, and it must open
    // nothing.
    ASSERT_TRUE(invoke(*model, "openFileClicked", "unknown"));
    EXPECT_TRUE(catcher.opened.isEmpty());

    ASSERT_TRUE(invoke(*model, "openFileClicked", "present"));
    ASSERT_TRUE(invoke(*model, "showFileInFolderClicked", "present"));
    // Showing a file in its folder opens the folder and not the file. The order is that of the two
    // calls.
    EXPECT_EQ(catcher.opened,
              (QList<QUrl>{QUrl::fromLocalFile(file.fileName()), QUrl::fromLocalFile(dir.path())}));
    EXPECT_TRUE(m_Log.contains("Opening file succeeded."));

    // openFileClicked() was already called with an unknown id, so this shows that it does not log
    // that message; showFileInFolderClicked() does.
    EXPECT_FALSE(m_Log.contains("ft is NULL"));
    ASSERT_TRUE(invoke(*model, "showFileInFolderClicked", "unknown"));
    EXPECT_TRUE(m_Log.contains("ft is NULL"));
}

TEST_F(MessageModelTest, ViewsStayConsistentThroughEverySourceChange) {
    auto model = make();
    SortedMessageModel sorted;
    sorted.setSourceModel(model.get());
    sorted.sort(0);
    // The testers check the model at every signal and abort on a mismatch, such as a row count
    // that differs from the rows announced. Much of this test is therefore just going through the
    // changes.
    QAbstractItemModelTester modelTester(model.get(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester sortedTester(&sorted,
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int i = 0; i < 3; ++i) m_Chat.addMessage(message(1, kAnna, QString::number(i)));
    m_Ft.addFt(transfer("a", FTAdapter::Transferring));
    model->onFtRejectedByExtension();
    // Takes a row from the middle, so all rows behind it move up, including those of the other
    // sources.
    m_Chat.removeMessage(1);
    m_Chat.setMessageText(0, "changed");
    EXPECT_EQ(sorted.rowCount(), model->rowCount());
    m_Chat.resetMessages({message(1, kAnna, "x"), message(0, kAnna, "y")});
    // Two new messages, the information line, the transfer and the history row: a chat reset
    // leaves the other groups alone.
    EXPECT_EQ(model->rowCount(), 5);
    // Clears the chat, the information lines and the transfers together; only the history row
    // stays.
    model->deleteHistory();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(sorted.rowCount(), 1);
    m_Ft.addFt(transfer("b", FTAdapter::Transferring));
    model->onFtRejectedByExtension();
    // The transfer row goes, while the information line and the history row remain.
    model->unsetFTModel();
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(sorted.rowCount(), 2);
    // The transfer source is still alive and growing, but the model has let go of it and must not
    // take the new row.
    m_Ft.addFt(transfer("c", FTAdapter::Transferring));
    EXPECT_EQ(model->rowCount(), 2);
}

// Each core model the message model watches can die first, under a sorted
// view and a view that reads every role; the model then shows what is left.
TEST_F(MessageModelTest, ACoreModelThatDiesLeavesAConsistentModel) {
    enum class Gone { Chat, Transfers, Participants };
    for (Gone gone : {Gone::Chat, Gone::Transfers, Gone::Participants}) {
        SCOPED_TRACE(static_cast<int>(gone));
        // Core models of the test's own on the heap, so that one can be destroyed while the others
        // live; the fixture's sources last until the test ends.
        auto chat = std::make_unique<Corlen::Models::ChatModel>();
        auto transfers = std::make_unique<Corlen::Models::FTModel>();
        auto participants = std::make_unique<Corlen::Models::CommsSessionParticipants>();
        MessageModel model(chat.get(), transfers.get(), m_Contacts.get(), true, nullptr);
        model.setParticipants(participants.get());
        SortedMessageModel sorted;
        sorted.setSourceModel(&model);
        sorted.setDynamicSortFilter(true);
        sorted.sort(0);
        QAbstractItemModelTester tester(&sorted, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // A view reads the roles and rows again on every reset.
        QObject::connect(&sorted, &QAbstractItemModel::modelReset, [&] {
            // Reads every role while the signal is still being delivered, so a role that reached
            // for a destroyed core model would do it right here.
            const QHash<int, QByteArray> names = sorted.roleNames();
            for (int row = 0; row < sorted.rowCount(); ++row)
                for (int role : names.keys()) sorted.index(row, 0).data(role);
        });
        chat->addMessage(message(1, kAnna, "hello"));
        transfers->addFt(transfer("t1", FTAdapter::Transferring));
        const int rows = model.rowCount();
        ASSERT_EQ(rows, 3);
        // Destroys one object under the living model, with no call to warn it beforehand.
        switch (gone) {
            case Gone::Chat: chat.reset(); break;
            case Gone::Transfers: transfers.reset(); break;
            case Gone::Participants: participants.reset(); break;
        }
        // The chat and the transfers each held one row, so losing either leaves two of three.
        // Participants only supply names and take no row with them.
        EXPECT_EQ(model.rowCount(), gone == Gone::Participants ? rows : rows - 1);
        EXPECT_EQ(sorted.rowCount(), model.rowCount());
        EXPECT_TRUE(sorted.roleNames().values().contains("itemType"));
        for (int row = 0; row < sorted.rowCount(); ++row)
            for (int role : sorted.roleNames().keys()) sorted.index(row, 0).data(role);
        // What is left still works.
        if (chat) chat->addMessage(message(0, kAnna, "still here"));
        // The pointer that was reset is null, so only the surviving models are changed here.
        if (transfers) transfers->addFt(transfer("t2", FTAdapter::Transferring));
        if (participants) participants->rename(kAnna, QStringLiteral("Anna"));
        EXPECT_EQ(sorted.rowCount(), model.rowCount());
        // Run in every round, so these calls also have to cope with a source that is gone.
        model.deleteHistory();
        model.lastVisibleDateChanged(QDateTime::currentDateTime());
        // Without a chat the number of unread messages is 0 and not the last known value.
        EXPECT_EQ(model.getUnreadMessageCount(), chat ? chat->getUnreadMessageCount() : 0);
        // Concerns the round without a chat, where the notification must stay off.
        EXPECT_FALSE(model.shouldShowFtNotification() && !chat);
    }
}

TEST_F(MessageModelTest, SortedViewPutsHistoryFirstThenUtcTime) {
    auto model = make();
    SortedMessageModel sorted;
    sorted.setSourceModel(model.get());
    // Sorted while only the history row exists, so each row added below is put into place as it
    // arrives.
    sorted.sort(0);
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // The later message is added first, so the order they were added in cannot pass for the order
    // in time.
    m_Chat.addMessage(message(1, kAnna, "late", base.addMSecs(2)));
    m_Chat.addMessage(message(1, kAnna, "early", base));
    FTAdapter* ft = transfer("mid", FTAdapter::Transferring);
    // Replaces the current time that transfer() sets. Between the two messages, it shows that
    // transfers and messages are sorted together and not group by group.
    ft->setTimeStamp(base.addMSecs(1));
    m_Ft.addFt(ft);
    ASSERT_EQ(sorted.rowCount(), 4);
    // Last in the source model but first here, although it has no time to sort by.
    EXPECT_EQ(at(sorted, 0, MessageModel::ItemTypeRole).toInt(),
              MessageModel::TypeHistorySelection);
    EXPECT_EQ(at(sorted, 1, Qt::DisplayRole).toString(), "early");
    EXPECT_EQ(at(sorted, 2, Qt::DisplayRole).toString(), "report<1>.pdf");
    EXPECT_EQ(at(sorted, 3, Qt::DisplayRole).toString(), "late");
}

// Rows there before the sort go through the whole-sort path: the same
// order, and a row without a time right after the history row.
TEST_F(MessageModelTest, SortedViewOrdersRowsThatWereThereBeforeTheSort) {
    auto model = make();
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    m_Chat.addMessage(message(1, kAnna, "late", base.addMSecs(2)));
    // An invalid time sorts before every real one, but must not get ahead of the history row.
    m_Chat.addMessage(message(1, kAnna, "untimed", QDateTime()));
    m_Chat.addMessage(message(1, kAnna, "early", base));
    m_Chat.addMessage(message(1, kAnna, "mid", base.addMSecs(1)));
    SortedMessageModel sorted;
    sorted.setSourceModel(model.get());
    // All five rows are already there, so this one call has to order the whole set.
    sorted.sort(0);
    ASSERT_EQ(sorted.rowCount(), 5);
    EXPECT_EQ(at(sorted, 0, MessageModel::ItemTypeRole).toInt(), MessageModel::TypeHistorySelection);
    QStringList texts;
    for (int row = 1; row < 5; ++row) texts << at(sorted, row, Qt::DisplayRole).toString();
    EXPECT_EQ(texts, QStringList({"untimed", "early", "mid", "late"}));
    // Added after the sort, so it is placed on its own; being the newest, it belongs at the end.
    m_Chat.addMessage(message(1, kAnna, "last", base.addMSecs(3)));
    EXPECT_EQ(at(sorted, 5, Qt::DisplayRole).toString(), "last");
}

TEST_F(MessageModelTest, CollaborationLinesAreConnectedOnce) {
    Corlen::Meshtide::MeshtideBase meshtide;
    auto model = make();
    model->connectMeshtideSignals(&meshtide, true, true);
    // A repeated call with the same object must not connect its signals again.
    model->connectMeshtideSignals(&meshtide, true, true);
    EXPECT_FALSE(m_Log.contains("___uniq_conn"));
    // Gives one line, two rows with the history row. A doubled connection would have made it
    // three.
    emit meshtide.roomClosed();
    EXPECT_EQ(model->rowCount(), 2);

    Corlen::Meshtide::MeshtideBase other;
    // With the first flag false, closing the room adds no line, so the count stays at two.
    model->connectMeshtideSignals(&other, false, true);
    emit other.roomClosed();
    EXPECT_EQ(model->rowCount(), 2);
}

}  // namespace

#include "message_model_test.moc"

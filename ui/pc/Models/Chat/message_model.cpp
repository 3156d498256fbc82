/*
 * Joins a chat's messages, its information lines and its file transfers into one list, in that
 * order, with an extra last row for the history selection. Row changes in a source are passed on,
 * shifted by the rows standing before it. Message text becomes HTML whenever a view asks for it:
 * smileys and links give way to placeholders, the rest is escaped, then pictures and links are
 * written in. The chat and transfer models can vanish before this one, so their pointers are
 * tested before use.
 */
#include "ui/pc/Models/Chat/message_model.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/data/message.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/models/ft_model.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/unicode_helper.h"
#include "ui/pc/Models/Chat/chat_info_model.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui/pc/application.h"

OVRA_LOG_SOURCE("ui/pc/Models/Chat/message_model")

namespace Models {
namespace Chat {
namespace {

using Corlen::Data::FTAdapter;

// %1 to %6 receive the typographic quotation marks, inside the class of characters a link may not
// end with. A full stop, comma or closing quote right after a link therefore stays outside it,
// while brackets within a link may nest two deep.
QString urlPattern() {
    return QStringLiteral(
               R"rx(\b((?:(?:([a-z][\w-]+:/{1,3})|www\d{0,3}[.]|[a-z0-9.\-]+[.][a-z]{2,4}/)(?:[^\s()<>]+|\(([^\s()<>]+|(\([^\s()<>]+\)))*\))+(?:\(([^\s()<>]+|(\([^\s()<>]+\)))*\)|\}\]|[^\s`!()\[\]{};:'".,<>?%1%2%3%4%5%6]))))rx")
        .arg(QChar(0x00AB), QChar(0x00BB), QChar(0x201C), QChar(0x201D), QChar(0x2018),
             QChar(0x2019));
}

// The top-level domain is matched in two parts, up to five letters and then one character that is
// not listed punctuation. For "de" the first part gives back the "e" to the second, so a single
// letter after the last dot is not enough.
const QString kEmailPattern =
    QStringLiteral(R"rx(\b([a-z0-9.\-+_]+@[a-z0-9.\-]+[.][a-z]{1,5}[^\s/`!()\[\]{};:'".,<>?]))rx");

// Used by appendHtmlLines and again at the end of processMessage, so a marker looks the same
// whether smileys are set or not.
const QString kUnicodePlaceholder = QStringLiteral(
    "<img class='smiley' width=\"16\" height=\"16\" src=\"qrc:/unicode_placeholder.png\" />");

// Whether a run of text can hold a match at all: every link needs a "/" or
// "www", every mail address an "@".
bool mayHoldLink(QStringView run) {
    if (run.contains(QLatin1Char('/'))) return true;
    // A search for the letter is quicker than one for the word.
    for (qsizetype w = run.indexOf(QLatin1Char('w')); w >= 0 && w + 2 < run.size();
         w = run.indexOf(QLatin1Char('w'), w + 1)) {
        if (run.at(w + 1) == QLatin1Char('w') && run.at(w + 2) == QLatin1Char('w')) return true;
    }
    return false;
}
// findInRuns takes a pointer to a function of QStringRef; this overload is the one that fits,
// while processMessage can ask about a whole string.
bool mayHoldLink(const QStringRef& run) {
    return mayHoldLink(QStringView(run));
}
bool mayHoldAddress(const QStringRef& run) {
    return run.contains(QLatin1Char('@'));
}

// A link or address pattern run by PCRE's engine, with QRegExp's as the
// reference: both find the same matches, and where PCRE gives up (its
// backtracking limit, on crowded brackets) QRegExp answers. The pattern's
// first group is the whole match.
class LinkPattern {
public:
    // The pattern text is taken from the reference, so the two engines cannot drift apart. Case is
    // not taken over: the caller's options must match the reference's case sensitivity. The
    // Unicode option lets \w, \s and \b cover letters and blanks beyond ASCII.
    LinkPattern(const QRegExp& reference, QRegularExpression::PatternOptions options)
        : m_Fast(reference.pattern(), options | QRegularExpression::UseUnicodePropertiesOption),
          m_Reference(reference) {
        m_Fast.optimize();
    }

    // The first match in run at or after from, -1 for none; its length in
    // length.
    int indexIn(const QStringRef& run, int from, int& length) const {
        // The search starts at an offset instead of in a shortened string, so \b at the start
        // still sees the character before from.
        const QRegularExpressionMatch match = m_Fast.match(run, from);
        if (match.isValid()) {
            length = match.hasMatch() ? int(match.capturedLength()) : 0;
            return match.hasMatch() ? int(match.capturedStart()) : -1;
        }
        // QRegExp stores the last match in itself; working on a copy leaves the shared reference
        // untouched.
        QRegExp reference = m_Reference;
        const int found = reference.indexIn(run.toString(), from);
        // Without a match this is -1, where the branch above gives 0, so length counts only when a
        // position was found.
        length = reference.matchedLength();
        return found;
    }

private:
    QRegularExpression m_Fast;
    QRegExp m_Reference;
};

// The first match at or after from, -1 for none; its length in length.
// Neither pattern matches a blank, so each run of text between blanks is
// searched on its own, and runs longer than the limit are never searched:
// the reference engine's cost grows with the square of the text it
// searches.
int findInRuns(const LinkPattern& pattern, const QString& text, int from, int& length,
               bool (*mayMatch)(const QStringRef&)) {
    const int textLength = text.size();
    int runStart = from;
    // Goes back to the beginning of the run that from lies in, so the run's full length is
    // measured and a word boundary is judged correctly. It gives up one character past the limit;
    // such a run is then too long anyway and gets skipped.
    while (runStart > 0 && from - runStart <= MessageModel::kLinkSearchLimit &&
           !text.at(runStart - 1).isSpace())
        --runStart;
    while (runStart < textLength) {
        while (runStart < textLength && text.at(runStart).isSpace()) ++runStart;
        int runEnd = runStart;
        while (runEnd < textLength && !text.at(runEnd).isSpace()) ++runEnd;
        const QStringRef run = text.midRef(runStart, runEnd - runStart);
        if (run.size() > 0 && run.size() <= MessageModel::kLinkSearchLimit && mayMatch(run)) {
            // Only the run containing from is searched from its middle. With from at 12, a run
            // starting at 10 is searched from 2, and the next one, starting at 20, from 0.
            const int found = pattern.indexIn(run, qMax(0, from - runStart), length);
            if (found >= 0) return runStart + found;
        }
        runStart = runEnd;
    }
    return -1;
}

// One pass over the text, appended to html: line breaks (CR LF, CR, LF)
// become "<br/>", with escape the characters HTML reserves become the
// entities toHtmlEscaped gives them, and with markers the core's marker
// becomes its placeholder picture.
void appendHtmlLines(QString& html, QStringView text, bool escape, bool markers) {
    const QChar marker = Corlen::Utils::UnicodeHelper::marker();
    const QChar* const begin = text.data();
    const QChar* const end = begin + text.size();
    // Start of the text not yet written. Unchanged stretches are appended in one piece when a
    // replacement comes up, not character by character.
    const QChar* copied = begin;
    // The characters from at, width of them, leave as the replacement.
    auto replace = [&](const QChar* at, int width, QStringView replacement) {
        html.append(copied, int(at - copied));
        html.append(replacement);
        copied = at + width;
    };
    for (const QChar* at = begin; at < end; ++at) {
        // The characters replaced by value all lie at or below ">", so one comparison passes over
        // letters. The marker is compared separately, as that range says nothing about it.
        const char16_t c = at->unicode();
        // Most characters are none of these.
        if (c > u'>' && c != marker.unicode()) continue;
        // Has to be tested before the single CR, or CR LF would give two breaks. The at++ steps
        // onto the LF and the loop steps past it: in "a", CR, LF, "b" at goes from 1 to 2 and then
        // to 3, while copied is set to 3.
        if (c == u'\r' && at + 1 < end && at[1] == QLatin1Char('\n'))
            replace(at++, 2, u"<br/>");
        else if (c == u'\r' || c == u'\n')
            replace(at, 1, u"<br/>");
        else if (markers && *at == marker)
            replace(at, 1, kUnicodePlaceholder);
        else if (!escape)
            continue;
        else if (c == u'<')
            replace(at, 1, u"&lt;");
        else if (c == u'>')
            replace(at, 1, u"&gt;");
        else if (c == u'&')
            replace(at, 1, u"&amp;");
        else if (c == u'"')
            replace(at, 1, u"&quot;");
    }
    // Writes what follows the last replacement, or the whole text if there was none.
    html.append(copied, int(end - copied));
}

QString toHtmlLines(const QString& text, bool escape, bool markers) {
    QString html;
    // An estimate that spares reallocations; longer results still grow as needed.
    html.reserve(text.size() + text.size() / 8 + 16);
    appendHtmlLines(html, text, escape, markers);
    return html;
}

// What stands for the link with that number while the rest of the text is
// converted: shaped like a braced UUID, unique in the process (a random
// UUID made once, its last eight digits the number), so no user text holds
// it; a fresh random UUID per link costs more than the rest of the
// conversion.
const QString& linkPlaceholderPrefix() {
    // A braced UUID has 38 characters. The first 29 are the opening brace, the four leading groups
    // with their hyphens, and 4 of the last 12 digits, which leaves room for 8 digits and the
    // closing brace.
    static const QString prefix = QUuid::createUuid().toString().left(29);
    return prefix;
}
constexpr int kLinkNumberDigits = 8;
// The 29 must equal the length of the prefix above, since linkNumberAt looks for the closing brace
// at this length less one.
constexpr int kLinkPlaceholderLength = 29 + kLinkNumberDigits + 1;

QString linkPlaceholder(int number) {
    static const char digits[] = "0123456789abcdef";
    QString placeholder;
    placeholder.reserve(kLinkPlaceholderLength);
    placeholder += linkPlaceholderPrefix();
    // Writes the number in hexadecimal, highest digit first, with shift running from 28 down to 0.
    // Link 26 ends in "0000001a": 26 >> 4 is 1, and the low four bits are 10, an "a".
    for (int shift = 4 * (kLinkNumberDigits - 1); shift >= 0; shift -= 4)
        placeholder += QLatin1Char(digits[(uint(number) >> shift) & 15]);
    return placeholder += QLatin1Char('}');
}

// The number of the placeholder at the start of text, -1 when none stands
// there.
int linkNumberAt(QStringView text) {
    const QString& prefix = linkPlaceholderPrefix();
    // The length is tested first, so reading the closing brace stays within the text.
    if (text.size() < kLinkPlaceholderLength || !text.startsWith(prefix) ||
        text.at(kLinkPlaceholderLength - 1) != QLatin1Char('}'))
        return -1;
    uint number = 0;
    // Reverses linkPlaceholder and accepts just the lower-case digits it writes: "0000001a"
    // becomes 1, then 1 << 4 | 10 = 26. A value too large for int turns negative on return, which
    // LinkWriter treats as no placeholder.
    for (const QChar digit : text.mid(prefix.size(), kLinkNumberDigits)) {
        const char16_t c = digit.unicode();
        if (c >= u'0' && c <= u'9')
            number = number << 4 | (c - u'0');
        else if (c >= u'a' && c <= u'f')
            number = number << 4 | (c - u'a' + 10);
        else
            return -1;
    }
    return int(number);
}

// Whether a link begins with a scheme and a slash ("https:/", "sip-x:/"):
// then a tolerant parse of it is all QUrl::fromUserInput makes of it.
bool namesItsScheme(const QString& link) {
    const int colon = link.indexOf(QLatin1Char(':'));
    // A colon position of -1 or 0 means there is no scheme; a colon at the very end has no slash
    // after it.
    if (colon < 1 || colon + 1 >= link.size() || link.at(colon + 1) != QLatin1Char('/')) return false;
    for (int i = 0; i < colon; ++i) {
        const char16_t c = link.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        // The first character has to be a letter; digits, "+", "-" and "." count only after it. So
        // "a1:/" passes and "1a:/" does not.
        if (!letter && (i == 0 || !((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')))
            return false;
    }
    return true;
}

// Whether QUrl gives a web address back as it stands: "http" or "https",
// a host name of lower-case ASCII labels, the last beginning with a letter
// (no IP address, no encoded international name), and after it only
// characters a URL's path and query keep as they are.
bool isPlainWebAddress(QStringView link) {
    qsizetype at = 0;
    if (link.startsWith(QLatin1String("http://")))
        at = 7;
    else if (link.startsWith(QLatin1String("https://")))
        at = 8;
    else
        return false;
    constexpr qsizetype kMaxLabel = 63;
    // Index where the current host label starts; it moves past each dot.
    qsizetype label = at;
    bool letterFirst = false;
    for (; at < link.size() && link.at(at) != QLatin1Char('/'); ++at) {
        const char16_t c = link.at(at).unicode();
        const bool letter = c >= u'a' && c <= u'z';
        const bool digit = c >= u'0' && c <= u'9';
        if (c == u'.') {
            // Refuses an empty label, as between two dots, and one that ends in a hyphen.
            if (at == label || link.at(at - 1) == QLatin1Char('-')) return false;
            label = at + 1;
        } else if (c == u'-') {
            // Refusing two hyphens in a row also keeps out encoded international names, which
            // begin with "xn--".
            if (at == label || link.at(at - 1) == QLatin1Char('-')) return false;
        } else if (!letter && !digit) {
            return false;
        }
        // Taken at a label's first character, so after the loop it tells about the last label. At
        // a dot, label is already at + 1 and this does not apply.
        if (at == label) letterFirst = letter;
        // A difference of 63 means the 64th character of a label. Right after a dot the difference
        // is -1, which is why the indexes have to be signed.
        if (at - label >= kMaxLabel) return false;
    }
    // Catches an empty host, one ending in a dot or hyphen, and one whose last label starts with a
    // digit, as a numeric IP address does. A port never gets this far, since its colon fails in
    // the loop.
    if (at == label || !letterFirst || link.at(at - 1) == QLatin1Char('-')) return false;
    for (; at < link.size(); ++at) {
        const char16_t c = link.at(at).unicode();
        const bool alphanumeric =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        // "%", "#", quotes and characters beyond ASCII are not in the list, so links holding them
        // take the route through QUrl.
        if (!alphanumeric && !QStringView(u"-._~/?=&+,;:!*@$").contains(QChar(c))) return false;
    }
    return true;
}

// The address of a link found in a message, as QUrl::fromUserInput gives
// it; a link naming its scheme is parsed once, not three times with the
// checks for local files and bare host names that cannot apply to it, and
// a plain web address not at all.
QString linkAddress(const QString& link) {
    if (isPlainWebAddress(link)) return link;
    // Without a scheme the address is the link on "http", FTP hosts aside.
    if (!link.contains(QLatin1Char(':')) && !link.startsWith(QLatin1String("ftp."))) {
        // Tried as a web address first: a link beginning with "www" usually needs only the scheme
        // put in front and no parsing.
        const QString web = QLatin1String("http://") + link;
        if (isPlainWebAddress(web)) return web;
    }
    if (namesItsScheme(link)) {
        const QUrl url(link, QUrl::TolerantMode);
        // FTP paths get fromUserInput's own adjustment.
        if (url.isValid() && !url.scheme().isEmpty() && url.scheme() != QLatin1String("ftp")) return url.toString();
    }
    // Takes what is left, such as FTP hosts, hosts with a port but no scheme, and links the
    // tolerant parse could not use.
    return QUrl::fromUserInput(link).toString();
}

// The text escaped, each mail address in it a mailto link.
QString escapedWithAddressLinks(const QString& text, const LinkPattern& address) {
    // Without an "@" there can be no address, and plain escaping is enough.
    if (!text.contains(QLatin1Char('@'))) return text.toHtmlEscaped();
    QString spaced;
    int position = 0;
    int length = 0;
    for (int found; (found = findInRuns(address, text, position, length, mayHoldAddress)) >= 0;) {
        // The blank marks where an address ended before escaping. Otherwise an address in angle
        // brackets would be followed by the ampersand of an entity, which the pattern accepts as a
        // last character and would pull into the address.
        spaced += text.midRef(position, found + length - position) + QLatin1Char(' ');
        position = found + length;
    }
    spaced += text.midRef(position);
    const QString escaped = spaced.toHtmlEscaped();

    // Addresses followed by the blank added above become links, the blank
    // going with them.
    QString html;
    position = 0;
    // The second pass runs over escaped text, so the tags added here are not escaped again. It
    // looks for the addresses anew because escaping has moved their positions.
    for (int found; (found = findInRuns(address, escaped, position, length, mayHoldAddress)) >= 0;) {
        const int end = found + length;
        // One blank is dropped, the one added by the first pass; a blank the user typed after the
        // address is still there behind it.
        if (end < escaped.size() && escaped.at(end) == QLatin1Char(' ')) {
            html += escaped.midRef(position, found - position) +
                    QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(escaped.mid(found, length));
            position = end + 1;
        } else {
            // A match without the blank is not one the first pass ended there. One character is
            // copied and the search goes on right behind it, so a match starting later is still
            // found.
            html += escaped.midRef(position, found + 1 - position);
            position = found + 1;
        }
    }
    return html + escaped.midRef(position);
}

// Writes texts as HTML lines (see appendHtmlLines) with each placeholder
// written as its link; a link's address is made once however often it
// stands.
class LinkWriter {
public:
    LinkWriter(const QStringList& links, bool markers)
        : m_Links(links), m_Addresses(links.size()), m_Markers(markers) {}

    // Placeholders numbered below count are written as their links.
    void append(QString& html, QStringView text, bool escape, int count) {
        const QString& prefix = linkPlaceholderPrefix();
        qsizetype copied = 0;
        const QChar brace = prefix.at(0);
        for (qsizetype at = count > 0 ? text.indexOf(brace) : -1; at >= 0; at = text.indexOf(brace, at)) {
            const int number = linkNumberAt(text.mid(at));
            // An ordinary brace, or a number not allowed at this level. It stays part of the
            // pending text, and the search moves on by one character so as not to find it again.
            if (number < 0 || number >= count) {
                ++at;
                continue;
            }
            appendHtmlLines(html, text.mid(copied, at - copied), escape, m_Markers);
            html += QLatin1String("<a href=\"");
            appendHtmlLines(html, addressOf(number), false, m_Markers);
            html += QLatin1String("\">");
            // A link's text holds only the placeholders of links found
            // before it.
            append(html, m_Links.at(number), true, number);
            html += QLatin1String("</a>");
            at += kLinkPlaceholderLength;
            copied = at;
        }
        appendHtmlLines(html, text.mid(copied), escape, m_Markers);
    }

private:
    // A null string means the address has not been made yet. The vector is sized once in the
    // constructor and never grows, so the returned reference stays valid during nested append
    // calls.
    const QString& addressOf(int number) {
        QString& address = m_Addresses[number];
        if (address.isNull()) {
            // A quote would end the attribute early.
            address = linkAddress(m_Links.at(number));
            address.replace(QLatin1Char('"'), QLatin1String("%22"));
        }
        return address;
    }

    // Only a reference, so the list has to outlive the writer; withLinks uses it as a temporary
    // within one statement.
    const QStringList& m_Links;
    QVector<QString> m_Addresses;
    const bool m_Markers;
};

// The text as HTML lines with each link's placeholder written as the link.
QString withLinks(const QString& text, const QStringList& links, bool escape, bool markers) {
    QString html;
    html.reserve(text.size() + text.size() / 4 + 64 * links.size());
    LinkWriter(links, markers).append(html, text, escape, links.size());
    return html;
}

QString dateString(const QVariant& localTime) {
    return Utils::StringHelper::systemLocale().toString(localTime.toDateTime().date(),
                                                        QLocale::ShortFormat);
}

}  // namespace

// Both are initialised after kEmailPattern, which stands above them in the same source; the order
// matters, as these are built when the program starts.
const QRegExp MessageModel::m_UrlRegexp(urlPattern(), Qt::CaseSensitive, QRegExp::RegExp);
const QRegExp MessageModel::m_EmailRegexp(kEmailPattern, Qt::CaseInsensitive, QRegExp::RegExp);

MessageModel::MessageModel(Corlen::Models::ChatModel* chat, Corlen::Models::FTModel* fileTransfers,
                           Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                           bool links, QObject* parent)
    : QAbstractListModel(parent),
      m_ChatModel(chat),
      m_InfoModel(new ChatInfoModel(contacts, this)),
      m_FtModel(fileTransfers),
      m_Contacts(contacts),
      m_Links(links),
      m_MaxMessageLength(Corlen::Settings::KChatMaxMessageLength),
      m_OwnName(tr("Me")) {
    // "Me" stays as the user's name when there is no own contact or its display name is empty.
    if (m_Contacts) {
        const Corlen::Contacts::ContactPtr own = m_Contacts->getOwnContact();
        if (own && !own->getDisplayName().isEmpty()) m_OwnName = own->getDisplayName();
    }
    // Without a chat model no signals are connected at all, not even those of the information
    // lines or transfers.
    if (!m_ChatModel) return;

    using Corlen::Models::ChatModel;
    // Qt wants to be told before the rows change and again afterwards, so both signals of each
    // source are connected and each begin has its end.
    connect(chat, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &MessageModel::onChatModelRowsAboutToBeInserted);
    connect(chat, &QAbstractItemModel::rowsInserted, this, &MessageModel::onChatModelRowsInserted);
    connect(chat, &QAbstractItemModel::modelAboutToBeReset, this,
            &MessageModel::onChatModelAboutToBeReset);
    connect(chat, &QAbstractItemModel::modelReset, this, &MessageModel::onChatModelReset);
    connect(chat, &ChatModel::messageAdded, this, &MessageModel::onChatMessageAdded);
    forwardChanges(chat, [] { return 0; });
    resetWhenDestroyed(chat);

    connect(m_InfoModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &MessageModel::onInfoModelRowsAboutToBeInserted);
    connect(m_InfoModel, &QAbstractItemModel::rowsInserted, this,
            &MessageModel::onInfoModelRowsInserted);
    // The offset is passed as a function and not as a number, because the rows in front change
    // while the connection lives.
    forwardChanges(m_InfoModel, [this] { return infoOffset(); });
    connect(m_InfoModel, &QAbstractItemModel::modelAboutToBeReset, this,
            &MessageModel::beginResetModel);
    connect(m_InfoModel, &QAbstractItemModel::modelReset, this, &MessageModel::endResetModel);

    connect(chat, &ChatModel::showAddUsersInfo, m_InfoModel, &ChatInfoModel::onShowAddUsersInfo);
    connect(chat, &ChatModel::lastMessageReceivedChanged, this,
            &MessageModel::lastMessageReceivedChanged);
    connect(chat, &ChatModel::unreadMessageCountChanged, this,
            &MessageModel::unreadMessageCountChanged);

    if (m_FtModel) {
        using Corlen::Models::FTModel;
        connect(m_FtModel, &FTModel::newFTAdded, this, &MessageModel::addFiletransfer);
        connect(m_FtModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
                &MessageModel::onFtModelRowsAboutToBeInserted);
        connect(m_FtModel, &QAbstractItemModel::rowsInserted, this,
                &MessageModel::onFtModelRowsInserted);
        forwardChanges(m_FtModel, [this] { return ftOffset(); });
        resetWhenDestroyed(m_FtModel);
        connect(m_FtModel, &QAbstractItemModel::modelAboutToBeReset, this,
                &MessageModel::beginResetModel);
        connect(m_FtModel, &QAbstractItemModel::modelReset, this, &MessageModel::endResetModel);
    }
}

MessageModel::~MessageModel() = default;

// Passes on removals and data changes, for all three sources. The parent index is ignored, as the
// sources are read as flat lists. The offset counts only the models in front, so it is the same
// before and after the source's own removal.
void MessageModel::forwardChanges(QAbstractItemModel* source, std::function<int()> offset) {
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, offset](const QModelIndex&, int start, int end) {
                beginRemoveRows(QModelIndex(), start + offset(), end + offset());
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this, offset](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QVector<int>& roles) {
                emit dataChanged(index(topLeft.row() + offset()),
                                 index(bottomRight.row() + offset()), roles);
            });
}

// An empty reset is enough: views throw away their indexes and ask for the row count again, which
// no longer includes the lost source.
void MessageModel::resetWhenDestroyed(QAbstractItemModel* source) {
    // The guarded pointer reads null already, so the rows are gone.
    connect(source, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int MessageModel::chatRows() const {
    return m_ChatModel ? m_ChatModel->rowCount() : 0;
}

int MessageModel::ftOffset() const {
    return chatRows() + m_InfoModel->rowCount();
}

int MessageModel::ftRows() const {
    return m_FtModel ? m_FtModel->rowCount() : 0;
}

// The added 1 is the history selection row, so the list is not empty even without any source rows.
int MessageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ftOffset() + ftRows() + 1;
}

// As the list model's own, counting no more rows than it must: a sorting
// proxy asks for two indexes per comparison, most of them chat rows.
QModelIndex MessageModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column != 0) return QModelIndex();
    if (row >= chatRows() && row >= rowCount()) return QModelIndex();
    return createIndex(row, column);
}

// Finds the source by comparing the row with the running counts. With 5 messages, 2 information
// lines and 1 transfer, rows 0 to 4 are messages, 5 and 6 information, 7 the transfer and 8 the
// history selection.
QVariant MessageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0) return QVariant();
    const int row = index.row();
    if (row + 1 == rowCount()) {
        if (role == ItemTypeRole) return TypeHistorySelection;
        if (role == DateStringRole) return QString();
        return QVariant();
    }
    const int chat = chatRows();
    const int info = m_InfoModel->rowCount();
    if (row < chat) {
        const QModelIndex source = m_ChatModel->index(row, 0);
        // Roles not listed go to the source unchanged, and the time stamp and sender are fetched
        // from it by this model's role numbers. The role numbers of all the models therefore have
        // to agree.
        switch (role) {
            case Qt::DisplayRole:
                return processMessage(source.data(Qt::DisplayRole).toString());
            case SenderRole:
                return senderText(source, false);
            case DateStringRole:
                return dateString(source.data(LocalTimeStampRole));
            case ItemTypeRole:
                return TypeChatMessage;
            default:
                return source.data(role);
        }
    }
    if (row < chat + info) {
        const QModelIndex source = m_InfoModel->index(row - chat, 0);
        if (role == DateStringRole) return dateString(source.data(LocalTimeStampRole));
        if (role == ItemTypeRole) return TypeInfoMessage;
        return source.data(role);
    }
    if (!m_FtModel || row >= chat + info + ftRows()) return QVariant();
    const QModelIndex source = m_FtModel->index(row - chat - info, 0);
    switch (role) {
        case SenderRole:
            return senderText(source, true);
        case DateStringRole:
            return dateString(source.data(LocalTimeStampRole));
        case ItemTypeRole:
            return TypeFileTransfer;
        default:
            return source.data(role);
    }
}

// A later insert replaces an equal role number, so this model's own two names go in last and win
// over the sources.
QHash<int, QByteArray> MessageModel::roleNames() const {
    QHash<int, QByteArray> names;
    if (m_ChatModel) names.insert(m_ChatModel->roleNames());
    names.insert(m_InfoModel->roleNames());
    if (m_FtModel) names.insert(m_FtModel->roleNames());
    names.insert(ItemTypeRole, QByteArrayLiteral("itemType"));
    names.insert(DateStringRole, QByteArrayLiteral("dateString"));
    return names;
}

// Names learned from the participants come first, then the contact list, and at last the id
// itself, so the result is empty only for an empty id.
QString MessageModel::nameOf(const QString& contactId) const {
    QString name = m_ParticipantNames.value(contactId);
    if (name.isEmpty() && m_Contacts) {
        const Corlen::Contacts::ContactPtr contact = m_Contacts->getContactByJid(contactId);
        if (contact) name = contact->getDisplayName();
    }
    return name.isEmpty() ? contactId : name;
}

QString MessageModel::senderText(const QModelIndex& source, bool fromFileTransfers) const {
    const int direction = source.data(DirectionRole).toInt();
    // The two sources encode the direction differently: transfers use FTAdapter's values, while
    // for messages 0 is the user's own.
    const bool own = fromFileTransfers ? direction == FTAdapter::Outgoing : direction == 0;
    const QString name = own ? m_OwnName : nameOf(source.data(SenderRole).toString());
    return QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped());
}

void MessageModel::replaceUrlsWithUids(QString& text, QStringList& links) const {
    // Compiled on the first call and then shared by all chats. No option is given because
    // m_UrlRegexp is case-sensitive.
    static const LinkPattern pattern(m_UrlRegexp, QRegularExpression::NoPatternOption);
    int position = 0;
    int length = 0;
    // The position stays at the placeholder just written and the search resumes there. A
    // placeholder has only hexadecimal digits, hyphens and braces, no slash and no "www", so by
    // itself it is not taken for a link.
    while ((position = findInRuns(pattern, text, position, length, mayHoldLink)) >= 0) {
        const QString found = text.mid(position, length);
        const QString placeholder = linkPlaceholder(links.size());
        // Every occurrence of the link's text gives way, also inside later
        // words; most stand only once, where they were found.
        if (text.indexOf(found) == position && text.indexOf(found, position + length) < 0)
            text.replace(position, length, placeholder);
        else
            text.replace(found, placeholder, Qt::CaseSensitive);
        // Added only after its placeholder was numbered with the old size, so placeholder n
        // belongs to links.at(n), which LinkWriter counts on.
        links << found;
    }
}

// The order of the steps carries the result. Smileys are swapped out first, so that neither
// escaping nor the link search breaks up their characters; links follow, so that the address
// search sees just the text around them; pictures come in last, as their tags must not be escaped.
QString MessageModel::processMessage(QString text) const {
    const bool smileys = m_Smileys.Raw();
    if (smileys) text = m_Smileys->replaceSmileysWithUid(text);
    // Text without a "/", "www" or "@" holds no link and no address.
    const bool mayHoldLinks =
        m_Links && (mayHoldLink(text) || text.contains(QLatin1Char('@')));
    // The usual short message takes this way: one pass that escapes, breaks lines and, without
    // smileys, also sets the marker pictures.
    if (!mayHoldLinks) {
        text = toHtmlLines(text, true, !smileys);
    } else {
        QStringList links;
        replaceUrlsWithUids(text, links);
        // Addresses are looked for in the text around the links.
        const bool addresses = text.contains(QLatin1Char('@'));
        if (addresses) {
            // The case option mirrors m_EmailRegexp, which ignores case.
            static const LinkPattern address(m_EmailRegexp, QRegularExpression::CaseInsensitiveOption);
            text = escapedWithAddressLinks(text, address);
        }
        // escapedWithAddressLinks has already escaped the text and added tags, so escaping is
        // switched off then; doing it twice would show the mailto links as source text.
        text = withLinks(text, links, !addresses, !smileys);
    }
    if (!smileys) return text;
    // Smiley pictures come before the markers' pictures.
    text = m_Smileys->replaceUidsWithImgs(text, 16, 16);
    return Corlen::Utils::UnicodeHelper::replaceUnicodeMarkerWithText(text, kUnicodePlaceholder);
}

QDateTime MessageModel::getLastMessageReceived() const {
    return m_ChatModel ? m_ChatModel->getLastMessageReceived() : QDateTime();
}

int MessageModel::getUnreadMessageCount() const {
    return m_ChatModel ? m_ChatModel->getUnreadMessageCount() : 0;
}

// The new age is stored before the models are asked for it and announced after they were, so a
// slot of the signal finds all three in step. An unchanged age loads nothing.
void MessageModel::setCurrentHistoryAge(int age) {
    if (age == m_CurrentHistoryAge) return;
    m_CurrentHistoryAge = age;
    if (m_ChatModel) m_ChatModel->getMessagesFrom(age);
    if (m_FtModel) m_FtModel->getTransfersFrom(age);
    emit currentHistoryAgeChanged(age);
}

void MessageModel::setSmileys(
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys) {
    m_Smileys = smileys;
}

// Null only clears the pointer. Names already collected stay in m_ParticipantNames, so earlier
// messages keep their senders' names.
void MessageModel::setParticipants(Corlen::Models::CommsSessionParticipants* participants) {
    OVRA_TRACE << "setParticipants";
    m_Participants = participants;
    if (!participants) return;
    for (const Corlen::Data::CommsSessionParticipant* participant :
         participants->getParticipants()) {
        const Corlen::Contacts::ContactPtr contact = participant->getContact();
        // Participants without a contact are left out; nameOf falls back to the contact list or
        // the id for them.
        if (contact) m_ParticipantNames.insert(contact->getJid(), contact->getDisplayName());
    }
    using Corlen::Models::CommsSessionParticipants;
    connect(participants, &CommsSessionParticipants::participantNameChanged, this,
            &MessageModel::participantNameChanged);
    connect(participants, &CommsSessionParticipants::participantAdded, m_InfoModel,
            &ChatInfoModel::participantAdded);
    connect(participants, &CommsSessionParticipants::participantRemoved, m_InfoModel,
            &ChatInfoModel::participantRemoved);
    connect(participants, &CommsSessionParticipants::participantGuestPending, m_InfoModel,
            &ChatInfoModel::guestParticipantPending);
    connect(participants, &CommsSessionParticipants::guestParticipantAccepted, m_InfoModel,
            &ChatInfoModel::guestParticipantAccepted);
}

void MessageModel::unsetFTModel() {
    if (!m_FtModel) return;
    const int rows = ftRows();
    // The offset and count must be read while m_FtModel is still set. With 7 rows in front and 3
    // transfers, rows 7 to 9 go. An empty range is not announced, since its last row would lie
    // before its first.
    if (rows > 0) beginRemoveRows(QModelIndex(), ftOffset(), ftOffset() + rows - 1);
    // After this the model's later changes, and its destruction, no longer reach this list, whose
    // transfer rows are gone.
    disconnect(m_FtModel, nullptr, this, nullptr);
    disconnect(this, nullptr, m_FtModel, nullptr);
    // Cleared between begin and end, so that ftRows() already gives 0 when views hear that the
    // removal is done.
    m_FtModel = nullptr;
    if (rows > 0) endRemoveRows();
}

// Unique connections let this be called again for the same session without doubling each line; Qt
// can compare them because the slots are member functions and not lambdas. Joins, departures and
// the closing need both flags, while a change of sharer is followed in every case.
void MessageModel::connectMeshtideSignals(const Corlen::Meshtide::MeshtideBase* meshtide,
                                          bool withJoins, bool hasShareHandler) {
    if (!meshtide) return;
    using Corlen::Meshtide::MeshtideBase;
    if (withJoins && hasShareHandler) {
        PONDREL_UNIQUE_CONNECT_CHECK(
            1, connect(meshtide, &MeshtideBase::notifyUserJoined, m_InfoModel,
                       &ChatInfoModel::participantJoinedShare, Qt::UniqueConnection));
        PONDREL_UNIQUE_CONNECT_CHECK(
            2, connect(meshtide, &MeshtideBase::notifyUserLeft, m_InfoModel,
                       &ChatInfoModel::participantLeftShare, Qt::UniqueConnection));
        PONDREL_UNIQUE_CONNECT_CHECK(3,
                                     connect(meshtide, &MeshtideBase::roomClosed, m_InfoModel,
                                             &ChatInfoModel::onRoomClosed, Qt::UniqueConnection));
    }
    PONDREL_UNIQUE_CONNECT_CHECK(
        4, connect(meshtide, &MeshtideBase::currentSharerChanged, m_InfoModel,
                   &ChatInfoModel::onCurrentSharerChanged, Qt::UniqueConnection));
}

bool MessageModel::shouldShowFtNotification() const {
    if (!m_FtModel || !m_ChatModel) return false;
    const FTAdapter* last = m_FtModel->getLastFt();
    // Only a transfer still waiting for an answer deserves the notice.
    if (!last || !last->isValid() || last->getState() != FTAdapter::WaitingForAnswer) return false;
    const QList<Corlen::Data::Message::Data> messages = m_ChatModel->getMessages();
    if (messages.isEmpty()) return true;
    // The last message must be strictly older: a message at 10:00 and a transfer at 10:01 give
    // true, equal stamps give false.
    return messages.last().timeStamp < last->getTimeStamp();
}

QList<Corlen::Data::Message::Data> MessageModel::getMessages() const {
    return m_ChatModel ? m_ChatModel->getMessages() : QList<Corlen::Data::Message::Data>();
}

void MessageModel::lastVisibleDateChanged(QDateTime localLastVisibleTime) {
    // The pointer leads to this call's own copy of the time, so it is valid only until the call
    // returns.
    if (m_ChatModel) m_ChatModel->setMessagesRead(&localLastVisibleTime);
}

bool MessageModel::isFileSizeTooLarge(qint64 size, bool outgoing) {
    const auto* application = qobject_cast<const Application*>(QCoreApplication::instance());
    // A configuration set on the model goes before the application's. If the running application
    // is of another class the cast gives null, and a null configuration is passed on.
    const Corlen::Configuration::Config* config =
        m_Config ? m_Config : application ? application->getConfig() : nullptr;
    return FTAdapter::isFileSizeTooLarge(config, size, outgoing);
}

void MessageModel::deleteHistory() {
    m_InfoModel->clear();
    if (m_FtModel) m_FtModel->deleteHistory();
    if (m_ChatModel) m_ChatModel->deleteHistory();
}

void MessageModel::addLine(const QString& text, bool showReadMoreLink) {
    m_InfoModel->addInfoMessage(text, QDateTime::currentDateTime(), QDateTime::currentDateTimeUtc(),
                                showReadMoreLink);
}

void MessageModel::onFtRejectedByExtension() {
    addLine(tr("Type of selected file(s) is not allowed to be sent."), true);
}

// Messages stand first in the list, so their row numbers need no offset.
void MessageModel::onChatModelRowsAboutToBeInserted(const QModelIndex&, int start, int end) {
    beginInsertRows(QModelIndex(), start, end);
}

void MessageModel::onChatModelRowsInserted() {
    endInsertRows();
}

void MessageModel::onChatModelAboutToBeReset() {
    beginResetModel();
}

void MessageModel::onChatModelReset() {
    endResetModel();
}

void MessageModel::onChatMessageAdded(int, Corlen::Data::Message::Data& msg) {
    // Direction 1 is the counterpart of the 0 that senderText takes as the user's own.
    if (msg.direction == 1) emit incomingMessage();
}

void MessageModel::onFtModelRowsAboutToBeInserted(const QModelIndex&, int start, int end) {
    // Read before the source has grown; it counts only the rows in front of the transfers, so with
    // 5 messages and 2 information lines a new transfer 0 becomes row 7.
    const int offset = ftOffset();
    beginInsertRows(QModelIndex(), start + offset, end + offset);
}

void MessageModel::onFtModelRowsInserted() {
    endInsertRows();
}

void MessageModel::onInfoModelRowsAboutToBeInserted(const QModelIndex&, int start, int end) {
    const int offset = infoOffset();
    beginInsertRows(QModelIndex(), start + offset, end + offset);
}

void MessageModel::onInfoModelRowsInserted() {
    endInsertRows();
}

void MessageModel::addFiletransfer(FTAdapter* ft) {
    if (!ft) return;
    // The signals are connected before the transfer is announced, so a slot of incomingMessage
    // that acts on it at once is already followed.
    connectFt(ft);
    if (ft->getDirection() == FTAdapter::Incoming) emit incomingMessage();
}

void MessageModel::connectFt(FTAdapter* ft) {
    OVRA_DEBUG << "Connecting " << ft->getId() << " when state: " << ft->getState();
    static const QList<int> followed = {3, 4, 5, 6, 12, 14};
    // The state is looked at once, on being added; a transfer in a state outside the list gets no
    // rejection or corruption lines from here.
    if (!followed.contains(ft->getState())) return;
    connect(ft, &FTAdapter::transferRejected, this, &MessageModel::onFileTransferRejected);
    connect(ft, &FTAdapter::transferPartial, this, &MessageModel::onFileTransferPartial);
}

void MessageModel::openFileClicked(QVariant id) {
    const FTAdapter* ft = m_FtModel ? m_FtModel->getFt(id.toString()) : nullptr;
    if (!ft) return;
    OVRA_DEBUG << "File: " << ft->getLocalFilePath();
    // The file may have been moved or deleted since the transfer, so this is asked at each click.
    if (!ft->checkFileExistence()) {
        OVRA_DEBUG << "File does not exist";
        return;
    }
    // fromLocalFile encodes blanks and drive letters, which a path read directly as a URL would
    // get wrong.
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(ft->getLocalFilePath()));
    OVRA_DEBUG << "Opening file " << (opened ? "succeeded." : "failed.");
}

void MessageModel::showFileInFolderClicked(QVariant id) {
    OVRA_DEBUG << "id: " << id.toString() << " model: " << static_cast<const void*>(m_FtModel.data());
    if (!m_FtModel) return;
    const FTAdapter* ft = m_FtModel->getFt(id.toString());
    if (!ft) {
        OVRA_ERROR << "ft is NULL";
        return;
    }
    OVRA_DEBUG << "ft: " << ft->getId();
    QString path = ft->getLocalFilePath();
    OVRA_DEBUG << "filePath: " << path;
    if (!ft->checkFileExistence()) {
        OVRA_DEBUG << "File does not exist";
        return;
    }
    // Cuts off the last slash and the file name, so "C:/x/a.txt" becomes "C:/x" and the folder
    // opens instead of the file. Works on a copy; the transfer keeps its path.
    path.truncate(path.lastIndexOf(QLatin1Char('/')));
    OVRA_DEBUG << "filePath truncated: " << path;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void MessageModel::onFileTransferRejected(FTAdapter::RejectReason reason) {
    // sender() is set only while a signal is being delivered; called directly, this slot does
    // nothing.
    const auto* ft = qobject_cast<const FTAdapter*>(sender());
    if (!ft) return;
    if (reason == FTAdapter::FileInUse) {
        addLine(tr("You tried to send a file %1 that is being used by someone else.", "ERROR")
                    .arg(ChatInfoModel::formatName(ft->getFileName())));
    } else if (reason == FTAdapter::TypeNotAllowed) {
        // The peer's id doubles as the default, so an unknown participant is shown by id.
        // formatName escapes either one, as the line is HTML.
        const QString peer = ft->getPeerId();
        addLine(tr("%1 tried to send a type of file that you are not allowed to receive.", "ERROR")
                    .arg(ChatInfoModel::formatName(m_ParticipantNames.value(peer, peer))));
    }
}

void MessageModel::onFileTransferPartial(FTAdapter::PartialReason reason) {
    const auto* ft = qobject_cast<const FTAdapter*>(sender());
    // Other reasons for a partial transfer leave no line in the chat.
    if (!ft || reason != FTAdapter::Corrupted) return;
    addLine(tr("Received file %1 appears to be corrupted.", "WARNING")
                .arg(ChatInfoModel::formatName(ft->getFileName())));
}

void MessageModel::typersChanged(QStringList typers) {
    OVRA_DEBUG << " Typers: " << typers.join(QStringLiteral(", "));
    QStringList names;
    for (const QString& typer : qAsConst(typers)) {
        // Names are looked up under the lower-case id, and that same form is shown when no name is
        // known.
        const QString lower = typer.toLower();
        const QString name = m_ParticipantNames.value(lower);
        names << (name.isEmpty() ? lower : name);
    }
    if (names.isEmpty())
        m_TypingNotification.clear();
    else if (names.size() == 1)
        m_TypingNotification = tr("%1 is typing...").arg(names.first());
    else
        m_TypingNotification = tr("%1 are typing...").arg(names.join(QStringLiteral(", ")));
    // Sent for an empty list too, so that the notice disappears when the last typer stops.
    emit typingNotificationChanged();
}

void MessageModel::participantNameChanged(QString contactId, QString newName) {
    // An empty id would store a name that nameOf then gives to every sender without an id.
    if (contactId.isEmpty()) {
        OVRA_DEBUG << "Returning: contactId is empty for the given new name: " << newName;
        return;
    }
    OVRA_DEBUG << "Contact[" << contactId << "]==" << m_ParticipantNames.value(contactId) << ";";
    m_ParticipantNames.insert(contactId, newName);
    OVRA_DEBUG << "Contact[" << contactId << "]==" << newName << ";";
    const int rows = chatRows();
    // Names are resolved in data(), so views only need to read the sender again; the message text
    // is not converted anew. Without messages there is no last row to name, hence the test.
    if (rows > 0) emit dataChanged(index(0), index(rows - 1), {SenderRole});
}

}  // namespace Chat
}  // namespace Models

/*
 * Puts together the invitation to the user's own room and delivers it as an e-mail draft or on the
 * clipboard. Both deliveries first ask for a guest link, which comes back through a signal;
 * without a room controller or guest handler they go ahead at once with an empty link. The text is
 * then joined from sections, and a section with nothing to offer is left out. Plain text and HTML
 * run through the same builders, which take the target form as a flag. The room details for
 * display are built separately and need neither the session nor a guest link.
 */
#include "ui/pc/Utils/my_room_helper.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "ovra/core/log.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/myroom/guest_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/sip_uri_parser.h"
#include "platform/corlen/utils/string_conversion.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/vorq_link.h"
#include "ui/pc/application.h"

OVRA_LOG_SOURCE("ui/pc/Utils/my_room_helper")

namespace Utils {

namespace {

using Corlen::Configuration::Config;

// Keys for getDataValue() on a contact. An empty value means that the part is absent, and the
// builders below then leave it out.
const QString kBridgeNumber = QStringLiteral("roomBridgeNumber");
const QString kYxelBridgeNumber = QStringLiteral("roomYxelBridgeNumber");
const QString kConferenceId = QStringLiteral("roomConferenceId");
const QString kSecurityPin = QStringLiteral("roomSecurityPin");
// Read only by getMyRoomInfo(). The invitation builders must not use it, or guests would receive
// the moderator's code.
const QString kModeratorPin = QStringLiteral("roomModeratorPin");
const QString kMeshtideAddress = QStringLiteral("roomMeshtideAddress");
const QString kChatAddress = QStringLiteral("roomChatAddress");

// Turns a null contact into an empty string, so the builders handle "no contact" and "no value" in
// the same way.
QString value(const MyRoomHelper::ContactRef& contact, const QString& key) {
    return contact ? contact->getDataValue(key).toString() : QString();
}

// Null when the running application object is not an Application. flag() reads a null
// configuration as false, so call, chat and collaboration parts then drop out, while the dial-in
// line can still appear.
const Config* applicationConfig() {
    const auto* application = qobject_cast<const Application*>(QCoreApplication::instance());
    return application ? application->getConfig() : nullptr;
}

bool flag(const Config* config, Config::Attribute attribute) {
    return config && config->getValue(attribute).toBool();
}

// Chat needs a protocol of the chat service among the configured ones.
bool chatOffered(const Config* config) {
    // Must come first: it also rules out a null config, which the line after next dereferences.
    if (!flag(config, Config::ChatEnabled)) return false;
    static const QRegularExpression protocols(QStringLiteral("im|xmpp"));
    // The pattern is not anchored, so one match anywhere in the list is enough: "sip,xmpp" offers
    // chat, "sip" alone does not.
    return protocols.match(config->getValue(Config::ChatProtocols).toString()).hasMatch();
}

// Texts from the contact, the configuration and the core go into HTML as
// text, never as markup.
QString escaped(const QString& text, bool html) { return html ? text.toHtmlEscaped() : text; }

// The access codes of the dial-in line: each ends with "#" unless it ends
// with a character that ends it already.
void appendCode(QString& line, const QString& code) {
    line += code;
    if (!line.endsWith(QLatin1Char('#')) && !line.endsWith(QLatin1Char('*')))
        line += QLatin1Char('#');
}

}  // namespace

MyRoomHelper::MyRoomHelper(const Corlen::Sessions::SessionManagerBase* session, QObject* parent)
    : QObject(parent), m_Session(session) {
    // Queued, so the mail program is opened from the event loop after the sending method has
    // returned, not in the middle of it.
    PONDREL_CONNECT_CHECK(5, connect(this, SIGNAL(doOpenUrl(QString)), this,
                                     SLOT(handleOpenUrl(QString)), Qt::QueuedConnection));
}

MyRoomHelper::ContactRef MyRoomHelper::ownContact() const {
    // An empty reference makes getInvitationText() return an empty string, so missing contacts
    // need no further check on the way.
    if (!m_Session || !m_Session->contactsManager()) return ContactRef();
    return ContactRef(m_Session->contactsManager()->getOwnContact().data());
}

// The slot handles the answer with a link and withoutGuest is the direct way without one, so both
// must lead to the same delivery. The slot is a SLOT() string: a misspelt signature compiles and
// fails only when connecting.
void MyRoomHelper::requestGuestLink(const char* slot,
                                    void (MyRoomHelper::*withoutGuest)(const QString&) const) const {
    Corlen::MyRoom::Controller* myRoom = m_Session ? m_Session->myroomController() : nullptr;
    Corlen::MyRoom::GuestHandler* guests = m_Session ? m_Session->guestHandler() : nullptr;
    if (!myRoom || !guests) {
        (this->*withoutGuest)(QString());
        return;
    }
    // Connect before asking, since an answer given during copyInvitation() would otherwise be
    // missed. The signal does not tell requests apart: if an e-mail and a copy are both waiting,
    // one answer serves both.
    PONDREL_CONNECT_CHECK(
        4, connect(guests, SIGNAL(invitationGenerated(const QString&, const QString&)), this, slot));
    // Used for the e-mail as well; the slot connected above decides what happens to the link.
    myRoom->copyInvitation();
}

void MyRoomHelper::sendInvitation() const {
    requestGuestLink(SLOT(guestInvitationReadyToBeSentViaEmail(const QString&, const QString&)),
                     &MyRoomHelper::sendInvitationViaEmail);
}

void MyRoomHelper::copyInvitation() const {
    requestGuestLink(SLOT(guestInvitationReadyToBeCopied(const QString&, const QString&)),
                     &MyRoomHelper::copyInvitationToClipboard);
}

// Two requests before the answer make two connections. Disconnecting by signal and slot removes
// both, so one mail opens rather than two, and a later invitation asked for by a copy does not
// open another.
void MyRoomHelper::guestInvitationReadyToBeSentViaEmail(const QString&, const QString& guestLink) {
    // The first answer serves every request made before it.
    if (QObject* guests = sender())
        disconnect(guests, SIGNAL(invitationGenerated(const QString&, const QString&)), this,
                   SLOT(guestInvitationReadyToBeSentViaEmail(const QString&, const QString&)));
    sendInvitationViaEmail(guestLink);
}

void MyRoomHelper::guestInvitationReadyToBeCopied(const QString&, const QString& guestLink) {
    // sender() is null when the method is called directly, and then there is no connection to
    // remove.
    if (QObject* guests = sender())
        disconnect(guests, SIGNAL(invitationGenerated(const QString&, const QString&)), this,
                   SLOT(guestInvitationReadyToBeCopied(const QString&, const QString&)));
    copyInvitationToClipboard(guestLink);
}

void MyRoomHelper::sendInvitationViaEmail(const QString& guestLink) const {
    // Encoded as RFC 6068 asks, so that nothing in the texts ends the body or
    // adds header fields.
    QUrlQuery query;
    // Encoding each value before it joins the query keeps its separators as text: "a&b" becomes
    // "a%26b", and the line break "\r\n" becomes "%0D%0A".
    query.addQueryItem(QStringLiteral("body"),
                       QString::fromLatin1(QUrl::toPercentEncoding(
                           getInvitationText(ownContact(), true, false, guestLink))));
    query.addQueryItem(QStringLiteral("subject"),
                       QString::fromLatin1(QUrl::toPercentEncoding(
                           tr("%1: Join My Room").arg(QCoreApplication::applicationName()))));
    emit doOpenUrl(QStringLiteral("mailto:?") + query.toString(QUrl::FullyEncoded));
}

void MyRoomHelper::handleOpenUrl(const QString& url) {
    // Only the part before "?" is logged, here "mailto:". The rest holds the whole invitation with
    // its conference ID and PIN, which must stay out of the log.
    const QString shown = url.section(QLatin1Char('?'), 0, 0);
    OVRA_DEBUG << "Opening email: " << shown;
    if (!QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode)))
        OVRA_ERROR << "Failed to open url " << shown;
}

void MyRoomHelper::copyInvitationToClipboard(const QString& guestLink) const {
    const ContactRef own = ownContact();
    // Both forms come from the same contact and link, so the place of pasting can pick either and
    // get the same invitation.
    copyInfoToClipboard(getInvitationText(own, true, false, guestLink),
                        getInvitationText(own, true, true, guestLink));
}

void MyRoomHelper::copyInfoToClipboard(const QString& text, const QString& html) {
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    // The clipboard takes ownership of the data, so it must not be deleted or reused here.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// Each section after the first is told whether text precedes it and puts a blank line in front
// only then, so the invitation never starts with one. If only a dial-in number exists, the result
// is just that line. The flag named first affects the collaboration address alone.
QString MyRoomHelper::getInvitationText(ContactRef contact, bool first, bool html,
                                        const QString& guestLink) const {
    if (!contact) return QString();
    QString text = getFullVorqLinkForInvitation(contact, false, html);
    if (!guestLink.isEmpty())
        text += getGuestClientInvitation(contact, !text.isEmpty(), html, guestLink);
    text += getMeshtideLinkForInvitation(contact, !text.isEmpty(), html, first);
    text += getDialInLineForInvitation(contact, !text.isEmpty(), html);
    return text;
}

QString MyRoomHelper::getFullVorqLinkForInvitation(ContactRef contact, bool leadingBreak,
                                                   bool html) const {
    const Config* config = applicationConfig();
    const QString call = getCallForInvitation(contact, config);
    const QString chat = getChatForInvitation(contact, config);
    const QString meshtide = getMeshtideForInvitation(contact, config);
    const QString jid = getJidForInvitation(contact, config);
    // One non-empty part is enough for a link; with none, the heading is dropped too and the next
    // section becomes the first.
    if (call.isEmpty() && chat.isEmpty() && meshtide.isEmpty() && jid.isEmpty()) return QString();

    // Escaped before being placed in the sentences, because join goes on to getAsLink(), which
    // does not escape.
    const QString name = escaped(contact ? contact->getDisplayName() : QString(), html);
    const QString application = escaped(QCoreApplication::applicationName(), html);
    QString text = leadingBreak ? getLineBreak(html, true) : QString();
    if (html) text += QStringLiteral("<b>");
    text += tr("You have been invited to join %1's Session.").arg(name) + getLineBreak(html, false) +
            application + QLatin1Char(' ') + tr("Users:");
    if (html) text += QStringLiteral("</b>");
    text += getLineBreak(html, false);
    // Passing both values in one arg() call fills them in a single pass, so a display name that
    // contains "%2" stays as it is.
    const QString join = tr("Join %1's room in %2.").arg(name, application);
    const QString link = getVorqLink(call, chat, meshtide, jid);
    // A paste into a plain-text place keeps the link itself.
    text += html ? getAsLink(link, true, join) : join + QLatin1Char(' ') + link;
    return text;
}

QString MyRoomHelper::getGuestClientInvitation(ContactRef, bool leadingBreak, bool html,
                                               const QString& guestLink) const {
    QString text = leadingBreak ? getLineBreak(html, true) : QString();
    if (html) text += QStringLiteral("<b>");
    text += tr("Guest Participants: ");
    if (html) text += QStringLiteral("</b>");
    const QString link = escaped(guestLink, html);
    // With an empty text, getAsLink() shows the address itself, so the guest link stays readable
    // in HTML.
    return text + getAsLink(link, html, QString());
}

QString MyRoomHelper::getMeshtideLinkForInvitation(ContactRef contact, bool leadingBreak, bool html,
                                                   bool first) const {
    QString address = getMeshtideForInvitation(contact, applicationConfig());
    if (address.isEmpty()) return QString();
    // The plain form of a first invitation keeps the raw address, because the e-mail path
    // percent-encodes the whole body later. Encoding here as well would turn a space into "%20"
    // and then into "%2520".
    if (!(first && !html)) address = getAsUrlEncoded(address, first);
    QString text = leadingBreak ? getLineBreak(html, true) : QString();
    if (html) text += QStringLiteral("<b>");
    text += tr("Others") + QLatin1Char(':');
    if (html) text += QStringLiteral("</b>");
    text += getLineBreak(html, false);
    const QString label = tr("Collaboration Session");
    return text + (html ? getAsLink(address, true, label) : label + QStringLiteral(": ") + address);
}

// Writes the number so that the codes can be dialled after it. Number 5550100 with ID 1234 and PIN
// 99 gives "5550100,1234#99#"; without the ID it gives "5550100,99#". One comma separates the
// number from the codes, whichever code comes first.
QString MyRoomHelper::getDialInLineForInvitation(ContactRef contact, bool leadingBreak,
                                                 bool html) const {
    const QString number = getDialInNumber(contact);
    if (number.isEmpty()) return QString();
    QString line = tr("Audio Only: ") + number;
    const QString id = value(contact, kConferenceId);
    const QString pin = value(contact, kSecurityPin);
    if (!id.isEmpty()) appendCode(line += QLatin1Char(','), id);
    // The comma is added only when no ID has already brought one. Both branches yield line itself,
    // so appendCode() changes it in place.
    if (!pin.isEmpty()) appendCode(id.isEmpty() ? line += QLatin1Char(',') : line, pin);
    // Every caller asks for the first form: escaped in HTML, as it is in
    // plain text. The break is markup, so it is not escaped with the text.
    return (leadingBreak ? getLineBreak(html, true) : QString()) +
           (html ? getAsUrlEncoded(line, true) : line);
}

// Builds the call part of the link from the normalised number and the codes. ID 1234 and PIN 99
// add ";1234#99#", a PIN alone adds ";99#": the semicolon opens the codes once. Empty when audio
// is switched off.
QString MyRoomHelper::getCallForInvitation(ContactRef contact, const Config* config) const {
    if (!flag(config, Config::AudioEnabled)) return QString();
    QString call;
    const QString number = getDialInNumber(contact);
    if (!number.isEmpty()) {
        const Corlen::Utils::SipUriParser parser(config);
        call = UTQS(parser.parseUriTp(Corlen::Utils::PhoneNumberParser::normalizePhoneNumber(number)),
                    false);
    }
    const QString id = value(contact, kConferenceId);
    const QString pin = value(contact, kSecurityPin);
    if (!id.isEmpty()) call += QLatin1Char(';') + id + QLatin1Char('#');
    if (!pin.isEmpty()) call += (id.isEmpty() ? QStringLiteral(";") : QString()) + pin + QLatin1Char('#');
    return call;
}

QString MyRoomHelper::getChatForInvitation(ContactRef contact, const Config* config) const {
    return chatOffered(config) ? value(contact, kChatAddress) : QString();
}

// Decides for both the link and the separate collaboration section, so enabling PyraSharingEnabled
// removes the address from the two together.
QString MyRoomHelper::getMeshtideForInvitation(ContactRef contact, const Config* config) const {
    if (!flag(config, Config::WebCollaborationEnabled) || flag(config, Config::PyraSharingEnabled))
        return QString();
    return value(contact, kMeshtideAddress);
}

QString MyRoomHelper::getJidForInvitation(ContactRef contact, const Config* config) const {
    return chatOffered(config) && contact ? contact->getImAddress() : QString();
}

QString MyRoomHelper::getVorqLink(const QString& call, const QString& chat, const QString& meshtide,
                                  const QString& jid) const {
    // The four values are strings matched by position, so swapping two of them would compile
    // without a warning and put them in the wrong fields.
    return VorqLink::write({call, chat, meshtide, jid});
}

// The second number is only a fallback: it is read when the first is empty and
// RoomsOverVideoService is set. The call link and the dial-in line both ask here, so they name the
// same number.
QString MyRoomHelper::getDialInNumber(ContactRef contact) const {
    const QString number = value(contact, kBridgeNumber);
    if (!number.isEmpty() || !flag(applicationConfig(), Config::RoomsOverVideoService)) return number;
    return value(contact, kYxelBridgeNumber);
}

// Two breaks leave a blank line between sections, one starts a new line within a section.
QString MyRoomHelper::getLineBreak(bool html, bool twice) const {
    if (html) return twice ? QStringLiteral("<br/><br/>") : QStringLiteral("<br/>");
    return twice ? QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n");
}

// Inserts address and text as they are, so HTML callers hand over escaped text. Escaping once more
// here would turn "&amp;" into "&amp;amp;" on the page.
QString MyRoomHelper::getAsLink(const QString& url, bool html, const QString& text) const {
    if (!html) return url;
    const QString shown = text.isEmpty() ? url : text;
    return QStringLiteral("<a href=\"") + url + QStringLiteral("\">") + shown + QStringLiteral("</a>");
}

QString MyRoomHelper::getAsUrlEncoded(const QString& text, bool html) const {
    QString encoded = text;
    if (html) {
        // Escape before inserting the entities and tags below. In the reverse order the "&" of
        // "&nbsp;" would be escaped itself and the reader would see the entity's name. "a & b"
        // becomes "a&nbsp;&amp;&nbsp;b".
        encoded = encoded.toHtmlEscaped();
        encoded.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        encoded.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
    } else {
        // Replaces spaces and line breaks only; other reserved characters pass through unchanged.
        encoded.replace(QLatin1Char(' '), QStringLiteral("%20"));
        encoded.replace(QStringLiteral("\r\n"), QStringLiteral("%0D%0A"));
    }
    return encoded;
}

// Builds the lines for display. The number comes from conferenceNumber(), not from
// getDialInNumber(), so the fallback number plays no part here.
QString MyRoomHelper::getMyRoomInfo(ContactRef contact, bool projectRooms, bool roomsOverVideoService,
                                    bool noTitle) {
    const QString number = contact ? contact->conferenceNumber() : QString();
    // Without a number no codes are shown. Only the title remains, and even that is dropped for
    // projectRooms or noTitle.
    if (number.isEmpty())
        return projectRooms || noTitle ? QString() : tr("My Room\n");
    QString info = noTitle ? QString() : tr("My Room\n");
    info += tr("%1\n").arg(number);
    const QString id = value(contact, kConferenceId);
    const QString pin = value(contact, kSecurityPin);
    const QString moderator = value(contact, kModeratorPin);
    if (!id.isEmpty()) info += tr("Conference ID: %1\n").arg(id);
    if (!pin.isEmpty()) info += tr("Security PIN: %1\n").arg(pin);
    // Last line and therefore without a line break, so the result ends in one exactly when this
    // line is left out.
    if (!moderator.isEmpty() && !roomsOverVideoService) info += tr("Moderator PIN: %1").arg(moderator);
    return info;
}

}  // namespace Utils

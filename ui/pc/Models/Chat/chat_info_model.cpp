/*
 * Turns events of a chat and its desktop share into finished HTML lines and keeps them as a flat,
 * append-only list. Each slot picks a translated pattern, and names and the time of day are put in
 * before the line is stored, so later changes of name or language leave old lines as they are. The
 * slots end in addInfoMessage, the single place where rows are inserted. Contacts are consulted
 * only for the names of share participants, and may be absent.
 */
#include "ui/pc/Models/Chat/chat_info_model.h"

#include <QXmppUtils.h>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "ui/pc/Utils/string_helper.h"

OVRA_LOG_SOURCE("ui/pc/Models/Chat/chat_info_model")

namespace Models {
namespace Chat {
namespace {

using Participant = Corlen::Data::CommsSessionParticipant;

QString timeOfDay(const QDateTime& moment) {
    return Utils::StringHelper::timeToApplicationFormat(moment.time());
}

}  // namespace

ChatInfoModel::ChatInfoModel(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             QObject* parent)
    : QAbstractListModel(parent), m_Contacts(contacts) {}

ChatInfoModel::~ChatInfoModel() = default;

// A valid parent means a view asks for children of a line; a flat list has none.
int ChatInfoModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Lines.size();
}

QVariant ChatInfoModel::data(const QModelIndex& index, int role) const {
    // A row past the end gives an empty variant, so the at() below stays within the list.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_Lines.size()) return QVariant();
    const ChatInfoMessage& line = m_Lines.at(index.row());
    switch (role) {
        case Qt::DisplayRole: return line.message();
        case LocalTimeStampRole: return line.localTimeStamp();
        case UtcTimeStampRole: return line.utcTimeStamp();
        case ShowReadMoreLinkRole: return line.showReadMoreLink();
        default: return QVariant();
    }
}

// Only the link flag gets a name beside the inherited ones; the two time stamps can be read by
// role number alone.
QHash<int, QByteArray> ChatInfoModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ShowReadMoreLinkRole, QByteArrayLiteral("showReadMoreLink"));
    return names;
}

void ChatInfoModel::addInfoMessage(const QString& message, const QDateTime& local,
                                   const QDateTime& utc, bool showReadMoreLink) {
    // The new row's number is the size before the append: with 3 lines it is row 3.
    // beginInsertRows has to run before the list grows and endInsertRows after, or attached views
    // and MessageModel lose count.
    const int row = m_Lines.size();
    beginInsertRows(QModelIndex(), row, row);
    m_Lines.append(ChatInfoMessage(message, local, utc, showReadMoreLink));
    endInsertRows();
}

void ChatInfoModel::clear() {
    beginResetModel();
    m_Lines.clear();
    endResetModel();
}

// Escapes first and adds the tags afterwards, so markup inside a name shows as text while the bold
// tags work.
QString ChatInfoModel::formatName(const QString& name) {
    return QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped());
}

// An "@" marks a chat address. It is cut to the bare address, without the resource, for the
// contact lookup; with no contact or an empty display name the data comes back unchanged.
QString ChatInfoModel::getDesktopShareDisplayName(const QString& data) const {
    if (data.contains(QLatin1Char('@'))) {
        OVRA_TRACE << "Evaluating jid: " << data;
        if (m_Contacts) {
            const Corlen::Contacts::ContactPtr contact =
                m_Contacts->getContactByJid(QXmppUtils::jidToBareJid(data));
            if (contact && !contact->getDisplayName().isEmpty()) return contact->getDisplayName();
        }
        return data;
    }
    OVRA_TRACE << "Evaluating names: " << data;
    // Only two equal words are folded, whatever their case: "Ann ann" gives "Ann", while "Ann Lee"
    // and names of three words stay whole.
    const QStringList parts = data.split(QLatin1Char(' '));
    if (parts.size() == 2 && parts.at(0).compare(parts.at(1), Qt::CaseInsensitive) == 0)
        return parts.at(0);
    return data;
}

// Both stamps of a join list are the one moment read at the start.
void ChatInfoModel::participantAdded(QStringList names, bool initialList) {
    const QDateTime now = QDateTime::currentDateTime();
    // The first list is one line with the names joined and escaped together, without bold and
    // without a time.
    if (initialList) {
        addInfoMessage(tr("In chat: %1").arg(names.join(tr(", ")).toHtmlEscaped()), now,
                       now.toUTC(), false);
        return;
    }
    // names.first() below needs at least one entry.
    if (names.isEmpty()) return;
    addInfoMessage(tr("%1 joined chat. %2").arg(formatName(names.first()), timeOfDay(now)), now,
                   now.toUTC(), false);
}

void ChatInfoModel::participantRemoved(QString name, Participant::ChatAffiliation affiliation,
                                       Participant::ParticipantLeaveReason reason) {
    const QDateTime now = QDateTime::currentDateTime();
    // The order of the tests matters: a member who did not leave by itself is caught before the
    // plain member case, and other affiliations fall through to the last line.
    if (affiliation == Participant::GuestPending)
        addNamedLine(tr("%1 requested to join your room, and was declined. %2"), name, now);
    else if (affiliation == Participant::Member && reason != Participant::LeftByItself)
        addNamedLine(tr("%1 was dismissed. %2"), name, now);
    else if (affiliation == Participant::Member)
        addNamedLine(tr("%1 left the room. %2"), name, now);
    else
        addNamedLine(tr("%1 left chat. %2"), name, now);
}

void ChatInfoModel::guestParticipantPending(QString name) {
    addNamedLine(tr("%1 is requesting to join your room. %2"), name,
                 QDateTime::currentDateTime());
}

void ChatInfoModel::guestParticipantAccepted(QString name) {
    addNamedLine(tr("%1 joined your room. %2"), name, QDateTime::currentDateTime());
}

void ChatInfoModel::participantJoinedShare(QString data) {
    const QDateTime now = QDateTime::currentDateTime();
    addNamedLine(tr("%1 joined Desktop Share. %2"), getDesktopShareDisplayName(data), now);
}

void ChatInfoModel::participantLeftShare(QString data) {
    const QDateTime now = QDateTime::currentDateTime();
    addNamedLine(tr("%1 left Desktop Share. %2"), getDesktopShareDisplayName(data), now);
}

void ChatInfoModel::onRoomIsClosing(uint secs) {
    const QDateTime now = QDateTime::currentDateTime();
    // Whole minutes by integer division: 150 seconds are announced as 2.
    addLine(tr("Your share will close in %1 minute(s) due to inactivity unless you continue "
               "using the share before that.")
                .arg(secs / 60),
            now);
}

void ChatInfoModel::onRoomClosed() {
    addLine(tr("Your share was closed."), QDateTime::currentDateTime());
}

void ChatInfoModel::onCurrentSharerChanged(QString oldSharerJid, QString newSharerJid) {
    const QDateTime now = QDateTime::currentDateTime();
    // The same address on both sides is no change and leaves no line.
    if (oldSharerJid == newSharerJid) return;
    const QString oldSharer = getDesktopShareDisplayName(oldSharerJid);
    const QString newSharer = getDesktopShareDisplayName(newSharerJid);
    // An empty address yields an empty name and its line is left out, so a first share only says
    // who started. On a handover the stop line comes before the start line, both with the same
    // local time.
    if (!oldSharer.isEmpty()) addNamedLine(tr("%1 stopped share. %2"), oldSharer, now);
    if (!newSharer.isEmpty()) addNamedLine(tr("%1 started share. %2"), newSharer, now);
}

void ChatInfoModel::onShowAddUsersInfo() {
    addLine(tr("Drag and drop contacts from the contact list to add them as participants to "
               "this chat."),
            QDateTime::currentDateTime());
}

void ChatInfoModel::addLine(const QString& text, const QDateTime& local) {
    addInfoMessage(text, local, QDateTime::currentDateTimeUtc(), false);
}

// One pass over the pattern, so a "%2" inside a name stays as written.
void ChatInfoModel::addNamedLine(const QString& pattern, const QString& name,
                                 const QDateTime& local) {
    addLine(pattern.arg(formatName(name), timeOfDay(local)), local);
}

}  // namespace Chat
}  // namespace Models

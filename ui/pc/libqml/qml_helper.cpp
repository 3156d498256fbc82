/*
 * Gives QML the conversions it cannot easily do itself: dates, durations, sizes and XML to text,
 * states to icon addresses, contact and timeline objects to labels and images, and search hits to
 * highlighted rich text. The icon tables are filled once in the constructor and only read
 * afterwards; the other methods work from their arguments, the system locale and the application's
 * configuration. Objects arrive as QObject pointers or variants and are cast to the expected type,
 * and where the cast fails the label and image getters return an empty string.
 */
#include "ui/pc/libqml/qml_helper.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QUrl>

#include <utility>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/utils/system_info.h"
#include "ui/pc/Utils/actions_helper.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui/pc/application.h"

namespace QML {
namespace {

using Corlen::Models::TimelineEntry;
using Utils::StringHelper;

constexpr char kHistoryImages[] = "qrc:/windows/MainWindow/History/";

// Null for a null pointer as well as for an object of another type, so callers need just one
// check.
const TimelineEntry* timelineEntry(const QObject* object) {
    return qobject_cast<const TimelineEntry*>(object);
}

QString dateAndTime(const QString& date, const QString& time) {
    // Both values go into one arg() call, so a percent sign in the first is not taken for a place
    // marker.
    return QmlHelper::tr("%1 %2", "Date and time").arg(date, time);
}

}  // namespace

const char QmlHelper::whiteSpaceRegexp[] = "[\\f|\\n|\\r|\\t|\\v]";
const char QmlHelper::modifyStyleFormat[] = "<span style=\"%1\">%2</span>";

QmlHelper::QmlHelper(QObject* parent) : QObject(parent) {
    const QString presence = QStringLiteral("qrc:/presence/");
    // A null file name means that the value has no icon in that table; looking it up later yields
    // an empty string.
    const struct {
        int value;
        const char* contact;
        const char* own;
    } presenceIcons[] = {
        {0, nullptr, "ownpresence_offline.png"},
        {1, "presence_pending.png", nullptr},
        {2, "presence_inactive.png", "ownpresence_offline.png"},
        {3, "presence_inactive.png", "ownpresence_offline.png"},
        {4, "presence_away.png", "ownpresence_away.png"},
        {5, "presence_awayonmobile.png", "ownpresence_awayonmobile.png"},
        {6, "presence_offlineincall.png", "ownpresence_offlineincall.png"},
        {7, "presence_away.png", "ownpresence_away.png"},
        {8, "presence_away.png", "ownpresence_away.png"},
        {9, "presence_present.png", "ownpresence_online.png"},
        {10, "presence_ondesk.png", "ownpresence_onlineondesk.png"},
        {11, "presence_onmobile.png", "ownpresence_onlineonmobile.png"},
        {12, "presence_present.png", "ownpresence_online.png"},
        {13, "presence_busy.png", "ownpresence_busy.png"},
        {14, "presence_inmeeting.png", "ownpresence_busyinmeeting.png"},
        {15, "presence_inmeeting.png", "ownpresence_busyinmeeting.png"},
        {16, "presence_incall.png", "ownpresence_busyincall.png"},
        {17, "presence_incall.png", "ownpresence_busyincall.png"},
        {18, "presence_busy.png", "ownpresence_busy.png"},
        {19, "presence_busy.png", "ownpresence_busy.png"},
        {20, nullptr, "ownpresence_busy.png"},
        {21, "presence_dnd.png", "ownpresence_busy.png"},
    };
    for (const auto& icon : presenceIcons) {
        if (icon.contact) m_PresenceIcons.insert(icon.value, presence + icon.contact);
        if (icon.own) m_OwnPresenceIcons.insert(icon.value, presence + icon.own);
    }
    const QString blf = QStringLiteral("qrc:/windows/TeamTelephony/");
    const struct {
        int state;
        const char* file;
    } blfIcons[] = {{1, "blf_offline.png"}, {2, "blf_available.png"}, {3, "blf_ringing.png"},
                    {4, "blf_ringing.png"}, {5, "blf_incall.png"}};
    for (const auto& icon : blfIcons) m_BlfIcons.insert(icon.state, blf + icon.file);
}

QString QmlHelper::getCallNumberPrefix(QVariant contact) const {
    // A variant that holds no QObject gives a null pointer, and the cast passes null through.
    const auto* core = qobject_cast<const Corlen::Contacts::IContact*>(contact.value<QObject*>());
    if (!core) return QString();
    QString prefix;
    switch (core->getKind()) {
        case 20: prefix = tr("Work:"); break;
        case 21: prefix = tr("Mobile:"); break;
        case 22: prefix = tr("Home:"); break;
        case 23: prefix = tr("Extension:"); break;
        case 49: prefix = tr("Conference:"); break;
        default: break;
    }
    // The trailing space is added only to a real prefix, so QML can put the result straight before
    // the number.
    return prefix.isEmpty() ? prefix : prefix + QLatin1Char(' ');
}

bool QmlHelper::checkResource(QString resource) const {
    // "qrc:/x" names the resource ":/x".
    if (resource.startsWith(QLatin1String("qrc:/"))) return QFile::exists(resource.mid(3));
    return QFile::exists(resource);
}

// Returns rich text with every visible hit wrapped in a styled span. Hits are searched in the
// whole escaped text and not in the elided one, so that a hit hidden by the elision can still be
// shown on the ellipsis. Up to the ellipsis both strings have the same characters at the same
// offsets, which lets the positions found in one be used in the other.
QString QmlHelper::modifyStyle(QString text, QString search, QString style, QString fontFamily,
                               int fontSize, int maxWidth) const {
    QFont font(fontFamily);
    font.setPixelSize(fontSize);
    // Eliding comes before escaping: the width is measured on the characters the user sees, and no
    // entity such as &amp; is cut in two.
    QString output = QFontMetrics(font).elidedText(text, Qt::ElideRight, maxWidth).toHtmlEscaped();
    // An empty search would match everywhere without moving on, so the loop below must not be
    // reached with one.
    if (search.isEmpty() || output.isEmpty()) return output;

    const QString escapedText = text.toHtmlEscaped();
    const QString escapedSearch = search.toHtmlEscaped();
    const int shown = output.size();
    const int length = escapedSearch.size();
    QList<std::pair<int, int>> ranges;
    int from = 0;
    for (;;) {
        const int hit = escapedText.indexOf(escapedSearch, from, Qt::CaseInsensitive);
        if (hit < 0) break;
        std::pair<int, int> range;
        bool last = false;
        // Take "Conference" shown as "Confe…", so shown is 6. Searching "ence" hits at 6 and marks
        // the ellipsis with {5, 1}; "feren" hits at 3, runs to 8 and is cut to {3, 3}, which is
        // "fe…".
        if (hit >= shown) {
            // The hit lies in the elided part: the ellipsis stands for it.
            range = {shown - 1, 1};
            last = true;
        } else if (hit + length > shown) {
            range = {hit, shown - hit};
            last = true;
        } else {
            range = {hit, length};
        }
        // The same range can come up twice: in "Conferrer" shown as "Confe…" the search "r" hits
        // at 5 and gives {5, 1}, then hits at 6 and gives {5, 1} for the ellipsis again. Wrapping
        // it twice would corrupt the markup.
        if (!ranges.contains(range)) ranges << range;
        if (last) break;
        // The search goes on behind the hit, so hits never overlap: "aa" is found once in "aaa".
        from = hit + length;
    }
    // From the last range to the first, because each replacement lengthens the text behind its
    // start and would shift the offsets of later ranges.
    for (int i = ranges.size() - 1; i >= 0; --i) {
        const auto& range = ranges.at(i);
        // Style and text are filled in by one arg() call, so a "%1" within the style is left
        // alone.
        output.replace(range.first, range.second,
                       QString::fromLatin1(modifyStyleFormat)
                           .arg(style, output.mid(range.first, range.second)));
    }
    return output;
}

bool QmlHelper::openInBrowser(QString url) const {
    return Utils::Browser::open(QUrl(url, QUrl::TolerantMode));
}

QString QmlHelper::formatTime(QDateTime dateTime) const {
    return StringHelper::timeToApplicationFormat(dateTime.time());
}

QString QmlHelper::formatDateTime(QDateTime dateTime) const {
    if (!dateTime.isValid()) return QString();
    return dateAndTime(StringHelper::systemLocale().toString(dateTime.date(), QLocale::NarrowFormat),
                       StringHelper::timeToApplicationFormat(dateTime.time()));
}

QString QmlHelper::formatHistoryEntryTime(QDateTime dateTime) const {
    // The comparison uses the local current date, so an entry loses its "Today" at midnight.
    if (dateTime.date() == QDate::currentDate())
        return tr("Today, %1").arg(StringHelper::timeToApplicationFormat(dateTime.time()));
    return StringHelper::systemLocale().toString(dateTime, QLocale::NarrowFormat);
}

QString QmlHelper::formatSize(qlonglong size) const { return StringHelper::getSizeStr(size); }

QString QmlHelper::formatHistoryEntryDuration(QTime time) const {
    if (!time.isValid()) return QString();
    // Under an hour the hour is left out: 00:05:07 becomes "05:07", while 01:05:07 keeps all three
    // parts.
    if (time.hour() == 0) return time.toString(QStringLiteral("mm:ss"));
    return time.toString(Qt::TextDate);
}

// 65000 becomes 00:01:05 and is shown as "01:05". Milliseconds are cut off and not rounded, so
// 59999 gives "00:59".
QString QmlHelper::formatDurationinMsecs(qlonglong time) const {
    // A 32-bit count from midnight: a day or more wraps around.
    return formatHistoryEntryDuration(QTime(0, 0).addMSecs(static_cast<int>(time)));
}

// The name of the enumerator itself is the source text of the translation, so renaming a SubType
// value also needs its translations changed. A number without an enumerator gives an empty string.
QString QmlHelper::getHistoryEntrySubTypeString(int type) const {
    const QMetaObject& meta = TimelineEntry::staticMetaObject;
    const QMetaEnum subTypes = meta.enumerator(meta.indexOfEnumerator("SubType"));
    const char* key = subTypes.valueToKey(type);
    return key ? QCoreApplication::translate("QML::QmlHelper", key) : QString();
}

QString QmlHelper::formatCalendarEventDateTime(QDateTime startDateTime,
                                               QDateTime endDateTime) const {
    if (!startDateTime.isValid() || !endDateTime.isValid()) return QString();
    QString start = StringHelper::timeToApplicationFormat(startDateTime.time());
    QString end = StringHelper::timeToApplicationFormat(endDateTime.time());
    // An event within one day shows two times; one that spans days shows a date with each of them.
    if (startDateTime.date() != endDateTime.date()) {
        const QLocale locale = StringHelper::systemLocale();
        QString format = locale.dateFormat(QLocale::ShortFormat);
        // Drops the year with one separator on either side: "dd/MM/yyyy" becomes "dd/MM" and
        // "yyyy-MM-dd" becomes "MM-dd".
        format.remove(QRegularExpression(QStringLiteral("[\\W]?y+[\\W]?")));
        start = dateAndTime(locale.toString(startDateTime.date(), format), start);
        end = dateAndTime(locale.toString(endDateTime.date(), format), end);
    }
    return tr("%1 - %2").arg(start, end);
}

QString QmlHelper::stripWhiteSpaceChars(QString name) const {
    // Each matched character becomes its own space, so "\r\n" inside a name leaves two; only the
    // ends are trimmed.
    return name.replace(QRegularExpression(QString::fromLatin1(whiteSpaceRegexp)),
                        QStringLiteral(" "))
        .trimmed();
}

QString QmlHelper::getPresenceIcon(int id, bool self) const {
    // An id missing from the table yields an empty string, here and for other contacts below.
    if (self) return m_OwnPresenceIcons.value(id);
    // Another contact's 20 shows as busy.
    return m_PresenceIcons.value(id == 20 ? 19 : id);
}

QString QmlHelper::getTooltip(int actionId, QObject* prov) const {
    return Utils::ActionsHelper::getTextForAction(
        actionId, qobject_cast<const Corlen::Actions::Provider*>(prov), false);
}

QString QmlHelper::getGroupName(QVariant groupVar) const {
    const auto* group = qobject_cast<const Corlen::Contacts::IGroup*>(groupVar.value<QObject*>());
    if (!group) return QString();
    // The two built-in groups are recognised by id and get translated names; the rest show the
    // name they carry.
    if (group->getId() == Corlen::Contacts::IGroup::kMyContactsId) return tr("My Contacts");
    if (group->getId() == Corlen::Contacts::IGroup::kFavoritesId) return tr("Favorites");
    return group->getName();
}

QString QmlHelper::formatXmlToTree(QString xml) const {
    QDomDocument document;
    if (document.setContent(xml)) return document.toString(4);
    // A read from the wire often holds several elements in a row, which one
    // document would cut after the first: each is laid out on its own.
    QString body = xml.trimmed();
    // An XML declaration may stand only at the very start of a document, so it has to go before
    // the text is put inside the wrapper element.
    if (body.startsWith(QLatin1String("<?xml"))) body = body.mid(body.indexOf(QLatin1String("?>")) + 2);
    QDomDocument fragments;
    if (!fragments.setContent(QStringLiteral("<fragments>") + body + QStringLiteral("</fragments>")))
        return document.toString(4);
    QStringList parts;
    for (QDomNode node = fragments.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomDocument part;
        // The node belongs to the wrapper's document and must be imported, here with its whole
        // subtree, before another document can take it.
        part.appendChild(part.importNode(node, true));
        // toString ends with a line break; trimming it leaves exactly one between the parts when
        // they are joined.
        parts << part.toString(4).trimmed();
    }
    return parts.join(QLatin1Char('\n'));
}

QString QmlHelper::getBlfIcon(int state) const { return m_BlfIcons.value(state); }

QColor QmlHelper::getSaturatedColor(QColor color, double saturationFactor) const {
    if (!color.isValid()) return QColor();
    int hue = 0, saturation = 0, value = 0, alpha = 0;
    color.getHsv(&hue, &saturation, &value, &alpha);
    // Capped at the top of the HSV range: 100 with a factor of 1.5 becomes 150, while 200 would
    // become 300 and is held at 255. Greys have saturation 0 and stay grey.
    const int saturated = qMin(255, static_cast<int>(saturation * saturationFactor));
    return QColor::fromHsv(hue, saturated, value, alpha);
}

// The results carry no file extension, so the caller has to complete the name.
QString QmlHelper::getTimelineStatusImageBase(QObject* entry) const {
    const TimelineEntry* timeline = timelineEntry(entry);
    if (!timeline) return QString();
    if (timeline->getType() == TimelineEntry::CallEntry) {
        // Direction is tested first, so the missed state matters only for incoming calls.
        if (timeline->direction() != TimelineEntry::Incoming)
            return QLatin1String(kHistoryImages) + QStringLiteral("history_outgoing");
        return QLatin1String(kHistoryImages) +
               (timeline->isMissed() ? QStringLiteral("history_missed")
                                     : QStringLiteral("history_incoming"));
    }
    if (timeline->getType() == TimelineEntry::VoiceMailEntry)
        return QStringLiteral("qrc:/windows/options_dotted");
    return QString();
}

QString QmlHelper::getVoicemailTypeIndicatorImage(QObject* entry) const {
    const TimelineEntry* timeline = timelineEntry(entry);
    if (!timeline || timeline->getType() != TimelineEntry::VoiceMailEntry) return QString();
    switch (timeline->getMedium()) {
        case 0: return QLatin1String(kHistoryImages) + QStringLiteral("vm_audio.png");
        case 1: return QLatin1String(kHistoryImages) + QStringLiteral("vm_video.png");
        // Any medium other than 0 and 1 gets the fax image.
        default: return QLatin1String(kHistoryImages) + QStringLiteral("vm_fax.png");
    }
}

QString QmlHelper::getNameToDisplay(QString name) const {
    // Null when the running application object is not an Application; nameToDisplay then returns
    // an empty string.
    const auto* application = qobject_cast<const Application*>(QCoreApplication::instance());
    return nameToDisplay(name, application ? application->getConfig() : nullptr);
}

QString QmlHelper::nameToDisplay(const QString& name,
                                 const Corlen::Configuration::Config* config) {
    // Without a configuration the name cannot be checked against the lists, and the result is
    // empty instead of the raw name.
    if (!config) return QString();
    using Config = Corlen::Configuration::Config;
    // This list is checked first, so a name in both lists shows as "Unavailable". The whole name
    // must match, including case.
    if (config->getValue(Config::UnavailableCallerNames).toStringList().contains(name))
        return tr("Unavailable");
    if (config->getValue(Config::PrivateCallerNames).toStringList().contains(name))
        return tr("Private");
    return name;
}

QString QmlHelper::createWebEngineUserAgent(QString oldUserAgent) const {
    const QString agent = Corlen::Utils::userAgent();
    // Makes repeated calls harmless: an agent string that already contains ours comes back
    // unchanged, so it is not appended twice.
    if (oldUserAgent.contains(agent)) return oldUserAgent;
    return oldUserAgent + QLatin1Char(' ') + agent;
}

}  // namespace QML

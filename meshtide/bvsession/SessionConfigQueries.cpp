#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"

#include "meshtide/bvsession/SessionDescriptionReader.h"
#include "meshtide/bvutils/System.h"

#include <QBuffer>
#include <QSaveFile>
#include <QSet>
#include <QTextCodec>
#include <QTextStream>

namespace {

// The document as its writers save it: the declaration names the stream's
// encoding (the locale's unless one is given).
QByteArray SerializedDocument(const QDomDocument& document, int indent, const char* codec = nullptr) {
    QByteArray bytes;
    QTextStream stream(&bytes, QIODevice::WriteOnly);
    if (codec) stream.setCodec(codec);
    document.save(stream, indent, QDomNode::EncodingFromTextStream);
    stream.flush();
    return bytes;
}

// Replaces the file as a whole, so a write that fails midway leaves the old
// description; in place only where its folder takes no temporary file.
bool ReplaceFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a full disk fails the write itself: an error that
    // only the closing flush meets would not stop the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    if (file.write(bytes) != bytes.size() || bytes.isEmpty()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

bool IsResourceOf(const QDomNode& node, const QSet<qint32>& instances, qint32* instance = nullptr) {
    qint32 id = 0;
    if (!node.isElement() || node.nodeName() != QLatin1String("Resource") ||
        !ReadNamedLong(node.toElement(), QStringLiteral("InstanceId"), id))
        return false;
    if (instance) *instance = id;
    return instances.contains(id);
}

QDomElement NewResourceElement(QDomDocument& document, const TAgendaItem& item) {
    QDomElement element = document.createElement(QStringLiteral("Resource"));
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    element.setAttribute(QStringLiteral("ID"), QString::number(item.GetID()));
    element.setAttribute(QStringLiteral("Name"), item.GetName());
    element.setAttribute(QStringLiteral("TypeId"), QString::number(item.GetContentType().GetType()));
    element.setAttribute(QStringLiteral("InstanceId"), QString::number(item.GetInstanceID()));
    element.setAttribute(QStringLiteral("Description"), item.GetDescription());
    element.setAttribute(QStringLiteral("Visible"), flag(item.IsVisible()));
    element.setAttribute(QStringLiteral("Start"), flag(item.IsStart()));
    element.setAttribute(QStringLiteral("FolderLevel"), flag(item.IsFolderLevel()));
    if (item.GetPvrInstanceID() != 0)
        element.setAttribute(QStringLiteral("pvrInstanceID"), QString::number(item.GetPvrInstanceID()));
    TAgendaItem::TAttributes attributes;
    item.attributes(attributes);
    for (const auto& pair : attributes) element.setAttribute(pair.first, pair.second);
    return element;
}

}  // namespace

bool TSessionConfig::IsVideoSession() const {
    return fConferenceType == 2 || fConferenceType == 3 || fConferenceType == 5 || fConferenceType == 6;
}

bool TSessionConfig::IsAudioSession() const {
    const ERoles anyRole = ERoles(kRoleParticipant | kRoleAssistant | kRoleLeader);
    if (!CheckOptionAsRole(kOptionAllowVoipOnPPC, anyRole) && !TSystem::IsIntelProcessor()) return false;
    if (fConferenceType == 1 || fConferenceType == 3 || fConferenceType == 4 || fConferenceType == 5) return true;
    // Whether the own participant listens by voice only, as the process-wide
    // session's roster knows it.
    if (!TSessionMgr::fgSession) TSessionMgr::fgSession = new TSessionMgr(nullptr);
    const TSessionGroupMgr* groups = TSessionMgr::fgSession->fGroupMgr;
    return groups->At(-1).GetUser(groups->fMyFCID).IsVoIPListenOnly();
}

QString TSessionConfig::GetFloorPolicyString() const {
    switch (fFloorPolicy) {
    case kFloorInstructorLed: return QStringLiteral("Instructor Led");
    case kFloorOpenDiscussion: return QStringLiteral("Open Discussion");
    case kFloorWebcast: return QStringLiteral("Webcast");
    case kFloorHelpdesk: return QStringLiteral("Helpdesk");
    default: return QString();
    }
}

QString TSessionConfig::GetConfBridgePin() const {
    if (!fBridgeUniquePasscode.isEmpty()) return fBridgeUniquePasscode;
    return fRole == kRoleLeader ? fBridgeModeratorCode : fBridgePasscode;
}

void TSessionConfig::GetContentTypes(QList<TContentType>& types) const { types = fContentTypes; }

TContentType TSessionConfig::GetContentType(long type) const {
    for (const TContentType& candidate : fContentTypes)
        if (candidate.GetType() == type) return candidate;
    return TContentType();
}

void TSessionConfig::GetAgendaItems(QList<TAgendaItem>& items) const { items = fAgendaItems; }

TAgendaItem TSessionConfig::GetAgendaItem(long instanceId) const {
    for (const TAgendaItem& item : fAgendaItems)
        if (item.GetInstanceID() == instanceId) return item;
    return TAgendaItem();
}

void TSessionConfig::SetAnswerColor(QColor color, int n) {
    if (n < 0) return;
    if (fAnswerColors.size() <= n) fAnswerColors.resize(n + 1);
    fAnswerColors[n] = color;
}

QColor TSessionConfig::GetAnswerColor(int n) const {
    const int position = n >= 1 ? n - 1 : 0;
    if (n < 0 || position >= fAnswerColors.size()) return QColor(QStringLiteral("lemonchiffon"));
    return fAnswerColors.at(position);
}

bool TSessionConfig::GetSettingsNode(QString name, QDomNode& node) {
    const QDomNode root = fDocument.namedItem(QStringLiteral("SessionInfo"));
    if (!root.isElement()) return false;
    node = root.namedItem(name);
    return node.isElement();
}

QString TSessionConfig::GetUserSetting(QString name, QString defaultValue) const {
    return fUserSettings.value(name, defaultValue);
}

QUrl TSessionConfig::GetSpecialUrl(ESpecialUrls id) const { return fSpecialUrls.value(id); }

void TSessionConfig::SaveAgendaChanges() {
    QDomElement resources = DescriptionSection(DescriptionSection(DescriptionSection(fDocument,
        QStringLiteral("SessionInfo")), QStringLiteral("Contents")), QStringLiteral("Resources"));
    if (resources.isNull()) return;

    QSet<qint32> instances;
    bool changed = false;
    for (const TAgendaItem& item : fAgendaItems) {
        instances.insert(item.GetInstanceID());
        const QSet<qint32> wanted = {item.GetInstanceID()};
        QDomNode found;
        for (QDomNode node = resources.firstChild(); !node.isNull() && found.isNull(); node = node.nextSibling())
            if (IsResourceOf(node, wanted)) found = node;
        // Moving the element to the end puts the survivors in agenda order.
        resources.appendChild(found.isNull() ? NewResourceElement(fDocument, item) : found);
        changed = true;
    }
    for (QDomNode node = resources.firstChild(); !node.isNull();) {
        const QDomNode next = node.nextSibling();
        if (!IsResourceOf(node, instances)) {
            resources.removeChild(node);
            changed = true;
        }
        node = next;
    }
    if (changed) ReplaceFile(fFilePath, SerializedDocument(fDocument, 2));
}

bool TSessionConfig::WriteQxjSettings() const {
    if (fFilePath.isEmpty()) return true;
    if (fDocument.isNull()) return false;
    // UTF-8 bytes under a declaration that says so, whatever the file said.
    return ReplaceFile(fFilePath, SerializedDocument(fDocument, 5, "UTF-8"));
}

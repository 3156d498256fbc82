#include "platform/corlen/contacts_service/contact_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <cmath>
#include <limits>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/contacts_service/contact_store")

namespace Corlen {
namespace ContactsService {

const char* const ContactStore::kFileName = "contacts.json";

namespace {

constexpr int kFormat = 1;

bool intOf(const QJsonValue& value, int& out) {
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(number);
    return true;
}

bool intsOf(const QJsonValue& value, QList<int>& out) {
    if (!value.isArray()) return false;
    for (const QJsonValue& item : value.toArray()) {
        int number = 0;
        if (!intOf(item, number)) return false;
        out << number;
    }
    return true;
}

QJsonArray arrayOf(const QList<int>& numbers) {
    QJsonArray array;
    for (int number : numbers) array.append(number);
    return array;
}

bool fail(QString* why, const char* text) {
    if (why) *why = QString::fromLatin1(text);
    return false;
}

bool decodeContact(const QJsonValue& value, StoredContact& contact, QString* why) {
    if (!value.isObject()) return fail(why, "a contact is not an object");
    const QJsonObject object = value.toObject();
    if (!intOf(object.value(QLatin1String("id")), contact.id) || contact.id <= 0)
        return fail(why, "a contact has no valid id");
    const QJsonValue fields = object.value(QLatin1String("fields"));
    if (!fields.isObject()) return fail(why, "a contact has no fields");
    const QJsonObject fieldObject = fields.toObject();
    for (auto it = fieldObject.constBegin(); it != fieldObject.constEnd(); ++it) {
        if (!it.value().isString()) return fail(why, "a field is not text");
        contact.fields.insert(it.key(), it.value().toString());
    }
    const QJsonValue callUri = object.value(QLatin1String("callUri"));
    if (!callUri.isUndefined() && !callUri.isString()) return fail(why, "a call address is not text");
    contact.callUri = callUri.toString();
    const QJsonValue groups = object.value(QLatin1String("groups"));
    if (!groups.isUndefined() && !intsOf(groups, contact.groupIds))
        return fail(why, "a contact's groups are not numbers");
    return true;
}

bool decodeGroup(const QJsonValue& value, StoredGroup& group, QString* why) {
    if (!value.isObject()) return fail(why, "a group is not an object");
    const QJsonObject object = value.toObject();
    if (!intOf(object.value(QLatin1String("id")), group.id)) return fail(why, "a group has no id");
    if (!object.value(QLatin1String("name")).isString()) return fail(why, "a group has no name");
    group.name = object.value(QLatin1String("name")).toString();
    if (!intOf(object.value(QLatin1String("position")), group.position))
        return fail(why, "a group has no position");
    return true;
}

}  // namespace

ContactStore::ContactStore(const QString& folder)
    : m_Folder(folder), m_Path(QDir(folder).filePath(QLatin1String(kFileName))) {}

QByteArray ContactStore::encode(const StoredList& list) {
    QJsonArray contacts;
    for (const StoredContact& contact : list.contacts) {
        QJsonObject object;
        object.insert(QLatin1String("id"), contact.id);
        object.insert(QLatin1String("fields"), QJsonObject::fromVariantMap(contact.fields));
        if (!contact.callUri.isEmpty()) object.insert(QLatin1String("callUri"), contact.callUri);
        if (!contact.groupIds.isEmpty())
            object.insert(QLatin1String("groups"), arrayOf(contact.groupIds));
        contacts.append(object);
    }
    QJsonArray groups;
    for (const StoredGroup& group : list.groups)
        groups.append(QJsonObject{{QLatin1String("id"), group.id},
                                  {QLatin1String("name"), group.name},
                                  {QLatin1String("position"), group.position}});
    const QJsonObject root{{QLatin1String("format"), kFormat},
                           {QLatin1String("contacts"), contacts},
                           {QLatin1String("groups"), groups},
                           {QLatin1String("favourites"), arrayOf(list.favourites)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ContactStore::decode(const QByteArray& bytes, StoredList& out, QString* why) {
    out = StoredList();
    StoredList list;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        if (why) *why = error.errorString();
        return false;
    }
    if (!document.isObject()) return fail(why, "not an object");
    const QJsonObject root = document.object();
    int format = 0;
    if (!intOf(root.value(QLatin1String("format")), format) || format != kFormat)
        return fail(why, "unknown format");
    const QJsonValue contacts = root.value(QLatin1String("contacts"));
    const QJsonValue groups = root.value(QLatin1String("groups"));
    if (!contacts.isArray() || !groups.isArray()) return fail(why, "no contacts or groups");
    QSet<int> ids;
    for (const QJsonValue& value : contacts.toArray()) {
        StoredContact contact;
        if (!decodeContact(value, contact, why)) return false;
        if (ids.contains(contact.id)) return fail(why, "two contacts with one id");
        ids.insert(contact.id);
        list.contacts << contact;
    }
    for (const QJsonValue& value : groups.toArray()) {
        StoredGroup group;
        if (!decodeGroup(value, group, why)) return false;
        list.groups << group;
    }
    const QJsonValue favourites = root.value(QLatin1String("favourites"));
    if (!favourites.isUndefined() && !intsOf(favourites, list.favourites))
        return fail(why, "favourites are not numbers");
    out = list;
    return true;
}

ContactStore::ReadResult ContactStore::read(StoredList& list) {
    list = StoredList();
    m_SetAside.clear();
    QFile file(m_Path);
    if (!file.exists()) return ReadResult::NoFile;
    if (file.size() > kMaxFileSize) {
        setAside(QStringLiteral("larger than %1 bytes").arg(kMaxFileSize));
        return ReadResult::SetAside;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(file.errorString());
        return ReadResult::SetAside;
    }
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    file.close();
    QString why;
    if (!decode(bytes, list, &why)) {
        setAside(why);
        return ReadResult::SetAside;
    }
    return ReadResult::Read;
}

void ContactStore::setAside(const QString& why) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_Path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_Path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    if (QFile::rename(m_Path, target)) {
        m_SetAside = target;
        OVRA_WARN << "The contact list " << m_Path << " cannot be read (" << why
                  << "); it was set aside as " << target;
        return;
    }
    // Not even renamed: the next write must not replace it, so the list
    // stays unsaved until the user moves the file.
    m_SetAside = m_Path;
    OVRA_ERROR << "The contact list " << m_Path << " cannot be read (" << why
               << ") nor set aside";
}

bool ContactStore::write(const StoredList& list) const {
    if (m_SetAside == m_Path) {
        OVRA_ERROR << "Not writing over the unreadable contact list " << m_Path;
        return false;
    }
    if (!QDir().mkpath(m_Folder)) {
        OVRA_ERROR << "No folder for the contact list: " << m_Folder;
        return false;
    }
    QSaveFile file(m_Path);
    if (!file.open(QIODevice::WriteOnly)) {
        OVRA_ERROR << "The contact list " << m_Path << " cannot be written: " << file.errorString();
        return false;
    }
    // Only the owner reads a user's contacts.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = encode(list);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        OVRA_ERROR << "The contact list " << m_Path << " was not written: " << file.errorString()
                   << "; the previous one is kept";
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace ContactsService
}  // namespace Corlen

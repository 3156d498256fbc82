#include "platform/corlen/contacts_service/contact_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <limits>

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
    : m_File(folder, QLatin1String(kFileName), QStringLiteral("contact list"), kMaxFileSize) {}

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
    QJsonObject root;
    if (!UserFiles::jsonObjectOf(bytes, root, why)) return false;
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
    return m_File.read([&list](const QByteArray& bytes, QString* why) { return decode(bytes, list, why); });
}

bool ContactStore::write(const StoredList& list) const { return m_File.write(encode(list)); }

}  // namespace ContactsService
}  // namespace Corlen

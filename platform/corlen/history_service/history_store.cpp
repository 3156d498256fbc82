#include "platform/corlen/history_service/history_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace Corlen {
namespace HistoryService {

const char* const HistoryStore::kFileName = "history.json";

namespace {

constexpr int kFormat = 1;
// Milliseconds of the years 1 to 9999, which QDateTime keeps exactly.
constexpr double kMinMsecs = -62135596800000.0;
constexpr double kMaxMsecs = 253402300799999.0;
constexpr double kMaxDuration = 10.0 * 365 * 24 * 3600;

using Record = HistoryRecord;

template <typename E>
struct Name {
    E value;
    const char* text;
};

const Name<Record::Kind> kKinds[] = {{Record::Kind::Call, "call"}, {Record::Kind::Chat, "chat"}};
const Name<Record::Direction> kDirections[] = {{Record::Direction::Outgoing, "out"},
                                               {Record::Direction::Incoming, "in"}};
const Name<Record::Outcome> kOutcomes[] = {
    {Record::Outcome::Answered, "answered"},   {Record::Outcome::Missed, "missed"},
    {Record::Outcome::Declined, "declined"},
    {Record::Outcome::Forwarded, "forwarded"}, {Record::Outcome::Transferred, "transferred"},
    {Record::Outcome::Unanswered, "unanswered"},
};

template <typename E, size_t N>
QString textOf(const Name<E> (&names)[N], E value) {
    for (const Name<E>& name : names)
        if (name.value == value) return QLatin1String(name.text);
    return QString();
}

template <typename E, size_t N>
bool valueOf(const Name<E> (&names)[N], const QJsonValue& text, E& out) {
    for (const Name<E>& name : names)
        if (text.toString() == QLatin1String(name.text)) {
            out = name.value;
            return true;
        }
    return false;
}

bool fail(QString* why, const char* text) {
    if (why) *why = QLatin1String(text);
    return false;
}

bool wholeNumber(const QJsonValue& value, double low, double high, double& out) {
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    if (!(number >= low && number <= high) || std::floor(number) != number) return false;
    out = number;
    return true;
}

// A text field: absent is empty, anything else but a short text refuses.
bool textOf(const QJsonObject& object, const char* key, QString& out) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) return true;
    if (!value.isString()) return false;
    out = value.toString();
    return out.size() <= HistoryStore::kMaxTextLength;
}

bool decodeRecord(const QJsonValue& value, Record& record, QString* why) {
    if (!value.isObject()) return fail(why, "a record is not an object");
    const QJsonObject object = value.toObject();
    if (!textOf(object, "id", record.id) || record.id.isEmpty()) return fail(why, "a record without an id");
    if (!valueOf(kKinds, object.value(QLatin1String("kind")), record.kind))
        return fail(why, "a record of an unknown kind");
    if (!valueOf(kDirections, object.value(QLatin1String("direction")), record.direction))
        return fail(why, "a record of an unknown direction");
    if (!valueOf(kOutcomes, object.value(QLatin1String("outcome")), record.outcome))
        return fail(why, "a record of an unknown outcome");
    if (!textOf(object, "address", record.address) || !textOf(object, "name", record.name) ||
        !textOf(object, "detail", record.detail))
        return fail(why, "a record's text is not a short text");
    double start = 0;
    if (!wholeNumber(object.value(QLatin1String("start")), kMinMsecs, kMaxMsecs, start))
        return fail(why, "a record's start is not a time");
    record.start = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(start), Qt::UTC);
    double duration = 0;
    const QJsonValue durationValue = object.value(QLatin1String("duration"));
    if (!durationValue.isUndefined() && !wholeNumber(durationValue, 0, kMaxDuration, duration))
        return fail(why, "a record's duration is not a number of seconds");
    record.durationSeconds = static_cast<int>(duration);
    const QJsonValue seen = object.value(QLatin1String("seen"));
    if (!seen.isUndefined() && !seen.isBool()) return fail(why, "a record's seen mark is not true or false");
    record.seen = seen.toBool();
    return true;
}

}  // namespace

HistoryStore::HistoryStore(const QString& folder)
    : m_File(folder, QLatin1String(kFileName), QStringLiteral("communication history"), kMaxFileSize) {}

QByteArray HistoryStore::encode(const QList<HistoryRecord>& records) {
    QJsonArray array;
    for (const HistoryRecord& record : records) {
        QJsonObject object;
        object.insert(QLatin1String("id"), record.id.left(kMaxTextLength));
        object.insert(QLatin1String("kind"), textOf(kKinds, record.kind));
        object.insert(QLatin1String("direction"), textOf(kDirections, record.direction));
        object.insert(QLatin1String("outcome"), textOf(kOutcomes, record.outcome));
        object.insert(QLatin1String("address"), record.address.left(kMaxTextLength));
        object.insert(QLatin1String("name"), record.name.left(kMaxTextLength));
        object.insert(QLatin1String("detail"), record.detail.left(kMaxTextLength));
        object.insert(QLatin1String("start"), static_cast<double>(record.start.toMSecsSinceEpoch()));
        object.insert(QLatin1String("duration"), qMax(0, record.durationSeconds));
        object.insert(QLatin1String("seen"), record.seen);
        array.append(object);
    }
    QJsonObject root;
    root.insert(QLatin1String("format"), kFormat);
    root.insert(QLatin1String("records"), array);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool HistoryStore::decode(const QByteArray& bytes, QList<HistoryRecord>& out, QString* why) {
    QJsonObject root;
    if (!UserFiles::jsonObjectOf(bytes, root, why)) return false;
    if (root.value(QLatin1String("format")).toInt(-1) != kFormat) return fail(why, "an unknown format");
    const QJsonValue array = root.value(QLatin1String("records"));
    if (!array.isArray()) return fail(why, "no records");
    QList<HistoryRecord> records;
    QSet<QString> ids;
    for (const QJsonValue& value : array.toArray()) {
        HistoryRecord record;
        if (!decodeRecord(value, record, why)) return false;
        if (ids.contains(record.id)) return fail(why, "two records with one id");
        ids.insert(record.id);
        records << record;
    }
    out = records;
    return true;
}

HistoryStore::ReadResult HistoryStore::read(QList<HistoryRecord>& records) {
    records.clear();
    return m_File.read(
        [&records](const QByteArray& bytes, QString* why) { return decode(bytes, records, why); });
}

bool HistoryStore::write(const QList<HistoryRecord>& records) const { return m_File.write(encode(records)); }

}  // namespace HistoryService
}  // namespace Corlen

/*
 * Carries a log level and message from QML through Qt's plain-text message channel and into the
 * application's log. encode() packs both as JSON behind a marker; log() recognises the marker,
 * decodes the text, adds the source position from Qt's context and writes the entry. Text without
 * the marker is left to the caller.
 */
#include "ui/pc/libqml/items/qml_logger.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>

#include "ovra/core/assert.h"

OVRA_LOG_SOURCE("ui/pc/libqml/items/qml_logger")

namespace QML {

// encode() and canDecode() must share this prefix, and decode() skips exactly its length. Keep it
// ASCII, since that length is counted in bytes.
const char Logger::kMarker[] = "5SKawX38bP";
const char Logger::kLevelKey[] = "Level";
const char Logger::kMessageKey[] = "Message";

Logger::Level Logger::Context::getLevel() const {
    // A context whose level was never set trips the assertion and reports EInfo.
    OVRA_ASSERT_RETURN_VALUE(m_Level != Logger::EUndefined, Logger::EInfo);
    return m_Level;
}

void Logger::Context::setLevel(Level level) {
    OVRA_CHECK(level != Logger::EUndefined);
    m_Level = level;
}

void Logger::Context::fill(const QMessageLogContext* ctx) {
    OVRA_ASSERT_RETURN(ctx);
    // Only gaps are filled, so a file, line or function already present wins over Qt's values.
    if (m_File.isEmpty()) m_File = ctx->file;
    if (m_Line == 0) m_Line = ctx->line;
    if (m_Function.isEmpty()) m_Function = ctx->function;
}

QString Logger::encode(Level level, const QString& message) const {
    QJsonObject object;
    object.insert(QLatin1String(kLevelKey), static_cast<int>(level));
    object.insert(QLatin1String(kMessageKey), message);
    // Level 2 with message "hi" yields the marker followed by {"Level":2,"Message":"hi"}.
    return QLatin1String(kMarker) +
           QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString Logger::getProperties(QQuickItem* item) const {
    if (!item) return QString();
    const QMetaObject* meta = item->metaObject();
    QString result = QLatin1Char('\n') + QLatin1String(meta->className()) + QLatin1Char('\n');

    // Dynamic properties come first, then the declared ones including inherited ones; a name
    // already listed is not repeated.
    QList<QByteArray> names = item->dynamicPropertyNames();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QByteArray name = meta->property(i).name();
        if (!names.contains(name)) names << name;
    }
    // Values that QVariant cannot turn into a string appear as an empty text after the name.
    for (const QByteArray& name : names)
        result += QStringLiteral("%1: %2\n")
                      .arg(QString::fromLatin1(name), item->property(name.constData()).toString());
    return result;
}

bool Logger::canDecode(const QString& text) { return text.startsWith(QLatin1String(kMarker)); }

Logger::Context Logger::decode(const QString& message) {
    OVRA_ASSERT_RETURN_VALUE(canDecode( message ), Context());
    Context context;
    const QByteArray json = message.toUtf8().mid(static_cast<int>(qstrlen(kMarker)));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Malformed JSON gives back the context with neither level nor message set from the text.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return context;
    const QJsonObject object = document.object();
    // Each key is optional; a missing one leaves its field as constructed.
    if (object.contains(QLatin1String(kLevelKey)))
        context.setLevel(
            static_cast<Level>(object.value(QLatin1String(kLevelKey)).toVariant().toInt()));
    if (object.contains(QLatin1String(kMessageKey)))
        context.setMessage(object.value(QLatin1String(kMessageKey)).toVariant().toString());
    return context;
}

bool Logger::log(const QString& text, const QMessageLogContext* context) {
    // False tells the caller that the text was not encoded here and nothing has been logged.
    if (!canDecode(text)) return false;
    Context decoded = decode(text);
    if (context) decoded.fill(context);
    const unsigned short level = static_cast<unsigned short>(decoded.getLevel());
    // The logger is a temporary that lives until the end of this statement, so the message must be
    // streamed within it.
    Ovra::Core::Logging::ApacheLogger(decoded.getFile(), decoded.getLine(),
                                      decoded.getFunction(), level, "QtLogger")
            .makeReference()
        << decoded.getMessage();
    return true;
}

}  // namespace QML

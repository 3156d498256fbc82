#pragma once

#include <QByteArray>
#include <QQuickItem>
#include <QString>

class QMessageLogContext;

namespace QML {

// Bridges QML's console into the program's log. QML writes
// console.log(logger.encode(Logger.EWarning, "text")); the program's Qt
// message handler offers every message to log(), which takes the marked ones
// and logs them under "QtLogger" with the QML level and source position.
class Logger : public QQuickItem {
    Q_OBJECT
public:
    // 0 to 5 are the application logger's levels. A decoded level is taken
    // as it comes, so the enumeration holds any int.
    enum Level : int { ETrace = 0, EDebug, EInfo, EWarning, EError, EFatal, EUndefined };
    Q_ENUM(Level)

    // One decoded message.
    class Context {
    public:
        Level getLevel() const;
        QString getMessage() const { return m_Message; }
        const char* getFile() const { return m_File.constData(); }
        int getLine() const { return m_Line; }
        const char* getFunction() const { return m_Function.constData(); }

        void setLevel(Level level);
        void setMessage(const QString& message) { m_Message = message; }
        void setFile(const QString& file) { m_File = file.toLatin1(); }
        void setLine(int line) { m_Line = line; }
        void setFunction(const QString& function) { m_Function = function.toLatin1(); }
        // Takes Qt's source position into the fields that are still empty.
        void fill(const QMessageLogContext* ctx);

    private:
        Level m_Level = EUndefined;
        QString m_Message;
        QByteArray m_File;
        int m_Line = 0;
        QByteArray m_Function;
    };

    static const char kMarker[];
    static const char kLevelKey[];
    static const char kMessageKey[];

    using QQuickItem::QQuickItem;

    Q_INVOKABLE QString encode(Level level, const QString& message) const;
    // A debugging dump of an item's properties, dynamic ones first.
    Q_INVOKABLE QString getProperties(QQuickItem* item) const;

    static bool canDecode(const QString& text);
    static Context decode(const QString& message);
    // True when the text was a message of this logger and has been logged.
    static bool log(const QString& text, const QMessageLogContext* context);
};

}  // namespace QML

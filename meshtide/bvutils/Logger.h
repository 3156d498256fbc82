#pragma once

#include <QAtomicInteger>
#include <QAtomicPointer>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QRegExp;

// Message type of the library's typed log; each value is also its bit in the
// 32-bit type masks of the logger and of every file handler. The underlying
// type is fixed because callers pass other numbers too (7 and up).
enum ELogType : int {
    eLogDebug = 0,
    eLogInfo = 1,
    eLogNotify = 2,
    eLogEvent = 3,
    eLogAlert = 4,
    eLogWarning = 5,
    eLogError = 6,
};
Q_DECLARE_METATYPE(ELogType)

// A 32-bit type mask with a context filter, shared by the logger and the file
// handlers. Types outside 0..31 have no bit: they are never enabled and
// changing them does nothing.
class TLogTypeFilter {
public:
    explicit TLogTypeFilter(quint32 initialMask);
    ~TLogTypeFilter();

    bool isTypeEnabled(int type) const;
    void enableType(int type, bool enable);
    void enableTypes(quint32 bits);

    // An empty expression removes the filter.
    void setContextFilter(const QRegExp& filter);
    QRegExp contextFilter() const;

    // The type's bit is set and the whole context matches the filter, if any.
    bool passes(int type, const QString& context) const;

private:
    QAtomicInteger<quint32> fMask;
    mutable QMutex fFilterLock;  // QRegExp keeps match state even in const calls
    std::unique_ptr<QRegExp> fContextFilter;
};

// The process-wide typed log. Entries whose type is enabled and whose context
// passes the filter are re-emitted as signals; a host that wants a file creates
// a TLogFileHandler. All types start disabled.
class TLogger : public QObject {
    Q_OBJECT

public:
    static TLogger* instance();

    // May be called from any thread; the signals are emitted in the caller's.
    void log(ELogType type, const QString& msg, const QString& context,
             const QVariant& extra = QVariant());

    bool isTypeEnabled(ELogType type) const;
    void enableType(ELogType type, bool enable);
    // Adds the level + 1 most severe types; never removes any.
    void setLogLevel(int level);

    void setContextFilter(const QRegExp& filter);
    QRegExp contextFilter() const;

signals:
    void sigLogEvent(ELogType type, const QString& context, const QString& msg);
    void sigLogEvent(ELogType type, const QString& context, const QString& msg,
                     const QVariant& extra);

private:
    TLogger();

    static QAtomicPointer<TLogger> fgLogger;
    TLogTypeFilter fFilter;
};

// Appends one line per logged entry to a file. The file is opened and closed
// for every entry, so other programs may move or delete it in between.
class TLogFileHandler : public QObject {
    Q_OBJECT

public:
    explicit TLogFileHandler(const QString& filePath, QObject* parent = nullptr);

    bool isTypeLogged(ELogType type) const;
    void logType(ELogType type, bool enable);
    void setContextFilter(const QRegExp& filter);
    QRegExp contextFilter() const;

public slots:
    void onLogEvent(ELogType type, const QString& context, const QString& msg);

private:
    const QString fFilePath;
    TLogTypeFilter fFilter;
};

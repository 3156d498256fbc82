#include "meshtide/bvutils/Logger.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QDateTime>
#include <QFile>
#include <QRegExp>

namespace {

// Types 0 to 6 are off until a host enables them; the other bits start set.
constexpr quint32 kLoggerInitialMask = 0xFFFFFF80u;
// Information, warning and error.
constexpr quint32 kFileHandlerInitialMask = 0x62u;

bool hasBit(int type) { return type >= 0 && type < 32; }

QString typePrefix(ELogType type) {
    switch (type) {
        case eLogDebug: return QStringLiteral("DEBUG: ");
        case eLogInfo: return QStringLiteral("INFO: ");
        case eLogNotify: return QStringLiteral("NOTIFY: ");
        case eLogEvent: return QStringLiteral("EVENT: ");
        case eLogAlert: return QStringLiteral("ALERT: ");
        case eLogWarning: return QStringLiteral("WARNING! ");
        case eLogError: return QStringLiteral("ERROR!!! ");
    }
    return QString();
}

}  // namespace

// TLogTypeFilter -------------------------------------------------------------

TLogTypeFilter::TLogTypeFilter(quint32 initialMask) : fMask(initialMask) {}

TLogTypeFilter::~TLogTypeFilter() = default;

bool TLogTypeFilter::isTypeEnabled(int type) const {
    return hasBit(type) && (fMask.loadAcquire() & (1u << type)) != 0;
}

void TLogTypeFilter::enableType(int type, bool enable) {
    if (!hasBit(type)) return;
    if (enable)
        fMask.fetchAndOrOrdered(1u << type);
    else
        fMask.fetchAndAndOrdered(~(1u << type));
}

void TLogTypeFilter::enableTypes(quint32 bits) { fMask.fetchAndOrOrdered(bits); }

void TLogTypeFilter::setContextFilter(const QRegExp& filter) {
    TMutexLocker lock(&fFilterLock);
    if (filter.isEmpty())
        fContextFilter.reset();
    else
        fContextFilter = std::make_unique<QRegExp>(filter);
}

QRegExp TLogTypeFilter::contextFilter() const {
    TMutexLocker lock(&fFilterLock);
    return fContextFilter ? *fContextFilter : QRegExp();
}

bool TLogTypeFilter::passes(int type, const QString& context) const {
    if (!isTypeEnabled(type)) return false;
    TMutexLocker lock(&fFilterLock);
    return !fContextFilter || fContextFilter->exactMatch(context);
}

// TLogger --------------------------------------------------------------------

QAtomicPointer<TLogger> TLogger::fgLogger;

TLogger::TLogger() : fFilter(kLoggerInitialMask) {}

TLogger* TLogger::instance() {
    if (TLogger* logger = fgLogger.loadAcquire()) return logger;

    qRegisterMetaType<ELogType>("ELogType");
    qRegisterMetaType<QVariant>("QVariant");
    TLogger* created = new TLogger;
    if (fgLogger.testAndSetOrdered(nullptr, created)) return created;
    // Another thread came first; its logger is the one.
    delete created;
    return fgLogger.loadAcquire();
}

void TLogger::log(ELogType type, const QString& msg, const QString& context,
                  const QVariant& extra) {
    if (!fFilter.passes(type, context)) return;
    emit sigLogEvent(type, context, msg);
    emit sigLogEvent(type, context, msg, extra);
}

bool TLogger::isTypeEnabled(ELogType type) const { return fFilter.isTypeEnabled(type); }

void TLogger::enableType(ELogType type, bool enable) { fFilter.enableType(type, enable); }

void TLogger::setLogLevel(int level) {
    quint32 bits = 0;
    for (int type = eLogDebug; type <= eLogError; ++type) {
        if (level >= eLogError - type) bits |= 1u << type;
    }
    fFilter.enableTypes(bits);
}

void TLogger::setContextFilter(const QRegExp& filter) { fFilter.setContextFilter(filter); }

QRegExp TLogger::contextFilter() const { return fFilter.contextFilter(); }

// TLogFileHandler ------------------------------------------------------------

TLogFileHandler::TLogFileHandler(const QString& filePath, QObject* parent)
    : QObject(parent), fFilePath(filePath), fFilter(kFileHandlerInitialMask) {
    using ThreeArgs = void (TLogger::*)(ELogType, const QString&, const QString&);
    connect(TLogger::instance(), static_cast<ThreeArgs>(&TLogger::sigLogEvent), this,
            &TLogFileHandler::onLogEvent);
}

bool TLogFileHandler::isTypeLogged(ELogType type) const { return fFilter.isTypeEnabled(type); }

void TLogFileHandler::logType(ELogType type, bool enable) { fFilter.enableType(type, enable); }

void TLogFileHandler::setContextFilter(const QRegExp& filter) { fFilter.setContextFilter(filter); }

QRegExp TLogFileHandler::contextFilter() const { return fFilter.contextFilter(); }

void TLogFileHandler::onLogEvent(ELogType type, const QString& context, const QString& msg) {
    if (!fFilter.passes(type, context)) return;

    // Opened per entry: a missing folder loses this entry only.
    QFile file(fFilePath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) return;
    const QString line = QStringLiteral("%1 %2%3\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                                  typePrefix(type), msg);
    file.write(line.toUtf8());
}

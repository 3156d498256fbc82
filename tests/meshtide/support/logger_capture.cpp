#include "tests/meshtide/support/logger_capture.h"
#include "meshtide/bvutils/ThreadLocks.h"


namespace Meshtide {
namespace Test {

namespace {
constexpr int kTypes = eLogError + 1;
}  // namespace

LoggerCapture::LoggerCapture() {
    TLogger* logger = TLogger::instance();
    for (int type = 0; type < kTypes; ++type) {
        m_previous.push_back(logger->isTypeEnabled(ELogType(type)));
        logger->enableType(ELogType(type), true);
    }
    // Direct: entries logged on other threads are recorded there, at once.
    connect(logger, qOverload<ELogType, const QString&, const QString&>(&TLogger::sigLogEvent), this,
            &LoggerCapture::onLogEvent, Qt::DirectConnection);
}

LoggerCapture::~LoggerCapture() {
    disconnect(TLogger::instance(), nullptr, this, nullptr);
    for (int type = 0; type < kTypes; ++type) {
        TLogger::instance()->enableType(ELogType(type), m_previous[size_t(type)]);
    }
    // An entry that another thread was recording as the connection went is
    // finished before the entries go.
    TMutexLocker lock(&m_lock);
}

void LoggerCapture::onLogEvent(ELogType type, const QString& context, const QString& msg) {
    TMutexLocker lock(&m_lock);
    m_entries.push_back(TEntry{type, context, msg});
}

std::vector<LoggerCapture::TEntry> LoggerCapture::entries() const {
    TMutexLocker lock(&m_lock);
    return m_entries;
}

QStringList LoggerCapture::texts(const QString& context) const {
    QStringList result;
    for (const TEntry& entry : entries()) {
        if (entry.context == context) result << entry.text;
    }
    return result;
}

QStringList LoggerCapture::allTexts() const {
    QStringList result;
    for (const TEntry& entry : entries()) result << entry.text;
    return result;
}

bool LoggerCapture::contains(const QString& text) const {
    for (const TEntry& entry : entries()) {
        if (entry.text == text) return true;
    }
    return false;
}

}  // namespace Test
}  // namespace Meshtide

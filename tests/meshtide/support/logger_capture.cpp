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
    const std::shared_ptr<Recorded> recorded = m_recorded;
    m_connection = connect(
        logger, qOverload<ELogType, const QString&, const QString&>(&TLogger::sigLogEvent), logger,
        [recorded](ELogType type, const QString& context, const QString& msg) {
            TMutexLocker lock(&recorded->lock);
            recorded->entries.push_back(TEntry{type, context, msg});
        },
        Qt::DirectConnection);
}

LoggerCapture::Recorded::~Recorded() { TMutexLocker last(&lock); }

LoggerCapture::~LoggerCapture() {
    disconnect(m_connection);
    for (int type = 0; type < kTypes; ++type) {
        TLogger::instance()->enableType(ELogType(type), m_previous[size_t(type)]);
    }
}

std::vector<LoggerCapture::TEntry> LoggerCapture::entries() const {
    TMutexLocker lock(&m_recorded->lock);
    return m_recorded->entries;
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

#include "tests/meshtide/support/logger_capture.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using Meshtide::Test::LoggerCapture;

TEST(LoggerCapture, RecordsEveryTypeFromAnyThreadAndRestoresTheTypes) {
    TLogger* logger = TLogger::instance();
    logger->enableType(eLogWarning, true);
    {
        LoggerCapture capture;
        logger->log(eLogDebug, QStringLiteral("TSessionTransport::Join()"), QStringLiteral("Transport"));
        std::unique_ptr<QThread> worker(QThread::create([logger] {
            logger->log(eLogError, QStringLiteral("from a worker"), QStringLiteral("Transport"));
            logger->log(eLogInfo, QStringLiteral("elsewhere"), QStringLiteral("Proxy"));
        }));
        worker->start();
        ASSERT_TRUE(worker->wait(10000));

        EXPECT_EQ(capture.texts(QStringLiteral("Transport")),
                  (QStringList{QStringLiteral("TSessionTransport::Join()"),
                               QStringLiteral("from a worker")}));
        EXPECT_TRUE(capture.contains(QStringLiteral("elsewhere")));
        ASSERT_EQ(capture.entries().size(), 3u);
        EXPECT_EQ(capture.entries()[1].type, eLogError);
    }
    EXPECT_FALSE(logger->isTypeEnabled(eLogDebug));
    EXPECT_FALSE(logger->isTypeEnabled(eLogError));
    EXPECT_TRUE(logger->isTypeEnabled(eLogWarning));
}

}  // namespace

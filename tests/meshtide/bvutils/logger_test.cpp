/*
 * Checks the process-wide TLogger and the TLogFileHandler that writes its entries to disk. An
 * entry passes two gates: the logger's type bits and context filter decide whether signals go out,
 * then the handler's own mask and filter decide whether a line is written. The logger tests watch
 * the signals through EmissionRecorder, while the handler tests read the file back from a
 * temporary folder. They share TLogger::instance() and nothing here resets it, so tests that
 * expect no enabled type need a process in which no earlier test changed the logger.
 */
#include "meshtide/bvutils/Logger.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <climits>
#include <functional>
#include <atomic>
#include <vector>

namespace {

const ELogType kAllTypes[] = {eLogDebug, eLogInfo,    eLogNotify, eLogEvent,
                              eLogAlert, eLogWarning, eLogError};

// Types 0..6 that the logger passes, as a bit set.
quint32 enabledTypes(const TLogger& logger) {
    // Bit n stands for type n, so a logger that passes only type 1 gives 0x02 and one that passes
    // all seven gives 0x7F.
    quint32 bits = 0;
    for (ELogType type : kAllTypes)
        if (logger.isTypeEnabled(type)) bits |= 1u << type;
    return bits;
}

struct Emission {
    // Tells the overloads apart: 3 for the signal without extra data, 4 for the one with it.
    int arguments;
    int type;
    QString context;
    QString msg;
    QVariant extra;
};

// Records both signals of the logger in the order they arrive.
class EmissionRecorder {
public:
    // Both signals share one name, so the casts pick the overload. m_context lives in the thread
    // that creates the recorder, so entries logged from that thread are recorded before log()
    // returns and no event loop is needed.
    EmissionRecorder() {
        TLogger* logger = TLogger::instance();
        using Three = void (TLogger::*)(ELogType, const QString&, const QString&);
        using Four = void (TLogger::*)(ELogType, const QString&, const QString&, const QVariant&);
        QObject::connect(logger, static_cast<Three>(&TLogger::sigLogEvent), &m_context,
                         [this](ELogType type, const QString& context, const QString& msg) {
                             emissions.push_back({3, type, context, msg, QVariant()});
                         });
        QObject::connect(logger, static_cast<Four>(&TLogger::sigLogEvent), &m_context,
                         [this](ELogType type, const QString& context, const QString& msg,
                                const QVariant& extra) {
                             emissions.push_back({4, type, context, msg, extra});
                         });
    }
    std::vector<Emission> emissions;

private:
    // Declared after emissions, so it is destroyed first and cuts the connections before the
    // vector the lambdas write to is gone.
    QObject m_context;
};

// A file that cannot be opened gives the same empty result as an empty file, so a test that must
// tell the two apart has to ask QFile::exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop in slices until done() holds, for at most 10 seconds. The condition is
// tested before the deadline, so one that already holds succeeds without processing events. Queued
// calls reach their receivers in here.
bool spinUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST(Logger, FreshLoggerEmitsNothingForAnyType) {
    EmissionRecorder recorder;
    for (ELogType type : kAllTypes) TLogger::instance()->log(type, "text", "Network");
    EXPECT_TRUE(recorder.emissions.empty());
    EXPECT_EQ(enabledTypes(*TLogger::instance()), 0u);
}

TEST(Logger, EmitsTheShortSignalThenTheLongOneWithContextBeforeMessage) {
    EmissionRecorder recorder;
    TLogger::instance()->enableType(eLogAlert, true);
    TLogger::instance()->log(eLogAlert, "link down", "Network", 42);
    // One accepted entry yields two emissions, one per overload. The assertion must stop the test
    // here because the lines below index both.
    ASSERT_EQ(recorder.emissions.size(), 2u);
    EXPECT_EQ(recorder.emissions[0].arguments, 3);
    EXPECT_EQ(recorder.emissions[1].arguments, 4);
    for (const Emission& emission : recorder.emissions) {
        EXPECT_EQ(emission.type, eLogAlert);
        EXPECT_EQ(emission.context, "Network");
        EXPECT_EQ(emission.msg, "link down");
    }
    EXPECT_EQ(recorder.emissions[1].extra.toInt(), 42);
}

// Level n enables the n + 1 most severe types: level 2 gives alert, warning and error, and level 5
// gives everything but debug. Negative levels enable nothing, and levels above 6 act like 6.
TEST(Logger, SetLogLevelAddsTheMostSevereTypes) {
    const quint32 all = 0x7F;
    const struct {
        int level;
        quint32 types;
    } cases[] = {
        {INT_MIN, 0},
        {-1, 0},
        {0, 1u << eLogError},
        {1, (1u << eLogWarning) | (1u << eLogError)},
        {2, (1u << eLogAlert) | (1u << eLogWarning) | (1u << eLogError)},
        {5, all & ~(1u << eLogDebug)},
        {6, all},
        {INT_MAX, all},
    };
    for (const auto& c : cases) {
        // setLogLevel only adds bits, so without this reset the INT_MAX row would pass on what the
        // row for level 6 left behind.
        for (ELogType type : kAllTypes) TLogger::instance()->enableType(type, false);
        TLogger::instance()->setLogLevel(c.level);
        EXPECT_EQ(enabledTypes(*TLogger::instance()), c.types) << "level " << c.level;
    }
}

TEST(Logger, SetLogLevelNeverClearsTypes) {
    TLogger::instance()->setLogLevel(6);
    // Level 1 alone would give just warning and error. After level 6 it changes nothing, so the
    // set stays at 0x7F.
    TLogger::instance()->setLogLevel(1);
    EXPECT_EQ(enabledTypes(*TLogger::instance()), 0x7Fu);
}

TEST(Logger, EnableTypeFalseClearsOnlyThatType) {
    TLogger::instance()->setLogLevel(6);
    TLogger::instance()->enableType(eLogInfo, false);
    EXPECT_EQ(enabledTypes(*TLogger::instance()), 0x7Fu & ~(1u << eLogInfo));
}

TEST(Logger, ContextFilterMatchesWholeNamesOnly) {
    EmissionRecorder recorder;
    TLogger::instance()->enableType(eLogInfo, true);
    TLogger::instance()->setContextFilter(QRegExp("Transport"));
    for (const char* context : {"Transport", "TransportX", "MyTransport", ""})
        TLogger::instance()->log(eLogInfo, "m", context);
    // Two emissions mean one accepted entry. Of the four contexts only the exact name passes; a
    // longer name on either side and the empty context are dropped.
    ASSERT_EQ(recorder.emissions.size(), 2u);
    EXPECT_EQ(recorder.emissions[0].context, "Transport");
    EXPECT_EQ(TLogger::instance()->contextFilter().pattern(), "Transport");

    // An empty expression switches the filter off, so "TransportX", refused above, now adds its
    // two emissions and brings the count to 4.
    TLogger::instance()->setContextFilter(QRegExp());
    TLogger::instance()->log(eLogInfo, "m", "TransportX");
    EXPECT_EQ(recorder.emissions.size(), 4u);
    EXPECT_TRUE(TLogger::instance()->contextFilter().isEmpty());
}

TEST(Logger, TypesWithoutABitAreDroppedAndCannotBeEnabled) {
    EmissionRecorder recorder;
    TLogger* logger = TLogger::instance();
    // The values lie outside a 32-bit mask. If a shift wrapped modulo 32, type 33 would land on
    // bit 1 and show up as an enabled type in the final check.
    for (int type : {-1, 32, 33, 40, INT_MAX, INT_MIN}) {
        logger->enableType(static_cast<ELogType>(type), true);
        EXPECT_FALSE(logger->isTypeEnabled(static_cast<ELogType>(type))) << type;
        logger->log(static_cast<ELogType>(type), "m", "c");
    }
    EXPECT_TRUE(recorder.emissions.empty());
    EXPECT_EQ(enabledTypes(*logger), 0u);
}

TEST(Logger, InstanceIsOneObjectUnderConcurrentFirstUse) {
    // Atomic, since a QThread's end is no synchronisation the thread checks
    // can see.
    std::vector<std::atomic<TLogger*>> seen(8);
    std::vector<QThread*> threads;
    // The index is captured by value because the thread runs after the loop has moved on. Each
    // thread writes its own slot, and the vector keeps its size since atomics cannot be moved.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.push_back(QThread::create([&seen, i] { seen[i] = TLogger::instance(); }));
    for (QThread* thread : threads) thread->start();
    for (QThread* thread : threads) {
        // A QThread must have finished before it is deleted, and the wait also ensures that its
        // slot is filled before the comparison below.
        thread->wait();
        delete thread;
    }
    for (const auto& logger : seen) EXPECT_EQ(logger.load(), TLogger::instance());
}

class LogFile : public ::testing::Test {
protected:
    // Only names the file. Nothing creates it until a handler writes an entry.
    QString path() const { return m_dir.filePath("collab.log"); }
    QTemporaryDir m_dir;
};

// Captures what follows the date and time. The dot does not match a newline, so the pattern
// accepts a file with exactly one entry and fails on two.
const QRegularExpression kIsoLine(
    "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d (.*)\n$");

TEST_F(LogFile, WritesIsoDateTypePrefixAndText) {
    TLogger::instance()->setLogLevel(6);
    TLogFileHandler handler(path());
    TLogger::instance()->log(eLogWarning, "disk full", "Storage");
    const QString line = QString::fromUtf8(readAll(path()));
    const QRegularExpressionMatch match = kIsoLine.match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    EXPECT_EQ(match.captured(1), "WARNING! disk full");
}

TEST_F(LogFile, DefaultMaskWritesInformationWarningAndErrorOnly) {
    // Opens the logger for all seven types, so that only the handler's default mask can hold an
    // entry back.
    TLogger::instance()->setLogLevel(6);
    TLogFileHandler handler(path());
    // Both arrays are indexed by type value, and an empty string marks a type that must leave no
    // line.
    const char* expected[] = {"", "INFO: i", "", "", "", "WARNING! w", "ERROR!!! e"};
    const char* texts[] = {"d", "i", "n", "v", "a", "w", "e"};
    for (ELogType type : kAllTypes) TLogger::instance()->log(type, texts[type], "c");
    const QStringList lines = QString::fromUtf8(readAll(path())).split('\n', Qt::SkipEmptyParts);
    QStringList written;
    // Drops the first space-separated field, the date and time, so "<date> INFO: i" becomes "INFO:
    // i".
    for (const QString& line : lines) written << line.section(' ', 1);
    QStringList wanted;
    for (const char* text : expected)
        if (*text) wanted << text;
    EXPECT_EQ(written, wanted);
}

TEST_F(LogFile, TypeSevenPassesTheLoggerButNeedsItsBitInTheHandler) {
    TLogFileHandler handler(path());
    // Type 7 lies just past the named types. No call here enables it in the logger, yet the entry
    // reaches the handler, whose own bit then decides.
    const ELogType seven = static_cast<ELogType>(7);
    TLogger::instance()->log(seven, "odd", "c");
    // Also shows that constructing a handler does not create the file.
    EXPECT_FALSE(QFile::exists(path()));

    handler.logType(seven, true);
    TLogger::instance()->log(seven, "odd", "c");
    const QRegularExpressionMatch match = kIsoLine.match(QString::fromUtf8(readAll(path())));
    ASSERT_TRUE(match.hasMatch());
    // Type 7 has no prefix, so the text follows the date directly.
    EXPECT_EQ(match.captured(1), "odd");
}

TEST_F(LogFile, ClearingInformationKeepsWarningAndError) {
    TLogFileHandler handler(path());
    handler.logType(eLogInfo, false);
    EXPECT_FALSE(handler.isTypeLogged(eLogInfo));
    EXPECT_TRUE(handler.isTypeLogged(eLogWarning));
    EXPECT_TRUE(handler.isTypeLogged(eLogError));
}

TEST_F(LogFile, HandlerFilterDropsOtherContexts) {
    TLogger::instance()->setLogLevel(6);
    TLogFileHandler handler(path());
    // This filter belongs to the handler. The logger has none here and emits both entries.
    handler.setContextFilter(QRegExp("Net.*"));
    TLogger::instance()->log(eLogError, "kept", "Network");
    TLogger::instance()->log(eLogError, "dropped", "Share");
    const QString content = QString::fromUtf8(readAll(path()));
    EXPECT_TRUE(content.contains("ERROR!!! kept"));
    EXPECT_FALSE(content.contains("dropped"));
}

TEST_F(LogFile, FileIsReopenedForEveryEntry) {
    TLogger::instance()->setLogLevel(6);
    TLogFileHandler handler(path());
    TLogger::instance()->log(eLogInfo, "first", "c");
    const QString moved = m_dir.filePath("moved.log");
    // A handler that kept its file open would go on writing into the renamed file on POSIX
    // systems, and "second" would land there.
    ASSERT_TRUE(QFile::rename(path(), moved));
    TLogger::instance()->log(eLogInfo, "second", "c");
    EXPECT_TRUE(readAll(moved).endsWith("INFO: first\n"));
    EXPECT_TRUE(readAll(path()).endsWith("INFO: second\n"));
    EXPECT_FALSE(readAll(path()).contains("first"));

    ASSERT_TRUE(QFile::remove(path()));
    TLogger::instance()->log(eLogInfo, "third", "c");
    EXPECT_TRUE(readAll(path()).endsWith("INFO: third\n"));
}

TEST_F(LogFile, UnopenableFileLosesOnlyThatEntry) {
    TLogger::instance()->setLogLevel(6);
    const QString folder = m_dir.filePath("later");
    // The folder does not exist yet, so the first entry cannot be written. It is not kept for
    // later, but the same handler works once the folder is there.
    TLogFileHandler handler(folder + "/collab.log");
    TLogger::instance()->log(eLogError, "lost", "c");
    ASSERT_TRUE(QDir().mkpath(folder));
    TLogger::instance()->log(eLogError, "kept", "c");
    const QByteArray content = readAll(folder + "/collab.log");
    EXPECT_FALSE(content.contains("lost"));
    EXPECT_TRUE(content.endsWith("ERROR!!! kept\n"));
}

TEST_F(LogFile, EntriesFromAnotherThreadArriveQueuedAndInOrder) {
    int argc = 1;
    char name[] = "logger_test";
    char* argv[] = {name, nullptr};
    // Queued calls need an application object for their delivery. It refers to argc and argv, so
    // these are declared before it and outlive it.
    QCoreApplication app(argc, argv);
    TLogger::instance()->setLogLevel(6);
    TLogFileHandler handler(path());

    QThread* worker = QThread::create([] {
        for (int i = 0; i < 20; ++i)
            TLogger::instance()->log(eLogInfo, QString("entry %1").arg(i), "Transport");
    });
    worker->start();
    // The handler lives in this thread, whose event loop is not running, so the entries are still
    // waiting in its queue when the worker ends.
    worker->wait();
    delete worker;

    // Processes the queue until 20 lines are on disk. The loop below then relies on line i holding
    // entry i.
    ASSERT_TRUE(spinUntil([this] { return readAll(path()).count('\n') == 20; }));
    const QStringList lines = QString::fromUtf8(readAll(path())).split('\n', Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(QString("INFO: entry %1").arg(i))) << lines[i].toStdString();
}

}  // namespace

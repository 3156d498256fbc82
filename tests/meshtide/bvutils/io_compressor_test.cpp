#include "meshtide/bvutils/QtIOCompressor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <random>

#include "tests/meshtide/support/external_tool.h"
#include "tests/meshtide/support/zlib_reference.h"
#include "tests/support/qt_message_capture.h"

namespace {

using Meshtide::Test::RunTool;
using Meshtide::Test::ZlibInflate;

QByteArray Sample() {
    QByteArray out;
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        out += "record " + QByteArray::number(i) + " value " +
               QByteArray::number(quint32(random()) % 1000) + "\n";
        if (i % 500 == 0) out += QByteArray(300, char(random()));
    }
    return out;
}

QByteArray ZlibDeflate(const QByteArray& plain, int windowBits) {
    return Meshtide::Test::ZlibDeflate(plain, 6, windowBits, 8);
}

QByteArray Compress(const QByteArray& plain, QtIOCompressor::StreamFormat format,
                    int bufferSize = 65536) {
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    QtIOCompressor compressor(&target, 6, bufferSize);
    compressor.setStreamFormat(format);
    EXPECT_TRUE(compressor.open(QIODevice::WriteOnly));
    for (int at = 0; at < plain.size(); at += 10000)
        EXPECT_EQ(compressor.write(plain.mid(at, 10000)), qMin(10000, plain.size() - at));
    compressor.close();
    return target.data();
}

// Reads the device to its end in small pieces; "<error>" on a failed read.
QByteArray ReadAll(QtIOCompressor& compressor) {
    QByteArray out;
    char piece[777];
    for (;;) {
        const qint64 n = compressor.read(piece, sizeof piece);
        if (n < 0) return "<error>";
        if (n == 0) return out;
        out.append(piece, int(n));
    }
}

const struct {
    QtIOCompressor::StreamFormat format;
    int windowBits;
    const char* name;
} kFormats[] = {
    {QtIOCompressor::ZlibFormat, 15, "zlib"},
    {QtIOCompressor::GzipFormat, 31, "gzip"},
    {QtIOCompressor::RawZipFormat, -15, "raw"},
};

TEST(QtIOCompressor, WrittenStreamsAreZlibsAndReadBackAfterTheirEnd) {
    const QByteArray plain = Sample();
    for (const auto& f : kFormats) {
        SCOPED_TRACE(f.name);
        for (int bufferSize : {65536, 100}) {
            const QByteArray packed = Compress(plain, f.format, bufferSize);
            EXPECT_LT(packed.size(), plain.size() / 3);
            EXPECT_EQ(ZlibInflate(packed, f.windowBits), plain);

            // Whatever follows the stream stays for the next reader.
            QBuffer source;
            source.setData(packed + "TRAILER");
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            QtIOCompressor reader(&source, 6, bufferSize);
            reader.setStreamFormat(f.format);
            ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
            EXPECT_EQ(reader.bytesAvailable(), 1);
            EXPECT_EQ(ReadAll(reader), plain);
            EXPECT_EQ(reader.bytesAvailable(), 0);
            EXPECT_EQ(source.readAll(), "TRAILER");
        }
    }
    QByteArray plainOut(plain.size(), '\0');
    uLongf length = uLongf(plainOut.size());
    const QByteArray zlibStream = Compress(plain, QtIOCompressor::ZlibFormat);
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(plainOut.data()), &length,
                         reinterpret_cast<const Bytef*>(zlibStream.constData()),
                         uLong(zlibStream.size())),
              Z_OK);
    EXPECT_EQ(plainOut, plain);
}

TEST(QtIOCompressor, GzipToolAcceptsWhatIsWrittenAndIsRead) {
    QTemporaryDir dir;
    const QByteArray plain = Sample();
    const QString written = dir.filePath("written.gz");
    {
        // The compressor opens and closes the file itself.
        QFile file(written);
        QtIOCompressor compressor(&file);
        compressor.setStreamFormat(QtIOCompressor::GzipFormat);
        ASSERT_TRUE(compressor.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(compressor.write(plain), plain.size());
        compressor.close();
        EXPECT_FALSE(file.isOpen());
    }
    const auto test = RunTool("gzip", {"-t", written});
    EXPECT_EQ(test.fExitCode, 0) << test.fOutput.constData();
    const auto unpacked = RunTool("gzip", {"-dc", written});
    EXPECT_EQ(unpacked.fOutput, plain);

    const auto packed = RunTool("gzip", {"-c", "-9"}, QString(), plain);
    ASSERT_EQ(packed.fExitCode, 0);
    QBuffer source;
    source.setData(packed.fOutput + QByteArray(5, '\x01'));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QtIOCompressor reader(&source);
    reader.setStreamFormat(QtIOCompressor::GzipFormat);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadAll(reader), plain);
    EXPECT_EQ(source.readAll(), QByteArray(5, '\x01'));
}

TEST(QtIOCompressor, ReadsZlibStreamsFromAFileAndLeavesTheRest) {
    QTemporaryDir dir;
    const QByteArray plain = Sample();
    for (const auto& f : kFormats) {
        SCOPED_TRACE(f.name);
        QFile file(dir.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ZlibDeflate(plain, f.windowBits) + "rest of the file");
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QtIOCompressor reader(&file, 9, 4096);
        reader.setStreamFormat(f.format);
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        EXPECT_EQ(reader.readAll(), plain);
        EXPECT_EQ(file.readAll(), "rest of the file");
    }
}

TEST(QtIOCompressor, ClosingWithoutDataWritesNothing) {
    for (const auto& f : kFormats) {
        SCOPED_TRACE(f.name);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        QtIOCompressor compressor(&target);
        compressor.setStreamFormat(f.format);
        ASSERT_TRUE(compressor.open(QIODevice::WriteOnly));
        EXPECT_EQ(compressor.write(QByteArray()), 0);
        compressor.close();
        EXPECT_TRUE(target.data().isEmpty());
        EXPECT_TRUE(target.isOpen());  // not the compressor's to close
    }
}

TEST(QtIOCompressor, FlushMakesEverythingSoFarReadable) {
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    QtIOCompressor compressor(&target);
    ASSERT_TRUE(compressor.open(QIODevice::WriteOnly));
    compressor.write("first part");
    compressor.flush();
    EXPECT_EQ(ZlibInflate(target.data(), 15), "first part");
    compressor.write(", second part");
    compressor.close();
    EXPECT_EQ(ZlibInflate(target.data(), 15), "first part, second part");
}

TEST(QtIOCompressor, OpeningRefusesWrongModesWithTheirWarnings) {
    const QString modes = "QtIOCompressor::open: QtIOCompressor can only be opened in the "
                          "ReadOnly or WriteOnly modes";
    const QString underlying =
        "QtIOCompressor::open: underlying device must be open in one of the ReadOnly or "
        "WriteOnly modes";
    TestSupport::QtMessageCapture capture;
    QBuffer buffer;
    QtIOCompressor compressor(&buffer);
    EXPECT_FALSE(compressor.open(QIODevice::ReadWrite));
    EXPECT_FALSE(compressor.open(QIODevice::NotOpen));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_FALSE(compressor.open(QIODevice::WriteOnly));
    ASSERT_TRUE(compressor.open(QIODevice::ReadOnly));
    EXPECT_FALSE(compressor.open(QIODevice::ReadOnly));
    EXPECT_EQ(capture.texts(QtWarningMsg),
              QStringList({modes, modes, underlying, "QtIOCompressor::open: device already open"}));
    EXPECT_TRUE(compressor.isSequential());

    QFile missing("/nonexistent/folder/file.z");
    QtIOCompressor onMissing(&missing);
    EXPECT_FALSE(onMissing.open(QIODevice::ReadOnly));
    EXPECT_TRUE(onMissing.errorString().startsWith("Error opening underlying device: "))
        << qPrintable(onMissing.errorString());

    QBuffer writer;
    QtIOCompressor badLevel(&writer, 42);
    EXPECT_FALSE(badLevel.open(QIODevice::WriteOnly));
    EXPECT_EQ(badLevel.errorString(), "Internal zlib error: stream error");
}

TEST(QtIOCompressor, CorruptStreamsFailTheRead) {
    QBuffer source;
    source.setData(QByteArray("\x78\x9C") + QByteArray(100, '\xFF'));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QtIOCompressor reader(&source);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    char piece[64];
    EXPECT_EQ(reader.read(piece, sizeof piece), -1);
    EXPECT_TRUE(reader.errorString().startsWith("Internal zlib error when decompressing: "))
        << qPrintable(reader.errorString());
    EXPECT_EQ(reader.read(piece, sizeof piece), -1);  // and stays failed

    // An empty device reads as an empty stream.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QtIOCompressor onEmpty(&empty);
    ASSERT_TRUE(onEmpty.open(QIODevice::ReadOnly));
    EXPECT_EQ(onEmpty.bytesAvailable(), 0);
    EXPECT_EQ(onEmpty.read(piece, sizeof piece), 0);
}

TEST(QtIOCompressor, GzipSupportFollowsTheZlibVersion) {
    const struct {
        const char* version;
        bool supported;
    } cases[] = {
        {"1.2.13", true}, {"1.3", true},  {"2.0.1", true}, {"1.1.4", false},
        {"0.99", false},  {"1.", false},  {"", false},     {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtIOCompressor::checkGzipSupport(c.version), c.supported)
            << (c.version ? c.version : "null");
    EXPECT_TRUE(QtIOCompressor::isGzipSupported());
}

}  // namespace

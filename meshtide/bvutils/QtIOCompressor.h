#pragma once

#include <QIODevice>

#include <memory>

// A sequential device over another device: what is written to it leaves
// compressed, what is read from it arrives decompressed, through zlib. Opened
// for reading or for writing, never both. Bytes that follow the compressed
// stream stay readable from the underlying device.
class QtIOCompressor : public QIODevice {
    Q_OBJECT
public:
    enum StreamFormat {
        ZlibFormat = 0,    // RFC 1950
        GzipFormat = 1,    // RFC 1952
        RawZipFormat = 2,  // RFC 1951, no header
    };

    // The underlying device is not owned. Level as zlib's, buffer size in bytes.
    explicit QtIOCompressor(QIODevice* device, int compressionLevel = 6, int bufferSize = 65536);
    ~QtIOCompressor() override;

    // Takes effect at the next open.
    void setStreamFormat(StreamFormat format);
    StreamFormat streamFormat() const;

    static bool isGzipSupported();
    static bool checkGzipSupport(const char* zlibVersion);

    bool open(OpenMode mode) override;
    void close() override;
    // Pushes everything written so far out to the underlying device, so that a
    // reader can decompress it before the stream ends.
    void flush();
    bool isSequential() const override { return true; }
    // 1 while decompressed data may follow, else 0: never a count.
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    class TPrivate;
    std::unique_ptr<TPrivate> d;
};

#include "meshtide/bvutils/QtIOCompressor.h"

#include <QByteArray>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

enum class EState {
    eNotReadFirstByte,
    eInStream,
    eEndOfStream,
    eNoBytesWritten,
    eBytesWritten,
    eClosed,
    eError,
};

int WindowBits(QtIOCompressor::StreamFormat format) {
    switch (format) {
        case QtIOCompressor::GzipFormat: return 31;
        case QtIOCompressor::RawZipFormat: return -15;
        default: return 15;
    }
}

// zlib's own text for a result; zError has none for codes it does not know.
QString ZlibText(const z_stream& stream, int code) {
    if (stream.msg) return QString::fromLatin1(stream.msg);
    if (code <= Z_NEED_DICT && code >= Z_VERSION_ERROR) {
        const char* text = zError(code);
        if (text && *text) return QString::fromLatin1(text);
    }
    return QStringLiteral(" Unknown error, code ") + QString::number(code);
}

}  // namespace

class QtIOCompressor::TPrivate {
public:
    TPrivate(QtIOCompressor* owner, QIODevice* device, int level, int bufferSize)
        : fOwner(owner), fDevice(device), fLevel(level),
          fBufferSize(std::max(1, bufferSize)), fBuffer(new unsigned char[fBufferSize]) {}

    // Deflates what is in the stream with the given flush and writes every
    // filled piece of the work buffer to the device.
    bool Deflate(int flush) {
        int status;
        do {
            fStream.next_out = fBuffer.get();
            fStream.avail_out = uInt(fBufferSize);
            status = deflate(&fStream, flush);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                fState = EState::eError;
                fOwner->setErrorString(QStringLiteral("Internal zlib error when compressing: ") +
                                       ZlibText(fStream, status));
                return false;
            }
            const qint64 produced = fBufferSize - qint64(fStream.avail_out);
            if (produced > 0 &&
                fDevice->write(reinterpret_cast<const char*>(fBuffer.get()), produced) != produced) {
                fState = EState::eError;
                fOwner->setErrorString(QStringLiteral("Error writing to underlying device: ") +
                                       fDevice->errorString());
                return false;
            }
            // Finishing runs until zlib says the stream is complete; otherwise
            // a buffer that zlib did not fill means it has nothing more to give.
        } while (flush == Z_FINISH ? status != Z_STREAM_END : fStream.avail_out == 0);
        return true;
    }

    QtIOCompressor* fOwner;
    QIODevice* fDevice;
    z_stream fStream{};
    bool fManagesDevice = false;
    int fLevel;
    int fBufferSize;
    std::unique_ptr<unsigned char[]> fBuffer;
    EState fState = EState::eClosed;
    StreamFormat fFormat = ZlibFormat;
};

QtIOCompressor::QtIOCompressor(QIODevice* device, int compressionLevel, int bufferSize)
    : d(std::make_unique<TPrivate>(this, device, compressionLevel, bufferSize)) {}

QtIOCompressor::~QtIOCompressor() { close(); }

void QtIOCompressor::setStreamFormat(StreamFormat format) { d->fFormat = format; }

QtIOCompressor::StreamFormat QtIOCompressor::streamFormat() const { return d->fFormat; }

bool QtIOCompressor::isGzipSupported() { return checkGzipSupport(zlibVersion()); }

bool QtIOCompressor::checkGzipSupport(const char* version) {
    if (!version || std::strlen(version) <= 2 || version[0] == '0') return false;
    return version[0] != '1' || version[2] >= '2';
}

bool QtIOCompressor::open(OpenMode mode) {
    if (isOpen()) {
        qWarning("QtIOCompressor::open: device already open");
        return false;
    }
    const bool reading = mode & ReadOnly;
    const bool writing = mode & WriteOnly;
    if (reading == writing) {
        qWarning("QtIOCompressor::open: QtIOCompressor can only be opened in the ReadOnly or "
                 "WriteOnly modes");
        return false;
    }
    QIODevice* device = d->fDevice;
    if (!device) return false;
    if (device->isOpen()) {
        const OpenMode direction = reading ? ReadOnly : WriteOnly;
        if (!(device->openMode() & direction)) {
            qWarning("QtIOCompressor::open: underlying device must be open in one of the "
                     "ReadOnly or WriteOnly modes");
            return false;
        }
        d->fManagesDevice = false;
    } else {
        if (!device->open(mode)) {
            setErrorString(QStringLiteral("Error opening underlying device: ") +
                           device->errorString());
            return false;
        }
        d->fManagesDevice = true;
    }

    d->fStream = z_stream{};
    int status;
    if (reading) {
        d->fState = EState::eNotReadFirstByte;
        if (d->fFormat != ZlibFormat && !isGzipSupported()) {
            setErrorString(QStringLiteral("The gzip format not supported in this version of zlib."));
            if (d->fManagesDevice) device->close();
            return false;
        }
        status = d->fFormat == ZlibFormat ? inflateInit(&d->fStream)
                                          : inflateInit2(&d->fStream, WindowBits(d->fFormat));
    } else {
        d->fState = EState::eNoBytesWritten;
        status = d->fFormat == ZlibFormat
                     ? deflateInit(&d->fStream, d->fLevel)
                     : deflateInit2(&d->fStream, d->fLevel, Z_DEFLATED, WindowBits(d->fFormat), 8,
                                    Z_DEFAULT_STRATEGY);
    }
    if (status != Z_OK) {
        setErrorString(QStringLiteral("Internal zlib error: ") + ZlibText(d->fStream, status));
        d->fState = EState::eClosed;
        if (d->fManagesDevice) device->close();
        return false;
    }
    return QIODevice::open(mode);
}

void QtIOCompressor::close() {
    if (!isOpen()) return;
    if (openMode() & ReadOnly) {
        inflateEnd(&d->fStream);
    } else {
        // No data, no stream: an empty write leaves the device untouched.
        if (d->fState == EState::eBytesWritten) {
            d->fState = EState::eNoBytesWritten;
            d->fStream.next_in = nullptr;
            d->fStream.avail_in = 0;
            d->Deflate(Z_FINISH);
        }
        deflateEnd(&d->fStream);
    }
    if (d->fManagesDevice) d->fDevice->close();
    d->fStream = z_stream{};
    d->fState = EState::eClosed;
    QIODevice::close();
}

void QtIOCompressor::flush() {
    if (!isOpen() || !(openMode() & WriteOnly) || d->fState == EState::eError) return;
    d->fStream.next_in = nullptr;
    d->fStream.avail_in = 0;
    if (d->Deflate(Z_SYNC_FLUSH)) d->fState = EState::eBytesWritten;
}

qint64 QtIOCompressor::bytesAvailable() const {
    if (!(openMode() & ReadOnly)) return 0;
    switch (d->fState) {
        case EState::eNotReadFirstByte:
            if (d->fDevice->bytesAvailable() > 0) return 1;
            break;
        case EState::eInStream: return 1;
        default: break;
    }
    return QIODevice::bytesAvailable() > 0 ? 1 : 0;
}

qint64 QtIOCompressor::readData(char* data, qint64 maxSize) {
    if (d->fState == EState::eEndOfStream) return 0;
    if (d->fState == EState::eError) return -1;
    if (maxSize <= 0) return 0;

    z_stream& s = d->fStream;
    s.next_out = reinterpret_cast<Bytef*>(data);
    s.avail_out = uInt(std::min<qint64>(maxSize, UINT_MAX));
    int status = Z_OK;
    do {
        if (s.avail_in == 0) {
            const qint64 got =
                d->fDevice->read(reinterpret_cast<char*>(d->fBuffer.get()), d->fBufferSize);
            if (got < 0) {
                d->fState = EState::eError;
                setErrorString(QStringLiteral("Error reading data from underlying device: ") +
                               d->fDevice->errorString());
                return -1;
            }
            s.next_in = d->fBuffer.get();
            s.avail_in = uInt(got);
            if (d->fState == EState::eNotReadFirstByte) {
                if (got == 0) return 0;
                d->fState = EState::eInStream;
            }
        }
        status = inflate(&s, Z_NO_FLUSH);
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR ||
            status == Z_STREAM_ERROR) {
            d->fState = EState::eError;
            setErrorString(QStringLiteral("Internal zlib error when decompressing: ") +
                           ZlibText(s, status));
            return -1;
        }
        // No progress: the underlying device has nothing more for now. What
        // this call produced already still belongs to the caller.
        if (status == Z_BUF_ERROR) break;
    } while (s.avail_out != 0 && status != Z_STREAM_END);

    if (status == Z_STREAM_END) {
        d->fState = EState::eEndOfStream;
        // Hand back what follows the stream, last byte first.
        for (uInt i = s.avail_in; i > 0; --i) d->fDevice->ungetChar(char(s.next_in[i - 1]));
        s.avail_in = 0;
    }
    return qint64(std::min<qint64>(maxSize, UINT_MAX) - s.avail_out);
}

qint64 QtIOCompressor::writeData(const char* data, qint64 maxSize) {
    if (d->fState == EState::eError) return -1;
    if (maxSize <= 0) return 0;
    const char* at = data;
    qint64 left = maxSize;
    while (left > 0) {
        const uInt piece = uInt(std::min<qint64>(left, UINT_MAX));
        d->fStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(at));
        d->fStream.avail_in = piece;
        if (!d->Deflate(Z_NO_FLUSH)) return -1;
        at += piece;
        left -= piece;
    }
    d->fState = EState::eBytesWritten;
    return maxSize;
}

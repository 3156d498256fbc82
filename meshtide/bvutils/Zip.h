#pragma once

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class QDir;
class QIODevice;
class QString;
class QStringList;

// Whole-buffer raw deflate (no zlib or gzip wrapper) at the strongest level.
// Both return 0 and set *destLength to the bytes produced, or zlib's error:
// -5 (Z_BUF_ERROR) when the destination is too small, and for the inflation
// -3 (Z_DATA_ERROR) when the input ends before the stream does.
int RawCompress(unsigned char* dest, std::size_t* destLength, const unsigned char* source,
                std::size_t sourceLength);
int RawUncompress(unsigned char* dest, std::size_t* destLength, const unsigned char* source,
                  std::size_t sourceLength);

// ZIP archives without ZIP64: Zip packs files (by default a support bundle on
// the desktop), UnZip extracts an archive into a folder after checking its
// structure strictly. One object serves one UnZip call: what it read stays in
// the object until it is destroyed.
class TZip : public QObject {
    Q_OBJECT
public:
    // Fixed fields of the records; all numbers are little-endian in the file.
    // The fields a local header and its central directory header share, in
    // the order both store them.
    struct TEntryFields {
        quint16 fVersionNeeded = 20;
        quint16 fFlags = 0;
        quint16 fMethod = 0;
        quint16 fTime = 0;
        quint16 fDate = 0;
        quint32 fCrc32 = 0;
        quint32 fCompressedSize = 0;
        quint32 fUncompressedSize = 0;
        quint16 fNameLength = 0;
        quint16 fExtraLength = 0;
    };

    struct TBaseLocalFileHeader : TEntryFields {
        static constexpr quint32 kSignature = 0x04034B50;
        static constexpr int kSize = 30;  // with the signature
    };
    struct TLocalFileHeader : TBaseLocalFileHeader {
        QByteArray fName;
        QByteArray fExtra;
    };

    // The version made by comes first, then the shared fields.
    struct TBaseCentralDirectoryHeader : TEntryFields {
        static constexpr quint32 kSignature = 0x02014B50;
        static constexpr int kSize = 46;
        quint16 fVersionMadeBy = 0x0717;
        quint16 fCommentLength = 0;
        quint16 fDiskNumberStart = 0;
        quint16 fInternalAttributes = 0;
        quint32 fExternalAttributes = 0;
        quint32 fLocalHeaderOffset = 0;
    };
    struct TCentralDirectoryHeader : TBaseCentralDirectoryHeader {
        QByteArray fName;
        QByteArray fExtra;
        QByteArray fComment;
    };

    struct TBaseEndCentralDirHeader {
        static constexpr quint32 kSignature = 0x06054B50;
        static constexpr int kSize = 22;
        quint16 fDiskNumber = 0;
        quint16 fCentralDirectoryDisk = 0;
        quint16 fEntriesOnDisk = 0;
        quint16 fTotalEntries = 0;
        quint32 fCentralDirectorySize = 0;
        quint32 fCentralDirectoryOffset = 0;
        quint16 fCommentLength = 0;
    };
    struct TEndCentralDirHeader : TBaseEndCentralDirHeader {
        QByteArray fComment;
    };

    // The most an entry may unpack to, and the most deflate can expand one
    // byte of input to; larger declarations are refused before any allocation.
    static constexpr quint32 kMaxEntrySize = 1u << 30;
    static constexpr quint32 kMaxDeflateRatio = 1032;
    // Whether deflate can make declared bytes out of compressed ones, within
    // the entry bound: the check every inflater of declared sizes runs first.
    static bool IsDeflatableSize(quint64 declared, quint64 compressed) {
        return declared <= kMaxEntrySize && declared <= compressed * kMaxDeflateRatio + kMaxDeflateRatio;
    }

    // The most the selected entries of one archive may declare in all; an
    // archive above it is refused before anything is written.
    static constexpr quint64 kDefaultMaxTotalSize = quint64(2) << 30;

    explicit TZip(QObject* parent = nullptr);
    ~TZip() override;

    void SetMaxTotalSize(quint64 bytes) { fMaxTotalSize = bytes; }
    quint64 MaxTotalSize() const { return fMaxTotalSize; }

    // Writes the files, in order, into a new archive at the target path; an
    // empty path means "CSR_<ddMMyyyy>_<hms>.zip" on the desktop. An existing
    // target is never overwritten.
    bool Zip(const QStringList& files, const QString& target);

    // Extracts the entries whose names begin with the prefix (all when empty,
    // case ignored), prefix removed, into the folder. Nothing lands unless the
    // whole archive checks out; existing files are then replaced. Entries are
    // unpacked in pieces, so memory stays small whatever their size.
    bool UnZip(const QString& archive, const QDir& target, const QString& prefix);

private:
    class TExtraction;

    bool CheckDeclaredContent(QIODevice& in, const QString& prefix, const QString& archive);
    bool ReadLocalEntry(QIODevice& in, quint32 offset, const QString& prefix,
                        TExtraction& extraction, quint32& length);
    bool ReadCentralHeader(QIODevice& in, quint32& length);
    bool ReadEndRecord(QIODevice& in);

    std::vector<std::pair<quint32, TLocalFileHeader>> fLocalEntries;
    std::vector<TCentralDirectoryHeader> fCentralHeaders;
    std::unique_ptr<TEndCentralDirHeader> fEndRecord;
    quint64 fMaxTotalSize = kDefaultMaxTotalSize;
};

#include "meshtide/bvutils/Zip.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryFile>
#include <QTime>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

#include "meshtide/bvutils/FileUtils.h"

namespace {

constexpr quint64 kFourGiB = quint64(1) << 32;
constexpr qint64 kPieceSize = 64000;
constexpr int kMaxEntries = 65535;
constexpr quint16 kFlagEncrypted = 0x0001;
constexpr quint16 kFlagMaximumCompression = 0x0002;
constexpr quint16 kFlagDataDescriptor = 0x0008;
constexpr quint16 kFlagUtf8Name = 0x0800;
constexpr quint16 kMethodStored = 0;
constexpr quint16 kMethodDeflated = 8;

// Little-endian fields ---------------------------------------------------------

void Put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void Put32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i, v >>= 8) out.append(char(v & 0xFF));
}

// Reads fields in order from a fixed-size record.
class TFieldReader {
public:
    explicit TFieldReader(const QByteArray& bytes) : fBytes(bytes) {}
    quint16 U16() {
        const quint16 v = quint16(Byte(0) | (Byte(1) << 8));
        fAt += 2;
        return v;
    }
    quint32 U32() {
        const quint32 v = Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) | (quint32(Byte(3)) << 24);
        fAt += 4;
        return v;
    }

private:
    quint32 Byte(int i) const { return uchar(fBytes.at(fAt + i)); }
    const QByteArray& fBytes;
    int fAt = 0;
};

void PutShared(QByteArray& out, const TZip::TEntryFields& h) {
    Put16(out, h.fVersionNeeded);
    Put16(out, h.fFlags);
    Put16(out, h.fMethod);
    Put16(out, h.fTime);
    Put16(out, h.fDate);
    Put32(out, h.fCrc32);
    Put32(out, h.fCompressedSize);
    Put32(out, h.fUncompressedSize);
    Put16(out, h.fNameLength);
    Put16(out, h.fExtraLength);
}

void ReadShared(TFieldReader& r, TZip::TEntryFields& h) {
    h.fVersionNeeded = r.U16();
    h.fFlags = r.U16();
    h.fMethod = r.U16();
    h.fTime = r.U16();
    h.fDate = r.U16();
    h.fCrc32 = r.U32();
    h.fCompressedSize = r.U32();
    h.fUncompressedSize = r.U32();
    h.fNameLength = r.U16();
    h.fExtraLength = r.U16();
}

QByteArray Serialize(const TZip::TLocalFileHeader& h) {
    QByteArray out;
    Put32(out, TZip::TBaseLocalFileHeader::kSignature);
    PutShared(out, h);
    return out;
}

QByteArray Serialize(const TZip::TCentralDirectoryHeader& h) {
    QByteArray out;
    Put32(out, TZip::TBaseCentralDirectoryHeader::kSignature);
    Put16(out, h.fVersionMadeBy);
    PutShared(out, h);
    Put16(out, h.fCommentLength);
    Put16(out, h.fDiskNumberStart);
    Put16(out, h.fInternalAttributes);
    Put32(out, h.fExternalAttributes);
    Put32(out, h.fLocalHeaderOffset);
    return out;
}

QByteArray Serialize(const TZip::TEndCentralDirHeader& h) {
    QByteArray out;
    Put32(out, TZip::TBaseEndCentralDirHeader::kSignature);
    Put16(out, h.fDiskNumber);
    Put16(out, h.fCentralDirectoryDisk);
    Put16(out, h.fEntriesOnDisk);
    Put16(out, h.fTotalEntries);
    Put32(out, h.fCentralDirectorySize);
    Put32(out, h.fCentralDirectoryOffset);
    Put16(out, h.fCommentLength);
    return out;
}

// Helpers of Zip ---------------------------------------------------------------

bool IsStoredType(const QString& suffix) {
    // Formats that are compressed already: deflating them again gains nothing.
    static const QStringList kStoredTypes = QStringLiteral("zip,cif,7z,flv,jpg,png,gif").split(',');
    return kStoredTypes.contains(suffix, Qt::CaseInsensitive);
}

QString BundleStem() {
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("CSR_") + now.date().toString(QStringLiteral("ddMMyyyy")) +
           QLatin1Char('_') + now.time().toString(QStringLiteral("hms")) +
           QStringLiteral(".zip");
}

// MS-DOS time and date; the form cannot hold years before 1980 or after 2107.
void SetDosTime(TZip::TLocalFileHeader& h, const QDateTime& modified) {
    const QDate date = modified.date();
    const QTime time = modified.time();
    const int year = std::clamp(date.year(), 1980, 2107);
    h.fTime = quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    h.fDate = quint16(((year - 1980) << 9) | (date.month() << 5) | date.day());
}

struct TBuffer {
    explicit TBuffer(std::size_t size) : fData(new (std::nothrow) unsigned char[size ? size : 1]),
                                          fSize(size) {}
    std::unique_ptr<unsigned char[]> fData;
    std::size_t fSize;
};

bool ReadFully(QIODevice& in, unsigned char* to, quint64 length) {
    while (length > 0) {
        const qint64 piece = qint64(std::min<quint64>(length, quint64(1) << 30));
        if (in.read(reinterpret_cast<char*>(to), piece) != piece) return false;
        to += piece;
        length -= quint64(piece);
    }
    return true;
}

bool WriteFully(QIODevice& out, const QByteArray& bytes) {
    return out.write(bytes) == bytes.size();
}

bool WriteFully(QIODevice& out, const unsigned char* from, quint64 length) {
    while (length > 0) {
        const qint64 piece = qint64(std::min<quint64>(length, quint64(1) << 30));
        if (out.write(reinterpret_cast<const char*>(from), piece) != piece) return false;
        from += piece;
        length -= quint64(piece);
    }
    return true;
}

quint32 Crc32(quint32 crc, const unsigned char* data, quint64 length) {
    while (length > 0) {
        const uInt piece = uInt(std::min<quint64>(length, UINT_MAX));
        crc = quint32(crc32(crc, data, piece));
        data += piece;
        length -= piece;
    }
    return crc;
}

// Deflates the whole content, doubling the output buffer for as long as zlib
// finds it too small; null on failure.
std::unique_ptr<TBuffer> Deflate(const TBuffer& content) {
    std::size_t capacity = content.fSize;
    for (;;) {
        auto packed = std::make_unique<TBuffer>(capacity);
        if (!packed->fData) return nullptr;
        std::size_t length = capacity;
        const int status = RawCompress(packed->fData.get(), &length, content.fData.get(),
                                       content.fSize);
        if (status == Z_OK) {
            packed->fSize = length;
            return packed;
        }
        // Deflate never grows data by much: twice the input always fits.
        if (status != Z_BUF_ERROR || capacity > 2 * content.fSize + 64) return nullptr;
        capacity *= 2;
    }
}

bool SameFile(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(),
                                                   Qt::CaseInsensitive) == 0;
}

bool Fail(const char* why, const QString& what = QString()) {
    qWarning("TZip: %s%s%s", why, what.isEmpty() ? "" : ": ", qPrintable(what));
    return false;
}

QFile* Refuse(const char* why, const QString& what) {
    Fail(why, what);
    return nullptr;
}

// An entry name, prefix removed, that stays inside the target folder.
bool IsSafeRelativeName(const QString& name) {
    if (name.contains(QChar(0))) return false;
    if (name.startsWith('/') || name.startsWith('\\')) return false;
    if (name.size() >= 2 && name.at(1) == ':' && name.at(0).isLetter()) return false;
    // Either slash separates folders for whoever unpacks the file next.
    return !QString(name).replace('\\', '/').split('/').contains(QStringLiteral(".."));
}

QString UniqueSibling(const QString& path, const char* kind) {
    const QFileInfo info(path);
    for (;;) {
        const QString candidate = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                  QLatin1Char('.') +
                                  QString::number(QRandomGenerator::global()->generate64(), 36) +
                                  QLatin1String(kind);
        if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink()) return candidate;
    }
}

bool Rename(const QString& from, const QString& to) {
    // rename(2) replaces the target in one step, which QFile::rename will not.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The local header after its signature: fixed fields, name and extra field.
bool ReadLocalHeader(QIODevice& in, TZip::TLocalFileHeader& h) {
    const QByteArray fixed = in.read(TZip::TBaseLocalFileHeader::kSize - 4);
    if (fixed.size() < TZip::TBaseLocalFileHeader::kSize - 4) return false;
    TFieldReader r(fixed);
    ReadShared(r, h);
    h.fName = in.read(h.fNameLength);
    h.fExtra = in.read(h.fExtraLength);
    return h.fName.size() == h.fNameLength && h.fExtra.size() == h.fExtraLength;
}

QString EntryName(const TZip::TLocalFileHeader& h) {
    return (h.fFlags & kFlagUtf8Name) ? QString::fromUtf8(h.fName) : QString::fromLatin1(h.fName);
}

quint32 DataLength(const TZip::TEntryFields& h) {
    return h.fMethod == kMethodDeflated ? h.fCompressedSize : h.fUncompressedSize;
}

bool IsSelected(const QString& name, const QString& prefix) {
    return prefix.isEmpty() || name.startsWith(prefix, Qt::CaseInsensitive);
}

// Folders are not created: a folder entry has nothing to write.
bool IsFolderEntry(const QString& relative) {
    return relative.isEmpty() || relative.endsWith('/');
}

// Refuses sizes deflate cannot produce, before anything is unpacked.
bool CheckDeflatedSize(const TZip::TEntryFields& h, const QString& name) {
    if (!TZip::IsDeflatableSize(h.fUncompressedSize, h.fCompressedSize))
        return Fail("declared size out of proportion", name);
    return true;
}

// Inflates the entry's data from in to out in pieces, checking that exactly
// the declared size comes out with the declared CRC-32. Null, or why not.
const char* InflateEntry(QIODevice& in, const TZip::TEntryFields& h, QIODevice& out) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "out of memory";
    struct TEnd {
        z_stream& fStream;
        ~TEnd() { inflateEnd(&fStream); }
    } end{z};
    std::vector<unsigned char> packed(kPieceSize);
    std::vector<unsigned char> unpacked(kPieceSize);
    quint64 unread = h.fCompressedSize;
    quint64 produced = 0;
    quint32 crc = quint32(crc32(0, nullptr, 0));
    for (int status = Z_OK; status != Z_STREAM_END;) {
        if (z.avail_in == 0) {
            // The input ends before the stream does.
            if (unread == 0) return "corrupt entry data";
            const qint64 n = qint64(std::min<quint64>(unread, kPieceSize));
            if (in.read(reinterpret_cast<char*>(packed.data()), n) != n)
                return "entry data cut short";
            unread -= quint64(n);
            z.next_in = packed.data();
            z.avail_in = uInt(n);
        }
        z.next_out = unpacked.data();
        z.avail_out = uInt(unpacked.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return "corrupt entry data";
        const quint64 got = unpacked.size() - z.avail_out;
        produced += got;
        if (produced > h.fUncompressedSize) return "corrupt entry data";
        crc = Crc32(crc, unpacked.data(), got);
        if (!WriteFully(out, unpacked.data(), got)) return "short write";
    }
    if (produced != h.fUncompressedSize) return "corrupt entry data";
    // Bytes after the end of the stream are passed over.
    if (unread > 0 && !in.seek(in.pos() + qint64(unread))) return "entry data cut short";
    if (crc != h.fCrc32) return "CRC-32 mismatch";
    return nullptr;
}

}  // namespace

// Files being extracted: written under temporary names beside their final
// place, and moved there only when the whole archive has been read. Whatever
// was not committed is removed when this object goes.
class TZip::TExtraction {
public:
    explicit TExtraction(const QDir& target)
        : fRoot(QFileInfo(target.absolutePath()).canonicalFilePath()) {}

    ~TExtraction() {
        for (const TPending& p : fPending) QFile::remove(p.fTemporary);
    }

    bool IsUsable() const { return !fRoot.isEmpty() && QFileInfo(fRoot).isDir(); }

    // A new temporary file for the name, or null.
    QFile* Open(const QString& relativeName) {
        const QFileInfo wanted(fRoot + QLatin1Char('/') + relativeName);
        // Sub-folders are not created, and none may lead outside the target.
        const QString folder = QFileInfo(wanted.absolutePath()).canonicalFilePath();
        if (folder.isEmpty()) return Refuse("no such folder", relativeName);
        if (folder != fRoot && !folder.startsWith(fRoot + QLatin1Char('/')))
            return Refuse("entry leads outside the target", relativeName);
        const QString final = folder + QLatin1Char('/') + wanted.fileName();
        if (QFileInfo(final).isDir() && !QFileInfo(final).isSymLink())
            return Refuse("entry names a folder", relativeName);

        auto file = std::make_unique<QFile>(UniqueSibling(final, ".part"));
        if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Refuse("cannot write", final);
        if (QFileInfo::exists(final)) file->setPermissions(QFile::permissions(final));
        // A later entry of the same name wins, as it would when written in turn.
        const auto earlier = fSlotOfFinal.constFind(final);
        if (earlier != fSlotOfFinal.constEnd()) {
            QFile::remove(fPending[*earlier].fTemporary);
            fPending[*earlier].fTemporary = file->fileName();
        } else {
            fSlotOfFinal.insert(final, fPending.size());
            fPending.push_back({file->fileName(), final});
        }
        fOpen = std::move(file);
        return fOpen.get();
    }

    bool Close() {
        const bool ok = fOpen->flush() && fOpen->error() == QFileDevice::NoError;
        fOpen->close();
        fOpen.reset();
        return ok;
    }

    // Moves every file to its place, or, failing that, puts everything back.
    bool Commit() {
        std::vector<std::pair<QString, QString>> backups;  // final, backup
        const auto restore = [&backups](std::size_t placed, const std::vector<TPending>& pending) {
            for (std::size_t i = 0; i < placed; ++i) QFile::remove(pending[i].fFinal);
            for (const auto& b : backups) Rename(b.second, b.first);
        };
        for (const TPending& p : fPending) {
            const QFileInfo existing(p.fFinal);
            if (!existing.exists() && !existing.isSymLink()) continue;
            const QString backup = UniqueSibling(p.fFinal, ".old");
            if (!Rename(p.fFinal, backup)) {
                restore(0, fPending);
                return Fail("cannot replace", p.fFinal);
            }
            backups.emplace_back(p.fFinal, backup);
        }
        for (std::size_t i = 0; i < fPending.size(); ++i) {
            if (!Rename(fPending[i].fTemporary, fPending[i].fFinal)) {
                restore(i, fPending);
                return Fail("cannot place", fPending[i].fFinal);
            }
        }
        fPending.clear();
        fSlotOfFinal.clear();
        for (const auto& b : backups) QFile::remove(b.second);
        return true;
    }

private:
    struct TPending {
        QString fTemporary;
        QString fFinal;
    };
    QString fRoot;
    std::vector<TPending> fPending;
    QHash<QString, std::size_t> fSlotOfFinal;  // index in fPending of each final name
    std::unique_ptr<QFile> fOpen;
};

// Raw deflate ------------------------------------------------------------------

namespace {

// One zlib pass over whole buffers of any size, fed to zlib's 32-bit windows.
class TWholeBufferPass {
public:
    static bool Valid(const unsigned char* dest, const std::size_t* destLength,
                      const unsigned char* source, std::size_t sourceLength) {
        return destLength && (dest || !*destLength) && (source || !sourceLength);
    }

    TWholeBufferPass(unsigned char* dest, std::size_t destLength, const unsigned char* source,
                     std::size_t sourceLength)
        : fInLeft(sourceLength), fOutLeft(destLength) {
        fStream.next_in = const_cast<Bytef*>(source ? source : &fNone);
        fStream.next_out = dest ? dest : &fNone;
    }

    z_stream* Stream() { return &fStream; }

    // Runs the step (given whether input is still to come) while zlib progresses.
    template <class TStep>
    int Run(TStep step) {
        int status;
        do {
            Refill();
            status = step(fStream, fInLeft > 0);
        } while (status == Z_OK);
        return status;
    }

    bool OutputFull() const { return fStream.avail_out == 0 && fOutLeft == 0; }
    std::size_t Produced() const { return fStream.total_out; }

private:
    void Refill() {
        if (fStream.avail_in == 0 && fInLeft > 0) {
            fStream.avail_in = uInt(std::min<std::size_t>(fInLeft, UINT_MAX));
            fInLeft -= fStream.avail_in;
        }
        if (fStream.avail_out == 0 && fOutLeft > 0) {
            fStream.avail_out = uInt(std::min<std::size_t>(fOutLeft, UINT_MAX));
            fOutLeft -= fStream.avail_out;
        }
    }

    z_stream fStream{};
    unsigned char fNone = 0;
    std::size_t fInLeft;
    std::size_t fOutLeft;
};

}  // namespace

int RawCompress(unsigned char* dest, std::size_t* destLength, const unsigned char* source,
                std::size_t sourceLength) {
    if (!TWholeBufferPass::Valid(dest, destLength, source, sourceLength)) return Z_STREAM_ERROR;
    TWholeBufferPass pass(dest, *destLength, source, sourceLength);
    int status = deflateInit2(pass.Stream(), 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    if (status != Z_OK) return status;
    status = pass.Run(
        [](z_stream& s, bool more) { return deflate(&s, more ? Z_NO_FLUSH : Z_FINISH); });
    deflateEnd(pass.Stream());
    if (status != Z_STREAM_END) return status;
    *destLength = pass.Produced();
    return Z_OK;
}

int RawUncompress(unsigned char* dest, std::size_t* destLength, const unsigned char* source,
                  std::size_t sourceLength) {
    if (!TWholeBufferPass::Valid(dest, destLength, source, sourceLength)) return Z_STREAM_ERROR;
    TWholeBufferPass pass(dest, *destLength, source, sourceLength);
    int status = inflateInit2(pass.Stream(), -MAX_WBITS);
    if (status != Z_OK) return status;
    status = pass.Run([](z_stream& s, bool) { return inflate(&s, Z_NO_FLUSH); });
    inflateEnd(pass.Stream());
    if (status == Z_BUF_ERROR) return pass.OutputFull() ? Z_BUF_ERROR : Z_DATA_ERROR;
    if (status == Z_NEED_DICT) return Z_DATA_ERROR;
    if (status != Z_STREAM_END) return status;
    *destLength = pass.Produced();
    return Z_OK;
}

// Writing ------------------------------------------------------------------------

TZip::TZip(QObject* parent) : QObject(parent) {}

TZip::~TZip() = default;

bool TZip::Zip(const QStringList& files, const QString& target) {
    const QString stem = BundleStem();
    const QString targetPath = target.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop/") + stem
                                                : target;
    QTemporaryFile temp(TFileUtils::GetTempDir() + stem);
    if (!temp.open()) return Fail("cannot create the temporary archive", temp.fileTemplate());
    if (files.size() > kMaxEntries) return Fail("too many files");

    QByteArray central;
    for (const QString& path : files) {
        if (SameFile(path, targetPath)) return Fail("input is the archive itself", path);
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) return Fail("cannot read", path);
        const QFileInfo info(path);
        const quint64 size = quint64(in.size());
        if (size >= kFourGiB) return Fail("file too large", path);

        TLocalFileHeader h;
        h.fName = info.fileName().toLatin1();
        if (h.fName.size() > 0xFFFF) return Fail("name too long", path);
        h.fNameLength = quint16(h.fName.size());
        SetDosTime(h, info.fileTime(QFileDevice::FileModificationTime));
        h.fMethod = kMethodStored;
        h.fCompressedSize = h.fUncompressedSize = quint32(size);

        std::unique_ptr<TBuffer> packed;
        if (size > 0 && !IsStoredType(info.suffix())) {
            TBuffer content(size);
            if (!content.fData) return Fail("out of memory", path);
            if (!ReadFully(in, content.fData.get(), size)) return Fail("short read", path);
            packed = Deflate(content);
            if (!packed || packed->fSize >= kFourGiB) return Fail("cannot compress", path);
            h.fMethod = kMethodDeflated;
            h.fFlags = kFlagMaximumCompression;
            h.fCrc32 = Crc32(quint32(crc32(0, nullptr, 0)), content.fData.get(), size);
            h.fCompressedSize = quint32(packed->fSize);
        }

        const qint64 offset = temp.pos();
        if (quint64(offset) >= kFourGiB) return Fail("archive too large");
        if (!WriteFully(temp, Serialize(h)) || !WriteFully(temp, h.fName))
            return Fail("short write");
        if (packed) {
            if (!WriteFully(temp, packed->fData.get(), packed->fSize)) return Fail("short write");
        } else {
            QByteArray piece(int(kPieceSize), '\0');
            quint32 crc = quint32(crc32(0, nullptr, 0));
            for (quint64 left = size; left > 0;) {
                const qint64 n = qint64(std::min<quint64>(left, kPieceSize));
                if (in.read(piece.data(), n) != n) return Fail("short read", path);
                crc = Crc32(crc, reinterpret_cast<const unsigned char*>(piece.constData()), n);
                if (temp.write(piece.constData(), n) != n) return Fail("short write");
                left -= quint64(n);
            }
            h.fCrc32 = crc;
            const qint64 end = temp.pos();
            if (!temp.seek(offset) || !WriteFully(temp, Serialize(h)) || !temp.seek(end))
                return Fail("short write");
        }

        TCentralDirectoryHeader c;
        static_cast<TEntryFields&>(c) = h;
        c.fLocalHeaderOffset = quint32(offset);
        central += Serialize(c);
        central += h.fName;
    }

    TEndCentralDirHeader end;
    end.fEntriesOnDisk = end.fTotalEntries = quint16(files.size());
    end.fCentralDirectorySize = quint32(central.size());
    end.fCentralDirectoryOffset = quint32(temp.pos());
    if (quint64(temp.pos()) + quint64(central.size()) + TBaseEndCentralDirHeader::kSize >= kFourGiB)
        return Fail("archive too large");
    if (!WriteFully(temp, central) || !WriteFully(temp, Serialize(end)) || !temp.flush())
        return Fail("short write");
    // QFile::copy never replaces an existing file.
    if (!QFile::copy(temp.fileName(), targetPath)) return Fail("cannot create", targetPath);
    return true;
}

// Reading ------------------------------------------------------------------------

bool TZip::UnZip(const QString& archive, const QDir& target, const QString& prefix) {
    QFile in(archive);
    if (!in.open(QIODevice::ReadOnly)) return Fail("cannot read", archive);
    TExtraction extraction(target);
    if (!extraction.IsUsable()) return Fail("no target folder", target.path());
    if (!CheckDeclaredContent(in, prefix, archive)) return false;

    quint64 localBytes = 0;
    quint64 centralBytes = 0;
    for (;;) {
        const qint64 at = in.pos();
        const QByteArray signature = in.read(4);
        if (signature.isEmpty() && in.atEnd()) break;
        if (fEndRecord) return Fail("data after the end record", archive);
        if (signature.size() < 4) return Fail("short record", archive);
        const quint32 kind = TFieldReader(signature).U32();
        quint32 length = 0;
        if (kind == TBaseLocalFileHeader::kSignature) {
            if (!ReadLocalEntry(in, quint32(at), prefix, extraction, length)) return false;
            localBytes += length;
        } else if (kind == TBaseCentralDirectoryHeader::kSignature) {
            if (!ReadCentralHeader(in, length)) return false;
            centralBytes += length;
        } else if (kind == TBaseEndCentralDirHeader::kSignature) {
            if (!ReadEndRecord(in)) return false;
            const TEndCentralDirHeader& e = *fEndRecord;
            if (e.fDiskNumber != 0 || e.fEntriesOnDisk != fCentralHeaders.size() ||
                e.fTotalEntries != fCentralHeaders.size() ||
                e.fCentralDirectorySize != centralBytes ||
                e.fCentralDirectoryOffset != localBytes) {
                fEndRecord.reset();
                return Fail("end record does not match the archive", archive);
            }
        } else {
            return Fail("unknown record", archive);
        }
    }
    if (!fEndRecord) return Fail("no end record", archive);
    return extraction.Commit();
}

// A first pass over the local headers, before anything is written: what the
// selected entries declare must stay within the limits. The end record counts
// entries in 16 bits, so an archive with more can never be whole; it is
// refused here rather than after unpacking every entry. Anything else wrong
// with the structure is left to the reading itself.
bool TZip::CheckDeclaredContent(QIODevice& in, const QString& prefix, const QString& archive) {
    quint64 total = 0;
    int count = 0;
    for (;;) {
        const QByteArray signature = in.read(4);
        if (signature.size() < 4 ||
            TFieldReader(signature).U32() != TBaseLocalFileHeader::kSignature)
            break;
        TLocalFileHeader h;
        if (!ReadLocalHeader(in, h)) break;
        if (++count > kMaxEntries) return Fail("too many entries", archive);
        const QString name = EntryName(h);
        if (IsSelected(name, prefix) && !IsFolderEntry(name.mid(prefix.size()))) {
            if (h.fMethod == kMethodDeflated && !CheckDeflatedSize(h, name)) return false;
            total += h.fUncompressedSize;
            if (total > fMaxTotalSize) return Fail("declared content beyond the limit", archive);
        }
        if (!in.seek(in.pos() + DataLength(h))) break;
    }
    if (!in.seek(0)) return Fail("cannot read", archive);
    return true;
}

bool TZip::ReadLocalEntry(QIODevice& in, quint32 offset, const QString& prefix,
                          TExtraction& extraction, quint32& length) {
    TLocalFileHeader h;
    if (!ReadLocalHeader(in, h)) return Fail("short local header");
    if (h.fMethod != kMethodStored && h.fMethod != kMethodDeflated)
        return Fail("unsupported method", QString::fromLatin1(h.fName));
    if (h.fFlags & (kFlagEncrypted | kFlagDataDescriptor))
        return Fail("encrypted or streamed entries are not supported", QString::fromLatin1(h.fName));

    const quint32 dataLength = DataLength(h);
    if (quint64(dataLength) > quint64(in.size() - in.pos())) return Fail("entry data cut short");
    const QString name = EntryName(h);

    if (!IsSelected(name, prefix)) {
        if (!in.seek(in.pos() + dataLength)) return Fail("entry data cut short");
    } else {
        const QString relative = name.mid(prefix.size());
        if (!IsSafeRelativeName(relative)) return Fail("unsafe entry name", name);
        if (IsFolderEntry(relative)) {
            if (h.fUncompressedSize != 0) return Fail("folder entry with data", name);
            if (!in.seek(in.pos() + dataLength)) return Fail("entry data cut short");
        } else if (h.fMethod == kMethodDeflated) {
            if (!CheckDeflatedSize(h, name)) return false;
            QFile* out = extraction.Open(relative);
            if (!out) return false;
            if (const char* why = InflateEntry(in, h, *out)) return Fail(why, name);
            if (!extraction.Close()) return Fail("short write", name);
        } else {
            QFile* out = extraction.Open(relative);
            if (!out) return false;
            QByteArray piece(int(kPieceSize), '\0');
            quint32 crc = quint32(crc32(0, nullptr, 0));
            for (quint64 left = dataLength; left > 0;) {
                const qint64 n = qint64(std::min<quint64>(left, kPieceSize));
                if (in.read(piece.data(), n) != n) return Fail("entry data cut short", name);
                crc = Crc32(crc, reinterpret_cast<const unsigned char*>(piece.constData()), n);
                if (out->write(piece.constData(), n) != n) return Fail("short write", name);
                left -= quint64(n);
            }
            if (!extraction.Close()) return Fail("short write", name);
            if (crc != h.fCrc32) return Fail("CRC-32 mismatch", name);
        }
    }
    length = quint32(TBaseLocalFileHeader::kSize) + h.fNameLength + h.fExtraLength + dataLength;
    fLocalEntries.emplace_back(offset, std::move(h));
    return true;
}

bool TZip::ReadCentralHeader(QIODevice& in, quint32& length) {
    const QByteArray fixed = in.read(TBaseCentralDirectoryHeader::kSize - 4);
    if (fixed.size() < TBaseCentralDirectoryHeader::kSize - 4) return Fail("short central header");
    TCentralDirectoryHeader c;
    TFieldReader r(fixed);
    c.fVersionMadeBy = r.U16();
    ReadShared(r, c);
    c.fCommentLength = r.U16();
    c.fDiskNumberStart = r.U16();
    c.fInternalAttributes = r.U16();
    c.fExternalAttributes = r.U32();
    c.fLocalHeaderOffset = r.U32();
    c.fName = in.read(c.fNameLength);
    c.fExtra = in.read(c.fExtraLength);
    c.fComment = in.read(c.fCommentLength);
    if (c.fName.size() != c.fNameLength || c.fExtra.size() != c.fExtraLength ||
        c.fComment.size() != c.fCommentLength)
        return Fail("short central header");

    // Local entries are read in the order of their offsets.
    const auto local =
        std::lower_bound(fLocalEntries.begin(), fLocalEntries.end(), c.fLocalHeaderOffset,
                         [](const auto& e, quint32 offset) { return e.first < offset; });
    if (local == fLocalEntries.end() || local->first != c.fLocalHeaderOffset)
        return Fail("central header without its entry");
    const TLocalFileHeader& h = local->second;
    if (h.fCrc32 != c.fCrc32 || h.fName != c.fName ||
        (h.fMethod == kMethodDeflated && (h.fCompressedSize != c.fCompressedSize ||
                                          h.fUncompressedSize != c.fUncompressedSize)))
        return Fail("central header does not match its entry", QString::fromLatin1(c.fName));
    length = quint32(TBaseCentralDirectoryHeader::kSize) + c.fNameLength + c.fExtraLength +
             c.fCommentLength;
    fCentralHeaders.push_back(std::move(c));
    return true;
}

bool TZip::ReadEndRecord(QIODevice& in) {
    const QByteArray fixed = in.read(TBaseEndCentralDirHeader::kSize - 4);
    if (fixed.size() < TBaseEndCentralDirHeader::kSize - 4) return Fail("short end record");
    auto e = std::make_unique<TEndCentralDirHeader>();
    TFieldReader r(fixed);
    e->fDiskNumber = r.U16();
    e->fCentralDirectoryDisk = r.U16();
    e->fEntriesOnDisk = r.U16();
    e->fTotalEntries = r.U16();
    e->fCentralDirectorySize = r.U32();
    e->fCentralDirectoryOffset = r.U32();
    e->fCommentLength = r.U16();
    e->fComment = in.read(e->fCommentLength);
    if (e->fComment.size() != e->fCommentLength) return Fail("short end record");
    fEndRecord = std::move(e);
    return true;
}

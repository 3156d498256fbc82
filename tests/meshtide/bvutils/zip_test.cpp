#include "meshtide/bvutils/Zip.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "meshtide/bvutils/FileUtils.h"
#include "tests/meshtide/support/external_tool.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/meshtide/support/zlib_reference.h"
#include "tests/support/compression_bomb.h"
#include "tests/support/qt_message_capture.h"

namespace {

using Meshtide::Test::RunTool;

QByteArray RandomBytes(int n, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray out(n, '\0');
    for (char& c : out) c = char(random());
    return out;
}

QByteArray Text(int lines) {
    QByteArray out;
    for (int i = 0; i < lines; ++i)
        out += "line " + QByteArray::number(i) + ": the quick brown fox jumps over the lazy dog\n";
    return out;
}

quint32 ZlibCrc(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

quint16 Le16(const QByteArray& b, int at) { return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8)); }

quint32 Le32(const QByteArray& b, int at) { return Le16(b, at) | (quint32(Le16(b, at + 2)) << 16); }

QByteArray RawDeflate(const QByteArray& data) {
    return Meshtide::Test::ZlibDeflate(data, 9, -15, 9);
}

// Builds archives by hand, so tests can give them any name or size.
class TArchiveBuilder {
public:
    struct TEntry {
        QByteArray name;
        QByteArray data;
        bool deflate = true;
        qint64 declaredSize = -1;  // the real size unless set
    };

    void Add(const TEntry& e) {
        const QByteArray packed = e.deflate ? RawDeflate(e.data) : e.data;
        const quint32 size = e.declaredSize >= 0 ? quint32(e.declaredSize) : quint32(e.data.size());
        AddPacked(e.name, packed, ZlibCrc(e.data), size, e.deflate);
    }

    // An entry whose data is given as it stands in the archive.
    void AddPacked(const QByteArray& name, const QByteArray& packed, quint32 crc, quint32 size,
                   bool deflate) {
        const quint32 offset = quint32(fLocal.size());
        QByteArray fields;
        Put16(fields, 20);
        Put16(fields, deflate ? 2 : 0);
        Put16(fields, deflate ? 8 : 0);
        Put16(fields, 0);
        Put16(fields, 0x21);
        Put32(fields, crc);
        Put32(fields, deflate ? quint32(packed.size()) : size);
        Put32(fields, size);
        Put16(fields, quint16(name.size()));
        Put16(fields, 0);
        fLocal += QByteArray("PK\x03\x04", 4) + fields + name + packed;
        QByteArray central("PK\x01\x02", 4);
        Put16(central, 0x0317);
        central += fields;
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        fCentral += central + name;
        ++fCount;
    }

    QByteArray Bytes() const {
        QByteArray end("PK\x05\x06", 4);
        Put16(end, 0);
        Put16(end, 0);
        Put16(end, quint16(fCount));
        Put16(end, quint16(fCount));
        Put32(end, quint32(fCentral.size()));
        Put32(end, quint32(fLocal.size()));
        Put16(end, 0);
        return fLocal + fCentral + end;
    }

private:
    static void Put16(QByteArray& out, quint16 v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    }
    static void Put32(QByteArray& out, quint32 v) {
        Put16(out, quint16(v & 0xFFFF));
        Put16(out, quint16(v >> 16));
    }
    QByteArray fLocal;
    QByteArray fCentral;
    int fCount = 0;
};

const char kPythonInspect[] = R"(
import base64, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({"bad": z.testzip(), "entries": [
        {"name": i.filename, "method": i.compress_type, "flags": i.flag_bits, "crc": i.CRC,
         "size": i.file_size, "csize": i.compress_size, "date": list(i.date_time),
         "data": base64.b64encode(z.read(i)).decode()} for i in z.infolist()]}))
)";

// Writes an archive with Python's zipfile: arguments are the archive, then
// triples of source file, name in the archive, and "deflate" or "store".
const char kPythonWrite[] = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    args = sys.argv[2:]
    for source, name, how in zip(args[0::3], args[1::3], args[2::3]):
        z.write(source, name, zipfile.ZIP_DEFLATED if how == "deflate" else zipfile.ZIP_STORED)
)";

class ZipArchive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("tmp"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("out"));
        ASSERT_TRUE(TFileUtils::SetTempDir(path("tmp")));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString write(const QString& name, const QByteArray& content) {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(content), content.size());
        return file;
    }

    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                          QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    // What Python's zipfile reads from the archive; "bad" is null when every
    // CRC checks out.
    QJsonObject inspect(const QString& archive) {
        const auto r = RunTool("python3", {"-c", kPythonInspect, archive});
        EXPECT_EQ(r.fExitCode, 0) << r.fOutput.constData();
        return QJsonDocument::fromJson(r.fOutput).object();
    }

    static QJsonObject entry(const QJsonObject& listing, const QString& name) {
        for (const QJsonValue& v : listing["entries"].toArray())
            if (v.toObject()["name"].toString() == name) return v.toObject();
        return QJsonObject();
    }

    // The "out" folder, emptied.
    QString freshOut() {
        const QString out = path("out");
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        return out;
    }

    QString extractTo(const QString& name) {
        const QString folder = path(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    QTemporaryDir m_dir;
};

TEST_F(ZipArchive, WrittenArchivePassesUnzipAndPythonWithMethodsByType) {
    const QByteArray text = Text(2000);
    const QByteArray movie = RandomBytes(150000, 1);  // more than two copy pieces
    const QByteArray image = RandomBytes(5000, 2);
    const QByteArray binary = RandomBytes(70000, 3);
    const QStringList files = {write("in/notes.txt", text), write("in/movie.FLV", movie),
                               write("in/photo.png", image), write("in/empty.txt", ""),
                               write("in/data.bin", binary)};
    const QString archive = path("bundle.zip");
    TZip zip;
    ASSERT_TRUE(zip.Zip(files, archive));

    const auto test = RunTool("unzip", {"-t", archive});
    EXPECT_EQ(test.fExitCode, 0) << test.fOutput.constData();
    EXPECT_TRUE(test.fOutput.contains("No errors detected")) << test.fOutput.constData();

    const QJsonObject listing = inspect(archive);
    EXPECT_TRUE(listing["bad"].isNull());
    ASSERT_EQ(listing["entries"].toArray().size(), 5);
    const struct {
        const char* name;
        QByteArray content;
        int method;
        int flags;
    } cases[] = {
        {"notes.txt", text, 8, 2},  {"movie.FLV", movie, 0, 0}, {"photo.png", image, 0, 0},
        {"empty.txt", "", 0, 0},    {"data.bin", binary, 8, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject e = entry(listing, c.name);
        EXPECT_EQ(e["method"].toInt(), c.method);
        EXPECT_EQ(e["flags"].toInt(), c.flags);
        EXPECT_EQ(quint32(e["crc"].toDouble()), ZlibCrc(c.content));
        EXPECT_EQ(e["size"].toInt(), c.content.size());
        EXPECT_EQ(QByteArray::fromBase64(e["data"].toString().toLatin1()), c.content);
    }
    EXPECT_LT(entry(listing, "notes.txt")["csize"].toInt(), text.size() / 10);
    EXPECT_EQ(entries(path("tmp")), QStringList());  // the temporary archive is gone
}

TEST_F(ZipArchive, HeadersCarryTheFixedFieldsAndTheDosTime) {
    const QString file = write("stamp.txt", "stamped");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7)),
                                  QFileDevice::FileModificationTime));
    }
    const QString archive = path("stamp.zip");
    ASSERT_TRUE(TZip().Zip({file}, archive));
    const QByteArray b = read(archive);
    const int name = 9;  // "stamp.txt"
    ASSERT_EQ(b.size(), 30 + name + int(Le32(b, 18)) + 46 + name + 22);

    EXPECT_EQ(Le32(b, 0), 0x04034B50u);
    EXPECT_EQ(Le16(b, 4), 20);
    EXPECT_EQ(Le16(b, 6), 2);
    EXPECT_EQ(Le16(b, 8), 8);
    EXPECT_EQ(Le16(b, 10), 0x7063);
    EXPECT_EQ(Le16(b, 12), 0x5862);
    EXPECT_EQ(Le32(b, 14), ZlibCrc("stamped"));
    EXPECT_EQ(Le32(b, 22), 7u);
    EXPECT_EQ(Le16(b, 26), name);
    EXPECT_EQ(Le16(b, 28), 0);
    EXPECT_EQ(b.mid(30, name), "stamp.txt");

    const int c = 30 + name + int(Le32(b, 18));
    EXPECT_EQ(Le32(b, c), 0x02014B50u);
    EXPECT_EQ(Le16(b, c + 4), 0x0717);
    EXPECT_EQ(b.mid(c + 6, 26), b.mid(4, 26));  // the local header's fields again
    EXPECT_EQ(b.mid(c + 32, 10), QByteArray(10, '\0'));
    EXPECT_EQ(Le32(b, c + 42), 0u);

    const int e = c + 46 + name;
    EXPECT_EQ(Le32(b, e), 0x06054B50u);
    EXPECT_EQ(Le16(b, e + 8), 1);
    EXPECT_EQ(Le16(b, e + 10), 1);
    EXPECT_EQ(Le32(b, e + 12), quint32(46 + name));
    EXPECT_EQ(Le32(b, e + 16), quint32(c));

    const QJsonArray date = entry(inspect(archive), "stamp.txt")["date"].toArray();
    EXPECT_EQ(date, QJsonArray({2024, 3, 2, 14, 3, 6}));
}

TEST_F(ZipArchive, EmptyListGivesOnlyTheEndRecord) {
    const QString archive = path("empty.zip");
    ASSERT_TRUE(TZip().Zip({}, archive));
    EXPECT_EQ(read(archive), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    EXPECT_EQ(RunTool("python3", {"-c", kPythonInspect, archive}).fExitCode, 0);
}

TEST_F(ZipArchive, RefusesToWriteOverAnythingOrFromWhatCannotBeRead) {
    const QString input = write("in/a.txt", "a");
    const QString existing = write("old.zip", "original");
    EXPECT_FALSE(TZip().Zip({input}, existing));
    EXPECT_EQ(read(existing), "original");

    // The archive itself as an input, however its case is written.
    const QString target = path("self.zip");
    EXPECT_FALSE(TZip().Zip({input, path("SELF.ZIP")}, target));
    EXPECT_FALSE(QFileInfo::exists(target));

    EXPECT_FALSE(TZip().Zip({input, path("in/missing.txt")}, target));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(entries(path("tmp")), QStringList());
}

TEST_F(ZipArchive, SameFileNameFromTwoFoldersGivesTwoEntries) {
    const QString archive = path("twice.zip");
    ASSERT_TRUE(TZip().Zip({write("a/x.txt", "first"), write("b/x.txt", "second")}, archive));
    const QJsonArray list = inspect(archive)["entries"].toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toObject()["name"], "x.txt");
    EXPECT_EQ(list[1].toObject()["name"], "x.txt");
    // Extracted in turn, the later one wins.
    ASSERT_TRUE(TZip().UnZip(archive, QDir(extractTo("out")), QString()));
    EXPECT_EQ(read(path("out/x.txt")), "second");
    EXPECT_EQ(entries(path("out")), QStringList({"x.txt"}));
}

TEST_F(ZipArchive, EmptyTargetWritesTheSupportBundleOnTheDesktop) {
    Meshtide::Test::TempUserHome home;
    ASSERT_TRUE(QDir(home.home()).mkpath("Desktop"));
    ASSERT_TRUE(TZip().Zip({write("log.txt", Text(10))}, QString()));
    const QStringList bundles = entries(home.home() + "/Desktop");
    ASSERT_EQ(bundles.size(), 1);
    EXPECT_TRUE(QRegularExpression("^CSR_[0-9]{8}_[0-9]{3,6}\\.zip$").match(bundles[0]).hasMatch())
        << qPrintable(bundles[0]);
    EXPECT_TRUE(inspect(home.home() + "/Desktop/" + bundles[0])["bad"].isNull());
}

TEST_F(ZipArchive, ExtractionRestoresEveryByteAndReplacesExistingFiles) {
    const QByteArray text = Text(500);
    const QByteArray clip = RandomBytes(200000, 4);
    const QString archive = path("round.zip");
    ASSERT_TRUE(TZip().Zip({write("in/notes.txt", text), write("in/clip.flv", clip),
                            write("in/empty.txt", "")},
                           archive));
    const QString out = extractTo("out");
    write("out/notes.txt", "an older version");
    QFile::setPermissions(path("out/notes.txt"), QFile::ReadOwner | QFile::WriteOwner);
    const QFile::Permissions kept = QFile::permissions(path("out/notes.txt"));

    ASSERT_TRUE(TZip().UnZip(archive, QDir(out), QString()));
    EXPECT_EQ(read(path("out/notes.txt")), text);
    EXPECT_EQ(read(path("out/clip.flv")), clip);
    EXPECT_EQ(read(path("out/empty.txt")), "");
    EXPECT_EQ(entries(out), QStringList({"clip.flv", "empty.txt", "notes.txt"}));
    EXPECT_EQ(QFile::permissions(path("out/notes.txt")), kept);
    write("out/probe", "new");  // new files get what any new file gets
    EXPECT_EQ(QFile::permissions(path("out/clip.flv")), QFile::permissions(path("out/probe")));
}

TEST_F(ZipArchive, ReadsArchivesOfZipAndPythonAndExtractsByPrefix) {
    const QByteArray readme = Text(40);
    const QByteArray guide = Text(3);
    write("src/docs/readme.txt", readme);
    write("src/docs/guide.txt", guide);
    write("src/pics/a.png", RandomBytes(3000, 5));

    const auto zipD = RunTool("zip", {"-q", "-D", "-r", path("zipd.zip"), "docs", "pics"},
                              path("src"));
    ASSERT_EQ(zipD.fExitCode, 0) << zipD.fOutput.constData();
    const auto zipR = RunTool("zip", {"-q", "-r", path("zipr.zip"), "docs", "pics"}, path("src"));
    ASSERT_EQ(zipR.fExitCode, 0) << zipR.fOutput.constData();
    const auto python = RunTool(
        "python3", {"-c", kPythonWrite, path("python.zip"), path("src/docs/readme.txt"),
                    "docs/readme.txt", "deflate", path("src/docs/guide.txt"), "docs/guide.txt",
                    "store", path("src/pics/a.png"), "pics/a.png", "store"});
    ASSERT_EQ(python.fExitCode, 0) << python.fOutput.constData();

    const struct {
        const char* archive;
        const char* prefix;
    } cases[] = {
        {"zipd.zip", "docs/"},
        {"zipr.zip", "docs/"},  // with a folder entry for the prefix itself
        {"python.zip", "DOCS/"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const QString out = extractTo(QString("out%1").arg(n++));
        ASSERT_TRUE(TZip().UnZip(path(c.archive), QDir(out), c.prefix));
        EXPECT_EQ(entries(out), QStringList({"guide.txt", "readme.txt"}));
        EXPECT_EQ(read(out + "/readme.txt"), readme);
        EXPECT_EQ(read(out + "/guide.txt"), guide);
    }
    // Without a prefix the names lead into folders, which are not created.
    const QString flat = extractTo("flat");
    EXPECT_FALSE(TZip().UnZip(path("zipd.zip"), QDir(flat), QString()));
    EXPECT_EQ(entries(flat), QStringList());
}

TEST_F(ZipArchive, FailedExtractionLeavesNeitherPartialFilesNorLostOriginals) {
    const QString archive = path("good.zip");
    ASSERT_TRUE(TZip().Zip({write("in/a.txt", Text(100)), write("in/b.flv", RandomBytes(900, 6))},
                           archive));
    const QByteArray good = read(archive);
    const int firstData = 30 + 5;  // after the header and "a.txt"

    QByteArray badCrc = good;
    badCrc[14] = char(badCrc[14] ^ 1);
    const int bData = 30 + 5 + int(Le32(good, 18)) + 30 + 5;
    QByteArray badStoredByte = good;
    badStoredByte[bData + 10] = char(badStoredByte[bData + 10] ^ 0x40);
    QByteArray badDeflate = good;
    badDeflate.replace(firstData, 8, QByteArray(8, '\xFF'));
    QByteArray badCount = good;
    badCount[good.size() - 22 + 10] = 3;
    QByteArray badMethod = good;
    badMethod[8] = 12;
    QByteArray unknown = good;
    unknown.replace(good.size() - 22, 4, "PK\x07\x08");

    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"one byte after the end record", good + "x"},
        {"end record missing", good.left(good.size() - 22)},
        {"cut inside the end record", good.left(good.size() - 3)},
        {"cut inside the data", good.left(bData + 100)},
        {"local CRC-32 changed", badCrc},
        {"stored data changed", badStoredByte},
        {"deflated data broken", badDeflate},
        {"entry count wrong", badCount},
        {"unsupported method", badMethod},
        {"unknown record", unknown},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = freshOut();
        write("out/a.txt", "keep me");
        write("bad.zip", c.bytes);
        EXPECT_FALSE(TZip().UnZip(path("bad.zip"), QDir(out), QString()));
        EXPECT_EQ(entries(out), QStringList({"a.txt"}));
        EXPECT_EQ(read(path("out/a.txt")), "keep me");
    }
    EXPECT_FALSE(TZip().UnZip(path("missing.zip"), QDir(path("out")), QString()));
    EXPECT_FALSE(TZip().UnZip(archive, QDir(path("no/such/folder")), QString()));
}

TEST_F(ZipArchive, NamesLeadingOutsideTheTargetFail) {
    const QString outside = extractTo("outside");
    const QString out = extractTo("box/out");
    ASSERT_TRUE(QFile::link(outside, out + "/link"));
    const struct {
        const char* name;
        const char* prefix;
    } cases[] = {
        {"../evil.txt", ""},       {"docs/../../evil.txt", "docs/"}, {"/tmp/evil.txt", ""},
        {"..\\evil.txt", ""},      {"a/../../evil.txt", ""},         {"link/evil.txt", ""},
        {"docs/..", "docs/"},      {"C:evil.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TArchiveBuilder builder;
        builder.Add({"fine.txt", "fine", true, -1});
        builder.Add({c.name, "evil", false, -1});
        write("evil.zip", builder.Bytes());
        EXPECT_FALSE(TZip().UnZip(path("evil.zip"), QDir(out), c.prefix));
        EXPECT_EQ(entries(out), QStringList({"link"}));
        EXPECT_EQ(entries(outside), QStringList());
        EXPECT_EQ(entries(path("box")), QStringList({"out"}));
        EXPECT_FALSE(QFileInfo::exists("/tmp/evil.txt"));
    }
}

TEST_F(ZipArchive, DeclaredSizesBeyondWhatDeflateCanProduceFailCheaply) {
    const QString out = extractTo("out");
    const QByteArray zeros(10 << 20, '\0');  // close to deflate's best ratio, and fine
    const QByteArray small = Text(20);
    const QByteArray noise = RandomBytes(1100000, 8);  // the ratio alone would allow 1 GiB
    const QString refused = "TZip: declared size out of proportion: bomb.txt";
    const QString cutShort = "TZip: entry data cut short";
    const QString corrupt = "TZip: corrupt entry data: bomb.txt";
    const struct {
        const char* what;
        TArchiveBuilder::TEntry entry;
        bool ok;
        QString warning;  // the reason, which shows nothing was allocated first
    } cases[] = {
        {"ten MiB of zeros", {"zeros.bin", zeros, true, -1}, true, QString()},
        {"declared near 4 GiB", {"bomb.txt", small, true, 0xFFFFFFF0}, false, refused},
        {"declared beyond the cap", {"bomb.txt", noise, true, 0x40000001}, false, refused},
        {"declared beyond the ratio", {"bomb.txt", small, true, small.size() * 1100}, false,
         refused},
        {"declared larger than produced", {"bomb.txt", small, true, small.size() + 1}, false,
         corrupt},
        {"declared smaller than produced", {"bomb.txt", small, true, small.size() - 1}, false,
         corrupt},
        {"stored beyond the archive's end", {"big.flv", small, false, 0x7FFFFFFF}, false,
         cutShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TArchiveBuilder builder;
        builder.Add(c.entry);
        write("bomb.zip", builder.Bytes());
        TestSupport::QtMessageCapture capture;
        EXPECT_EQ(TZip().UnZip(path("bomb.zip"), QDir(out), QString()), c.ok);
        EXPECT_EQ(capture.texts(QtWarningMsg),
                  c.warning.isEmpty() ? QStringList() : QStringList({c.warning}));
        EXPECT_EQ(entries(out).size(), c.ok ? 1 : 0);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    }
}

// Raw deflate of `size` bytes of zeros with a counter every 4 KiB, made in
// pieces so that the plain content never sits in memory; crc gets its CRC-32.
QByteArray DeflatedPattern(quint64 size, quint32& crc) {
    return TestSupport::deflatePieces(
        size, true, 1,
        [](quint64 done, char* piece, int n) {
            for (int at = 0; at < n; at += 4096) {
                const quint64 counter = done + quint64(at);
                memcpy(piece + at, &counter, std::min(8, n - at));
            }
        },
        &crc);
}

// The peak resident size since the last reset, in KiB.
qint64 PeakResidentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpressionMatch m =
        QRegularExpression("VmHWM:\\s+(\\d+)").match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

bool ResetPeakResident() {
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

TEST_F(ZipArchive, LargeEntriesStreamInSmallMemory) {
    const quint64 size = quint64(200) << 20;
    quint32 crc = 0;
    const QByteArray packed = DeflatedPattern(size, crc);
    TArchiveBuilder builder;
    builder.AddPacked("big.bin", packed, crc, quint32(size), true);
    const QString archive = write("big.zip", builder.Bytes());
    const QString out = extractTo("out");

    ASSERT_TRUE(ResetPeakResident());
    const qint64 start = PeakResidentKiB();
    ASSERT_GT(start, 0);
    ASSERT_TRUE(TZip().UnZip(archive, QDir(out), QString()));
    const qint64 peak = PeakResidentKiB();
    EXPECT_LT(peak - start, 64 * 1024) << "peak " << peak << " KiB, start " << start << " KiB";
    EXPECT_EQ(QFileInfo(out + "/big.bin").size(), qint64(size));
    QFile result(out + "/big.bin");
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    quint32 check = quint32(crc32(0, nullptr, 0));
    for (QByteArray piece; !(piece = result.read(1 << 20)).isEmpty();)
        check = quint32(
            crc32(check, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size())));
    EXPECT_EQ(check, crc);
}

// A failure after much of an entry was unpacked still leaves nothing behind,
// and the file it would have replaced stays as it was.
TEST_F(ZipArchive, FailuresPartWayThroughALargeEntryLeaveNoPartialFile) {
    const quint64 size = quint64(40) << 20;
    quint32 crc = 0;
    const QByteArray packed = DeflatedPattern(size, crc);
    QByteArray broken = packed;
    broken.replace(broken.size() / 2, 64, QByteArray(64, '\xFF'));
    const struct {
        const char* what;
        QByteArray data;
        quint32 crc;
        QString warning;
    } cases[] = {
        {"CRC-32 of the whole", packed, crc ^ 1, "TZip: CRC-32 mismatch: big.bin"},
        {"stream broken half-way", broken, crc, "TZip: corrupt entry data: big.bin"},
        {"stream cut half-way", packed.left(packed.size() / 2), crc,
         "TZip: corrupt entry data: big.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = freshOut();
        write("out/big.bin", "keep me");
        TArchiveBuilder builder;
        builder.Add({"first.txt", Text(10), true, -1});
        builder.AddPacked("big.bin", c.data, c.crc, quint32(size), true);
        write("bad.zip", builder.Bytes());
        TestSupport::QtMessageCapture capture;
        EXPECT_FALSE(TZip().UnZip(path("bad.zip"), QDir(out), QString()));
        EXPECT_EQ(capture.texts(QtWarningMsg), QStringList({c.warning}));
        EXPECT_EQ(entries(out), QStringList({"big.bin"}));
        EXPECT_EQ(read(out + "/big.bin"), "keep me");
    }
}

// What an archive declares in all is checked before anything is unpacked:
// the entries' data here is noise that no inflation would accept, so a
// refusal for another reason than the limit would show.
TEST_F(ZipArchive, DeclaredContentBeyondTheLimitIsRefusedBeforeWriting) {
    const QString out = extractTo("out");
    const QString tooMuch = "TZip: declared content beyond the limit: " + path("bomb.zip");
    const auto archive = [](int entries, int packedSize, quint32 declared) {
        TArchiveBuilder builder;
        for (int i = 0; i < entries; ++i)
            builder.AddPacked("part" + QByteArray::number(i), RandomBytes(packedSize, unsigned(i)),
                              0, declared, true);
        return builder.Bytes();
    };
    const struct {
        const char* what;
        QByteArray bytes;
        quint64 limit;
        QString warning;
    } cases[] = {
        // 1 MiB declaring 4 GiB: each entry beyond what deflate can make of it.
        {"one MiB declaring four GiB", archive(4, 1 << 18, quint32(1) << 30),
         TZip::kDefaultMaxTotalSize, "TZip: declared size out of proportion: part0"},
        // Each entry possible on its own, four GiB in all.
        {"four entries of one GiB", archive(4, 1040500, quint32(1) << 30),
         TZip::kDefaultMaxTotalSize, tooMuch},
        {"a smaller limit", archive(3, 1000, 500000), 1000000, tooMuch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("bomb.zip", c.bytes);
        TestSupport::QtMessageCapture capture;
        TZip zip;
        zip.SetMaxTotalSize(c.limit);
        EXPECT_FALSE(zip.UnZip(path("bomb.zip"), QDir(out), QString()));
        EXPECT_EQ(capture.texts(QtWarningMsg), QStringList({c.warning}));
        EXPECT_EQ(entries(out), QStringList());
    }
    // Only what the prefix selects counts; at the limit is still fine.
    TArchiveBuilder builder;
    builder.Add({"keep/a.txt", Text(100), true, -1});
    builder.Add({"skip/b.txt", Text(1000), true, -1});
    write("mixed.zip", builder.Bytes());
    TZip zip;
    zip.SetMaxTotalSize(quint64(Text(100).size()));
    EXPECT_EQ(zip.MaxTotalSize(), quint64(Text(100).size()));
    EXPECT_TRUE(zip.UnZip(path("mixed.zip"), QDir(out), "keep/"));
    EXPECT_EQ(read(out + "/a.txt"), Text(100));
    EXPECT_EQ(TZip().MaxTotalSize(), quint64(2) << 30);
}

// More entries than the end record can count are refused at once; many
// entries, repeated names among them, extract with the last of each name.
TEST_F(ZipArchive, EntryCountsAreCheckedAndManyEntriesExtract) {
    const QString out = extractTo("out");
    TArchiveBuilder tooMany;
    for (int i = 0; i < 65536; ++i) tooMany.Add({"e" + QByteArray::number(i), "", false, -1});
    write("many.zip", tooMany.Bytes());
    {
        TestSupport::QtMessageCapture capture;
        EXPECT_FALSE(TZip().UnZip(path("many.zip"), QDir(out), QString()));
        EXPECT_EQ(capture.texts(QtWarningMsg),
                  QStringList({"TZip: too many entries: " + path("many.zip")}));
        EXPECT_EQ(entries(out), QStringList());
    }
    TArchiveBuilder builder;
    for (int i = 0; i < 3000; ++i)
        builder.Add({"f" + QByteArray::number(i % 1000), QByteArray::number(i), i % 2 == 0, -1});
    write("repeated.zip", builder.Bytes());
    ASSERT_TRUE(TZip().UnZip(path("repeated.zip"), QDir(out), QString()));
    EXPECT_EQ(entries(out).size(), 1000);
    EXPECT_EQ(read(out + "/f0"), "2000");
    EXPECT_EQ(read(out + "/f999"), "2999");
}

TEST(RawDeflate, WholeBuffersRoundTripAndReportZlibErrors) {
    const QByteArray text = Text(300);
    std::vector<unsigned char> packed(text.size());
    std::size_t packedLength = packed.size();
    const auto* source = reinterpret_cast<const unsigned char*>(text.constData());
    ASSERT_EQ(RawCompress(packed.data(), &packedLength, source, text.size()), 0);
    packed.resize(packedLength);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(packed.data()), int(packedLength)),
              RawDeflate(text));  // the same settings as zlib at level 9, memory level 9

    std::vector<unsigned char> plain(text.size());
    std::size_t plainLength = plain.size();
    ASSERT_EQ(RawUncompress(plain.data(), &plainLength, packed.data(), packed.size()), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(plain.data()), int(plainLength)), text);

    std::size_t tooSmall = 10;
    EXPECT_EQ(RawCompress(plain.data(), &tooSmall, source, text.size()), Z_BUF_ERROR);
    tooSmall = 10;
    EXPECT_EQ(RawUncompress(plain.data(), &tooSmall, packed.data(), packed.size()), Z_BUF_ERROR);
    std::size_t room = plain.size();
    EXPECT_EQ(RawUncompress(plain.data(), &room, packed.data(), packed.size() / 2), Z_DATA_ERROR);
    const unsigned char garbage[] = {0xFF, 0xFF, 0xFF, 0xFF};
    room = plain.size();
    EXPECT_EQ(RawUncompress(plain.data(), &room, garbage, sizeof garbage), Z_DATA_ERROR);

    std::size_t none = 0;
    EXPECT_EQ(RawCompress(nullptr, &none, source, text.size()), Z_BUF_ERROR);
}

}  // namespace

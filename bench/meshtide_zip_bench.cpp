// The collaboration library's ZIP archives beside Python's zipfile (zlib too,
// at the same level and with the same stored types), packing and extracting
// one 10 MiB mix of text, binary data and already-compressed images.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <random>

#include "meshtide/bvutils/Zip.h"

namespace {

constexpr int kMiB = 1 << 20;

class TDataSet {
public:
    TDataSet() {
        std::mt19937 random(42);
        const char* words[] = {"session", "share", "remote", "control", "agenda",
                               "roster",  "frame", "buffer", "proxy",   "channel"};
        for (int i = 0; i < 4; ++i) {  // 4 MiB of log-like text
            QByteArray text;
            while (text.size() < kMiB) {
                text += "2026-12-17 01:02:03 INFO: ";
                for (int w = 0; w < 8; ++w) text += QByteArray(words[random() % 10]) + ' ';
                text += QByteArray::number(quint32(random())) + '\n';
            }
            Add(QString("log%1.txt").arg(i), text.left(kMiB));
        }
        for (int i = 0; i < 2; ++i) {  // 2 MiB of structured binary data
            QByteArray data(kMiB, '\0');
            for (int at = 0; at < data.size(); ++at)
                data[at] = (at % 16 < 8) ? char(at / 4096) : char(random() % 4);
            Add(QString("frames%1.bin").arg(i), data);
        }
        for (int i = 0; i < 4; ++i) {  // 4 MiB of images, stored as they are
            QByteArray noise(kMiB, '\0');
            for (char& c : noise) c = char(random());
            Add(QString(i % 2 ? "shot%1.png" : "photo%1.jpg").arg(i), noise);
        }
        fArchive = fDir.filePath("reference.zip");
        TZip().Zip(fFiles, fArchive);
    }

    QString Path(const QString& name) const { return fDir.filePath(name); }
    const QStringList& Files() const { return fFiles; }
    const QString& Archive() const { return fArchive; }
    qint64 Bytes() const { return qint64(fFiles.size()) * kMiB; }

private:
    void Add(const QString& name, const QByteArray& content) {
        QFile file(fDir.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(content);
        fFiles << file.fileName();
    }

    QTemporaryDir fDir;
    QStringList fFiles;
    QString fArchive;
};

const TDataSet& Data() {
    static const TDataSet data;
    return data;
}

void ZipOurs(benchmark::State& state) {
    const QString target = Data().Path("ours.zip");
    for (auto _ : state) {
        QFile::remove(target);
        if (!TZip().Zip(Data().Files(), target)) state.SkipWithError("Zip failed");
    }
    state.SetBytesProcessed(state.iterations() * Data().Bytes());
}

void UnZipOurs(benchmark::State& state) {
    const QString folder = Data().Path("ours-out");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        state.ResumeTiming();
        if (!TZip().UnZip(Data().Archive(), QDir(folder), QString()))
            state.SkipWithError("UnZip failed");
    }
    state.SetBytesProcessed(state.iterations() * Data().Bytes());
}

// Times one operation inside Python, so the interpreter's start does not count.
const char kPython[] = R"(
import os, sys, time, zipfile
mode, target, files = sys.argv[1], sys.argv[2], sys.argv[3:]
stored = {"zip", "cif", "7z", "flv", "jpg", "png", "gif"}
start = time.perf_counter()
if mode == "zip":
    with zipfile.ZipFile(target, "w", compresslevel=9) as z:
        for f in files:
            kind = zipfile.ZIP_STORED if f.rsplit(".", 1)[-1].lower() in stored else zipfile.ZIP_DEFLATED
            z.write(f, os.path.basename(f), kind)
else:
    with zipfile.ZipFile(files[0]) as z:
        z.extractall(target)
print(time.perf_counter() - start)
)";

void Python(benchmark::State& state, const char* mode) {
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty()) {
        state.SkipWithError("python3 is not installed");
        return;
    }
    const bool zip = QLatin1String(mode) == QLatin1String("zip");
    const QString target = Data().Path(zip ? "python.zip" : "python-out");
    const QStringList inputs = zip ? Data().Files() : QStringList({Data().Archive()});
    for (auto _ : state) {
        QFile::remove(target);
        QDir(target).removeRecursively();
        QProcess process;
        process.start(python, QStringList({"-c", kPython, mode, target}) + inputs);
        bool ok = false;
        const double seconds =
            process.waitForFinished(120000) ? process.readAllStandardOutput().trimmed().toDouble(&ok)
                                            : 0;
        if (!ok || process.exitCode() != 0) {
            state.SkipWithError("python3 failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * Data().Bytes());
}

}  // namespace

BENCHMARK(ZipOurs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Python, zip, "zip")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(UnZipOurs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Python, unzip, "unzip")->Unit(benchmark::kMillisecond)->UseManualTime();

// Feeds arbitrary bytes to the resource cache as a server's resource list,
// over a cache folder refilled with a few copies before every input. Lines it
// cannot use are skipped; whatever it deletes lies inside the cache folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "meshtide/bvutils/Resources.h"
#include "meshtide/bvutils/Settings.h"

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

bool Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A home of its own, a cache with server, client and division folders, and
// files outside it named like resources.
struct TFixture {
    TFixture() {
        qInstallMessageHandler(Quiet);
        qputenv("HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(".config")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(".config"));
        TSettings settings;
        settings.SetValue(TSettings::ksCachePath, dir.filePath("cache/"));
        settings.SetValue(TSettings::ksServerGuid, "G1");
        settings.SetValue(TSettings::ksClientID, "7");
        settings.SetValue(TSettings::ksDivisionID, "a");
        TResources::Initialize();
        root = dir.filePath("cache/Resources/");
        for (const char* outside : {"img_splash.png", "G1/img_splash.png", "etc/img_about.gif"})
            Write(dir.filePath(QStringLiteral("outside/") + outside), "outside");
    }

    void Refill() const {
        for (const char* copy : {"img_splash.png", "G1/img_splash.png", "G1/7/IMG_SPLASH.bmp",
                                 "G1/7/a/img_about.gif", "G1/img_about.gif"})
            Write(root + copy, copy);
        TResources::Existing()->BuildInMemoryDirCache();
    }

    bool OutsideIntact() const {
        return QDir(dir.filePath("outside")).entryList(QDir::Files).size() == 1 &&
               QFile::exists(dir.filePath("outside/G1/img_splash.png")) &&
               QFile::exists(dir.filePath("outside/etc/img_about.gif"));
    }

    QTemporaryDir dir;
    QString root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "meshtide_resource_list_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const TFixture fixture;
    fixture.Refill();
    TResources::Existing()->ProcessResourceList(
        QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!fixture.OutsideIntact()) __builtin_trap();
    return 0;
}

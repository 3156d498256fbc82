#include "tests/meshtide/bvutils/resources_fixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>

#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/WebAddress.h"
#include "tests/support/gui_application.h"

namespace Meshtide {
namespace Test {

ResourcesTest::ResourcesTest() : cachePath(home.home() + QStringLiteral("/cache/")) {
    TestSupport::EnsureGuiApplication();
    qRegisterMetaType<TResources::EResources>("TResources::EResources");
    TSettings().SetValue(TSettings::ksCachePath, cachePath);
}

void ResourcesTest::configure(const QString& guid, const QString& clientID,
                              const QString& divisionID, const QString& language) {
    TSettings settings;
    const QList<QPair<QString, QString>> values = {{TSettings::ksServerGuid, guid},
                                                   {TSettings::ksClientID, clientID},
                                                   {TSettings::ksDivisionID, divisionID},
                                                   {TSettings::ksLanguage, language}};
    for (const auto& value : values)
        if (!value.second.isEmpty()) settings.SetValue(value.first, value.second);
}

TResources* ResourcesTest::initialize(const QString& guid, const QString& clientID,
                                      const QString& divisionID, const QString& language) {
    configure(guid, clientID, divisionID, language);
    EXPECT_TRUE(TResources::Initialize());
    return TResources::Existing();
}

QString ResourcesTest::served(const QString& relative) const {
    return home.home() + QStringLiteral("/served/") + relative;
}

QString ResourcesTest::root() const { return cachePath + QStringLiteral("Resources/"); }

bool ResourcesTest::serve(const QJsonObject& scenario, bool cacheOnly) {
    QDir().mkpath(served(QString()));
    QJsonObject withFiles = scenario;
    if (!withFiles.contains("files")) withFiles["files"] = served(QString());
    server = std::make_unique<FakeConferenceServer>();
    if (!server->start(withFiles)) return false;
    const QUrl url(server->baseUrl() + QStringLiteral("/?a=1&b=2"));
    return TResources::SetContentServer(url, TWebAddress(), cacheOnly);
}

QList<QList<QPair<QString, QString>>> ResourcesTest::fileRequests() const {
    QList<QList<QPair<QString, QString>>> requests;
    if (!server) return requests;
    for (const QJsonObject& event : server->events()) {
        if (event.value("event").toString() != "request") continue;
        if (!event.value("path").toString().endsWith("/@F/Get")) continue;
        QList<QPair<QString, QString>> items;
        for (const QJsonValue& item : event.value("query").toArray())
            items.append({item.toArray().at(0).toString(), item.toArray().at(1).toString()});
        requests.append(items);
    }
    return requests;
}

QStringList ResourcesTest::requestedNames() const {
    QStringList names;
    for (const auto& items : fileRequests())
        for (const auto& item : items)
            if (item.first == "n") names.append(item.second);
    return names;
}

bool WriteFile(const QString& path, const QByteArray& content, const QDateTime& modified) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return false;
    // The time is set on the open file, after its last write.
    if (!file.flush()) return false;
    return !modified.isValid() || file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray PngImage(int red, int green, int blue) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(red, green, blue));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString Md5(const QByteArray& content) {
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
}

QString StoredDigest(const QString& key) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksResources);
    return settings.GetValue(key).toString();
}

ResourceSignals::ResourceSignals(TResources* cache) {
    connect(cache, &TResources::sigResource, this, &ResourceSignals::OnResource);
    connect(cache, &TResources::sigNamedResource, this, &ResourceSignals::OnNamedResource);
    connect(cache, &TResources::sigPrecacheDone, this, &ResourceSignals::OnPrecacheDone);
}

QList<ResourceSignals::TResourceSignal> ResourceSignals::of(int resource) const {
    QList<TResourceSignal> found;
    for (const TResourceSignal& signal : resources)
        if (signal.resource == resource) found.append(signal);
    return found;
}

void ResourceSignals::OnResource(int number, bool available, TResources::EResources resource) {
    resources.append({number, available, int(resource)});
}

void ResourceSignals::OnNamedResource(int number, bool success, const QString& name) {
    (success ? namedSuccesses : namedFailures).append({number, name});
}

void ResourceSignals::OnPrecacheDone() { ++precacheDone; }

}  // namespace Test
}  // namespace Meshtide

#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <ostream>

#include "meshtide/bvutils/Resources.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/temp_user_home.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace Meshtide {
namespace Test {

// The resource cache in a temporary folder ("CachePath" below a temporary
// home). Every case runs in its own process, so the cache starts
// uninitialised.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest();

    // Stores the ids the cache reads at Initialize; empty ones stay unset.
    void configure(const QString& guid, const QString& clientID = QString(),
                   const QString& divisionID = QString(), const QString& language = QString());
    // configure() and Initialize.
    TResources* initialize(const QString& guid, const QString& clientID = QString(),
                           const QString& divisionID = QString(),
                           const QString& language = QString());
    // Starts the case's fake server over a folder of its files and sets it
    // as the content server (with "?a=1&b=2" as its own query).
    bool serve(const QJsonObject& scenario = QJsonObject(), bool cacheOnly = false);
    // The file service's folder of the fake server.
    QString served(const QString& relative) const;
    // The cache's resource folder, R.
    QString root() const;

    // The file requests the server saw, with their query items.
    QList<QList<QPair<QString, QString>>> fileRequests() const;
    QStringList requestedNames() const;

    TempUserHome home;
    QString cachePath;
    std::unique_ptr<FakeConferenceServer> server;
};

bool WriteFile(const QString& path, const QByteArray& content,
               const QDateTime& modified = QDateTime());
QByteArray ReadFile(const QString& path);
// A small PNG image in a colour.
QByteArray PngImage(int red, int green, int blue);
QString Md5(const QByteArray& content);
// The digest stored for a key of the "Resources" group; empty when none.
QString StoredDigest(const QString& key);

// Records the cache's signals in order.
class ResourceSignals : public QObject {
    Q_OBJECT

public:
    struct TResourceSignal {
        int number;
        bool available;
        int resource;
    };

    explicit ResourceSignals(TResources* cache);

    QList<TResourceSignal> resources;
    QList<QPair<int, QString>> namedSuccesses;
    QList<QPair<int, QString>> namedFailures;
    int precacheDone = 0;

    // The signals for one row.
    QList<TResourceSignal> of(int resource) const;

private slots:
    void OnResource(int number, bool available, TResources::EResources resource);
    void OnNamedResource(int number, bool success, const QString& name);
    void OnPrecacheDone();
};

}  // namespace Test
}  // namespace Meshtide

#include "tests/meshtide/bvsession/description_fixture.h"

#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/ProxySettings.h"

using Meshtide::Test::DescriptionBuilder;

void DescriptionTest::SetUp() {
    ASSERT_TRUE(fFolder.isValid());
    TProxySettings::fgSkipDirect = false;
    TProxySettings::fgSkipAuto = false;
    THostLookup::SetResolver([](const QString& host) {
        ADD_FAILURE() << "name lookup of " << host.toStdString();
        QHostInfo info;
        info.setError(QHostInfo::HostNotFound);
        return info;
    });
}

void DescriptionTest::TearDown() { THostLookup::SetResolver(nullptr); }

bool DescriptionTest::readJoining(const DescriptionBuilder& builder, TSessionConfig& config) {
    QDomDocument document = builder.document();
    return config.Initialize(document, fError, true);
}

bool DescriptionTest::readPlayback(const DescriptionBuilder& builder) {
    QByteArray bytes = builder.bytes();
    return fConfig.Initialize(bytes, fError);
}

QString DescriptionTest::writeFile(const DescriptionBuilder& builder, const QString& name) {
    const QString path = fFolder.filePath(name);
    EXPECT_TRUE(builder.writeTo(path));
    return path;
}

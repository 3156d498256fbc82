// Runs in a private mount namespace, where a case may mount a small tmpfs.
#include "meshtide/bvsession/SessionConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

#include "tests/meshtide/bvsession/description_fixture.h"

using Meshtide::Test::DescriptionBuilder;

TEST_F(DescriptionTest, ARewriteThatDoesNotFitLeavesTheOldDescription) {
    const QString folder = fFolder.filePath("small");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k"), 0)
        << std::strerror(errno);

    DescriptionBuilder builder;
    builder.set("Settings", "Padding", QString(40000, QLatin1Char('x')));
    const QString path = folder + "/session.qxj";
    ASSERT_TRUE(builder.writeTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    {
        TSessionConfig config;
        ASSERT_TRUE(config.Initialize(path, fError));
        QDomNode settings;
        ASSERT_TRUE(config.GetSettingsNode("Settings", settings));
        QDomElement more = config.fDocument.createElement("More");
        more.appendChild(config.fDocument.createTextNode(QString(30000, QLatin1Char('y'))));
        settings.appendChild(more);
        EXPECT_FALSE(config.WriteQxjSettings()) << QFileInfo(path).size() << " " << before.size();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"session.qxj"});
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

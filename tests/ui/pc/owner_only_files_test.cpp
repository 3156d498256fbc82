#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/log_capture.h"
#include "tests/support/scoped_umask.h"
#include "ui/pc/Utils/owner_only_files.h"

namespace {

using TestSupport::ScopedUmask;
using Utils::OwnerOnlyFiles;

class OwnerOnlyFilesTest : public ::testing::Test {
protected:
    QString in(const QString& name) const { return m_Dir.filePath(name); }
    static mode_t modeOf(const QString& path) {
        return TestSupport::modeOf(QFile::encodeName(path).constData());
    }
    static void makeFile(const QString& path, mode_t mode, const QByteArray& content = "x") {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    Ovra::Test::LogCapture m_Log;
    QTemporaryDir m_Dir;
};

// Whatever the umask, the file is 0600 as the creating call hands it back.
TEST_F(OwnerOnlyFilesTest, CreatedFilesAreOwnerOnlyUnderEveryUmask) {
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        ScopedUmask umask(mask);
        const QString path = in(QStringLiteral("file-%1").arg(mask, 0, 8));
        const int descriptor = OwnerOnlyFiles::createFile(path);
        ASSERT_GE(descriptor, 0);
        struct stat status;
        ASSERT_EQ(::fstat(descriptor, &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode_t(0600));
        ASSERT_EQ(::write(descriptor, "key", 3), 3);
        ::close(descriptor);
    }
}

TEST_F(OwnerOnlyFilesTest, AnExistingFileIsNeverOpenedForCreation) {
    const QString path = in(QStringLiteral("taken"));
    makeFile(path, 0644, "kept");
    EXPECT_LT(OwnerOnlyFiles::createFile(path), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
    EXPECT_EQ(modeOf(path), mode_t(0644));

    // A link in the file's place is not followed either.
    const QString link = in(QStringLiteral("link"));
    ASSERT_EQ(::symlink(QFile::encodeName(in(QStringLiteral("target"))).constData(),
                        QFile::encodeName(link).constData()),
              0);
    EXPECT_LT(OwnerOnlyFiles::createFile(link), 0);
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("target"))));
}

TEST_F(OwnerOnlyFilesTest, MissingFoldersAreMadeOwnerOnlyAndOthersAreLeft) {
    ScopedUmask umask(0);
    const QString folder = in(QStringLiteral("a/b/data"));
    ASSERT_TRUE(OwnerOnlyFiles::createFolder(folder));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_TRUE(OwnerOnlyFiles::createFolder(folder));  // already there

    const QString wide = in(QStringLiteral("wide"));
    ASSERT_TRUE(QDir().mkdir(wide));
    ASSERT_EQ(::chmod(QFile::encodeName(wide).constData(), 0755), 0);
    EXPECT_TRUE(OwnerOnlyFiles::createFolder(wide));
    EXPECT_EQ(modeOf(wide), mode_t(0755));  // narrowing is narrow()'s job

    makeFile(in(QStringLiteral("plain")), 0600);
    EXPECT_FALSE(OwnerOnlyFiles::createFolder(in(QStringLiteral("plain"))));
}

TEST_F(OwnerOnlyFilesTest, NarrowingTakesGroupAndOthersRightsWithOneLine) {
    const struct {
        const char* name;
        bool folder;
        mode_t before;
        mode_t after;
    } cases[] = {
        {"key", false, 0644, 0600},   {"shared", false, 0666, 0600}, {"group", false, 0640, 0600},
        {"private", false, 0600, 0600}, {"readonly", false, 0400, 0400},
        {"data", true, 0755, 0700},   {"closed", true, 0700, 0700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = in(QString::fromLatin1(c.name));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkdir(path));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        } else {
            makeFile(path, c.before);
        }
        m_Log.clear();
        EXPECT_TRUE(OwnerOnlyFiles::narrow(path));
        EXPECT_EQ(modeOf(path), c.after);
        EXPECT_EQ(m_Log.count("Narrowed " + path.toStdString() + " to its owner"),
                  c.before == c.after ? 0u : 1u);
        if (c.before != c.after) {
            const QString rights = QStringLiteral("(mode 0%1 became 0%2)")
                                       .arg(c.before, 0, 8)
                                       .arg(c.after, 0, 8);
            EXPECT_TRUE(m_Log.contains(rights.toStdString()));
        }
    }
    EXPECT_FALSE(OwnerOnlyFiles::narrow(in(QStringLiteral("missing"))));
}

}  // namespace

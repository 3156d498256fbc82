#include "ovra/filesystem/filesystem.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <string>

#include "ovra/string/bytes.h"

using Ovra::Bytes;
using Ovra::Filesystem;

namespace {

class FilesystemTest : public ::testing::Test {
protected:
    // The UTF-8 path of a name in the temporary folder.
    Bytes path(const char* name) const {
        const QByteArray p = m_dir.filePath(QString::fromUtf8(name)).toUtf8();
        return Bytes::Copy(p.constData(), p.size());
    }
    QByteArray content(const char* name) const {
        QFile file(m_dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }
    void put(const char* name, const QByteArray& data) const {
        QFile file(m_dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(data), data.size());
    }

    QTemporaryDir m_dir;
};

TEST_F(FilesystemTest, MissingEmptyAndUnreadableFilesReadAsNull) {
    EXPECT_TRUE(Filesystem::readFile(path("missing")).isNull());
    put("empty", QByteArray());
    EXPECT_TRUE(Filesystem::readFile(path("empty")).isNull());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    EXPECT_TRUE(Filesystem::readFile(path("folder")).isNull());
    EXPECT_TRUE(Filesystem::readFile(Bytes()).isNull());
    EXPECT_TRUE(Filesystem::readFile(Bytes("")).isNull());
}

TEST_F(FilesystemTest, ReadsTheWholeContent) {
    QByteArray data;
    for (int i = 0; i < 300000; ++i) data.append(static_cast<char>(i * 7));
    put("data", data);
    const Bytes read = Filesystem::readFile(path("data"));
    ASSERT_EQ(read.Length(), static_cast<unsigned long>(data.size()));
    EXPECT_EQ(QByteArray(read.Ptr(), static_cast<int>(read.Length())), data);
}

TEST_F(FilesystemTest, WriteCreatesAndReplaces) {
    EXPECT_TRUE(Filesystem::writeFile(path("new"), Bytes("a longer first content"), 3));
    EXPECT_EQ(content("new"), QByteArray("a longer first content"));
    EXPECT_TRUE(Filesystem::writeFile(path("new"), Bytes("short"), 3));
    EXPECT_EQ(content("new"), QByteArray("short"));
    EXPECT_TRUE(Filesystem::writeFile(path("new"), Bytes(), 3));
    EXPECT_EQ(content("new"), QByteArray());
    EXPECT_TRUE(Filesystem::writeFile(path("new"), Bytes("a\0b", 3), 0));
    EXPECT_EQ(content("new"), QByteArray("a\0b", 3));
    EXPECT_EQ(std::string(Filesystem::readFile(path("new")).Ptr(), 3), std::string("a\0b", 3));
}

TEST_F(FilesystemTest, PathsAreUtf8UpToTheFirstNul) {
    const Bytes name = path("caf\xc3\xa9.txt");
    EXPECT_TRUE(Filesystem::writeFile(name, Bytes("x"), 3));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QString::fromUtf8("caf\xc3\xa9.txt"))));

    Bytes withNul = path("cut");
    withNul << Bytes("\0ignored", 8);
    EXPECT_TRUE(Filesystem::writeFile(withNul, Bytes("y"), 3));
    EXPECT_EQ(content("cut"), QByteArray("y"));
    EXPECT_EQ(std::string(Filesystem::readFile(withNul).Ptr(), 1), "y");
}

TEST_F(FilesystemTest, FailedWritesReturnFalse) {
    EXPECT_FALSE(Filesystem::writeFile(path("no/such/folder/file"), Bytes("x"), 3));
    EXPECT_FALSE(Filesystem::writeFile(Bytes(), Bytes("x"), 3));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    EXPECT_FALSE(Filesystem::writeFile(path("folder"), Bytes("x"), 3));
    // Every write to /dev/full fails with "no space left".
    ASSERT_TRUE(QFileInfo::exists("/dev/full"));
    EXPECT_FALSE(Filesystem::writeFile(Bytes("/dev/full"), Bytes("some bytes"), 3));
    const Bytes large = Bytes("0123456789abcdef").repeated(65536);
    EXPECT_FALSE(Filesystem::writeFile(Bytes("/dev/full"), large, 3));
}

}  // namespace

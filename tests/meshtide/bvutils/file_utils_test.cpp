#include "meshtide/bvutils/FileUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include "meshtide/bvutils/Settings.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/temp_working_dir.h"

namespace {

using Ovra::Test::TempWorkingDir;

// Parses the given text as an INI file.
class IniFile : public ::testing::Test {
protected:
    QDomDocument parse(const QByteArray& content) {
        EXPECT_TRUE(m_dir.writeFile("test.ini", content));
        return TFileUtils::ParseIniFile(m_dir.filePath("test.ini"));
    }
    QString value(QDomDocument& doc, const QString& section, const QString& key) {
        QString result = QStringLiteral("<unset>");
        return TFileUtils::GetIniValue(doc, section, key, result) ? result : QStringLiteral("<none>");
    }
    TempWorkingDir m_dir;
};

TEST_F(IniFile, SectionsAndParametersBecomeElementsInFileOrder) {
    QDomDocument doc = parse("; comment\n[Main]\nServer=conf.example.test\nPort=443\n"
                             "[ Spaced Name ]\nkey = value \n[Main]\nServer=second\n");
    ASSERT_FALSE(doc.isNull());
    EXPECT_EQ(doc.doctype().name(), "INI");
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "INI");
    const QDomNodeList sections = root.elementsByTagName("Section");
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections.at(1).toElement().attribute("name"), " Spaced Name ");
    EXPECT_EQ(sections.at(0).childNodes().size(), 2);

    EXPECT_EQ(value(doc, "Main", "Port"), "443");
    EXPECT_EQ(value(doc, "Main", "Server"), "conf.example.test");
    EXPECT_EQ(value(doc, " Spaced Name ", "key "), " value");  // trimmed only at the line ends
    EXPECT_EQ(value(doc, "Spaced Name", "key"), "<none>");
}

TEST_F(IniFile, CrLfAndLfParseAlike) {
    const QByteArray lf = "[A]\nx=1\n\n;c\n[B]\ny=2\n";
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    const QDomDocument fromLf = parse(lf);
    const QDomDocument fromCrLf = parse(crlf);
    ASSERT_FALSE(fromCrLf.isNull());
    EXPECT_EQ(fromCrLf.toString(), fromLf.toString());
}

TEST_F(IniFile, MalformedOrUnreadableFilesGiveTheNullDocument) {
    const char* bad[] = {
        "orphan=1\n[A]\nx=1\n",  // parameter before any section
        "[A]\n=1\n",             // "=" as the first character
        "[A]\nnoequals\n",       // no "=" at all
        "[A\nx=1\n",             // unclosed section line
        "",                      // empty file
    };
    for (const char* content : bad) EXPECT_TRUE(parse(content).isNull()) << content;
    EXPECT_TRUE(TFileUtils::ParseIniFile(m_dir.filePath("missing.ini")).isNull());
    EXPECT_TRUE(TFileUtils::ParseIniFile(m_dir.path()).isNull());
}

TEST_F(IniFile, OnlyCommentsAndBlanksGiveAnEmptyRoot) {
    QDomDocument doc = parse("; one\n\n   \n;two\n");
    ASSERT_FALSE(doc.isNull());
    EXPECT_EQ(doc.documentElement().tagName(), "INI");
    EXPECT_FALSE(doc.documentElement().hasChildNodes());
    EXPECT_EQ(value(doc, "A", "x"), "<none>");
}

TEST_F(IniFile, ParameterWithoutValueIsFoundWithEmptyText) {
    QDomDocument doc = parse("[A]\nempty=\n");
    EXPECT_EQ(value(doc, "A", "empty"), "");
}

TEST_F(IniFile, LookupUsesTheFirstSameNamedSectionThatHasParameters) {
    QDomDocument doc = parse("[A]\n[A]\nx=1\n[A]\ny=2\n");
    EXPECT_EQ(value(doc, "A", "x"), "1");
    EXPECT_EQ(value(doc, "A", "y"), "<none>");
}

// A document built by hand can hold what no INI file gives: a parameter whose
// first child is an element. The lookup passes it over for the next of that name.
TEST_F(IniFile, LookupTakesTheFirstSameNamedParameterThatStartsWithText) {
    QDomDocument doc;
    QDomElement root = doc.createElement("INI");
    doc.appendChild(root);
    QDomElement section = doc.createElement("Section");
    section.setAttribute("name", "A");
    root.appendChild(section);
    auto addParameter = [&](QDomNode first) {
        QDomElement parameter = doc.createElement("Parameter");
        parameter.setAttribute("name", "x");
        parameter.appendChild(first);
        section.appendChild(parameter);
        return parameter;
    };
    addParameter(doc.createElement("nested")).appendChild(doc.createTextNode("after element"));
    addParameter(doc.createTextNode("second"));
    addParameter(doc.createTextNode("third"));
    EXPECT_EQ(value(doc, "A", "x"), "second");

    // With no text-first parameter of that name the lookup fails and leaves the value.
    section.removeChild(section.lastChild());
    section.removeChild(section.lastChild());
    EXPECT_EQ(value(doc, "A", "x"), "<none>");
}

TEST_F(IniFile, LookupRefusesEmptyNamesAndNullDocuments) {
    QDomDocument doc = parse("[A]\nx=1\n");
    EXPECT_EQ(value(doc, "", "x"), "<none>");
    EXPECT_EQ(value(doc, "A", ""), "<none>");
    QDomDocument null;
    QString untouched = "kept";
    EXPECT_FALSE(TFileUtils::GetIniValue(null, "A", "x", untouched));
    EXPECT_EQ(untouched, "kept");
}

TEST_F(IniFile, TextIsUtf8) {
    QDomDocument doc = parse("[A]\nname=Gr\xc3\xbc\xc3\x9f" "e\n");
    EXPECT_EQ(value(doc, "A", "name"), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e"));
}

class Folders : public ::testing::Test {
protected:
    QString in(const QString& name) const { return m_dir.filePath(name); }
    TempWorkingDir m_dir;
};

TEST_F(Folders, MakeSureDirectoryExistsCreatesTheFolderPart) {
    EXPECT_TRUE(TFileUtils::MakeSureDirectoryExists(in("a/b/")));
    EXPECT_TRUE(QFileInfo(in("a/b")).isDir());

    EXPECT_TRUE(TFileUtils::MakeSureDirectoryExists(in("c/d/file.txt")));
    EXPECT_TRUE(QFileInfo(in("c/d")).isDir());
    EXPECT_FALSE(QFileInfo::exists(in("c/d/file.txt")));

    EXPECT_TRUE(TFileUtils::MakeSureDirectoryExists("rel/x/"));  // from the current folder
    EXPECT_TRUE(QFileInfo(in("rel/x")).isDir());
    EXPECT_TRUE(TFileUtils::MakeSureDirectoryExists(""));
    EXPECT_TRUE(TFileUtils::MakeSureDirectoryExists("plain.txt"));
    EXPECT_TRUE(TFileUtils::MakeSureDirectoryExists("/etc/passwd"));
}

TEST_F(Folders, MakeSureDirectoryExistsFailsBelowARegularFile) {
    ASSERT_TRUE(m_dir.writeFile("blocker", "x"));
    EXPECT_FALSE(TFileUtils::MakeSureDirectoryExists(in("blocker/sub/")));
    EXPECT_FALSE(TFileUtils::MakeSureDirectoryExists(in("blocker/")));
}

TEST_F(Folders, WritabilityProbeLeavesNothingBehind) {
    EXPECT_TRUE(TFileUtils::IsDirectoryWriteable(m_dir.path()));
    EXPECT_TRUE(TFileUtils::IsDirectoryWriteable(m_dir.path() + "/"));
    EXPECT_TRUE(TFileUtils::IsDirectoryWriteable(""));
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    ASSERT_TRUE(m_dir.writeFile("file", "x"));
    EXPECT_FALSE(TFileUtils::IsDirectoryWriteable(in("missing")));
    EXPECT_FALSE(TFileUtils::IsDirectoryWriteable(in("file")));
}

TEST_F(Folders, TempDirDefaultsToTheSystemsAndAcceptsOnlyWritableFolders) {
    EXPECT_EQ(TFileUtils::GetTempDir(), QDir::tempPath() + "/");
    ASSERT_TRUE(m_dir.writeFile("file", "x"));
    EXPECT_FALSE(TFileUtils::SetTempDir(""));
    EXPECT_FALSE(TFileUtils::SetTempDir(in("missing")));
    EXPECT_FALSE(TFileUtils::SetTempDir(in("file")));
    EXPECT_EQ(TFileUtils::GetTempDir(), QDir::tempPath() + "/");

    EXPECT_TRUE(TFileUtils::SetTempDir(m_dir.path()));
    EXPECT_EQ(TFileUtils::GetTempDir(), m_dir.path() + "/");
}

TEST_F(Folders, TempDirIsConsistentUnderConcurrentUse) {
    ASSERT_TRUE(QDir().mkpath(in("one")) && QDir().mkpath(in("two")));
    const QSet<QString> valid = {QDir::tempPath() + "/", in("one") + "/", in("two") + "/"};
    std::atomic<int> bad{0};
    // std::thread: its join is a hand-over the thread checker sees.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if ((i + t) % 4 == 0 && !TFileUtils::SetTempDir(in(t % 2 ? "one" : "two"))) ++bad;
                if (!valid.contains(TFileUtils::GetTempDir())) ++bad;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(valid.contains(TFileUtils::GetTempDir()));
}

TEST_F(Folders, CurrentPathEndsInSlash) {
    EXPECT_EQ(TFileUtils::GetCurrentPath(), QDir::currentPath() + "/");
}

TEST_F(Folders, FileTestsAnswerForExistingAndMissingFiles) {
    ASSERT_TRUE(m_dir.writeFile("file", "x"));
    EXPECT_TRUE(TFileUtils::DoesFileExist(in("file")));
    EXPECT_TRUE(TFileUtils::IsFileReadable(in("file")));
    EXPECT_TRUE(TFileUtils::IsFileWriteable(in("file")));

    EXPECT_FALSE(TFileUtils::DoesFileExist(in("missing")));
    EXPECT_FALSE(TFileUtils::IsFileReadable(in("missing")));
    EXPECT_FALSE(TFileUtils::IsFileWriteable(in("missing")));
    EXPECT_TRUE(TFileUtils::GetNetscapePath(0).isEmpty());
    EXPECT_TRUE(TFileUtils::GetInstallPath(0).isEmpty());
}

class UserFolders : public ::testing::Test {
protected:
    Meshtide::Test::TempUserHome m_home;
};

TEST_F(UserFolders, SpecialFoldersComeFromTheUsersHome) {
    const QString home = m_home.home() + "/";
    EXPECT_EQ(TFileUtils::GetSpecialPath(TFileUtils::eHomeFolder), home);
    EXPECT_EQ(TFileUtils::GetSpecialPath(TFileUtils::eAppDataFolder), home + ".appdata/");
    EXPECT_EQ(TFileUtils::GetSpecialPath(TFileUtils::eAppDataLocalFolder), home + ".appdata-local/");
    EXPECT_FALSE(QFileInfo::exists(home + ".appdata-local"));  // not created
    EXPECT_EQ(TFileUtils::GetSpecialPath(TFileUtils::eSystemFolder), "/");

    EXPECT_TRUE(TFileUtils::GetSpecialPath(TFileUtils::eDesktopFolder).isEmpty());
    ASSERT_TRUE(QDir(m_home.home()).mkdir("Desktop"));
    EXPECT_EQ(TFileUtils::GetSpecialPath(TFileUtils::eDesktopFolder), home + "Desktop/");

    const QString temp = QDir::tempPath() + "/";
    EXPECT_EQ(TFileUtils::GetSpecialPath(TFileUtils::eTempFolder), temp);
    EXPECT_EQ(TFileUtils::GetSpecialPath(static_cast<TFileUtils::ESpecial>(9)), temp);
}

TEST_F(UserFolders, CachePathDefaultsBelowTheHomeAndIsStored) {
    const QString expected = m_home.home() + "/.appdata-local/Brevan/Cache/";
    EXPECT_EQ(TFileUtils::GetCachePath(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(TSettings().GetValue(TSettings::ksCachePath).toString(), expected);
}

TEST_F(UserFolders, StoredCachePathWithBackslashesIsUsedWithSlashes) {
    TSettings().SetValue(TSettings::ksCachePath, m_home.home() + "\\cache\\here");
    EXPECT_EQ(TFileUtils::GetCachePath(), m_home.home() + "/cache/here/");
    EXPECT_TRUE(QFileInfo(m_home.home() + "/cache/here").isDir());
}

TEST_F(UserFolders, UnusableCachePathGivesNoneAndKeepsTheSetting) {
    QFile blocker(m_home.home() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString stored = m_home.home() + "/blocker/cache/";
    TSettings().SetValue(TSettings::ksCachePath, stored);
    EXPECT_TRUE(TFileUtils::GetCachePath().isEmpty());
    EXPECT_EQ(TSettings().GetValue(TSettings::ksCachePath).toString(), stored);
}

}  // namespace

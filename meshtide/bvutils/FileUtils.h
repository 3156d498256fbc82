#pragma once

#include <QDomDocument>
#include <QMutex>
#include <QObject>
#include <QString>

// The library's file-system utilities: special folders, the temporary and
// cache folders, folder creation and writability, file tests, and INI files
// read into a DOM tree. All class-level; the only state is the temporary
// folder, which the host may redirect and any thread may read.
class TFileUtils : public QObject {
public:
    // Values from 7 up all mean the temporary folder.
    enum ESpecial : int {
        eSystemFolder = 0,
        eHomeFolder = 1,
        eApplicationsFolder = 2,
        eDocumentsFolder = 3,
        eDesktopFolder = 4,
        eAppDataFolder = 5,
        eAppDataLocalFolder = 6,
        eTempFolder = 7,
    };

    // Sub-paths for the library's hosts.
    static const QString ksBrevanSubPath;
    static const QString ksBrevanClient120SubPath;
    static const QString ksBrevanClient110SubPath;
    static const QString ksBrevanClient100SubPath;
    static const QString ksBrevanClient90SubPath;
    static const QString ksClientName;

    // Ends in "/"; empty when the folder does not exist.
    static QString GetSpecialPath(ESpecial which);
    static QString GetCurrentPath();

    static QString GetTempDir();
    // Accepts only a writable folder.
    static bool SetTempDir(const QString& dir);

    // Creates the folder part of the path (all of it when it ends in "/").
    static bool MakeSureDirectoryExists(const QString& path);
    static bool IsDirectoryWriteable(const QString& dir);
    // The "CachePath" setting, or a default that is then stored; empty when no
    // usable folder exists.
    static QString GetCachePath();

    static bool IsFileWriteable(const QString& path);
    static bool IsFileReadable(const QString& path);
    static bool DoesFileExist(const QString& path);
    // Neither folder exists on this platform: both answer an empty path
    // unless a test named a folder (an empty one restores the stub). Set
    // them before other threads ask.
    static QString GetNetscapePath(int);
    static QString GetInstallPath(int);
    static void SetNetscapeFolder(const QString& folder);
    static void SetInstallFolder(const QString& folder);

    // Root "INI", one "Section" element per section line with one "Parameter"
    // element per parameter; a null document for an unreadable or malformed file.
    static QDomDocument ParseIniFile(const QString& path);
    static bool GetIniValue(QDomDocument& doc, const QString& section, const QString& key,
                            QString& value);

private:
    TFileUtils() = default;

    QString InternalSpecialFolderHelper(ESpecial which);

    static TFileUtils fgSingleton;

    QMutex fTempDirLock;
    QString fTempDir;
};

// A four-part version number (major.minor.revision.build) parsed from dotted
// text, compared part by part and formatted back.
class TFileVersion {
public:
    TFileVersion() = default;
    TFileVersion(quint16 major, quint16 minor, quint16 revision, quint16 build);
    // A piece that is not a number from 0 to 65535 reads as 0; pieces after
    // the fourth are ignored.
    TFileVersion(const QString& text);
    TFileVersion& operator=(const QString& text);

    void Clear();
    // Versions are not stored in files here: always false, value unchanged.
    bool Load(const QString& path);
    // "major.minor.revision.build".
    QString GetString() const;

    bool operator<(const TFileVersion& other) const;
    bool operator<=(const TFileVersion& other) const;

private:
    void Parse(const QString& text);

    quint16 fMajor = 0;
    quint16 fMinor = 0;
    quint16 fRevision = 0;
    quint16 fBuild = 0;
    // Filled on first formatting; emptied only by Clear and parsing.
    mutable QString fText;
};

#include "meshtide/bvutils/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <tuple>

#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/ThreadLocks.h"

const QString TFileUtils::ksBrevanSubPath = QStringLiteral("Brevan/");
const QString TFileUtils::ksBrevanClient120SubPath = QStringLiteral("Client120/");
const QString TFileUtils::ksBrevanClient110SubPath = QStringLiteral("Client110/");
const QString TFileUtils::ksBrevanClient100SubPath = QStringLiteral("Client100/");
const QString TFileUtils::ksBrevanClient90SubPath = QStringLiteral("Client90/");
const QString TFileUtils::ksClientName = QStringLiteral("client");

TFileUtils TFileUtils::fgSingleton;

namespace {

const QLatin1Char kSlash('/');

QString withSlash(QString path) {
    if (!path.endsWith(kSlash)) path += kSlash;
    return path;
}

// The folder a special-folder value stands for, before any suffix.
QString baseFolder(TFileUtils::ESpecial which) {
    switch (which) {
        case TFileUtils::eSystemFolder: return QStringLiteral("/");
        case TFileUtils::eHomeFolder:
        case TFileUtils::eAppDataFolder:
        case TFileUtils::eAppDataLocalFolder:
            return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
        case TFileUtils::eApplicationsFolder:
            return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        case TFileUtils::eDocumentsFolder:
            return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        case TFileUtils::eDesktopFolder:
            return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        default: return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    }
}

QString folderSuffix(TFileUtils::ESpecial which) {
    switch (which) {
        case TFileUtils::eAppDataFolder: return QStringLiteral(".appdata/");
        case TFileUtils::eAppDataLocalFolder: return QStringLiteral(".appdata-local/");
        default: return QString();
    }
}

}  // namespace

QString TFileUtils::GetSpecialPath(ESpecial which) {
    return fgSingleton.InternalSpecialFolderHelper(which);
}

QString TFileUtils::InternalSpecialFolderHelper(ESpecial which) {
    qDebug("GetSpecialPath(%d)", int(which));
    // Like the folder manager asked not to create folders: a missing one is no answer.
    const QString base = baseFolder(which);
    if (base.isEmpty() || !QFileInfo(base).isDir()) {
        qDebug("No folder of type %d at \"%s\"", int(which), qPrintable(base));
        return QString();
    }
    const QString path = withSlash(base) + folderSuffix(which);
    qDebug("Found path %s", qPrintable(path));
    return path;
}

QString TFileUtils::GetCurrentPath() { return withSlash(QDir::currentPath()); }

QString TFileUtils::GetTempDir() {
    TMutexLocker lock(&fgSingleton.fTempDirLock);
    if (fgSingleton.fTempDir.isEmpty()) fgSingleton.fTempDir = withSlash(QDir::tempPath());
    return fgSingleton.fTempDir;
}

bool TFileUtils::SetTempDir(const QString& dir) {
    if (dir.isEmpty()) return false;
    const QString path = withSlash(dir);
    if (!IsDirectoryWriteable(path)) return false;
    TMutexLocker lock(&fgSingleton.fTempDirLock);
    fgSingleton.fTempDir = path;
    return true;
}

bool TFileUtils::MakeSureDirectoryExists(const QString& path) {
    QString file = path.isEmpty() ? QStringLiteral("./") : path;
    if (file.endsWith(kSlash)) file += QStringLiteral("foo.bar");
    const int slash = file.lastIndexOf(kSlash);
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/")
                                                                        : file.left(slash);
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

bool TFileUtils::IsDirectoryWriteable(const QString& dir) {
    const QString folder = withSlash(dir.isEmpty() ? QStringLiteral("./") : dir);
    QTemporaryFile probe(folder + QStringLiteral("~bvXXXXX"));
    if (!probe.open()) return false;
    probe.close();
    probe.remove();
    return true;
}

QString TFileUtils::GetCachePath() {
    TSettings settings;
    QString path = settings.GetValue(TSettings::ksCachePath).toString();
    path.replace(QLatin1Char('\\'), kSlash);
    if (path.isEmpty()) {
        path = fgSingleton.InternalSpecialFolderHelper(eAppDataLocalFolder);
        if (path.isEmpty()) path = GetTempDir();
        if (!path.isEmpty()) path += QStringLiteral("Brevan/Cache/");
        settings.SetValue(TSettings::ksCachePath, path);
    }
    if (path.isEmpty()) return QString();
    // A folder stored without its final "/" still means that folder.
    path = withSlash(path);
    if (!MakeSureDirectoryExists(path) || !IsDirectoryWriteable(path)) return QString();
    return path;
}

bool TFileUtils::IsFileWriteable(const QString& path) {
    return QFileInfo(path).permission(QFile::WriteUser);
}

bool TFileUtils::IsFileReadable(const QString& path) {
    return QFileInfo(path).permission(QFile::ReadUser);
}

bool TFileUtils::DoesFileExist(const QString& path) { return QFileInfo::exists(path); }

namespace {

// Named only by tests.
QString gNetscapeFolder;
QString gInstallFolder;

}  // namespace

QString TFileUtils::GetNetscapePath(int) { return gNetscapeFolder; }

QString TFileUtils::GetInstallPath(int) { return gInstallFolder; }

void TFileUtils::SetNetscapeFolder(const QString& folder) { gNetscapeFolder = folder; }

void TFileUtils::SetInstallFolder(const QString& folder) { gInstallFolder = folder; }

QDomDocument TFileUtils::ParseIniFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QDomDocument();
    const QByteArray bytes = file.readAll();
    if (file.size() == 0 || bytes.size() != file.size()) return QDomDocument();

    QDomDocument doc(QStringLiteral("INI"));
    QDomElement root = doc.createElement(QStringLiteral("INI"));
    doc.appendChild(root);
    QDomElement section;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) &&
            line.size() >= 2) {
            section = doc.createElement(QStringLiteral("Section"));
            section.setAttribute(QStringLiteral("name"), line.mid(1, line.size() - 2));
            root.appendChild(section);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || section.isNull()) return QDomDocument();
        QDomElement parameter = doc.createElement(QStringLiteral("Parameter"));
        parameter.setAttribute(QStringLiteral("name"), line.left(equals));
        parameter.appendChild(doc.createTextNode(line.mid(equals + 1)));
        section.appendChild(parameter);
    }
    return doc;
}

namespace {

// The first child element named by its "name" attribute that passes the test.
template <typename Test>
QDomElement firstNamedChild(const QDomElement& parent, const QString& name, Test passes) {
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.attribute(QStringLiteral("name")) == name && passes(child)) return child;
    }
    return QDomElement();
}

}  // namespace

bool TFileUtils::GetIniValue(QDomDocument& doc, const QString& section, const QString& key,
                             QString& value) {
    const QDomElement root = doc.firstChildElement(QStringLiteral("INI"));
    if (root.isNull() || !root.hasChildNodes() || section.isEmpty() || key.isEmpty()) return false;
    const QDomElement sectionElement = firstNamedChild(
        root, section, [](const QDomElement& element) { return element.hasChildNodes(); });
    if (sectionElement.isNull()) return false;

    // A same-named parameter whose first child is no text is passed over.
    const QDomElement parameter =
        firstNamedChild(sectionElement, key, [](const QDomElement& element) {
            return element.hasChildNodes() && element.firstChild().isText();
        });
    if (parameter.isNull()) return false;
    value = parameter.firstChild().toText().data();
    return true;
}

TFileVersion::TFileVersion(quint16 major, quint16 minor, quint16 revision, quint16 build)
    : fMajor(major), fMinor(minor), fRevision(revision), fBuild(build) {}

TFileVersion::TFileVersion(const QString& text) { Parse(text); }

TFileVersion& TFileVersion::operator=(const QString& text) {
    Parse(text);
    return *this;
}

void TFileVersion::Clear() {
    fMajor = fMinor = fRevision = fBuild = 0;
    fText.clear();
}

bool TFileVersion::Load(const QString&) { return false; }

void TFileVersion::Parse(const QString& text) {
    Clear();
    const QStringList pieces = text.split(QLatin1Char('.'));
    quint16* const parts[] = {&fMajor, &fMinor, &fRevision, &fBuild};
    for (int i = 0; i < 4 && i < pieces.size(); ++i) {
        bool ok = false;
        const ushort value = pieces.at(i).toUShort(&ok, 10);
        *parts[i] = ok ? value : 0;
    }
}

QString TFileVersion::GetString() const {
    if (fText.isEmpty())
        fText = QStringLiteral("%1.%2.%3.%4").arg(fMajor).arg(fMinor).arg(fRevision).arg(fBuild);
    return fText;
}

bool TFileVersion::operator<(const TFileVersion& other) const {
    return std::tie(fMajor, fMinor, fRevision, fBuild) <
           std::tie(other.fMajor, other.fMinor, other.fRevision, other.fBuild);
}

bool TFileVersion::operator<=(const TFileVersion& other) const { return !(other < *this); }

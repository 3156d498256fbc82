#include "ovra/core/logger/apache/apache_logger.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <log4cxx/helpers/exception.h>

#include "ovra/string/bytes.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"

namespace Ovra {
namespace Core {
namespace Logging {
namespace {

constexpr const char kLogFolder[] = "/logs";
const QStringList kLogPattern{QStringLiteral("*.log.*")};

// The files of one folder matching the rolled-over log names, in the
// folder's own order, as absolute paths.
void addRolledFiles(const QDir& folder, QStringList& files) {
    const QFileInfoList entries =
        folder.entryInfoList(kLogPattern, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) files << entry.absoluteFilePath();
}

// The log file of each appender: the value of its first "file" parameter.
void addAppenderFiles(QStringList& files) {
    QFile file(QStringLiteral("LogConfig.xml"));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray content = file.readAll();
    Xml::Parser parser;
    const Xml::Element root =
        parser.parse(Bytes::Copy(content.constData(), content.size()), Strings::Encodings::Utf8);
    if (root.isNull()) return;
    for (Xml::Element appender = root.getChild("appender", Bytes()); !appender.isNull();
         appender = appender.getNextSibling("appender", Bytes())) {
        for (Xml::Element param = appender.getChild("param", Bytes()); !param.isNull();
             param = param.getNextSibling("param", Bytes())) {
            if (param.getAttribute("name", Bytes()).Value() != "file") continue;
            const Bytes value = param.getAttribute("value", Bytes()).Value();
            files << QString::fromLatin1(value.Ptr(), static_cast<int>(value.Length()));
            break;
        }
    }
}

}  // namespace

QStringList ApacheLogger::getLogFiles() {
    QStringList files;
    addAppenderFiles(files);
    const QDir folder(QDir::toNativeSeparators(QDir::currentPath() + QLatin1String(kLogFolder)));
    if (!folder.exists()) return files;
    addRolledFiles(folder, files);
    const QFileInfoList subfolders =
        folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& sub : subfolders) addRolledFiles(QDir(sub.absoluteFilePath()), files);
    return files;
}

void ApacheLogger::clearLogs(bool restart) {
    try {
        Stop();
        // A file that cannot be removed stays; the others still go.
        for (const QString& path : getLogFiles()) QFile::remove(path);
    } catch (const log4cxx::helpers::Exception&) {
    }
    if (restart) ReStart();
}

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra

#include "tests/support/temp_working_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Ovra {
namespace Test {

TempWorkingDir::TempWorkingDir() : m_previous(QDir::currentPath()) {
    QDir::setCurrent(m_dir.path());
}

TempWorkingDir::~TempWorkingDir() { QDir::setCurrent(m_previous); }

bool TempWorkingDir::writeFile(const QString& name, const QByteArray& content) const {
    const QString path = filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(content) == content.size();
}

QByteArray TempWorkingDir::readFile(const QString& name) const {
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

}  // namespace Test
}  // namespace Ovra

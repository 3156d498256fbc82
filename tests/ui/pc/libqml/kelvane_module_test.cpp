// The shared QML module "Kelvane.Controls", "Kelvane.Styles" and
// "Kelvane.Utils", in windows of the shared engine, offscreen.
#include <QFile>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/qt_message_capture.h"
#include "tests/ui/pc/libqml/kelvane_module_fixture.h"

static void addProgramResources() { Q_INIT_RESOURCE(resources); }

namespace {

using PondrelTest::KelvaneModuleTest;

struct QmldirEntry {
    QString name;
    QString version;
    QString path;
};

// The lines after the first of a module's qmldir.
std::vector<QmldirEntry> qmldirEntries(const QString& module, QString* firstLine) {
    QFile file(QStringLiteral(":/modules/Kelvane/%1/qmldir").arg(module));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << module.toStdString();
    QTextStream in(&file);
    *firstLine = in.readLine();
    std::vector<QmldirEntry> entries;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty()) continue;
        EXPECT_EQ(fields.size(), 3) << fields.join(QLatin1Char(' ')).toStdString();
        entries.push_back({fields.value(0), fields.value(1), fields.value(2)});
    }
    return entries;
}

TEST_F(KelvaneModuleTest, EachQmldirNamesItsModuleAndListsLoadableComponents) {
    addProgramResources();
    const struct {
        const char* module;
        size_t count;
    } modules[] = {{"Controls", 45}, {"Styles", 1}, {"Utils", 3}};
    for (const auto& m : modules) {
        const QString module = QString::fromLatin1(m.module);
        QString first;
        const auto entries = qmldirEntries(module, &first);
        EXPECT_EQ(first, QStringLiteral("module Kelvane.") + module);
        EXPECT_EQ(entries.size(), m.count) << m.module;
        for (const QmldirEntry& entry : entries) {
            SCOPED_TRACE(entry.name.toStdString());
            EXPECT_EQ(entry.version, QStringLiteral("2.0"));
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/modules/Kelvane/%1/%2").arg(module, entry.path)));
            TestSupport::QtMessageCapture messages;
            auto window = load(QStringLiteral("Item { width: 200; height: 200\n  %1 { objectName: 'component' }\n}\n")
                                   .arg(entry.name)
                                   .toUtf8(),
                               module);
            EXPECT_TRUE(window) << messages.texts(QtWarningMsg).join(QLatin1Char('\n')).toStdString();
            if (!window) continue;
            EXPECT_TRUE(findObject(window.get(), "component"));
            QCoreApplication::processEvents();
            EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty())
                << messages.texts(QtWarningMsg).join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(messages.texts(QtCriticalMsg).isEmpty())
                << messages.texts(QtCriticalMsg).join(QLatin1Char('\n')).toStdString();
        }
    }
}

}  // namespace

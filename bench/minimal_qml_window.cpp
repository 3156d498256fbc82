// The peer of the start-up benchmark: the least a QML program does to show
// a window.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick 2.12\nimport QtQuick.Window 2.12\n"
                    "Window { width: 400; height: 300; visible: true; color: \"white\" }");
    return QGuiApplication::exec();
}

#include "ui/pc/program.h"

#include <QStringList>

#include <memory>

#include "ui/pc/Utils/mac_helper.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/style.h"

namespace {

// What a later start hands to the running instance.
QString handOffMessage(int argc, char** argv) {
    if (argc < 2) return QStringLiteral("activate!");
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromUtf8(argv[i]);
    return arguments.join(QLatin1Char(' '));
}

}  // namespace

int runProgram(int& argc, char** argv) {
    Utils::MacHelper::applyFontWorkarounds();
    Utils::MacHelper::addSslCertificatesFromKeyChainsToQSslSocket();
    Utils::MacHelper::disableUnneededMenuItems();

    // The web engine shares its OpenGL context: the attribute must come
    // before the application object, which then makes that context.
    Utils::WebEngineInitHelper::webEngineInitialize();
    auto application = std::make_unique<Application>(argc, argv);
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() +
                                     QStringLiteral("/../PlugIns"));

    if (application->isRunning()) {
        application->sendMessage(handOffMessage(argc, argv), 5000);
        return 0;
    }

    auto style = std::make_unique<QML::Style>();
    const int result = application->initialize() ? QApplication::exec() : 1;
    style.reset();
    application.reset();
    return result;
}

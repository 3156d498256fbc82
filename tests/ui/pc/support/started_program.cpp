#include "tests/ui/pc/support/started_program.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>

#include "platform/corlen/client.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace PondrelTest {

void StartedProgram::create(const QList<QByteArray>& arguments) {
    m_Boxes.reset();
    m_App = std::make_unique<ApplicationHolder>(arguments);
    m_Boxes = std::make_unique<MessageBoxAnswerer>();
    m_Boxes->script(m_Early);
    m_Early.clear();
}

bool StartedProgram::start(bool eulaAccepted, const QList<QByteArray>& arguments) {
    create(arguments);
    if (eulaAccepted)
        Corlen::Settings(Corlen::Settings::Application)
            .setValue(QStringLiteral("eulaAccepted"), true);
    return app().initialize();
}

bool StartedProgram::startWithStyle() {
    create();
    Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("eulaAccepted"), true);
    m_Style = std::make_unique<QML::Style>();
    return app().initialize();
}

Corlen::Sessions::SessionManagerBase* StartedProgram::signInAndWait() {
    // The address the core's local service answers to.
    emit app().getLoginWindow()->signin(QStringLiteral("ann"), QStringLiteral("pw"),
                                        QStringLiteral("local:"));
    TestSupport::spinUntil([this] { return app().getMainWindow() != nullptr; });
    return app().getSessionManager();
}

bool StartedProgram::signOutAndQuit() {
    app().getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    const bool signedOut = TestSupport::spinUntil([this] {
        return app().getClient()->getSession() == nullptr && app().getLoginWindow() &&
               app().getLoginWindow()->isExposed();
    });
    if (!signedOut) return false;
    // The windows' last deletions run before the process object goes.
    delete app().getLoginWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_Boxes.reset();
    m_App.reset();
    m_Style.reset();
    return true;
}

}  // namespace PondrelTest

#pragma once

// What the share windows' tests stand on: the program's QML, user settings
// in a folder of their own, and a one-to-one session with "Ann" that has a
// sharing object of the newer library and a share handler.
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/pyra_handler.h"
#include "platform/corlen/collaboration/meshtide_new.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/pyraclient/scraping_object_manager.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/share_request_watch.h"
#include "tests/support/staged_image_source.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/share_requests.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"

namespace PondrelTest {

class ShareWindowsScene {
public:
    ShareWindowsScene() {
        auto* ann = new Corlen::Contacts::IContact(&session);
        ann->setDisplayName(QStringLiteral("Ann"));
        ann->setName(QStringLiteral("Ann"));
        ann->setTitleText(QStringLiteral("Ann"));
        session.setContact(ann);
        session.setState(Corlen::Controllers::CommunicationSession::Call);
        session.setMeshtide(&sharing);
        session.setPyraHandler(&handler);
    }

    PyraClient::ScrapingObject* display(qlonglong target, const char* name) {
        return new PyraClient::ScrapingObject(PyraClient::ScrapingObject::Display, target,
                                              QString::fromUtf8(name), &sharing);
    }
    PyraClient::ScrapingObject* application(qlonglong pid, const char* name) {
        return new PyraClient::ScrapingObject(PyraClient::ScrapingObject::Application, pid,
                                              QString::fromUtf8(name), &sharing);
    }

    static QQuickItem* item(QQuickWindow* window, const char* name) {
        return findItem(window->contentItem(), name);
    }
    static void click(QQuickWindow* window, QQuickItem* target) {
        const QPoint centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    }
    static bool shown(QQuickWindow* window) {
        window->show();
        return TestSupport::spinUntil([window] { return window->isExposed(); });
    }

    // Pictures of the targets, staged by the cases.
    TestSupport::StagedImageSource images;
    // Shown windows render in software here, as offscreen has no GL.
    const bool softwareBackend = (qputenv("QT_QUICK_BACKEND", "software"), true);
    PondrelTest::ProgramQml qml;
    QTemporaryDir dir;
    const bool settingsPlaced =
        (Corlen::Settings::setPath(Corlen::Settings::User, dir.path()), true);
    Corlen::Sessions::SessionManagerBase manager{QStringLiteral("user"), nullptr};
    Utils::CommunicationSessionUiHelper texts{&manager, nullptr, nullptr};
    Corlen::Meshtide::MeshtideNew sharing;
    // What the windows ask of it.
    PondrelTest::ShareRequests requests{sharing};
    Corlen::Controllers::PyraHandler handler;
    TestSupport::ShareRequestWatch shareRequests{&handler};
    Corlen::Controllers::CommunicationSession session;
};

}  // namespace PondrelTest

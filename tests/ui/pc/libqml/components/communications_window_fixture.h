// What the communication window's tests stand on: the stand-in's session
// manager with the own contact "Me", a provider factory over it, one session
// and the window made for it.
#pragma once

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "tests/support/recording_call.h"
#include "tests/support/session_requests.h"
#include "tests/support/recording_comms_controller.h"
#include "tests/support/recording_presence_controller.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace PondrelTest {

using Corlen::Configuration::Config;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;
using QML::CommunicationsWindow;

// ann() passes this to setInternalPresence unless a test gives another value.
constexpr int kAvailable = 9;
const char* const kFrame = "qrc:/windows/CommunicationsWindow/CommunicationsWindow.qml";
// The names probe() looks up. A name added here gets its own pair of reporting properties there
// without further changes.
const char* const kPublished[] = {"profilePictureHelper", "mediaVolumeHelper", "callClassificationsModel",
                                  "textSelectionHelper", "menuBarHandler", "attendedCallActionsProvider"};

// The constructor builds the chain from the manager through the controllers and the factory to the
// session, but no window. A test first puts the session into the state it wants, then calls make()
// or frame(), which hand the window plain pointers to all three. These must therefore outlive
// m_Window, and the destructor sees to that.
class CommunicationsWindowFixture : public ::testing::Test {
protected:
    CommunicationsWindowFixture() {
        // m_Config is already constructed when this body runs, but the path is set before the
        // first value is written to it, so user settings are directed at the temporary directory.
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        m_Config.setValue(Config::PresenceEnabled, true);
        m_Config.setValue(Config::AudioEnabled, true);
        m_Manager = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("user"),
                                                                          &m_Config);
        m_Comms = new TestSupport::RecordingCommsSessionController(m_Manager.get());
        m_Manager->setCommsSessionController(m_Comms);
        m_Presence = new TestSupport::RecordingPresenceController(m_Manager.get());
        m_Manager->setPresenceController(m_Presence);
        m_Own.setPresenceData(new Corlen::Presence::PresenceData(&m_Own));
        m_Own.setDisplayName(QStringLiteral("Me"));
        // contacts() reads m_Manager, so this works only once the manager exists.
        contacts()->setOwnContact(&m_Own);
        m_Factory = std::make_unique<Providers::Factory>(m_Manager.get(), m_Manager->contactsManager(),
                                                         nullptr, nullptr);
        m_Session = new CommunicationSession;
        // The watch starts before a test can make a window, so requests from the first window on
        // can be read back through SessionRequests::of.
        TestSupport::SessionRequests::watch(m_Session);
    }
    // The window goes first because it was given pointers to the other three. A test may already
    // have deleted the session; the QPointer is then null and the delete does nothing. m_Comms and
    // m_Presence dangle once the manager is gone.
    ~CommunicationsWindowFixture() override {
        m_Window.reset();
        delete m_Session.data();
        m_Factory.reset();
        m_Manager.reset();
    }
    Corlen::Contacts::Contacts* contacts() const { return m_Manager->contactsManager().data(); }
    Utils::CommunicationSessionUiHelper* uiHelper() const { return m_Factory->getCommsSessionUiHelper(); }
    // A QML file that reports what the window's context holds.
    QString probe() {
        // The file is closed and flushed when the local QFile is destroyed on return, so the
        // caller gets a path whose content is complete.
        const QString path = m_Dir.filePath(QStringLiteral("Probe.qml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text = "import QtQuick 2.0\nItem {\n";
        // For mediaVolumeHelper this writes has_mediaVolumeHelper, a bool, and
        // v_mediaVolumeHelper, the object or null. The typeof test is needed because reading an
        // undeclared name directly raises a ReferenceError in QML, while typeof yields
        // "undefined".
        for (const char* name : kPublished)
            text += QByteArray("  property bool has_") + name + ": typeof " + name +
                    " !== \"undefined\"\n  property QtObject v_" + name + ": typeof " + name +
                    " !== \"undefined\" ? " + name + " : null\n";
        file.write(text + "}\n");
        return path;
    }
    // A failed connection of the window's own rows.
    bool rowFailed() const {
        // m_Log lives as long as the fixture, so a failure logged by an earlier window of the same
        // test counts as well.
        return m_Log.contains("___connect3_check___ failed") ||
               m_Log.contains("___connect4_check___ failed");
    }
    CommunicationsWindow& make() {
        // The new window is constructed before the assignment destroys the old one, so both exist
        // for a moment. References from an earlier make() dangle afterwards.
        m_Window = std::make_unique<CommunicationsWindow>(m_Manager.get(), m_Session, m_Factory.get(),
                                                          false, uiHelper());
        return *m_Window;
    }
    // The window made and its frame loaded, offscreen.
    QQuickItem* frame() {
        make();
        // A failed load is recorded but does not end the test; the cast then passes on a null
        // root, so callers check the result before using it.
        EXPECT_TRUE(m_Window->loadQML(QString::fromLatin1(kFrame), false));
        return qobject_cast<QQuickItem*>(m_Window->rootObject());
    }
    CallBasePtr* giveCall(CallBasePtr::CallState state = CallBasePtr::Active) {
        // The call has its state before the session receives it, and is marked active last. A call
        // made by an earlier giveCall() is replaced in the session but not deleted here.
        auto* call = new TestSupport::RecordingCall(m_Session);
        call->setCallState(state);
        m_Session->setCall(call);
        m_Session->setCallActive(true);
        return call;
    }
    // "Ann", with presence watched by an address when `identity` is given.
    Corlen::Contacts::IContact* ann(const char* identity = "ann@example.org", int presence = kAvailable) {
        // Makes a new contact at each call and replaces the session's current one. The presence
        // data is filled before it is attached, and the session gets the contact last, when it is
        // complete. A null identity becomes a null QString.
        auto* contact = new Corlen::Contacts::IContact(m_Session);
        contact->setDisplayName(QStringLiteral("Ann"));
        auto* data = new Corlen::Presence::PresenceData(contact);
        data->setIdentity(QString::fromLatin1(identity));
        data->setInternalPresence(presence);
        contact->setPresenceData(data);
        m_Session->setContact(contact);
        return contact;
    }

    PondrelTest::ProgramQml m_Qml;
    Ovra::Test::LogCapture m_Log;
    // Declared before m_Config, so the directory is removed only after the configuration has been
    // destroyed.
    QTemporaryDir m_Dir;
    Config m_Config;
    // The manager's contacts keep a pointer to this member. It is declared ahead of m_Manager and
    // so outlives it.
    Corlen::Contacts::IContact m_Own;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Manager;
    TestSupport::RecordingCommsSessionController* m_Comms = nullptr;  // a child of the manager
    TestSupport::RecordingPresenceController* m_Presence = nullptr;  // a child of the manager
    std::unique_ptr<Providers::Factory> m_Factory;
    // A QPointer, because a test may delete the session while the window is still alive and the
    // destructor must notice that.
    QPointer<CommunicationSession> m_Session;
    std::unique_ptr<CommunicationsWindow> m_Window;
};

}  // namespace PondrelTest

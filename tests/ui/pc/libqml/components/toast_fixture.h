#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/corlen/actions/action.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/libqml/components/communication_notification.h"

namespace PondrelTest {

// A session with a call, a chat and the chat and video-call actions, and
// toasts for it loaded through the notification window itself.
class ToastFixture : public ::testing::Test {
public:
    ToastFixture() {
        m_Session->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Chat),
                               Corlen::Actions::ActionData(Corlen::Actions::Action::VideoCall)});
        m_Provider.setActionSource(m_Session.get());
        m_Session->setActionsProvider(&m_Provider);
    }
    ~ToastFixture() override {
        for (const QPointer<QML::CommunicationNotification>& made : m_Toasts) delete made.data();
    }

    Corlen::MediaEngine::CallBasePtr* giveCall() {
        auto* call = new TestSupport::RecordingCall(m_Session.get());
        call->setCallState(Corlen::MediaEngine::CallBasePtr::Incoming);
        m_Session->setCall(call);
        m_Session->setState(Corlen::Controllers::CommunicationSession::Call);
        return call;
    }
    Corlen::Controllers::ChatInterface* giveChat() {
        auto* chat = new TestSupport::RecordingChat(m_Session.get());
        m_Session->setChatInterface(chat);
        m_Session->setState(m_Session->getState() | Corlen::Controllers::CommunicationSession::Chat);
        return chat;
    }
    Corlen::Contacts::IContact* giveContact(const char* name) {
        auto* contact = new Corlen::Contacts::IContact(m_Session.get());
        contact->setDisplayName(QString::fromUtf8(name));
        m_Session->setContact(contact);
        return contact;
    }
    // Shown, so that clicks reach it; the toast deletes itself once closed.
    // prepare runs before the QML is loaded.
    QML::CommunicationNotification* toast(
        QML::CommunicationNotification::NotificationType type,
        const std::function<void(QML::CommunicationNotification&)>& prepare = {}) {
        auto* made = new QML::CommunicationNotification(m_Session.get(), type, &m_Helper, nullptr);
        if (prepare) prepare(*made);
        made->activate();
        made->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made));
        m_Toasts.append(made);
        return made;
    }
    static QQuickItem* item(QML::Window* window, const char* name) {
        return window->rootObject() ? findItem(window->rootObject(), name) : nullptr;
    }
    static QString text(QML::Window* window, const char* name) {
        QQuickItem* found = item(window, name);
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    static bool shown(QML::Window* window, const char* name) {
        QQuickItem* found = item(window, name);
        return found && found->isVisible();
    }
    static void click(QML::Window* window, const char* name) {
        QQuickItem* found = item(window, name);
        ASSERT_TRUE(found) << name;
        ASSERT_TRUE(found->isVisible()) << name;
        const QPointF centre = found->mapToScene(QPointF(found->width() / 2, found->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    Corlen::Actions::Action* action(int id) { return m_Provider.getActionById(id); }

    ProgramQml m_Qml;
    Corlen::Sessions::SessionManagerBase m_Manager{QStringLiteral("user"), nullptr};
    Utils::CommunicationSessionUiHelper m_Helper{&m_Manager, nullptr, nullptr};
    std::unique_ptr<Corlen::Controllers::CommunicationSession> m_Session =
        std::make_unique<Corlen::Controllers::CommunicationSession>();
    Corlen::Actions::Provider m_Provider;
    QList<QPointer<QML::CommunicationNotification>> m_Toasts;

};

}  // namespace PondrelTest

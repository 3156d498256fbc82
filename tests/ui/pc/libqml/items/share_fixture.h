#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "platform/corlen/collaboration/meshtide_controller_old.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/server_inbox.h"
#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/filled_image.h"

namespace ShareTest {

// Ids of the roster every share-view case starts from: the local user, another
// participant who shares, both in the main group.
constexpr long kMe = 7;
constexpr long kOther = 17;

inline QImage filledFrame(int w, int h, Qt::GlobalColor colour) {
    return PondrelTest::filledImage(QSize(w, h), colour);
}

// A collaboration session as the core library leaves it while a share is
// viewed: the session manager, joined to a fake server that answers nothing,
// with its roster, the sharing manager and the old-style controller whose
// session object allows the clean-up.
class Session {
public:
    Session() {
        // Joined to a fake server that answers nothing: what the views send
        // arrives there. Joining runs the event loop.
        TestSupport::EnsureGuiApplication();
        EXPECT_TRUE(m_Server.connect());
        groups()->fMyFCID = kMe;
        groups()->HandleAddUser(kMe, QStringLiteral("me"), QString(), 1, 0, 1);
        groups()->HandleAddUser(kOther, QStringLiteral("other"), QString(), 2, 0, 1);
        m_Controller.setSessionObject(&m_SessionObject);
    }

    TSessionGroupMgr* groups() const { return TSessionMgr::fgSession->fGroupMgr; }
    TAppShareMgr& shares() { return m_Shares; }
    Corlen::Meshtide::MeshtideControllerOld& controller() { return m_Controller; }
    QObject& sessionObject() { return m_SessionObject; }

    // Opens a shared content item in the main group, as the server announces it.
    TContentItem open(const QString& id, long creator, const QString& shareId, long sharer) {
        groups()->HandleContentOpened(TContentItem::kContentShared, id, QStringLiteral("Sharing"),
                                      TContentType(TContentType::kTypeSharing, QString()), TAgendaItem(), 0,
                                      creator, 0,
                                      QStringLiteral("%1,%2,-1,full,1").arg(shareId).arg(sharer));
        return groups()->GetContent(id);
    }
    // The same content known to the controller as the one to show.
    TContentItem openForController(const QString& id, long creator, const QString& shareId, long sharer) {
        const TContentItem item = open(id, creator, shareId, sharer);
        m_Controller.addContentItem(item);
        m_Controller.setContentIdToShow(id);
        return item;
    }
    // What the server received from the views.
    QList<TSessionMsg> sent() {
        QList<TSessionMsg> found;
        for (const QString& entry : m_Server.inbox().received()) found << Meshtide::Test::ServerInbox::message(entry);
        return found;
    }
    // Activation requests the server received (command 116).
    int activations() {
        int count = 0;
        for (const TSessionMsg& msg : sent())
            if (msg.GetCommand() == TSessionMsg::kCmd_ContentActivated) ++count;
        return count;
    }

private:
    // Made first and deleted last: the shares, and their frame buffers'
    // threads, end before the session manager they work with.
    struct SessionManagerOwner {
        SessionManagerOwner() { TSessionMgr::fgSession = new TSessionMgr(nullptr); }
        ~SessionManagerOwner() {
            delete TSessionMgr::fgSession;
            TSessionMgr::fgSession = nullptr;
        }
    } m_SessionManager;
    Meshtide::Test::QuietSession m_Server{*TSessionMgr::fgSession};
    QObject m_SessionObject;
    TAppShareMgr m_Shares{nullptr};
    Corlen::Meshtide::MeshtideControllerOld m_Controller;
};

}  // namespace ShareTest

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/media_engine/call_controller.h"

class QAbstractItemModel;

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Sessions {
class SessionManagerBase;
}
namespace ApiProvider {

// The connector (add-in) interface of the client: add-ins ask for calls,
// chats and presence changes through its signals while a session runs.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Nothing to set up before a session: no add-in channel is opened here.
    virtual void InitializeController() {}
    // Binds the controller to the open session; false when it cannot serve it.
    virtual bool Initialize(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                            Corlen::Sessions::SessionManagerBase* session,
                            const Corlen::Configuration::Config* config);
    virtual void Uninitialize();
    // The connector model of that kind (1: the connectors known to the
    // client), or null; not owned.
    virtual QAbstractItemModel* getModel(int kind) const;
    // No add-in here keeps logs of its own, so there is nothing to delete.
    virtual void clearLogs() {}
    // The model every controller answers with for that kind, from now on
    // (not owned; null takes it away again); the seam through which the
    // connectors of an installation are known.
    static void provideModel(int kind, QAbstractItemModel* model);

public slots:
    virtual void preferencesChanged() {}
    // The texts handed to add-ins are made when asked, so there is nothing
    // to re-translate.
    virtual void languageChanged() {}

signals:
    void showClientWindowCommand();
    void createCall(const QList<Corlen::Contacts::ContactPtr>& contacts,
                    Corlen::Contacts::Properties::Key key, Corlen::Actions::Action::Id action);
    void createChat(const QList<Corlen::Contacts::ContactPtr>& contacts);
    void createMyRoomSession(Corlen::Contacts::Const::ContactPtr contact, const QString& room);
    void createMeshtideSession(const QStringList& addresses);
    void activateSession(Corlen::MediaEngine::Call call);
    void communicationAttempt();
    void setPresence(int presence, bool manual);
    void setFreeText(QString text);
    void callVoicemail();
};

}  // namespace ApiProvider
}  // namespace Corlen

#pragma once

#include <QRegExp>
#include <QXmppDataForm.h>

#include <memory>

#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Widgets/window.h"

class QRegExpValidator;
class Ui_ConfigureRoomDialog;

namespace Corlen {
namespace Contacts {
class Contacts;
}
}  // namespace Corlen

namespace Models {
namespace Chat {
class RoomMembersModel;
}
}  // namespace Models

namespace Dialogs {

// Creates a chat room or edits an existing one over the room-configuration
// form the server sent: the user's choices are written into the dialog's
// own copy of the form, which is emitted as submitted. It never talks to
// the server itself.
class ConfigureRoom : public Widgets::Window {
    Q_OBJECT
public:
    ConfigureRoom(const QString& roomJid, const QXmppDataForm& form, bool create,
                  int historyLength,
                  Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                  QWidget* parent = nullptr);
    ~ConfigureRoom() override;

    // Adds the room's members, as the owner learns them.
    void updateMemberList(const QStringList& jids);

    QString getHelpContext() const override;

signals:
    void roomConfigAccepted(const QString& jid, const QXmppDataForm& configuration,
                            bool createMode);
    void roomConfigCanceled(const QString& jid);
    void removeParticipants(const QString& roomJid, const QStringList& jids);

public slots:
    void accepted();
    void enableCreateIfValidName();
    void removeClicked();
    void privateStatusChanged(bool isPrivate);
    void onXmppSessionStateChanged(const Corlen::Sessions::SubSession* session,
                                   Corlen::Sessions::SubSession::State state);
    void enableCreate();
    void disableCreate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setTexts();
    void loadForm();

    QString m_RoomJid;
    QXmppDataForm m_Form;
    bool m_CreateMode;
    bool m_Connected = true;
    bool m_Accepted = false;
    int m_HistoryLength;
    QRegExp m_NameCleaner;
    QRegExpValidator* m_NameValidator;
    Models::Chat::RoomMembersModel* m_Members;
    std::unique_ptr<Ui_ConfigureRoomDialog> m_Ui;
};

}  // namespace Dialogs

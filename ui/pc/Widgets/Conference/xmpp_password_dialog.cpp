#include "ui/pc/Widgets/Conference/xmpp_password_dialog.h"

#include <QEvent>
#include <QXmppUtils.h>

#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"

namespace Widgets {
namespace Conference {

using Corlen::Services::Xmpp::XmppJidValidator;

XmppPasswordDialog::XmppPasswordDialog(const QString& roomJid,
                                       Corlen::Controllers::ChatError::ChatRoomJoinError error,
                                       QWidget* parent)
    : PopupWindow(parent != nullptr, nullptr), m_RoomJid(roomJid), m_Error(error) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* contents = new QWidget(this);
    m_Ui.setupUi(contents);
    setErrorText();

    m_Ui.okButton->setEnabled(false);
    m_Ui.passwordEdit->setFocus(Qt::PopupFocusReason);

    connect(m_Ui.okButton, SIGNAL(clicked()), this, SLOT(okClicked()));
    connect(m_Ui.cancelButton, SIGNAL(clicked()), this, SLOT(cancelClicked()));
    connect(m_Ui.passwordEdit, SIGNAL(textEdited(const QString&)), this,
            SLOT(passwordEdited(const QString&)));
    connect(m_Ui.passwordEdit, SIGNAL(returnPressed()), this, SLOT(okClicked()));

    auto* validator = new XmppJidValidator(this);
    const bool groupChat = validator->getRoomType(QXmppUtils::jidToUser(roomJid), nullptr) ==
                           XmppJidValidator::GroupChat;
    delete validator;
    setTitle(groupChat ? tr("Group Chat") : roomJid);

    setContents(contents, 0);
    setMinimumWidth(250);
    adjustSize();
}

void XmppPasswordDialog::setErrorText() {
    using namespace Corlen::Controllers::ChatError;
    switch (m_Error) {
        case PasswordRequired:
            m_Ui.errorLabel->setText(tr("A password is required to enter this room", "ERROR"));
            break;
        case WrongPassword: m_Ui.errorLabel->setText(tr("Incorrect password", "ERROR")); break;
        default: m_Ui.errorLabel->clear(); break;
    }
}

void XmppPasswordDialog::passwordEdited(const QString& pw) {
    m_Ui.okButton->setEnabled(!pw.isEmpty());
}

void XmppPasswordDialog::okClicked() {
    const QString password = m_Ui.passwordEdit->text();
    if (password.isEmpty()) return;
    emit passwordEntered(m_RoomJid, password);
    close();
}

void XmppPasswordDialog::cancelClicked() {
    emit passwordEnterCanceled(m_RoomJid);
    close();
}

void XmppPasswordDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setErrorText();
}

}  // namespace Conference
}  // namespace Widgets

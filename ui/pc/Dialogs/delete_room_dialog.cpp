/*
 * Shows the question with the room's name and handles both buttons through slots that run in the
 * order of their connections.
 */
#include "ui/pc/Dialogs/delete_room_dialog.h"

#include <QEvent>

#include "platform/corlen/settings.h"
#include "ui_confirm_room_deletion.h"

namespace Dialogs {

DeleteRoomDialog::DeleteRoomDialog(const QString& roomJid, const QString& roomName,
                                   QWidget* parent)
    : Widgets::Window(parent, false, true),
      m_RoomJid(roomJid),
      m_RoomName(roomName),
      m_Ui(std::make_unique<Ui_ConfirmRoomDeletion>()) {
    m_Ui->setupUi(this);
    setCanMaximize(false);
    setResizable(false);
    setTexts();

    // Qt calls the slots in the order connected here: the box is stored first, the window closes,
    // and on Yes the room is reported last, after the close.
    connect(m_Ui->yesButton, SIGNAL(clicked()), this, SLOT(checkAlwaysAskStatus()));
    connect(m_Ui->noButton, SIGNAL(clicked()), this, SLOT(checkAlwaysAskStatus()));
    connect(m_Ui->yesButton, SIGNAL(clicked()), this, SLOT(close()));
    connect(m_Ui->noButton, SIGNAL(clicked()), this, SLOT(close()));
    connect(m_Ui->yesButton, SIGNAL(clicked()), this, SLOT(accepted()));
}

DeleteRoomDialog::~DeleteRoomDialog() = default;

void DeleteRoomDialog::setTexts() {
    m_Ui->label->setText(tr("Are you sure you want to delete %1?").arg(m_RoomName));
}

void DeleteRoomDialog::checkAlwaysAskStatus() {
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/confirmations/deleteChatRoom"),
                  m_Ui->alwaysAskCheckBox->isChecked());
}

// The slot takes no argument; it emits the signal of the same name, which carries the address.
void DeleteRoomDialog::accepted() { emit accepted(m_RoomJid); }

void DeleteRoomDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        m_Ui->retranslateUi(this);
        // Needed after retranslateUi(), which would leave the label without the room's name.
        setTexts();
    }
    Widgets::Window::changeEvent(event);
}

}  // namespace Dialogs

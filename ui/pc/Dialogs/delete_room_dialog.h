#pragma once

#include <memory>

#include "ui/pc/Widgets/window.h"

class Ui_ConfirmRoomDeletion;

namespace Dialogs {

// Asks before a chat room is deleted. Either button stores the always-ask
// box under "settings/confirmations/deleteChatRoom"; "Delete" then reports
// the room's address.
class DeleteRoomDialog : public Widgets::Window {
    Q_OBJECT
public:
    DeleteRoomDialog(const QString& roomJid, const QString& roomName, QWidget* parent = nullptr);
    ~DeleteRoomDialog() override;

signals:
    void accepted(const QString& roomJid);

public slots:
    void checkAlwaysAskStatus();
    void accepted();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setTexts();

    QString m_RoomJid;
    QString m_RoomName;
    std::unique_ptr<Ui_ConfirmRoomDeletion> m_Ui;
};

}  // namespace Dialogs

#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace Controllers {
class XmppChatController;
}
}  // namespace Corlen

namespace Utils {

// The chat side of the communication-window manager. Least form: only the
// room deletion; completed with the communication windows.
class WindowManagerChatHelper : public QObject {
    Q_OBJECT
public:
    explicit WindowManagerChatHelper(Corlen::Controllers::XmppChatController* xmpp,
                                     QObject* parent = nullptr);

public slots:
    // Deletes the room, asking first unless the user chose not to be asked.
    void deleteRoom(const QString& roomJid, const QString& roomName);

private:
    Corlen::Controllers::XmppChatController* m_Xmpp;
};

}  // namespace Utils

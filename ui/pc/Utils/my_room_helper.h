#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Contacts {
class IContact;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

// Copies or sends the invitation to the user's own meeting room. Least
// form: it counts what it is asked and puts given texts on the clipboard;
// completed with the client service helpers.
class MyRoomHelper : public QObject {
    Q_OBJECT
public:
    MyRoomHelper(const Corlen::Sessions::SessionManagerBase* session, QObject* parent = nullptr);

    void copyInvitation() const;
    void sendInvitation() const;
    // One MIME data object with that HTML and that plain text.
    static void copyInfoToClipboard(const QString& text, const QString& html);
    // The contact's my-room information text (title, number, conference ID
    // and PINs, as the flags select). Least form: records the request and
    // answers the text the control face gave.
    static QString getMyRoomInfo(Corlen::Utils::Const::SharedPointer<Corlen::Contacts::IContact> contact,
                                 bool projectRooms, bool roomsOverVideoService, bool withPins);

    // Control face of the least form.
    int copyRequests() const { return m_Copies; }
    int sendRequests() const { return m_Sends; }
    struct InfoRequest {
        const Corlen::Contacts::IContact* contact;
        bool projectRooms;
        bool roomsOverVideoService;
        bool withPins;
    };
    static QList<InfoRequest> infoRequests();
    // The text getMyRoomInfo answers from now on; clears the requests.
    static void resetInfo(const QString& text = QString());

private:
    const Corlen::Sessions::SessionManagerBase* m_Session;
    mutable int m_Copies = 0;
    mutable int m_Sends = 0;
};

}  // namespace Utils

#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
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

    // Control face of the least form.
    int copyRequests() const { return m_Copies; }
    int sendRequests() const { return m_Sends; }

private:
    const Corlen::Sessions::SessionManagerBase* m_Session;
    mutable int m_Copies = 0;
    mutable int m_Sends = 0;
};

}  // namespace Utils

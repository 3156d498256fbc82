#pragma once

#include <QObject>
#include <QString>

#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Contacts {
class IContact;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

// Turns the my-room data the core keeps on a contact into texts for people:
// the invitation to the user's own room, sent by e-mail or copied as HTML and
// plain text, and the short information text of tool tips and panels.
class MyRoomHelper : public QObject {
    Q_OBJECT
public:
    using ContactRef = Corlen::Utils::Const::SharedPointer<Corlen::Contacts::IContact>;

    MyRoomHelper(const Corlen::Sessions::SessionManagerBase* session, QObject* parent = nullptr);

    void sendInvitation() const;
    void copyInvitation() const;
    // The contact's room as "My Room", number, conference ID and PINs, as
    // the flags (project rooms, rooms over the video service, no title) ask.
    static QString getMyRoomInfo(ContactRef contact, bool projectRooms, bool roomsOverVideoService,
                                 bool noTitle);
    // One MIME data object with that HTML and that plain text.
    static void copyInfoToClipboard(const QString& text, const QString& html);

    void sendInvitationViaEmail(const QString& guestLink) const;
    void copyInvitationToClipboard(const QString& guestLink) const;
    QString getInvitationText(ContactRef contact, bool first, bool html,
                              const QString& guestLink) const;
    QString getFullVorqLinkForInvitation(ContactRef contact, bool leadingBreak, bool html) const;
    QString getGuestClientInvitation(ContactRef contact, bool leadingBreak, bool html,
                                     const QString& guestLink) const;
    QString getMeshtideLinkForInvitation(ContactRef contact, bool leadingBreak, bool html,
                                         bool first) const;
    QString getDialInLineForInvitation(ContactRef contact, bool leadingBreak, bool html) const;
    QString getCallForInvitation(ContactRef contact,
                                 const Corlen::Configuration::Config* config) const;
    QString getChatForInvitation(ContactRef contact,
                                 const Corlen::Configuration::Config* config) const;
    QString getMeshtideForInvitation(ContactRef contact,
                                     const Corlen::Configuration::Config* config) const;
    QString getJidForInvitation(ContactRef contact,
                                const Corlen::Configuration::Config* config) const;
    QString getVorqLink(const QString& call, const QString& chat, const QString& meshtide,
                        const QString& jid) const;
    QString getDialInNumber(ContactRef contact) const;
    QString getLineBreak(bool html, bool twice) const;
    QString getAsLink(const QString& url, bool html, const QString& text) const;
    QString getAsUrlEncoded(const QString& text, bool html) const;

signals:
    void doOpenUrl(const QString& url) const;

public slots:
    void handleOpenUrl(const QString& url);
    void guestInvitationReadyToBeSentViaEmail(const QString& invitation, const QString& guestLink);
    void guestInvitationReadyToBeCopied(const QString& invitation, const QString& guestLink);

private:
    // Waits for the guest link when the core makes one, else goes on at once.
    void requestGuestLink(const char* slot, void (MyRoomHelper::*withoutGuest)(const QString&) const) const;
    ContactRef ownContact() const;

    const Corlen::Sessions::SessionManagerBase* m_Session;
};

}  // namespace Utils

#pragma once

#include <QString>
#include <QStringList>

#include "platform/corlen/controllers/controllers.h"

namespace TestSupport {

// The session's chat rooms controller, keeping what the windows asked of it
// and passing each request on as the real one does.
class RecordingXmppChatController : public Corlen::Controllers::XmppChatController {
public:
    using XmppChatController::XmppChatController;

    void requestRoomConfiguration(const QString& roomJid) override {
        m_ConfigurationRequests << roomJid;
        XmppChatController::requestRoomConfiguration(roomJid);
    }
    void destroyRoom(const QString& roomJid) override {
        m_Destroyed << roomJid;
        XmppChatController::destroyRoom(roomJid);
    }
    void kickParticipant(const QString& roomJid, const QString& userId) override {
        m_Kicks << userId;
        XmppChatController::kickParticipant(roomJid, userId);
    }
    void promoteParticipant(const QString& roomJid, const QString& userId) override {
        m_Promotions << userId;
        XmppChatController::promoteParticipant(roomJid, userId);
    }
    void demoteParticipant(const QString& roomJid, const QString& userId) override {
        m_Demotions << userId;
        XmppChatController::demoteParticipant(roomJid, userId);
    }
    void passwordEnterCanceled(const QString& roomJid) override {
        m_PasswordAnswers << QStringLiteral("cancel ") + roomJid;
        XmppChatController::passwordEnterCanceled(roomJid);
    }
    void passwordEntered(const QString& roomJid, const QString& password) override {
        m_PasswordAnswers << roomJid + QLatin1Char(' ') + password;
        XmppChatController::passwordEntered(roomJid, password);
    }
    void roomConfigured(const QString& roomJid, const QXmppDataForm& configuration) override {
        m_Configured << roomJid;
        XmppChatController::roomConfigured(roomJid, configuration);
    }
    void requestRoomMembers(const QString& roomJid) override {
        m_MemberRequests << roomJid;
        XmppChatController::requestRoomMembers(roomJid);
    }
    void removeParticipantsFromChat(QString roomJid, QStringList jids) override {
        m_Removals << roomJid + QLatin1Char('|') + jids.join(QLatin1Char(','));
        XmppChatController::removeParticipantsFromChat(roomJid, jids);
    }
    void fetchChatRoomList() override { ++m_RoomListFetches; }

    // The rooms asked about, in order.
    QStringList configurationRequests() const { return m_ConfigurationRequests; }
    QStringList destroyedRooms() const { return m_Destroyed; }
    // The user ids asked about (the room of each is not kept).
    QStringList kicks() const { return m_Kicks; }
    QStringList promotions() const { return m_Promotions; }
    QStringList demotions() const { return m_Demotions; }
    // "cancel <room>" and "<room> <password>" answers, in order.
    QStringList passwordAnswers() const { return m_PasswordAnswers; }
    QStringList configuredRooms() const { return m_Configured; }
    QStringList memberRequests() const { return m_MemberRequests; }
    // "<room>|<jid>,<jid>" per removal.
    QStringList removals() const { return m_Removals; }
    int roomListFetches() const { return m_RoomListFetches; }

private:
    QStringList m_ConfigurationRequests;
    QStringList m_Destroyed;
    QStringList m_Kicks;
    QStringList m_Promotions;
    QStringList m_Demotions;
    QStringList m_PasswordAnswers;
    QStringList m_Configured;
    QStringList m_MemberRequests;
    QStringList m_Removals;
    int m_RoomListFetches = 0;
};

}  // namespace TestSupport

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
}  // namespace Corlen

namespace Utils {

// Keeps participants for a group session until the user confirms, then adds
// them in one request.
class DelayedAddParticipant : public QObject {
    Q_OBJECT
public:
    explicit DelayedAddParticipant(QObject* parent = nullptr);

    void setSession(Corlen::Controllers::CommunicationSession* session);
    // The addresses joined by "," without blanks.
    void setParticipants(const QString& participants);
    void setParticipants(const QStringList& participants);

public slots:
    void addParticipants();
    void abort();

signals:
    void participantsAdded();
    void aborted();

private:
    QPointer<Corlen::Controllers::CommunicationSession> m_Session;
    QString m_Participants;
};

}  // namespace Utils

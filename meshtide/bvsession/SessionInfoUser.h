#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "meshtide/bvsession/SessionInfoTypes.h"

class QImage;
class THttpRequest;
class TSessionInfoUserImpl;

// A participant of the session-state model: a handle on one shared record
// (SessionInfoUserImpl.h). Building a record fetches its picture at once and
// waits for it in one loop that every record shares; copies share the record
// but never a request.
class TSessionInfoUser : public QObject {
    Q_OBJECT

public:
    TSessionInfoUser();
    TSessionInfoUser(long id, QString displayName, QString userName, QString phone, long databaseID, int group,
                     Brevan::ERoles role);
    TSessionInfoUser(const TSessionInfoUser& other);
    TSessionInfoUser& operator=(const TSessionInfoUser& other);
    ~TSessionInfoUser() override;

    bool Rename(QString name);
    void UpdateDisplayName() {}
    bool isFloorHolder() const;
    void retreiveUserImage();
    void handlePictureReceived();

    // A handle on a record whose participant id is not negative.
    bool isCurrent() const;
    bool isEmpty() const { return !fImpl; }
    // Neutral values for an empty handle.
    long id() const;
    QString displayName() const;
    QString userName() const;
    QString phone() const;
    QString phoneDigits() const;
    long databaseID() const;
    int group() const;
    Brevan::ERoles role() const;
    quint32 creationTime() const;
    quint32 statusArgument() const;
    int status() const;
    unsigned short feedbackAnswer() const;
    quint32 previousConfStatus() const;
    quint32 confStatus() const;
    QImage picture() const;

    // The phone-number rule of the session manager's participants.
    static int StripNonNumeric(QString& text, bool keepDashes);
    static QString FormatPhoneNumber(QString text);

public slots:
    void onReceivedImage(bool error);
    void onDownloadTimeout();

private:
    friend class TSessionInfo;

    void share(TSessionInfoUserImpl* impl);
    void release();
    // A copy gets none of these; the role picture when the own one is missing.
    void takeRolePicture();

    TSessionInfoUserImpl* fImpl = nullptr;
    THttpRequest* fPictureRequest = nullptr;
    QTimer fPictureTimer;
};

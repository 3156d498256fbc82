#pragma once

#include <QEventLoop>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSharedDataPointer>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include "meshtide/bvsession/FeedbackQuestion.h"
#include "meshtide/bvsession/SessionInfoContent.h"
#include "meshtide/bvsession/SessionInfoUser.h"
#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionVariableStore.h"

class QUrl;
class THttpRequest;
class TSessionConfig;
class TSharingMgr;
class TWebAddress;

// A self-contained model of one session's state for a host that embeds the
// library: nothing here feeds it. It keeps a description and a sharing
// registry of its own, and fetches named image resources from the session's
// file service, waiting for each in a local event loop.
class TSessionInfo : public QObject {
    Q_OBJECT

public:
    // One share: its geometry, its picture as a composite and as a grid of
    // tiles, and its cursor. Copies share the data until one changes.
    class TSharingInfo {
    public:
        TSharingInfo();
        // An unacceptable grid (TBlockGrid) leaves the record without tiles.
        TSharingInfo(QString shareID, QString contentID, QRect rect, QSize blockSize, QRegion screenRegion,
                     QRegion clipRegion);
        TSharingInfo(const TSharingInfo& other);
        TSharingInfo& operator=(const TSharingInfo& other);
        ~TSharingInfo();

        // Paints the whole image on the composite; the stored tile keeps its
        // size. False for an index outside the grid.
        bool setImage(int index, QImage image);
        bool setImage(int x, int y, QImage image);
        // Null outside the grid.
        QImage image(int index) const;
        // Each false when nothing changes.
        bool setCursor(QImage image, QPoint hotSpot);
        bool setCursorPos(QPoint position);
        bool setCursorVisible(bool visible);

        QString shareID() const;
        QString contentID() const;
        QRect rect() const;
        QRegion screenRegion() const;
        QRegion clipRegion() const;
        QSize blockSize() const;
        int columns() const;
        int rows() const;
        QImage composite() const;
        QImage cursorImage() const;
        QPoint cursorHotSpot() const;
        QPoint cursorPos() const;
        bool cursorVisible() const;

    private:
        class TImpl;
        QSharedDataPointer<TImpl> d;
    };

    // Does not become the process-wide instance; see processWide().
    TSessionInfo();
    ~TSessionInfo() override;

    // The process-wide model, created parentless on first use; never deleted.
    static TSessionInfo* processWide();
    static TSessionInfo* fgSessionInfo;

    bool configInitialize(QByteArray& description, QString& error);
    // A null image (with a warning) on any failure, on time-out, and at once
    // while another download of this model waits.
    QImage getResource(QString name);
    QImage getNoFloorholderImage();

    QStringList arguments(QString prefix, bool strip);
    QString argument(QString prefix, bool strip);
    quint32 floorPolicy() const { return fFloorPolicy; }
    quint32 product() const { return fProduct; }
    int mainGroupCount() const { return fMainGroupCount; }
    void initializeFeedbackData() {}

    TSessionInfoContent contentAdd(Brevan::EStatus status, QString id, QString name,
                                   Brevan::EContentTypes type, unsigned int, QString context);
    TSessionInfoContent contentRemove(QString id);
    TSessionInfoContent contentActivate(QString id);
    TSessionInfoContent contentChangeName(QString id, QString name);
    TSessionInfoContent contentChangeContext(QString id, QString context);
    QList<TSessionInfoContent> content();
    TSessionInfoContent activeContent() { return fActiveContent; }
    QString activeContentID() const { return fActiveContentID; }

    bool variableSet(QString name, QString value, TSessionScope scope);
    // True whether or not the variable was stored.
    bool variableRemoved(QString name, TSessionScope scope);
    TSessionVariable variable(QString name, TSessionScope scope);
    QString variableValue(QString name, TSessionScope scope);
    // The variables of the main scope, in name order.
    QList<TSessionVariable> variables();
    // Both indexes hold the same variables; for the tests.
    const TSessionVariableStore& variableStore() const { return fVariables; }

    // Shares; each feeding operation answers whether the model changed.
    // A new share whose grid cannot be formed (TBlockGrid) is refused with
    // a log line.
    bool sharingInfo(QString shareID, QString contentID, QRect rect, QSize blockSize, QRegion screenRegion,
                     QRegion clipRegion);
    bool sharingDelta(QString shareID, int index, QByteArray data, bool png);
    bool sharingCursorImage(QString shareID, QByteArray data, QPoint hotSpot);
    bool sharingCursorVisible(QString shareID, bool visible);
    bool sharingCursorPos(QString shareID, QPoint position);
    bool sharingDeltaList(QString shareID, QList<int> indexes);
    QList<TSessionMsg> sharingMessage(TSessionMsg message);
    // Some ask the sharing registry first, some the record first.
    QSize shareBlockSize(QString shareID);
    QImage shareImage(QString shareID, int index);
    QImage shareImage(QString shareID);
    bool shareCursorInfo(QString shareID, bool& visible, QPoint& position, QImage& image, QPoint& hotSpot);
    QRegion shareClipRegion(QString shareID);
    QRegion shareScreenRegion(QString shareID);
    QRect shareScreenRect(QString shareID);
    QString shareContentID(QString shareID);
    QString shareIDForContentID(QString contentID);
    QString findMatchingShareIDForSharingContent(QString key);

    // Participants; the handles share the stored records.
    TSessionInfoUser userJoined(unsigned int id, unsigned int databaseID, unsigned short group, Brevan::ERoles role,
                                QString displayName, QString userName, QString phone);
    TSessionInfoUser userLeft(unsigned int id);
    TSessionInfoUser userFromId(unsigned int id);
    TSessionInfoUser floorHolder();
    QList<TSessionInfoUser> users();
    bool setStatus(unsigned int id, int status, unsigned int argument);
    bool userFeedback(unsigned int id, unsigned short answer);
    bool userConfStatus(unsigned int id, unsigned int status, unsigned int* previous);
    TSessionInfoUser changeUserGroup(unsigned int id, unsigned int group);
    // Bit 0 the floor, bit 1 the question, bit 2 the shared flag.
    int handleGroupStatus(unsigned int floorHolder, unsigned int askerID, unsigned short question,
                          QList<unsigned short> counts, bool shared);
    QList<unsigned short> feedbackCounts() const { return fFeedbackCounts; }
    qint16 feedbackQuestion() const { return fFeedbackQuestion; }
    bool feedbackShared() const { return fFeedbackShared; }

    TSessionConfig* config() const { return fConfig; }

public slots:
    void onDownloadDone(bool error);
    void onDownloadTimeout();

private:
    friend class TSessionInfoUser;

    // The file service of the process-wide model's description, without
    // query items.
    static QUrl fileServiceUrl();
    static TWebAddress proxyAddress();
    // A picture from an "image/..." answer; null, with a warning for a body
    // that does not decode, otherwise.
    static QImage decodeImageReply(const QString& contentType, const QByteArray& body);
    QUrl resourceUrl(const QString& name) const;
    void ensureRequest();
    // The record of a current participant, or null with the warning.
    TSessionInfoUser* currentUserOrWarn(unsigned int id);
    TSessionInfoUser* currentUser(unsigned int id);

    quint32 fFloorHolderID = 0xffffffffu;
    TSessionInfoUser fFeedbackAsker;
    qint16 fFeedbackQuestion = -1;
    QList<unsigned short> fFeedbackCounts;
    bool fFeedbackShared = false;
    TSessionInfoContent fActiveContent;
    quint32 fFloorPolicy = 0;
    quint32 fProduct = 0;
    int fMainGroupCount = 0;
    QHash<unsigned int, TSessionInfoUser> fUsers;
    TSessionVariableStore fVariables;
    QMap<QString, TSessionInfoContent> fContent;
    QString fActiveContentID;
    QMap<QString, TSharingInfo> fShares;
    TSharingMgr* fSharingMgr;
    QHash<unsigned short, TFeedbackQuestion> fFeedbackQuestions;
    TSessionConfig* fConfig;
    QStringList fArguments;
    THttpRequest* fRequest = nullptr;
    QEventLoop fEventLoop;
    QTimer fTimer;
    QImage fImage;
    QImage fNoFloorholderImage;
    // The download whose completion may end the wait; a timed-out one is
    // cancelled and its late completion ignored.
    bool fDownloadPending = false;
};

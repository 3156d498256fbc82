#pragma once

#include <QEventLoop>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "meshtide/bvsession/FeedbackQuestion.h"
#include "meshtide/bvsession/SessionInfoContent.h"
#include "meshtide/bvsession/SessionVariableStore.h"

class QUrl;
class THttpRequest;
class TSessionConfig;
class TSharingMgr;

// A self-contained model of one session's state for a host that embeds the
// library: nothing here feeds it. It keeps a description and a sharing
// registry of its own, and fetches named image resources from the session's
// file service, waiting for each in a local event loop.
class TSessionInfo : public QObject {
    Q_OBJECT

public:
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

    TSessionConfig* config() const { return fConfig; }

public slots:
    void onDownloadDone(bool error);
    void onDownloadTimeout();

private:
    QUrl resourceUrl(const QString& name) const;
    void ensureRequest();

    quint32 fFloorHolderID = 0xffffffffu;
    qint16 fFeedbackQuestion = -1;
    QList<unsigned short> fFeedbackCounts;
    bool fFeedbackShared = false;
    TSessionInfoContent fActiveContent;
    quint32 fFloorPolicy = 0;
    quint32 fProduct = 0;
    int fMainGroupCount = 0;
    TSessionVariableStore fVariables;
    QMap<QString, TSessionInfoContent> fContent;
    QString fActiveContentID;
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

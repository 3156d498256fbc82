#pragma once

#include <QString>

#include "meshtide/bvutils/BrevanData.h"

class QWidget;
class TRemoteFrameBuffer;

// The kind of a share (the sharing manager's factory and fromContext take
// it): 1 the local user's outgoing share, 2 a share of another participant
// that the local user views, 4 a remote attendee's share the local user
// controls, 6 a glimpse, 12 a recording share.
enum eAppShareType {
    kAppShareOutgoing = 1,
    kAppShareViewed = 2,
    kAppShareControlled = 4,
    kAppShareGlimpse = 6,
    kAppShareRecording = 12,
};

// One application or desktop share. Completed with the outgoing share; so far
// the fields the sharing manager and the share views read, the states and the
// base-image request.
class TAppShare : public TBrevanData {
    Q_OBJECT

public:
    enum EState { kCreated = 0, kStopped = 1, kSettingUp = 2, kRunning = 3, kPaused = 5, kEnded = 7 };

    TAppShare(QString id, eAppShareType type, QWidget* parent);
    ~TAppShare() override;

    int state() const { return fState; }
    void setState(int state) { fState = state; }

    // Asks the sharer for a new base image; without a known sharer only a
    // debug line. The request channel comes with the sharing manager's
    // channels: until then the requests are counted.
    void requestBaseline();
    int baselineRequests() const { return fBaselineRequests; }

    QString fShareID;
    QString fContentID;
    eAppShareType fType;
    int fState = kCreated;
    // Owned; created with the share.
    TRemoteFrameBuffer* fFrameBuffer;
    int fContextMode = 0;
    // Of the participant whose share this is; -1 until known.
    int fSharerID = -1;

private:
    int fBaselineRequests = 0;
};

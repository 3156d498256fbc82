#pragma once

#include <QObject>

class TSessionMgr;

// Participants' custom pictures, fetched from the content server and kept in
// the local cache. Completed with the participant pictures; so far the
// session manager's child.
class TSessionPictureCache : public QObject {
    Q_OBJECT

public:
    explicit TSessionPictureCache(TSessionMgr* manager);

private:
    TSessionMgr* fSessionMgr;
};

#pragma once

#include <QObject>
#include <QString>

#include "meshtide/bvsession/SessionPicture.h"

class TSessionMgr;

// Participants' custom pictures, fetched from the content server and kept in
// the local cache. Completed with the participant pictures; so far the
// session manager's child, with no picture downloaded.
class TSessionPictureCache : public QObject {
    Q_OBJECT

public:
    explicit TSessionPictureCache(TSessionMgr* manager);

    // The picture for a database id in decimal; invalid until one arrives.
    TSessionPicture At(const QString& key) const;

private:
    TSessionMgr* fSessionMgr;
};

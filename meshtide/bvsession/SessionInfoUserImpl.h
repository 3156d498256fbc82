#pragma once

#include <QAtomicInt>
#include <QImage>
#include <QObject>
#include <QString>

#include "meshtide/bvsession/SessionInfoTypes.h"

// The data behind a participant's handles; the model changes it directly.
class TSessionInfoUserImpl : public QObject {
public:
    QAtomicInt fRefCount{1};
    qint32 fID = -1;
    QString fDisplayName;
    QString fUserName;
    QString fPhone;
    QString fPhoneDigits;
    qint32 fDatabaseID = -1;
    qint32 fGroupID = 0;
    Brevan::ERoles fRole = TSessionConfig::kRoleParticipant;
    quint32 fCreationTime = 0;
    quint32 fStatusArgument = 0;
    qint32 fStatus = 0;
    quint16 fFeedbackAnswer = 0;
    quint32 fPreviousConfStatus = 0;
    quint32 fConfStatus = 0;
    QImage fPicture;
};

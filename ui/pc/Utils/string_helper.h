#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTime>

#include "platform/corlen/controllers/supplementary_service.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/models/roles.h"
#include "platform/corlen/teqa/teqa_callback.h"
#include "platform/corlen/utils/credentials/credentials.h"

namespace Utils {

// Turns numbers, codes and times into the texts users see. Every text is
// translated in this class's context.
class StringHelper : public QObject {
    Q_OBJECT
public:
    // Bytes in steps of 1024, with one decimal from KB on.
    static QString getSizeStr(qint64 size);
    // The current wall-clock time at a UTC offset such as "+05:30" (no sign
    // counts as plus), labelled as local time.
    static QDateTime convertUtcOffsetToLocal(const QString& offset);
    static QString getPasswordUpdateString(int days);
    // The locale whose formats the program's texts use: the system's, unless
    // one was set (tests set a fixed one).
    static QLocale systemLocale();
    static void setSystemLocale(const QLocale& locale);
    // The time in the system locale's short format, without seconds.
    static QString timeToApplicationFormat(const QTime& time);
    // A time format with its seconds and the separator before them removed.
    static QString formatWithoutSeconds(QString format);

    static QString supplementaryServiceName(Corlen::Controllers::SupplementaryService::Id id);
    static QString credentialsTypeName(Corlen::Utils::Credentials::Type type);
    // Empty for a code that has no text.
    static QString teqaErrorString(Corlen::Teqa::TeqaCallback::Error error);
    static QMap<Corlen::Models::Roles::Values, QString> phoneTypeStrings();
    // Empty for a level that has no name.
    static QString profileLevelString(Corlen::MediaEngine::IMediaHandlerVideo::ProfileLevel level);

    static QString pyraShareErrors(unsigned int code);
    static QString pyraRoomErrors(unsigned int code);
    static QString pyraGeneralErrors(unsigned int code);
};

}  // namespace Utils

#pragma once

// The open-content request (command 112) and the content ids this client
// makes; shared by items, groups and the group manager.
#include <QByteArray>
#include <QString>

class TSessionMsg;

// The one content type whose content always has the same id.
constexpr int kFixedIdContentType = 18;
extern const char kFixedContentId[];

// A new UUID without its braces.
QString NewContentId();

struct TContentOpenRequest {
    quint8 status = 0;
    QString id;
    QString name;
    quint32 typeId = 0;
    // 0xFFFFFFFF: no agenda entry.
    quint32 agendaInstance = 0xFFFFFFFF;
    quint16 groupId = 0;
    quint32 creatorId = 0;
    quint32 autoCloseUserId = 0;
    QByteArray context;

    // False when a part cannot be appended; the count of a context travels
    // in 16 bits, so a longer one is refused.
    bool BuildInto(TSessionMsg& msg) const;
};

// A context as 16-bit byte count and its bytes, refused when too long.
bool AddContext(TSessionMsg& msg, const QByteArray& context);

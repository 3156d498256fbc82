#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace Corlen {
namespace Data {
namespace Message {

// One chat message as the core keeps it.
struct Data {
    // 0 the user's own message, 1 an incoming one.
    int direction = 0;
    QDateTime timeStamp;
    QString text;
    // The sender's contact identifier (bare chat address).
    QString sender;
};

}  // namespace Message
}  // namespace Data
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::Data::Message::Data)

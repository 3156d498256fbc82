#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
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
    QString id;
    // The user's own, not sent yet: the chat service is down.
    bool waiting = false;
};

// A chat message as QML sees it.
class Interface : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ getText CONSTANT)
    Q_PROPERTY(int direction READ getDirection CONSTANT)
public:
    explicit Interface(const Data& data, QObject* parent = nullptr) : QObject(parent), m_Data(data) {}
    const Data& getData() const { return m_Data; }
    QString getText() const { return m_Data.text; }
    int getDirection() const { return m_Data.direction; }

private:
    Data m_Data;
};

}  // namespace Message
}  // namespace Data
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::Data::Message::Data)

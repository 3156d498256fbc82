#pragma once

#include <QObject>

namespace Corlen {
namespace Models {

// The kinds the communications history is filtered by.
class TimelineFilter : public QObject {
    Q_OBJECT
public:
    enum Type { Chat = 0, Call = 1, VoiceMail = 2 };
    Q_ENUM(Type)

    using QObject::QObject;
};

}  // namespace Models
}  // namespace Corlen

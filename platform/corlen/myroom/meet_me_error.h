#pragma once

#include <QMetaType>

namespace Corlen {
namespace MyRoom {

// What went wrong with a moderation request in the user's own room.
enum MeetMeErrorType {
    MeetMeDismissFailed = 0,
    MeetMeLockFailed = 1,
    MeetMeUnlockFailed = 2,
    MeetMeMuteFailed = 3,
    MeetMeUnmuteFailed = 4,
};

}  // namespace MyRoom
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::MyRoom::MeetMeErrorType)

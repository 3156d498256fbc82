#pragma once

namespace Corlen {
namespace Controllers {
namespace ChatError {

// Why the server refused to let the user into a chat room.
enum ChatRoomJoinError {
    NoJoinError = 0,
    PasswordRequired = 1,
    WrongPassword = 2,
    MembersOnly = 3,
    Banned = 4,
};

}  // namespace ChatError
}  // namespace Controllers
}  // namespace Corlen

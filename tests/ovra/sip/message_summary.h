#pragma once

#include <string>

namespace Ovra {
namespace Sip {
class MessagePtr;
}

namespace Test {

// Every field of a message as one text, one field a line, so that two
// messages compare with a readable difference. Null and empty texts print
// alike: the message model treats them the same.
std::string summary(const Sip::MessagePtr& message);

}  // namespace Test
}  // namespace Ovra

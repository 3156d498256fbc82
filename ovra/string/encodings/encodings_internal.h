#pragma once

#include "ovra/string/byte_sink.h"

namespace Ovra {

class String;

namespace Strings {
namespace Encodings {

Bytes encodeToUtf8(const String& in);
String decodeGsm(const Bytes& in);
Bytes encodeGsm(const String& in);

}  // namespace Encodings
}  // namespace Strings
}  // namespace Ovra

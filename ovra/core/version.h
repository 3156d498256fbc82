#pragma once

namespace Ovra {
namespace Core {

// Fixed when the library is built.
extern const char* const kLibraryVersion;
extern const char* const kLibraryRevision;  // 40 hexadecimal characters

}  // namespace Core
}  // namespace Ovra

#pragma once

#include <string>

// libgammu's decoding of a TPDU without SMSC part into its own message
// text (UTF-8), behind a source file of its own; false when it refuses it.
bool gammuDecodeDeliver(const std::string& tpdu, std::string& text);
// Turns gammu's debug output off.
void gammuQuiet();

#pragma once

#include <string>
#include <vector>

namespace Interop {

// What a log must never show: the run's passwords, an Authorization or
// Proxy-Authorization value in the clear, or an SDP key left unmasked (an
// "inline:" key on an "a=crypto:" line, the key of "k=clear:" or
// "k=base64:"). One description per find; the secret itself is not repeated.
std::vector<std::string> findSecrets(const std::vector<std::string>& logLines,
                                     const std::vector<std::string>& passwords);

// Fails the running test once per find.
void expectNoSecrets(const std::vector<std::string>& logLines,
                     const std::vector<std::string>& passwords);

}  // namespace Interop

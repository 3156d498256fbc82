// For benchmarks that compare ours with OpenSSL once on the processor's
// special instructions and once without them. OpenSSL reads its capability
// mask (OPENSSL_ia32cap) when it is loaded, before main runs, so the program
// runs itself again with the mask set; that second run forces libovra's and
// libmeshtide's portable paths through the environment switch below.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace BenchSupport {

// Set in the second run; the benchmarks' own set-up reads it.
constexpr const char* kPortableSwitch = "PONDREL_BENCH_PORTABLE";

inline bool portableRun() { return std::getenv(kPortableSwitch) != nullptr; }

class MaskedRerun {
public:
    MaskedRerun(int argc, char** argv, const char* mask, const char* what)
        : m_Argv(argv), m_Mask(mask) {
        (void)argc;
        std::printf("== %s %s ==\n", portableRun() ? "without" : "with", what);
        std::fflush(stdout);
    }

    // After the first run: runs the program again with the mask, and hands
    // back that run's result. After the second: 0.
    int next() const {
        if (portableRun()) return 0;
        std::fflush(stdout);
        setenv("OPENSSL_ia32cap", m_Mask.c_str(), 1);
        setenv(kPortableSwitch, "1", 1);
        execv("/proc/self/exe", m_Argv);
        std::perror("execv");
        return 1;
    }

private:
    char** m_Argv;
    std::string m_Mask;
};

}  // namespace BenchSupport

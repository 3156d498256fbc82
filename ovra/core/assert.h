#pragma once

#include "ovra/core/backtrace.h"
#include "ovra/core/log.h"

// Assertions never stop the program: a failed condition is logged at error
// level with the condition's and the reason's source text, followed by a
// back-trace, and execution goes on with the next statement.
#define OVRA_ASSERT(condition, reason)                                                   \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            OVRA_ERROR << "Assertion '" #condition "' failed: " #reason;                 \
            ::Ovra::Core::Logging::do_backtrace();                                       \
        }                                                                                \
    } while (false)

// Guard forms: log the condition's text and the form's phrase (no back-trace),
// then return, return a value, or leave or continue the enclosing loop.
#define OVRA_ASSERT_GUARD_LINE(condition, phrase) OVRA_ERROR << #condition " " phrase

#define OVRA_ASSERT_RETURN(condition)                                                    \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            OVRA_ASSERT_GUARD_LINE(condition, "failed. Returning from failed assertion"); \
            return;                                                                      \
        }                                                                                \
    } while (false)

#define OVRA_ASSERT_RETURN_VALUE(condition, value)                                      \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            OVRA_ASSERT_GUARD_LINE(condition,                                            \
                                   "failed. Returning from failed assertion with return value"); \
            return (value);                                                              \
        }                                                                                \
    } while (false)

// Returns a default-constructed Type held in a static of the guard, for
// functions that return a reference.
#define OVRA_ASSERT_RETURN_STATIC(condition, Type)                                      \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            OVRA_ASSERT_GUARD_LINE(                                                      \
                condition, "failed. Returning from failed assertion with static return value"); \
            static Type ovraGuardDefault{};                                              \
            return ovraGuardDefault;                                                     \
        }                                                                                \
    } while (false)

// Loop guards: not wrapped in do/while, since they must reach the enclosing loop.
#define OVRA_ASSERT_CONTINUE(condition)                                                  \
    if (!(condition)) {                                                                  \
        OVRA_ASSERT_GUARD_LINE(condition, "failed. Continuing/breaking with failed assertion"); \
        continue;                                                                        \
    }

#define OVRA_ASSERT_BREAK(condition)                                                     \
    if (!(condition)) {                                                                  \
        OVRA_ASSERT_GUARD_LINE(condition, "failed. Continuing/breaking with failed assertion"); \
        break;                                                                           \
    }

// Plain check: logs the condition's text and " failed" and carries on. Qt
// connections are checked this way, the condition being the variable that
// holds the connection's result.
#define OVRA_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) OVRA_ERROR << #condition " failed";                            \
    } while (false)

// The same assertion with an explicit source name, for header templates, whose
// lines name the template's own file and not the includer's.
#define OVRA_ASSERT_AT(sourceName, condition, reason)                                   \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            OVRA_LOG_AT(sourceName, ::Ovra::Core::Logging::LevelError, "AppLogger")      \
                << "Assertion '" #condition "' failed: " #reason;                        \
            ::Ovra::Core::Logging::do_backtrace();                                       \
        }                                                                                \
    } while (false)

// A check that reports and continues, for conditions the program relies on
// and a user cannot bring about (a module that is not there yet, a data set
// that should be open):
//
//     ZV_CHECK(FDM, return false);
//
// When the condition is false the failure is reported with the file, the line
// and the condition, and the action runs (a return, a fallback, a continue);
// the program goes on. In the program the report goes to the log (category
// zivo.check); the tests install a handler that fails the running test.
#pragma once

#include <QtGlobal>

namespace zivo {

void CheckFailed(const char *condition, const char *file, int line);

// What a failed check does besides the log; nullptr: the log only.
using CheckHandler = void (*)(const char *condition, const char *file, int line);
void SetCheckHandler(CheckHandler handler);

}  // namespace zivo

// The else branch keeps a "continue" or "break" of `action` in the caller's loop.
#define ZV_CHECK(cond, action)                                   \
    if (Q_LIKELY(cond)) {                                        \
    } else {                                                     \
        ::zivo::CheckFailed(#cond, __FILE__, __LINE__);          \
        action;                                                  \
    }                                                            \
    do {                                                         \
    } while (0)

// Text to compiled program (inside the scripter).
#pragma once

#include "script/PascalRuntime.h"
#include "script/PascalScripter.h"

namespace pascal {

class Compiler
{
public:
    // The compiled program, or null with `error` set.
    static std::unique_ptr<Program> Compile(TPascalScripter &scripter, const QString &source,
                                            TPascalScripter::Error &error);
};

// Limits that keep hostile or broken scripts from exhausting the stack.
constexpr int kMaxNesting = 200;      // statements and parentheses inside each other
constexpr int kMaxTreeDepth = 256;    // height of an expression tree

}  // namespace pascal

#pragma once
// What the GLSL preprocessor leaves of a shader file for a set of defined names, worked out on
// the CPU: keyword sets that leave the same text compile to the same program, which the
// software renderer then keeps once rather than once a set.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The lines of `source` that its conditional directives (#if, #ifdef, #ifndef, #elif, #else,
// #endif) keep with `defined` defined, without the directives, line comments and blank lines;
// #define and #undef in kept lines count for the conditions below them. Nothing for a
// condition other than defined(), !, &&, || and parentheses, a line continued with a
// backslash, or a block comment.
std::optional<std::string> ActiveSource(std::string_view source,
                                        const std::vector<std::string>& defined);

}  // namespace platform

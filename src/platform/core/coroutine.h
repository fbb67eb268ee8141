#pragma once
// C++20 coroutines, wherever the standard library keeps them: Emscripten's libc++ in Debian's
// release still has them only as std::experimental, which the compiler also accepts.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

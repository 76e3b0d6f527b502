// The one engine header that includes the coroutine support library. Everything else
// uses the names below, so a tool chain that only has <experimental/coroutine> (the
// browser build) needs a change here only.
#pragma once

#if __has_include(<coroutine>) && !defined(SOLITAIRE_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif

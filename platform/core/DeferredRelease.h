#pragma once

#include <memory>

namespace platform {

// Keeps an object alive until the event being handled has returned: a
// window closed by one of its own keys, a menu item, a button or the window
// manager must outlive the handlers still running for it further up the
// stack. The reference goes when control is back in the event loop that was
// running when it was handed over (Qt's deferred deletion, which honours
// nested loops such as a menu's). Outside any event loop, and without an
// application object, nothing is being handled and the reference goes at
// once. Main thread only.
namespace DeferredRelease {

void afterEvent(std::shared_ptr<const void> object);

// Releases everything still held, in the order handed over: the end of the
// application, once its loop has returned and while its object lives.
void releaseAll();

} // namespace DeferredRelease

} // namespace platform

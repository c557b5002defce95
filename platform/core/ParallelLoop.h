#pragma once

#include <QtGlobal>
#include <functional>

namespace platform {

// Runs work(i) for every i from 0 below count on the calling thread and on
// the worker threads of a pool kept for such loops, and returns when all
// have run. Each call works on data of its own (or only reads what no other
// thread changes meanwhile); what one call makes is read by the caller after
// the loop, never by another call. The calling thread takes its share, so a
// loop also finishes when every worker is busy (a loop inside a loop, say).
// An exception thrown by a call is thrown again here, after the rest ran.
// meanwhile, when given, runs on the calling thread first, while the
// workers start on the calls (work of the caller's that the calls do not
// touch).
void forEachInParallel(qsizetype count, const std::function<void(qsizetype)>& work,
                       const std::function<void()>& meanwhile = {});

// How many threads such a loop runs on at most, the calling one included.
int parallelLoopWidth();

} // namespace platform

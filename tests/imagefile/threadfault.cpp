/*
 * Defines a pthread_create that refuses starts once the allowance set by FailingThreadStarts is
 * used up, and otherwise passes them on. The counters are global, so only one such object should
 * live at a time.
 */
#include "threadfault.h"

#include <atomic>
#include <cerrno>

#include <dlfcn.h>
#include <pthread.h>

namespace {

std::atomic<bool> failing{false};
std::atomic<int> allowedStarts{0};
std::atomic<int> refusedStarts{0};

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    // fetch_sub returns the old value: an allowance of 2 gives 2, 1, 0, and the third start is
    // refused.
    if (failing && allowedStarts.fetch_sub(1) <= 0) {
        ++refusedStarts;
        return EAGAIN;
    }
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    // RTLD_NEXT finds the next definition after this one; calling by name would recurse.
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return next(thread, attributes, start, argument);
}

namespace picturetest {

FailingThreadStarts::FailingThreadStarts(int allowed) {
    allowedStarts = allowed;
    refusedStarts = 0;
    // Set last, once both counters are ready.
    failing = true;
}

FailingThreadStarts::~FailingThreadStarts() {
    failing = false;
}

int FailingThreadStarts::Refused() const {
    return refusedStarts;
}

} // namespace picturetest

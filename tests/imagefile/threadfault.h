#pragma once

// Thread starts that fail on demand, as they do when a process runs out of threads or of
// address space for their stacks. The library defines pthread_create for the test program
// (it comes before the C library's), so every std::thread, std::jthread and std::async of
// the program and of the code under test goes through it.

namespace picturetest {

// While one is alive, the first `allowed` thread starts succeed and every later one fails
// with EAGAIN, as pthread_create fails for want of resources.
class FailingThreadStarts {
  public:
    explicit FailingThreadStarts(int allowed = 0);
    ~FailingThreadStarts();
    FailingThreadStarts(const FailingThreadStarts&) = delete;
    FailingThreadStarts& operator=(const FailingThreadStarts&) = delete;

    int Refused() const; // the starts that failed so far
};

} // namespace picturetest

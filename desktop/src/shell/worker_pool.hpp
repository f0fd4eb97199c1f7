// A pool of worker threads that grows while every worker is busy (up to a
// cap) and lets idle workers go after a while; work that blocks (a modal
// dialog, a large read) therefore never starves the rest.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zarvo::shell {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned max_threads = 64);
  ~WorkerPool();  // waits for queued work to finish
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void spawn(std::function<void()> fn);

 private:
  void worker();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable done_cv_;
  std::deque<std::function<void()>> queue_;
  unsigned max_threads_;
  unsigned threads_ = 0;
  unsigned idle_ = 0;
  bool stopping_ = false;
};

}  // namespace zarvo::shell

/*
 * Runs queued tasks on detached threads that share one queue and its counters under a single
 * mutex, so the destructor waits for the thread count to reach zero instead of joining.
 */
#include "shell/worker_pool.hpp"

#include <chrono>
#include <cstdio>
#include <exception>

#include "app_context.hpp"

namespace zarvo::shell {

WorkerPool::WorkerPool(unsigned max_threads) : max_threads_(max_threads == 0 ? 1 : max_threads) {}

WorkerPool::~WorkerPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  cv_.notify_all();
  done_cv_.wait(lock, [&] { return threads_ == 0; });
}

void WorkerPool::spawn(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
  // A task queued but not yet taken still counts: with one idle worker and two queued tasks, 1 >=
  // 2 fails and another thread starts.
  if (idle_ >= queue_.size() || threads_ >= max_threads_) {
    cv_.notify_one();
    return;
  }
  ++threads_;
  std::thread([this] { worker(); }).detach();
}

void WorkerPool::worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      bool woke = cv_.wait_for(lock, std::chrono::seconds(30), [&] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!woke) break;
      continue;
    }
    auto fn = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      fn();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: a background task failed: %s\n", kProductName, e.what());
    } catch (...) {
      std::fprintf(stderr, "%s: a background task failed\n", kProductName);
    }
    lock.lock();
  }
  --threads_;
  // Still under the lock, so the waiting destructor cannot go on until this call returns.
  done_cv_.notify_all();
}

}  // namespace zarvo::shell

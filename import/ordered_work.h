#pragma once
// Work spread over threads whose results are taken one at a time in the order the work was
// given: the recordings are decoded on every core while one writer stores their rides in
// file order. At most a few jobs per thread wait to be taken, so memory stays bounded.
#include <deque>
#include <functional>
#include <future>
#include <memory>

namespace rideimport {

// The cores this process may run on (taskset and cgroups narrow them).
size_t CoresAvailable();

template <class Job>
class OrderedWork {
 public:
  OrderedWork(size_t threads, std::function<void(Job&)> work, std::function<void(Job&)> take)
      : threads_(threads), work_(std::move(work)), take_(std::move(take)) {}
  ~OrderedWork() {
    for (auto& p : pending_) p.done.wait();  // no thread outlives the jobs it works on
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  void Add(Job job) {
    if (threads_ <= 1) {
      work_(job);
      take_(job);
      return;
    }
    auto owned = std::make_unique<Job>(std::move(job));
    Job* j = owned.get();
    pending_.push_back({std::move(owned), std::async(std::launch::async, [this, j] { work_(*j); })});
    while (pending_.size() > 2 * threads_) TakeFront();
  }
  // Takes every job still waiting, in order.
  void Finish() {
    while (!pending_.empty()) TakeFront();
  }

 private:
  struct Pending {
    std::unique_ptr<Job> job;
    std::future<void> done;
  };
  void TakeFront() {
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    p.done.get();
    take_(*p.job);
  }

  size_t threads_;
  std::function<void(Job&)> work_, take_;
  std::deque<Pending> pending_;
};

}  // namespace rideimport

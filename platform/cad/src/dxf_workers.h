// The worker threads of a DXF save (dxf_write.h). Private to the library.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cad {

// Worker threads that run the chunks of one job at a time. Run gives each
// chunk to one worker (work(chunk, worker) on that worker's thread) and
// hands the finished chunks back to the calling thread in order
// (take(chunk)). A chunk is started only while it lies fewer than `ahead`
// chunks past the next one to be taken, so a job never holds the results of
// more than `ahead` chunks at once.
class Workers {
 public:
  using Work = std::function<void(std::size_t chunk, int worker)>;
  using Take = std::function<bool(std::size_t chunk)>;

  // Starts up to count threads; fewer when the system gives no more (none
  // at all leaves the caller to do the work itself).
  explicit Workers(int count);
  int Count() const { return static_cast<int>(threads_.size()); }
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Runs chunks 0 to n - 1. A take answering false ends the job: no chunk
  // is started after that, and Run answers false. Work or a take that
  // throws ends the job too, and Run throws that exception once no worker
  // is on the job any more.
  bool Run(std::size_t n, std::size_t ahead, const Work& work, const Take& take);

 private:
  void Loop(int worker);

  std::mutex m_;
  std::condition_variable more_;     // a chunk may be started, or quit
  std::condition_variable done_cv_;  // a chunk is finished
  // The job in hand: its chunks [next_, end_) are still to be started.
  const Work* work_ = nullptr;
  std::size_t end_ = 0, next_ = 0, taken_ = 0, ahead_ = 1;
  int busy_ = 0;  // workers on a chunk
  std::vector<bool> done_;
  std::vector<std::exception_ptr> errors_;
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace cad

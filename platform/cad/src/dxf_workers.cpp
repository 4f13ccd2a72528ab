#include "dxf_workers.h"

#include <algorithm>
#include <system_error>

namespace cad {

Workers::Workers(int count) {
  for (int w = 0; w < count; ++w) {
    try {
      threads_.emplace_back([this, w] { Loop(w); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

Workers::~Workers() {
  {
    std::lock_guard<std::mutex> lock(m_);
    quit_ = true;
  }
  more_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool Workers::Run(std::size_t n, std::size_t ahead, const Work& work, const Take& take) {
  std::unique_lock<std::mutex> lock(m_);
  work_ = &work;
  end_ = n, next_ = 0, taken_ = 0, ahead_ = std::max<std::size_t>(ahead, 1);
  done_.assign(n, false);
  errors_.assign(n, nullptr);
  more_.notify_all();
  bool ok = true;
  std::exception_ptr error;
  for (std::size_t c = 0; c < n && ok && !error; ++c) {
    done_cv_.wait(lock, [&] { return done_[c]; });
    error = errors_[c];
    if (error) break;
    lock.unlock();
    try {
      ok = take(c);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    taken_ = c + 1;
    more_.notify_one();  // one more chunk may be started
  }
  // Nothing more is started; the chunks in hand are finished.
  end_ = next_;
  done_cv_.wait(lock, [&] { return busy_ == 0; });
  work_ = nullptr;
  if (error) std::rethrow_exception(error);
  return ok;
}

void Workers::Loop(int worker) {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    more_.wait(lock, [&] { return quit_ || (work_ && next_ < end_ && next_ < taken_ + ahead_); });
    if (quit_) return;
    const std::size_t c = next_++;
    const Work& work = *work_;
    ++busy_;
    lock.unlock();
    std::exception_ptr error;
    try {
      work(c, worker);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    --busy_;
    done_[c] = true;
    if (error) errors_[c] = error, end_ = next_;
    // The caller waits for the next chunk to take, or at the end for
    // every worker to be done.
    if (c == taken_ || busy_ == 0) done_cv_.notify_one();
  }
}

}  // namespace cad

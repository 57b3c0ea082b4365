// textfile/release_queue.cc - closing the held handles of replaced files off the main path.
//
// One helper thread, started at the first handle and joined by FinishReleases. It
// only closes handles; when it falls behind, the caller closes the handle itself,
// so the handles waiting never grow past a few dozen.
#include "textfile/release_queue.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace textfile {

namespace {

constexpr std::size_t kMostWaiting = 64;

void CloseNow(platform::FileHandle held) {
  platform::Failure ignored = platform::Failure::kNone;  // the old file is gone either way
  platform::CloseFile(held, ignored);
}

struct ReleaseQueue {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<platform::FileHandle> waiting;
  bool stopping = false;
  std::thread helper;

  // A program that ends without finishing still closes every handle first.
  ~ReleaseQueue() { Finish(); }

  void CloseWaitingHandles() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !waiting.empty(); });
      if (waiting.empty()) return;
      const platform::FileHandle held = waiting.back();
      waiting.pop_back();
      lock.unlock();
      CloseNow(held);
      lock.lock();
    }
  }

  // False when the helper is behind or cannot be started: the caller closes it.
  bool Add(platform::FileHandle held) {
    std::lock_guard lock(mutex);
    if (waiting.size() >= kMostWaiting) return false;
    if (!helper.joinable()) {
      try {
        stopping = false;
        helper = std::thread([this] { CloseWaitingHandles(); });
      } catch (const std::system_error&) {
        return false;
      }
    }
    waiting.push_back(held);
    wake.notify_one();
    return true;
  }

  void Finish() {
    {
      std::lock_guard lock(mutex);
      if (!helper.joinable()) return;
      stopping = true;
    }
    wake.notify_all();
    helper.join();
  }
};

ReleaseQueue queue;

}  // namespace

void ReleaseLater(platform::FileHandle held) {
  if (held != platform::kNoFile && !queue.Add(held)) CloseNow(held);
}

void FinishReleases() { queue.Finish(); }

}  // namespace textfile

// html/file_writer.cc - the writer's thread and the hand-over.
#include "html/file_writer.h"

#include <optional>
#include <utility>

#include "guide/byte_file.h"

namespace html {

// Moves file output onto a background thread through a queue of pieces. Open, Write and Close each
// turn into one Piece; Hand queues it under mutex_, and Run takes pieces off the front, so bytes
// reach a file in the order they were handed over. A single condition variable signals in both
// directions, for room, work, idleness and failure. The calls for one file must run Open, then any
// Writes, then Close, because a piece without a path goes to the file already open.
FileWriter::FileWriter() : thread_([this] { Run(); }) {}

FileWriter::~FileWriter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    pieces_.clear();
    pending_ = 0;
  }
  changed_.notify_all();
  thread_.join();
}

void FileWriter::Open(std::string path) { Hand({std::move(path), {}, false}); }

void FileWriter::Write(std::string& bytes) {
  Hand({{}, std::move(bytes), false});
  bytes.clear();
}

void FileWriter::Close(std::string& bytes) {
  Hand({{}, std::move(bytes), true});
  bytes.clear();
}

void FileWriter::Hand(Piece piece) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The limit is tested before the piece is added, so one piece may overshoot it: with 2,097,151
  // bytes pending, a piece of any size still enters. A piece larger than the limit thus cannot
  // wait forever.
  changed_.wait(lock, [&] { return pending_ < kMostPending || failure_ != nullptr; });
  if (failure_ != nullptr) {
    lock.unlock();
    ThrowFailure();
  }
  pending_ += piece.bytes.size();
  pieces_.push_back(std::move(piece));
  lock.unlock();
  changed_.notify_all();
}

void FileWriter::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return (pieces_.empty() && !busy_) || failure_ != nullptr; });
  lock.unlock();
  ThrowFailure();
}

void FileWriter::ThrowFailure() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (failure_ != nullptr) std::rethrow_exception(failure_);
}

void FileWriter::Run() {
  std::optional<guide::NewFile> file;
  for (;;) {
    Piece piece;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return !pieces_.empty() || stopping_; });
      if (stopping_) return;
      piece = std::move(pieces_.front());
      pieces_.pop_front();
      pending_ -= piece.bytes.size();
      // Set under the same lock as the pop; otherwise Finish() could find the queue empty while
      // this piece is still unwritten.
      busy_ = true;
    }
    changed_.notify_all();
    try {
      if (!piece.path.empty()) file.emplace(std::move(piece.path));
      file->text() += piece.bytes;
      if (piece.last) {
        file->Close();
        file.reset();
      } else {
        file->Spill();
      }
    } catch (...) {
      // The writer stops at its first failure: what follows is dropped, and the main
      // thread meets the failure at its next hand-over.
      const std::lock_guard<std::mutex> lock(mutex_);
      failure_ = std::current_exception();
      stopping_ = true;
      pieces_.clear();
      pending_ = 0;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace html

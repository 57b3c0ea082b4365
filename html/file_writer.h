// html/file_writer.h - the site's files written on a thread of their own, so that making
// thousands of files in the kernel and making their text overlap instead of following
// each other.
//
// The text of a file goes to the writer in pieces, in order; the writer creates each file,
// writes its pieces and closes it. What is handed over and not yet written is bounded
// (kMostPending bytes): past it the hand-over waits. The first failure the writer meets
// stops it; it is thrown again from the hand-over that follows, or from Finish().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace html {

class FileWriter {
 public:
  FileWriter();
  /// Stops the writer; what it has not written yet is dropped (an error is on its way).
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  /// A new file at `path` (none open before), with no bytes yet.
  void Open(std::string path);
  /// Bytes that follow in the open file; `bytes` is left empty.
  void Write(std::string& bytes);
  /// The rest of the open file's bytes, and its end.
  void Close(std::string& bytes);
  /// Waits until every file handed over is written, and throws the failure that stopped
  /// the writer, if any.
  void Finish();

 private:
  static constexpr std::size_t kMostPending = std::size_t{2} << 20;
  struct Piece {
    std::string path;  // not empty: the file this piece begins
    std::string bytes;
    bool last = false;  // the file ends after it
  };

  void Hand(Piece piece);
  void Run();
  void ThrowFailure();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> pieces_;
  std::size_t pending_ = 0;  // bytes in pieces_
  bool busy_ = false;        // the writer is writing a piece
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace html

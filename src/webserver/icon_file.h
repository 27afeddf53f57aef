#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ovira {

// The one file the server sends: <app>/Setting/favicon.ico.
std::filesystem::path Web_Icon_Path();

// A file opened for sending. Only a regular file is opened, and no symbolic
// link is followed on the way (neither the Setting folder nor the file), so
// a link planted there cannot send any other file of the machine.
class SendFile {
 public:
  static std::optional<SendFile> Open_In(const std::filesystem::path& folder, const std::string& name);
  // Takes over a descriptor open for reading, read on from where it stands;
  // `size` is what is left to read.
  static SendFile Adopt(int fd, uint64_t size) { return SendFile(fd, size); }
  SendFile(SendFile&& other) noexcept;
  SendFile& operator=(SendFile&& other) noexcept;
  SendFile(const SendFile&) = delete;
  SendFile& operator=(const SendFile&) = delete;
  ~SendFile();

  uint64_t Size() const { return size_; }
  // Up to `max` next bytes; empty at the end. False when reading failed.
  bool Read_Piece(std::string& piece, size_t max);

 private:
  SendFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  uint64_t size_ = 0;
};

// <app>/Setting/favicon.ico, opened as above.
std::optional<SendFile> Open_Web_Icon();

}  // namespace ovira

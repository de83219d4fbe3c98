// Byte streams of the command line tools whose every read, write and close is checked, so that
// a full disk or an input error ends the program with the system's reason instead of exit 0.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvora {

// A failed read, write or close, its text naming the target and the system's reason.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `size` bytes; 0 only at the end. Throws IoError.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Throws IoError.
  virtual void write(std::string_view bytes) = 0;
  // Hands everything written to the system and reports its last failure. Throws IoError.
  virtual void close() = 0;
};

// Reads a file descriptor; "name" is how messages call it ("standard input", a path).
class FdSource final : public ByteSource {
 public:
  FdSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  int fd_;
  std::string name_;
};

// Opens a file for FdSource; refuses a directory by name. Throws IoError.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  std::size_t read(char* buffer, std::size_t size) override { return source_.read(buffer, size); }

 private:
  int fd_;
  FdSource source_;
};

// Writes to a file descriptor through a buffer; close() closes the descriptor.
class FdSink final : public ByteSink {
 public:
  FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  void write(std::string_view bytes) override;
  void close() override;

 private:
  void flush();
  int fd_;
  std::string name_;
  std::string buffer_;
};

class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string text) : text_(std::move(text)) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::string text_;
  std::size_t position_ = 0;
};

class StringSink final : public ByteSink {
 public:
  void write(std::string_view bytes) override { text_ += bytes; }
  void close() override {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Splits a source into lines without their "\n" or "\r\n"; the last line may lack its end.
class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {}
  // False at the end of the input. The view lives until the next call.
  bool next(std::string_view& line);
  // Number of the line `next` gave last, from 1.
  std::size_t line_number() const { return line_number_; }

 private:
  ByteSource& source_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool at_end_ = false;
  std::size_t line_number_ = 0;
};

}  // namespace kelvora

#pragma once
// Files of the current directory under their DOS names: case-insensitive look-up, queries,
// memory-image files, record files and CR LF text files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The path of the existing file whose name equals the DOS name ignoring case (in the current
// directory or the directory part of the name); the name as given when none exists, so a
// new file is created with the program's spelling.
std::string ResolveDosName(std::string_view name);

// Case-insensitive DOS wildcard match of a bare file name (* and ?).
bool WildcardMatch(std::string_view pattern, std::string_view name);
// Regular files matching a pattern (which may have a directory part), in name order.
// Directories never match. Names are returned without the directory part.
std::vector<std::string> MatchingFiles(std::string_view pattern);

// True if at least one regular file matches the name or pattern (1-64 characters).
bool FileExists(std::string_view pattern);
// The file's length in bytes, or -1.
long FileSize(std::string_view name);

// Memory-image files: FDh, segment word, offset word, length word, then the block.
constexpr size_t kImageHeader = 7;
constexpr size_t kImageMaxBlock = 65535;
// The block of a memory-image file (the rest of the file after the header, at most 65535
// bytes); nothing when the file cannot be read.
std::optional<std::vector<uint8_t>> LoadImage(std::string_view name);
// Writes a memory-image file; failures go to the error trap. False when abandoned.
bool SaveImage(std::string_view name, std::span<const uint8_t> block);
// The same, written to a temporary file and renamed, so a crash never leaves half a file.
bool SaveImageAtomically(std::string_view name, std::span<const uint8_t> block);

// Little-endian words of a byte block and back.
std::vector<int16_t> WordsFromBytes(std::span<const uint8_t> bytes);
std::vector<uint8_t> BytesFromWords(std::span<const int16_t> words);

// A record file: fixed-length records numbered from 1. Writing record n+1 of an n-record
// file extends it. Faults go to the error trap (which may retry).
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens (creating when missing, unless readOnly). False when it cannot be opened.
  bool Open(std::string_view name, int recordLength, bool readOnly = false);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int RecordLength() const { return length_; }
  const std::string& Path() const { return path_; }

  // Whole records in the file.
  long Count() const;
  // Bytes after the last whole record (part of a record that was never completed).
  long PartialBytes() const;
  // Reads record n into out (recordLength bytes); bytes past the end read as zeros.
  bool Read(long n, std::span<uint8_t> out) const;
  // Reads count records from first into out (count * recordLength bytes), in one call.
  bool ReadMany(long first, long count, std::span<uint8_t> out) const;
  // Writes record n with one write of its bytes. False when the trap abandoned it.
  bool Write(long n, std::span<const uint8_t> record);
  // Pushes written records to the disk.
  bool Flush();

 private:
  int fd_ = -1;
  int length_ = 0;
  bool readOnly_ = false;
  std::string path_;
};

// Text files with CR LF line ends (LF alone is accepted on reading).
std::optional<std::vector<std::string>> ReadTextLines(std::string_view name);
// Creates (or with append, extends) a text file; each line is ended with CR LF.
bool WriteTextLines(std::string_view name, const std::vector<std::string>& lines, bool append);

}  // namespace services

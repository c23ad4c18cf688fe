#pragma once
// Files of the current directory under their DOS names: case-insensitive look-up, queries,
// memory-image files and CR LF text files (record files: records/record_file.h).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/result.h"

namespace services {

// The path of the existing file whose name equals the DOS name ignoring case (in the current
// directory or the directory part of the name); the name as given when none exists, so a
// new file is created with the program's spelling.
std::string ResolveDosName(std::string_view name);

// The names of the current directory as read at one moment, for a step that looks up many
// names at once, most of them missing (a compile asking for a dozen summaries): a name is
// looked at afresh under its own spelling, and only when it is not there is it looked for
// in this list, read on the first such miss, instead of in a new reading of the folder.
// Kept for one step, never across a wait: a file another program writes meanwhile under
// another spelling is not seen.
class FolderNames {
 public:
  // The path of the regular file of that DOS name (1-64 characters, no wildcard), if any;
  // a name with a folder part is looked up as ResolveDosName does.
  std::optional<std::string> Find(std::string_view name) const;
  // As ResolveDosName: the file's path, or the name as given when there is none.
  std::string Resolve(std::string_view name) const;

 private:
  mutable std::optional<std::vector<std::string>> names_;
};

// Case-insensitive DOS wildcard match of a bare file name (* and ?).
bool WildcardMatch(std::string_view pattern, std::string_view name);
// Regular files matching a pattern (which may have a directory part), in name order.
// Directories never match. Names are returned without the directory part.
std::vector<std::string> MatchingFiles(std::string_view pattern);

// The last part of a path: the file's name as the rider knows it.
std::string BaseName(std::string_view path);
// A file's name without its folder (a "/", "\\" or drive ":" part) and without its extension,
// as a form is named in a report specification ("A:RIDE.FRM" is "RIDE").
std::string FileStem(std::string_view name);

// The whole of a file that may be at most cap bytes long. The failure names the file; its
// number is 53 when the file is missing, kFileTooLarge when it holds more than cap bytes
// and the error trap's number for any other fault.
constexpr int kFileTooLarge = -1;
Result<std::string> ReadWholeFile(std::string_view name, size_t cap);

// True if at least one regular file matches the name or pattern (1-64 characters).
bool FileExists(std::string_view pattern);
// The file's length in bytes; the failure names the file (a name of more than 64 characters,
// a folder and a missing file are all "missing", number 53).
Result<long> FileSize(std::string_view name);

// Memory-image files: FDh, segment word, offset word, length word, then the block.
constexpr size_t kImageHeader = 7;
constexpr size_t kImageMaxBlock = 65535;
// The block of a memory-image file (the rest of the file after the header, at most 65535
// bytes). The failure names the file (number 53 when it is missing).
Result<std::vector<uint8_t>> LoadImage(std::string_view name);
// Writes a memory-image file; failures go to the error trap. False when abandoned.
bool SaveImage(std::string_view name, std::span<const uint8_t> block);
// The same, written to a temporary file and renamed, so a crash never leaves half a file.
bool SaveImageAtomically(std::string_view name, std::span<const uint8_t> block);

// Little-endian words of a byte block and back.
std::vector<int16_t> WordsFromBytes(std::span<const uint8_t> bytes);
std::vector<uint8_t> BytesFromWords(std::span<const int16_t> words);

// Writes n bytes at offset at (at < 0: at the file position), through short writes,
// interruptions and a non-blocking descriptor's pauses. A failure says the system's cause (ENOSPC for a write that makes no way) with
// its trap number, and leaves errno set, for callers that name the file in their own words.
Result<void> WriteAll(int fd, const uint8_t* data, size_t n, long at = -1);

// Text files with CR LF line ends (LF alone is accepted on reading); failures as LoadImage's.
Result<std::vector<std::string>> ReadTextLines(std::string_view name);
// Creates (or with append, extends) a text file; each line is ended with CR LF.
bool WriteTextLines(std::string_view name, const std::vector<std::string>& lines, bool append);

}  // namespace services

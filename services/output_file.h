#pragma once
// The one way the suite opens an output (a report, a printout, CSV, a summary, chart data, an
// image): never onto a file of a logbook, whatever the name or its links say.
//
// A file of a logbook is known by what it is, not by how the output is named: the output's
// target, after symbolic links, is compared by device and inode with the files of every
// logbook it could belong to - the current directory's, the folder the output is named in and
// the folder its target lies in (so a hard link is caught in any of them). A folder is a
// logbook when it holds VLTRLIB.VLL (the current directory always counts: the programs work on
// the logbook there); its files are those of a logbook's kinds, in any case: record files
// (.DAT), indexes (.NDX), forms (.FRM), screen libraries (.VLL), fonts (.GFN), report
// specifications and screens (.RPT, .SCR), graph definitions (.DTA) and the lock (.LCK). The
// chart data VLGRPH.DAT is compiled anew from the log each time: it is an output, not one of
// them. Not found: a hard link in some other folder to a file of a logbook elsewhere.
//
// Everything else stays writable as it always was, links included: a device, a pipe, a
// command's standard input, an ordinary file (a link to one is written through). A file is
// added to only when it is a plain file of its own (own_file.h): one name, nothing mounted
// over it; anything else is refused with its name.
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "services/owned_fd.h"
#include "services/result.h"

namespace services {

enum class OutputMode {
  kAppend,   // printouts: added to the end of the file, which is made when missing
  kReplace,  // reports, CSV, summaries, chart data, images: the whole file anew, or the old one
};

// How a replacement takes its place: kSynced pushes its bytes and its new name to the disk
// first; kCompiled leaves that to the system, for files made from the log, which the log can
// always make again (reports, CSV, summaries and chart data, which are also compiled anew
// whenever found missing or cut short), where a sync of each one costs more than making it.
enum class Durability { kSynced, kCompiled };

// A file with no write permission bit is read-only for everyone, the superuser included.
bool ReadOnlyMode(const struct stat& st);

// Whether output may go to path: a failure naming the file and what to do when it may not.
// Nothing is created or written.
Result<void> CheckOutputTarget(std::string_view path);

// One output being written. A replacement goes to a fresh temporary file beside its target
// (made with O_EXCL and without following links) and takes the target's place only at
// Finish(), so a full disk or a crash leaves the old file as it was. A device or a pipe is
// written directly. Write failures stick: later writes fail with the first failure.
class OutputFile {
 public:
  // Messages name the output as `path` is given. A failure of the system carries its error
  // number (errno then tells the cause); a refused output carries 0.
  static Result<OutputFile> Open(std::string_view path, OutputMode mode,
                                 Durability durability = Durability::kSynced);

  OutputFile() = default;
  ~OutputFile();  // an output never finished is abandoned
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return fd_.IsOpen(); }
  int Descriptor() const { return fd_.Get(); }
  Result<void> Write(std::string_view bytes);
  // Pushes everything to the disk and puts a replacement in place; closes the output.
  Result<void> Finish();
  // Drops a replacement (the old file stays), cuts a file added to back to its old length,
  // or closes a direct output.
  void Abandon();
  // Hands the descriptor of an appended or direct output over to the caller (the printer,
  // which writes it itself); none for a replacement, which must be finished here.
  OwnedFd Release();

 private:
  Result<void> Failed(int err);
  // What a failure leaves: for a replacement, the old file or no file at all.
  enum class Kept { kWritten, kOldFile, kNothing };
  OwnedFd fd_;
  int error_ = 0;
  Kept kept_ = Kept::kWritten;
  bool sync_ = true;
  long keep_ = -1;      // a file added to: its length before, to cut back to on failure
  std::string shown_;   // the name as the caller gave it
  std::string target_;  // where a replacement ends up
  std::string temp_;    // the replacement being written; empty when written directly
};

// The whole of a file replaced by bytes, or the old file kept and the failure told.
Result<void> ReplaceFile(std::string_view path, std::string_view bytes,
                         Durability durability = Durability::kSynced);

}  // namespace services

#pragma once
// Record files: fixed-length records numbered from 1, no header. The rules every program
// keeps:
//
// - Whole records only: the bytes after the last whole record are an unfinished record.
//   They are kept as they are, and nothing is added after them (a new record there could
//   never be read back in its place), until a writer sets them aside in a file of their own
//   (SetAsideUnfinished). A kill can leave them: the system copies a write into the file
//   page by page and stops between pages, so a record that spans a page boundary of the
//   file may keep only its first part.
// - Record numbers are 16-bit: record kMaxRecordNumber is the last one a reader uses, and it
//   can say how many it left out (FileView::Beyond); nothing is written past it. (A form's
//   session stops taking new records earlier: forms::kFullFileRecords.)
//
// Every failure is a services::Result whose message names the file. A file opened with
// Faults::kTrap hands a system fault to the error trap first (which may retry it) and
// returns it only when the trap gives up; with Faults::kReturn it is returned at once (the
// command-line paths, which have no screen).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/codec.h"
#include "services/owned_fd.h"
#include "services/result.h"

namespace records {

// The highest record number: the last record any program reads or writes.
constexpr long kMaxRecordNumber = 32767;

enum class Faults { kTrap, kReturn };

// A whole record file at once, for readers that scan: a large file mapped (see
// mapped_records.h), a small one read.
class FileView {
 public:
  FileView() = default;
  // The records of bytes already read (tests, fuzzing, a file read elsewhere).
  FileView(std::vector<uint8_t> bytes, int recordLength, std::string name = {});

  const std::string& Name() const { return name_; }
  int RecordLength() const { return length_; }
  // Usable records: whole ones, at most kMaxRecordNumber.
  long Count() const { return count_; }
  // Whole records past kMaxRecordNumber, left out of Count.
  long Beyond() const { return beyond_; }
  // Bytes of an unfinished record at the end of the file (not read).
  long PartialBytes() const { return partial_; }
  // Record n (1 to Count); an empty view outside them.
  RecordView Record(long n) const;
  // The bytes of records 1 to Count.
  std::span<const uint8_t> Bytes() const { return {bytes_.get(), static_cast<size_t>(count_) * static_cast<size_t>(length_)}; }
  // The file was cut short by another program while this view read it: the records from the
  // cut on read as zeros, and what was read from them is not the file's.
  bool CutShort() const;

 private:
  friend class RecordFile;
  // Not cleared before the read fills it (a whole ride file is megabytes). Shared by copies;
  // no program changes a file while it holds a view of it (the logbook lock).
  std::shared_ptr<const uint8_t[]> bytes_;
  std::string name_;
  int length_ = 0;
  long count_ = 0, beyond_ = 0, partial_ = 0;
};

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the file (its DOS name resolved), creating it when missing unless readOnly.
  services::Result<void> Open(std::string_view name, int recordLength, bool readOnly = false,
                              Faults faults = Faults::kTrap);
  void Close();
  bool IsOpen() const { return fd_.IsOpen(); }
  int RecordLength() const { return length_; }
  const std::string& Path() const { return path_; }

  // Whole records in the file (all of them, past kMaxRecordNumber too); 0 when closed.
  long Count() const;
  // Bytes after the last whole record.
  long PartialBytes() const;

  // Record n into out (RecordLength bytes); bytes past the end of the file read as zeros.
  services::Result<void> Read(long n, std::span<uint8_t> out) const;
  // count records from first into out (count * RecordLength bytes), in one read.
  services::Result<void> ReadMany(long first, long count, std::span<uint8_t> out) const;
  // The usable records in one read.
  services::Result<FileView> ReadAll() const;

  // Writes record n (1 to Count + 1) with one write; n = Count + 1 appends. Refused past
  // kMaxRecordNumber and after an unfinished record. An append that fails half-way is cut back,
  // so no part of it stays.
  services::Result<void> Write(long n, std::span<const uint8_t> record);
  // Appends a record; its number.
  services::Result<long> Append(std::span<const uint8_t> record);
  // Moves the bytes of an unfinished record at the end (a write cut short by a kill or a
  // power cut) to a file of their own beside this one, so that records can be added again:
  // the name of that file, or "" when the file ends in whole records.
  services::Result<std::string> SetAsideUnfinished();
  // Pushes written records to the disk.
  services::Result<void> Flush();

 private:
  // err (an errno value) as a failure; under kTrap the trap is asked first, and true
  // comes back when it says to retry.
  bool Retry(int err) const;
  services::Failure Fault(int err, std::string_view doing) const;

  services::OwnedFd fd_;
  int length_ = 0;
  bool readOnly_ = false;
  Faults faults_ = Faults::kTrap;
  std::string path_;
};

// What a reader says of the records it leaves out past kMaxRecordNumber, short enough for
// row 25: "RIDE.DAT: 3 records past the first 32,767 are left out of the summary." (`of`:
// "the report", ...); empty when beyond is 0.
std::string LeftOutNote(std::string_view file, long beyond, std::string_view of);
// Whole records of the file NAME past kMaxRecordNumber, by its length alone; 0 when it is
// missing.
long RecordsBeyondLimit(std::string_view name, int recordLength);

// NAME (a file name such as RIDE.DAT) read whole, faults returned: open, one read, close.
// A missing file fails with the trap's "file not found" number.
services::Result<FileView> ReadWholeFile(std::string_view name, int recordLength);

}  // namespace records

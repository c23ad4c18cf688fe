#pragma once
// A record file written afresh by vltrlog --init: records filled field by field and
// appended whole, then the form's index files made from them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/layout.h"
#include "records/record_file.h"
#include "services/result.h"

namespace mainlog {

class RecordWriter {
 public:
  explicit RecordWriter(records::LayoutView layout);
  // Whether the file opened; nothing is written otherwise.
  bool ok() const { return opened_.ok(); }
  // Starts a record: text fields blank, numbers 0, dates empty.
  void Begin() const;
  // By the field's kind; integers rounded.
  void Num(const records::Field& f, double v) const { Record().SetNumber(f, v); }
  void Text(const records::Field& f, const std::string& t) const { Record().SetText(f, t); }
  void Date(const records::Field& f, int serial) const { Record().SetInt(f, serial); }
  // Appends the record begun.
  void End();
  // Appends a record made elsewhere (its length the layout's).
  void Put(std::span<const uint8_t> record);
  // Flushes and closes the file and writes the form's index files; the first fault of
  // opening, writing or flushing, if any.
  services::Result<void> Finish();
  int count() const { return count_; }

 private:
  records::MutableRecord Record() const { return records::MutableRecord(bytes_); }
  records::LayoutView layout_;
  mutable std::vector<uint8_t> bytes_;
  records::RecordFile file_;
  services::Result<void> opened_;
  services::Result<void> written_;
  int count_ = 0;
};

}  // namespace mainlog

#include "mainlog/record_writer.h"

#include "forms/forms.h"
#include "forms/index.h"

namespace mainlog {

RecordWriter::RecordWriter(records::LayoutView layout)
    : layout_(layout), bytes_(static_cast<size_t>(layout.length)) {
  opened_ = file_.Open(std::string(layout.file) + ".DAT", layout.length);
  count_ = opened_ ? static_cast<int>(file_.Count()) : 0;
}

void RecordWriter::Begin() const { records::ClearRecord(layout_, Record()); }

void RecordWriter::End() { Put(bytes_); }

void RecordWriter::Put(std::span<const uint8_t> record) {
  auto written = file_.Write(count_ + 1, record);
  if (written) ++count_;
  else if (written_) written_ = written;
}

services::Result<void> RecordWriter::Finish() {
  if (!opened_) return opened_;
  auto flushed = file_.Flush();
  file_.Close();
  forms::FormSession s;
  if (forms::OpenForm(s, layout_.file)) {
    const int n = forms::FieldCount(s, 1);
    for (int f = 1; f <= n; ++f)
      if (forms::FieldWord(s, 1, f, forms::dw::kIndexed) != 0)
        forms::RebuildIndex(s, f, forms::IndexFileName(s, 1, f), count_);
    forms::CloseForm(s);
  }
  if (!written_) return written_;
  return flushed;
}

}  // namespace mainlog

#include "report/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "report/status.h"
#include "services/files.h"
#include "services/output_file.h"
#include "services/printer.h"
#include "services/screen_pager.h"
#include "services/text.h"

namespace report {

namespace {

// The record counter and the check for Esc, shared by every destination but the screen.
bool CountRecord(bool counter, int position) {
  if (EscWaiting()) return false;
  if (counter) {
    std::string n = std::to_string(position);
    WriteAt(3, 19, std::string(6 - std::min<size_t>(6, n.size()), ' ') + n.substr(0, 6), 112);
    // The terminal shows the screen when a key is awaited; a long report shows its count.
    if (position % 64 == 1) console::ShowProgress();
  }
  return true;
}

// A file, through the guarded opener: never one of a logbook's files, and a replaced file
// takes the report only when it is complete, so one that is abandoned or fails leaves the
// previous file as it was. Added to, it is cut back to its old length when abandoned. The
// text is gathered into large writes, not one a line.
class FileOutput : public ReportOutput {
 public:
  FileOutput(services::OutputFile file, std::string name, bool counter)
      : file_(std::move(file)), name_(std::move(name)), counter_(counter) {}
  ~FileOutput() override { Abandon(); }
  bool Write(std::string_view text) override {
    if (!file_.IsOpen() || failure_) return false;
    pending_.append(text);
    return pending_.size() < kFlushBytes || Flush();
  }
  bool BeforeRecord(int position, int) override { return CountRecord(counter_, position); }
  void Abandon() override { file_.Abandon(); }
  bool WriteFailed() const override { return failure_.has_value(); }
  services::Result<void> Close() {
    if (!file_.IsOpen() && !failure_) return services::Fail(name_ + " could not be written.");
    if (!failure_ && Flush()) {
      if (auto done = file_.Finish(); !done) failure_ = done.failure();
    }
    if (failure_) {
      Abandon();
      return *failure_;
    }
    return {};
  }

 private:
  static constexpr size_t kFlushBytes = 1 << 16;
  bool Flush() {
    if (pending_.empty()) return true;
    if (auto w = file_.Write(pending_); !w) failure_ = w.failure();
    pending_.clear();
    return !failure_;
  }
  services::OutputFile file_;
  std::string name_;
  bool counter_;
  std::string pending_;
  std::optional<services::Failure> failure_;
};

// Opens a file destination as FileOutput describes.
services::Result<std::unique_ptr<ReportOutput>> OpenFile(const std::string& d, bool append, bool counter) {
  const std::string path = services::ResolveDosName(d);
  auto file = services::OutputFile::Open(path, append ? services::OutputMode::kAppend : services::OutputMode::kReplace,
                                          services::Durability::kCompiled);
  if (!file) return file.failure();
  return std::unique_ptr<ReportOutput>(new FileOutput(std::move(*file), d, counter));
}

class PrinterOutput : public ReportOutput {
 public:
  PrinterOutput(services::PrinterStream stream, std::string name, bool counter)
      : stream_(std::move(stream)), name_(std::move(name)), counter_(counter) {}
  bool Write(std::string_view text) override {
    failed_ = failed_ || !stream_.Write(text);
    return !failed_;
  }
  bool BeforeRecord(int position, int) override { return CountRecord(counter_, position); }
  bool WriteFailed() const override { return failed_; }
  services::Result<void> Close() {
    if (auto closed = stream_.Close(); !closed)
      return services::Fail("The printout to " + name_ + " did not complete: " + closed.message() + ".");
    return {};
  }

 private:
  services::PrinterStream stream_;
  std::string name_;
  bool counter_;
  bool failed_ = false;
};

// The screen: through the pager, which waits whenever 24 lines have been shown.
class ScreenOutput : public ReportOutput {
 public:
  bool Write(std::string_view text) override { return pager_.Write(text); }
  bool BeforeRecord(int, int) override { return !EscWaiting(); }

 private:
  services::ScreenPager pager_;
};

}  // namespace

bool IsLogbookFile(std::string_view d) {
  const size_t slash = d.find_last_of("/\\:");
  const std::string_view name = slash == std::string_view::npos ? d : d.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string ext = services::Upper(name.substr(dot));
  for (const char* own : {".DAT", ".FRM", ".NDX", ".VLL", ".SCR", ".RPT", ".LCK", ".SUM", ".GFN", ".DTA"})
    if (ext == own) return true;
  return false;
}

Destination ParseDestination(std::string_view text) {
  std::string d = services::Upper(services::Trim(text));
  if (!d.empty() && d.back() == ':') d.pop_back();
  const auto unit = [&](std::string_view device, char last) {
    return d.size() == 4 && d.compare(0, 3, device) == 0 && d[3] >= '1' && d[3] <= last ? d[3] - '0' : 0;
  };
  if (d == "SCRN") return {DestinationKind::kScreen, 0};
  if (int n = unit("LPT", '3')) return {DestinationKind::kPrinter, n};
  if (int n = unit("COM", '4')) return {DestinationKind::kSerial, n};
  return {DestinationKind::kFile, 0};
}

services::Result<std::unique_ptr<ReportOutput>> OpenOutput(std::string_view destination,
                                                           bool append, bool counter) {
  const std::string d = services::Trim(destination);
  const Destination where = ParseDestination(d);
  switch (where.kind) {
    case DestinationKind::kScreen:
      return std::unique_ptr<ReportOutput>(new ScreenOutput());
    case DestinationKind::kPrinter: {
      services::PrinterStream stream;
      if (auto opened = stream.Open(where.unit); !opened)
        return opened.failure().number == 0 ? opened.failure()
                                            : services::Fail("Printer " + d + " cannot be opened: " + opened.message());
      const std::string shown = d + " (" + services::PrinterDestinationOf(where.unit).text + ")";
      return std::unique_ptr<ReportOutput>(new PrinterOutput(std::move(stream), shown, counter));
    }
    case DestinationKind::kSerial: {
      // Com1: ... go where VLTR_COM1 ... says: a file added to, or a command.
      const int port = where.unit;
      const services::PrinterDestination where = services::SerialDestinationOf(port);
      const std::string variable = "VLTR_COM" + std::to_string(port);
      if (!where.valid) return services::Fail(d + " is not set up: " + variable + " names no destination.");
      services::PrinterStream stream;
      if (auto opened = stream.Open(where); !opened)
        return opened.failure().number == 0
                   ? opened.failure()
                   : services::Fail(d + " (" + where.text + ") cannot be opened: " + opened.message());
      return std::unique_ptr<ReportOutput>(new PrinterOutput(std::move(stream), d + " (" + where.text + ")", counter));
    }
    case DestinationKind::kFile:
      break;
  }
  return OpenFile(d, append, counter);
}

services::Result<void> CloseOutput(ReportOutput& out) {
  if (auto* f = dynamic_cast<FileOutput*>(&out)) return f->Close();
  if (auto* p = dynamic_cast<PrinterOutput*>(&out)) return p->Close();
  return {};
}

}  // namespace report

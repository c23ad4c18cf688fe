#include "report/output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "forms/forms.h"
#include "report/status.h"
#include "services/files.h"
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
    if (position % 64 == 1) console::Refresh();
  }
  return true;
}

class FileOutput : public ReportOutput {
 public:
  FileOutput(std::FILE* f, std::string name, bool counter)
      : f_(f), name_(std::move(name)), counter_(counter) {}
  ~FileOutput() override {
    if (f_) std::fclose(f_);
  }
  bool Write(std::string_view text) override {
    if (!f_ || error_) return false;
    if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) error_ = errno ? errno : EIO;
    return !error_;
  }
  bool BeforeRecord(int position, int) override { return CountRecord(counter_, position); }
  services::Result<void> Close() {
    if (f_ && std::fclose(f_) != 0 && !error_) error_ = errno ? errno : EIO;
    f_ = nullptr;
    if (error_) return services::Fail(name_ + " could not be written: " + std::strerror(error_));
    return {};
  }

 private:
  std::FILE* f_;
  std::string name_;
  bool counter_;
  int error_ = 0;
};

class PrinterOutput : public ReportOutput {
 public:
  PrinterOutput(services::PrinterStream stream, std::string name, bool counter)
      : stream_(std::move(stream)), name_(std::move(name)), counter_(counter) {}
  bool Write(std::string_view text) override { return stream_.Write(text); }
  bool BeforeRecord(int position, int) override { return CountRecord(counter_, position); }
  services::Result<void> Close() {
    if (!stream_.Close())
      return services::Fail("The printout to " + name_ + " did not complete: " +
                            std::strerror(stream_.Error() ? stream_.Error() : EIO));
    return {};
  }

 private:
  services::PrinterStream stream_;
  std::string name_;
  bool counter_;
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
  for (const char* own : {".DAT", ".FRM", ".NDX", ".VLL", ".SCR", ".RPT", ".LCK", ".SUM", ".GFN"})
    if (ext == own) return true;
  return false;
}

DestinationKind KindOf(std::string_view d) {
  if (d.substr(0, 5).find("Lpt") != std::string_view::npos) return DestinationKind::kPrinter;
  if (d.find("Scrn:") != std::string_view::npos) return DestinationKind::kScreen;
  if (d.substr(0, 3) == "Com") return DestinationKind::kSerial;
  return DestinationKind::kFile;
}

int PrinterOf(std::string_view d) {
  return d.size() > 3 ? static_cast<int>(forms::Val(d.substr(3))) : 0;
}

services::Result<std::unique_ptr<ReportOutput>> OpenOutput(std::string_view destination,
                                                           bool append, bool counter) {
  std::string d(destination);
  switch (KindOf(d)) {
    case DestinationKind::kScreen:
      return std::unique_ptr<ReportOutput>(new ScreenOutput());
    case DestinationKind::kPrinter: {
      const int n = PrinterOf(d);
      services::PrinterStream stream = services::OpenPrinter(n);
      if (!stream.IsOpen())
        return services::Fail("Printer " + d + " cannot be opened: " +
                              std::strerror(stream.Error() ? stream.Error() : ENODEV));
      return std::unique_ptr<ReportOutput>(new PrinterOutput(std::move(stream), d, counter));
    }
    case DestinationKind::kSerial: {
      // Com1: ... go where VLTR_COM1 ... says: a file added to, or a command.
      const int port = d.size() > 3 ? static_cast<int>(forms::Val(d.substr(3))) : 0;
      const services::PrinterDestination where = services::SerialDestinationOf(port);
      const std::string variable = "VLTR_COM" + std::to_string(port);
      if (!where.valid) return services::Fail(d + " is not set up: " + variable + " names no destination.");
      services::PrinterStream stream;
      if (!stream.Open(where))
        return services::Fail(d + " (" + where.text + ") cannot be opened: " +
                              std::strerror(stream.Error() ? stream.Error() : ENODEV));
      return std::unique_ptr<ReportOutput>(new PrinterOutput(std::move(stream), d, counter));
    }
    case DestinationKind::kFile:
      break;
  }
  const std::string path = services::ResolveDosName(d);
  std::FILE* f = std::fopen(path.c_str(), append ? "ab" : "wb");
  if (!f) return services::Fail(d + " cannot be opened: " + std::strerror(errno));
  return std::unique_ptr<ReportOutput>(new FileOutput(f, d, counter));
}

services::Result<void> CloseOutput(ReportOutput& out) {
  if (auto* f = dynamic_cast<FileOutput*>(&out)) return f->Close();
  if (auto* p = dynamic_cast<PrinterOutput*>(&out)) return p->Close();
  return {};
}

}  // namespace report

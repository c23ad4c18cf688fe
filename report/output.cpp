#include "report/output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "report/status.h"
#include "services/files.h"
#include "services/printer.h"
#include "services/screen_pager.h"
#include "services/text.h"

namespace report {

namespace {

mode_t CurrentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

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

// A file: written under a temporary name in the target's folder and renamed into place
// when complete, so a report that is abandoned or fails leaves the previous file as it was.
// Added to, it is written in place and cut back to its old length when abandoned. A target
// that is not a plain file (a device, a pipe) is written through as it is.
class FileOutput : public ReportOutput {
 public:
  FileOutput(std::FILE* f, std::string name, bool counter, std::string temp, std::string target, long keep)
      : f_(f), name_(std::move(name)), counter_(counter), temp_(std::move(temp)),
        target_(std::move(target)), keep_(keep) {}
  ~FileOutput() override { Abandon(); }
  bool Write(std::string_view text) override {
    if (!f_ || error_) return false;
    if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) error_ = errno ? errno : EIO;
    return !error_;
  }
  bool BeforeRecord(int position, int) override { return CountRecord(counter_, position); }
  void Abandon() override {
    if (!f_) return;
    std::fflush(f_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
    else if (keep_ >= 0 && ::ftruncate(fileno(f_), keep_) != 0) error_ = errno;
    std::fclose(f_);
    f_ = nullptr;
  }
  services::Result<void> Close() {
    if (!f_) return services::Fail(name_ + " could not be written.");
    if (std::fflush(f_) != 0 && !error_) error_ = errno ? errno : EIO;
    if (!error_ && !temp_.empty() && ::fsync(fileno(f_)) != 0) error_ = errno ? errno : EIO;
    if (error_) {
      const int err = error_;
      Abandon();
      return services::Fail(name_ + " could not be written: " + std::strerror(err));
    }
    if (std::fclose(f_) != 0) error_ = errno ? errno : EIO;
    f_ = nullptr;
    if (!temp_.empty()) {
      if (!error_ && std::rename(temp_.c_str(), target_.c_str()) != 0) error_ = errno;
      if (error_) ::unlink(temp_.c_str());
    }
    if (error_) return services::Fail(name_ + " could not be written: " + std::strerror(error_));
    return {};
  }

 private:
  std::FILE* f_;
  std::string name_;
  bool counter_;
  std::string temp_;    // empty: written in place
  std::string target_;  // the file the temporary one becomes
  long keep_;           // added to: its length before, -1 otherwise
  int error_ = 0;
};

// Opens a file destination as FileOutput describes.
services::Result<std::unique_ptr<ReportOutput>> OpenFile(const std::string& d, bool append, bool counter) {
  const std::string path = services::ResolveDosName(d);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (append || (exists && !S_ISREG(st.st_mode))) {
    std::FILE* f = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (!f) return services::Fail(d + " cannot be opened: " + std::strerror(errno));
    const long keep = append && exists && S_ISREG(st.st_mode) ? static_cast<long>(st.st_size) : -1;
    return std::unique_ptr<ReportOutput>(new FileOutput(f, d, counter, "", path, keep));
  }
  // Through a link the file linked to is replaced, in its own folder.
  std::string target = path;
  if (exists) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) target = real;
  }
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  std::string temp = folder + "/.vlrpt-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return services::Fail(d + " cannot be opened: " + std::strerror(errno));
  if (exists) (void)::fchmod(fd, st.st_mode & 07777);
  else (void)::fchmod(fd, 0666 & ~CurrentUmask());
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return services::Fail(d + " cannot be opened: " + std::strerror(err));
  }
  return std::unique_ptr<ReportOutput>(new FileOutput(f, d, counter, temp, target, -1));
}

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
      services::PrinterStream stream = services::OpenPrinter(where.unit);
      if (!stream.IsOpen())
        return services::Fail("Printer " + d + " cannot be opened: " +
                              std::strerror(stream.Error() ? stream.Error() : ENODEV));
      return std::unique_ptr<ReportOutput>(new PrinterOutput(std::move(stream), d, counter));
    }
    case DestinationKind::kSerial: {
      // Com1: ... go where VLTR_COM1 ... says: a file added to, or a command.
      const int port = where.unit;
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
  return OpenFile(d, append, counter);
}

services::Result<void> CloseOutput(ReportOutput& out) {
  if (auto* f = dynamic_cast<FileOutput*>(&out)) return f->Close();
  if (auto* p = dynamic_cast<PrinterOutput*>(&out)) return p->Close();
  return {};
}

}  // namespace report

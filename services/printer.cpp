#include "services/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>

#include "services/errortrap.h"
#include "services/files.h"
#include "services/output_file.h"
#include "console/screen.h"
#include "services/text.h"

namespace services {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// Whether execvp would find the program: a name with a slash as it is, else along PATH.
bool CommandStartable(const std::string& name) {
  if (name.find('/') != std::string::npos) return IsExecutableFile(name);
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/bin:/usr/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos
                                                                    : colon - start);
    if (dir.empty()) dir = ".";
    if (IsExecutableFile(dir + "/" + name)) return true;
    if (colon == std::string::npos) return false;
    start = colon + 1;
  }
}

bool FileWritable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || ReadOnlyMode(st)) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }
  if (errno != ENOENT) return false;
  // Not there yet: it can be created when its directory takes new files. Nothing is
  // created now, so asking leaves no empty file behind.
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat ds;
  return ::stat(dir.c_str(), &ds) == 0 && S_ISDIR(ds.st_mode) &&
         ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// A command that stops reading must not end the program: SIGPIPE is ignored for the
// write, which then fails with EPIPE.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    ::sigaction(SIGPIPE, &ign, &old_);
  }
  ~IgnoreSigpipe() { ::sigaction(SIGPIPE, &old_, nullptr); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction old_ {};
};

int WaitChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

namespace {

// A destination from its setting: "|command words" or a file path.
PrinterDestination DestinationFromSetting(const std::string& setting) {
  PrinterDestination d;
  d.text = setting;
  if (setting[0] == '|') {
    d.command = true;
    d.argv = SplitWords(std::string_view(setting).substr(1));
    d.valid = !d.argv.empty();
  } else {
    d.path = setting;
    d.valid = true;
  }
  return d;
}

std::string SettingOf(const std::string& variable) {
  const char* value = std::getenv(variable.c_str());
  std::string setting = value ? value : "";
  return setting.find_first_not_of(" \t") == std::string::npos ? std::string() : setting;
}

}  // namespace

PrinterDestination PrinterDestinationOf(int printer) {
  PrinterDestination d;
  if (printer < 1 || printer > kPrinterCount) return d;
  const std::string setting = SettingOf("VLTR_LPT" + std::to_string(printer));
  if (setting.empty()) {
    d.text = "LPT" + std::to_string(printer) + ".PRN";
    d.path = ResolveDosName(d.text);
    d.valid = true;
    return d;
  }
  return DestinationFromSetting(setting);
}

PrinterDestination SerialDestinationOf(int port) {
  if (port < 1 || port > 9) return {};
  const std::string setting = SettingOf("VLTR_COM" + std::to_string(port));
  return setting.empty() ? PrinterDestination{} : DestinationFromSetting(setting);
}

int PrinterNumber(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (name.size() != 4 || !EqualNoCase(name.substr(0, 3), "LPT")) return 0;
  int n = name[3] - '0';
  return n >= 1 && n <= kPrinterCount ? n : 0;
}

bool PrinterReady(int printer) {
  PrinterDestination d = PrinterDestinationOf(printer);
  if (!d.valid) return false;
  return d.command ? CommandStartable(d.argv[0]) : FileWritable(d.path);
}

PrinterStream::~PrinterStream() { (void)Close(); }

PrinterStream::PrinterStream(PrinterStream&& other) noexcept
    : fd_(std::move(other.fd_)), child_(std::exchange(other.child_, -1)),
      failure_(std::exchange(other.failure_, std::nullopt)), keep_(other.keep_) {}

PrinterStream& PrinterStream::operator=(PrinterStream&& other) noexcept {
  if (this != &other) {
    (void)Close();  // the printout held here ends first, its command waited for
    fd_ = std::move(other.fd_);
    child_ = std::exchange(other.child_, -1);
    failure_ = std::exchange(other.failure_, std::nullopt);
    keep_ = other.keep_;
  }
  return *this;
}

Failure PrinterStream::Failed(int err) {
  if (!failure_) {
    if (err == 0) err = EIO;
    failure_ = Fail(std::strerror(err), ErrorNumberFromErrno(err));
  }
  return *failure_;
}

Result<void> PrinterStream::Open(int printer) { return Open(PrinterDestinationOf(printer)); }

Result<void> PrinterStream::Open(const PrinterDestination& d) {
  (void)Close();
  failure_.reset();
  if (!d.valid) return Failed(EINVAL);
  if (!d.command) {
    struct stat st;
    if (::stat(d.path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ReadOnlyMode(st)) return Failed(EACCES);
    // Never onto a file of a logbook, however the destination leads there.
    if (auto ok = CheckOutputTarget(d.path); !ok) return *(failure_ = ok.failure());
    auto out = OutputFile::Open(d.path, OutputMode::kAppend);
    if (!out) {
      const int err = errno;
      if (out.failure().number == 0) return *(failure_ = out.failure());  // not a fault of the system
      return Failed(err);
    }
    fd_ = out->Release();
    struct stat opened;
    if (::fstat(fd_.Get(), &opened) == 0 && S_ISREG(opened.st_mode)) keep_ = opened.st_size;
    return {};
  }

  int data[2], status[2];
  if (::pipe2(data, O_CLOEXEC) != 0) return Failed(errno);
  if (::pipe2(status, O_CLOEXEC) != 0) {
    const int err = errno;
    ::close(data[0]);
    ::close(data[1]);
    return Failed(err);
  }
  std::vector<char*> args;
  std::vector<std::string> words = d.argv;
  for (auto& w : words) args.push_back(w.data());
  args.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    for (int fd : {data[0], data[1], status[0], status[1]}) ::close(fd);
    return Failed(err);
  }
  if (pid == 0) {
    // The child: the printout on standard input; its own output would scribble over the
    // screen, so it goes nowhere.
    ::dup2(data[0], 0);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvp(args[0], args.data());
    int err = errno;
    (void)!::write(status[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(data[0]);
  ::close(status[1]);
  int err = 0;
  ssize_t got;
  do {
    got = ::read(status[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  ::close(status[0]);
  if (got > 0) {
    // exec failed: the command cannot be started.
    ::close(data[1]);
    (void)WaitChild(pid);
    return Failed(err);
  }
  fd_.Reset(data[1]);
  child_ = pid;
  return {};
}

Result<void> PrinterStream::Write(std::string_view bytes) {
  if (failure_) return *failure_;
  if (!fd_.IsOpen()) return Failed(EBADF);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (child_ > 0) {
    IgnoreSigpipe guard;
    if (auto written = WriteAll(fd_.Get(), data, bytes.size()); !written) return *(failure_ = written.failure());
  } else if (auto written = WriteAll(fd_.Get(), data, bytes.size()); !written) {
    return *(failure_ = written.failure());
  }
  return {};
}

Result<void> PrinterStream::WriteLine(std::string_view line) {
  std::string s(line);
  s += "\r\n";
  return Write(s);
}

Result<void> PrinterStream::Close() {
  if (!fd_.IsOpen()) {
    if (failure_) return *failure_;
    return {};
  }
  // A printout to a file that failed part-way is taken back, so the next one starts clean.
  if (failure_ && keep_ >= 0) (void)!::ftruncate(fd_.Get(), keep_);
  keep_ = -1;
  if (const int err = fd_.Close(); err != 0) (void)Failed(err);
  if (child_ > 0) {
    const int status = WaitChild(std::exchange(child_, -1));
    // The command's end says more than the write it refused.
    if (status < 0 || !WIFEXITED(status))
      failure_ = Fail("print command stopped", ErrorNumberFromErrno(EIO));
    else if (WEXITSTATUS(status) != 0)
      failure_ = Fail("print command exit status " + std::to_string(WEXITSTATUS(status)), ErrorNumberFromErrno(EIO));
  }
  if (failure_) return *failure_;
  return {};
}

namespace {

// A message line holds 78 characters: a long destination keeps its end, where the name is.
std::string WithDestination(const std::string& text, const std::string& destination) {
  constexpr size_t kLine = 78;
  if (text.size() + destination.size() <= kLine || text.size() + 4 > kLine)
    return text + destination;
  return text + "..." + destination.substr(destination.size() - (kLine - text.size() - 3));
}

}  // namespace

std::string PrinterFailureMessage(int printer, const Failure& failure) {
  if (failure.number == 0) return failure.message;
  return WithDestination("Printer " + std::to_string(printer) + " failed (" + failure.message +
                             "), printout incomplete: ", PrinterDestinationOf(printer).text);
}

int PrinterTrapNumber(const Failure& failure) {
  return failure.number != 0 ? failure.number : ErrorNumberFromErrno(EPERM);
}

std::string PrinterNotReadyMessage(int printer) {
  const PrinterDestination d = PrinterDestinationOf(printer);
  return WithDestination("Printer " + std::to_string(printer) + " is not ready, nothing was printed: ",
                         d.valid ? d.text : "not set up");
}

std::string PrintedMessage(int printer) {
  return WithDestination("Printed on printer " + std::to_string(printer) + ": ",
                         PrinterDestinationOf(printer).text);
}

char PlainPrinterChar(unsigned char c) {
  if (c < 128) return static_cast<char>(c);
  switch (c) {
    case 179:
    case 186:
      return '|';
    case 196:
    case 205:
      return '-';
    default:
      break;
  }
  if (c >= 180 && c <= 218) return '+';
  if ((c >= 176 && c <= 178) || (c >= 219 && c <= 223)) return '#';
  return '?';
}

bool IbmCharactersAskedFor(int printer) {
  const std::string name = "VLTR_LPT" + std::to_string(printer) + "_IBM";
  const char* v = std::getenv(name.c_str());
  return v && std::string_view(v) == "1";
}

Result<void> PrintLines(int printer, const std::vector<std::string>& lines) {
  PrinterStream s;
  if (auto opened = s.Open(printer); !opened) return Fail(PrinterFailureMessage(printer, opened.failure()));
  std::string all;
  for (const auto& l : lines) {
    all += l;
    all += "\r\n";
  }
  (void)s.Write(all);  // a failure comes back from Close
  if (auto closed = s.Close(); !closed) return Fail(PrinterFailureMessage(printer, closed.failure()));
  return {};
}

Result<void> PrintScreen(int printer) {
  std::vector<std::string> rows(console::kRows);
  for (int r = 1; r <= console::kRows; ++r)
    for (int c = 1; c <= console::kCols; ++c)
      rows[static_cast<size_t>(r - 1)] += static_cast<char>(console::CellChar(console::CellAt(r, c)));
  return PrintLines(printer, rows);
}

}  // namespace services

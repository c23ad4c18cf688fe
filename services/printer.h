#pragma once
// Printers 1 to 3. Each is a destination set by VLTR_LPT1 (VLTR_LPT2, VLTR_LPT3): a file
// path, appended to, or "|command words", started without a shell with the printout on its
// standard input. Unset or empty: the file LPT1.PRN (LPT2.PRN, ...) in the current directory.
// Everything the suite prints goes through this layer.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "services/owned_fd.h"
#include "services/result.h"

namespace services {

constexpr int kPrinterCount = 3;

struct PrinterDestination {
  bool valid = false;     // printer number 1-3 and, for a command, at least one word
  bool command = false;   // "|command": argv holds the words
  std::string path;       // the file to append to
  std::vector<std::string> argv;
  std::string text;       // the setting as the user wrote it (or the default file name)
};

// Where printer n prints. Never runs anything.
PrinterDestination PrinterDestinationOf(int printer);

// Where serial port n (COM1: ...) sends: VLTR_COMn, a file path or "|command", as for a
// printer. Unset: not valid (a serial port has no default file).
PrinterDestination SerialDestinationOf(int port);

// The printer number of a device name "LPT1", "lpt2:", ... (any case); 0 for anything else.
int PrinterNumber(std::string_view deviceName);

// Whether printer n can take a printout now: its file can be opened for writing (an existing
// file that is not read-only, or a new one in a writable directory) or its command can be
// started (an executable found like the shell would). Nothing is written, started or created.
bool PrinterReady(int printer);

// One printout in progress. The first failure sticks: every later write gives it again, and
// Close() gives the printout's outcome: that failure, or a print command that ended
// unsuccessfully ("print command exit status 1", which then explains a write it refused). A
// failure's message is the cause ("No space left on device"); a failure of the system carries
// the error trap's number, a refused destination (a file of a logbook) 0 and the refusal in
// the suite's words.
class PrinterStream {
 public:
  PrinterStream() = default;
  ~PrinterStream();
  PrinterStream(PrinterStream&& other) noexcept;
  PrinterStream& operator=(PrinterStream&& other) noexcept;
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;

  Result<void> Open(int printer);
  Result<void> Open(const PrinterDestination& destination);
  bool IsOpen() const { return fd_.IsOpen(); }
  Result<void> Write(std::string_view bytes);
  // The line followed by CR LF.
  Result<void> WriteLine(std::string_view line);
  // Ends the printout (waits for the command): whether everything reached the destination.
  Result<void> Close();

 private:
  Failure Failed(int err);
  OwnedFd fd_;
  pid_t child_ = -1;
  std::optional<Failure> failure_;
  long keep_ = -1;  // a file printed to: its length before the printout
};

// What went wrong with a printout on printer n, in the suite's words, naming where it went
// (the end of a long destination, so that it fits row 25): "Printer 1 failed (No space left
// on device), printout incomplete: /dev/full"; a refusal as it is.
std::string PrinterFailureMessage(int printer, const Failure& failure);
// The error trap's number for a printout's failure (a refused destination: no permission).
int PrinterTrapNumber(const Failure& failure);
// The same for a printer that is not ready: nothing was sent.
std::string PrinterNotReadyMessage(int printer);

// What row 25 says once a printout went to printer n: where it went.
std::string PrintedMessage(int printer);

// A code page 437 character as a printer without the IBM character set prints it: line
// characters as - | +, blocks as #, any other character above 127 as ?.
char PlainPrinterChar(unsigned char c);
// Whether the rider asked for the IBM characters on printer n (VLTR_LPTn_IBM=1): a
// printout of the screen then keeps its line characters.
bool IbmCharactersAskedFor(int printer);

// Prints the lines, each followed by CR LF, as one printout; a failure carries its message.
Result<void> PrintLines(int printer, const std::vector<std::string>& lines);

// Prints the 25 rows of the text screen (characters only, CR LF after each row); a failure
// carries PrintLines' message.
Result<void> PrintScreen(int printer);

}  // namespace services

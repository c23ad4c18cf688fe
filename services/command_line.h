#pragma once
// The one reading of a command line for every program of the suite: options by name
// (--name, --name=VALUE or --name VALUE, -h), operands in order, "--" ending the options,
// --help and --version answered here, and a usage error told the same way everywhere.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

// An option a program takes beside --help, -h and --version.
struct OptionRule {
  std::string_view name;        // "--init", "--output"
  bool takesValue = false;      // --output FILE, --output=FILE
};

struct CommandLineRules {
  std::string_view program;     // "vlrpt", the first word of every message
  std::string_view usage;       // the --help text; its synopsis is told with an error
  std::vector<OptionRule> options;
  size_t minOperands = 0;       // operands besides "/B"
  size_t maxOperands = 0;
  // "/B" (the monochrome colours) may stand among the operands, counted by none of the two
  // limits; the text-mode programs take it.
  bool monochromeOption = true;
};

struct CommandLine {
  std::vector<std::pair<std::string, std::string>> options;  // name and value, as given
  std::vector<std::string> operands;                          // without "/B"
  bool monochrome = false;                                    // "/B" was given

  bool Has(std::string_view name) const;
  // The value of the option given last under that name; empty when not given.
  std::string Value(std::string_view name) const;
  // The tail as the launcher hands it over: the operands, then "/B", joined by blanks.
  std::string Tail() const;
};

// What reading a command line came to: the line to run with, or the status to end with at
// once (--help or --version printed, or a usage error told on stderr).
struct CommandLineOutcome {
  std::optional<CommandLine> run;
  int exitStatus = 0;
};

CommandLineOutcome ReadCommandLine(int argc, char** argv, const CommandLineRules& rules);

// The usage text's first line and the indented lines that go on from it.
std::string_view Synopsis(std::string_view usage);

// "program: message", the synopsis and where the rest is, on stderr; gives status 2.
int TellUsageError(const CommandLineRules& rules, std::string_view message);

// Writes text to stdout and flushes it; a write that fails (a full disk, a closed pipe) is
// told on stderr. Gives the exit status.
int PrintAndEnd(std::string_view program, std::string_view text);

}  // namespace services

#include "services/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "services/stderr_report.h"

namespace services {

bool CommandLine::Has(std::string_view name) const {
  for (const auto& [n, v] : options)
    if (n == name) return true;
  return false;
}

std::string CommandLine::Value(std::string_view name) const {
  std::string value;
  for (const auto& [n, v] : options)
    if (n == name) value = v;
  return value;
}

std::string CommandLine::Tail() const {
  std::string tail;
  for (const std::string& o : operands) {
    if (!tail.empty()) tail += ' ';
    tail += o;
  }
  if (monochrome) tail += tail.empty() ? "/B" : " /B";
  return tail;
}

std::string_view Synopsis(std::string_view usage) {
  size_t end = 0;
  while (end < usage.size()) {
    const std::string_view rest = usage.substr(end);
    if (end > 0 && !rest.starts_with(' ')) break;
    const size_t eol = rest.find('\n');
    end += eol == std::string_view::npos ? rest.size() : eol + 1;
  }
  return usage.substr(0, end);
}

int TellUsageError(const CommandLineRules& rules, std::string_view message) {
  std::string text(message);
  text += '\n';
  text += Synopsis(rules.usage);
  if (!text.ends_with('\n')) text += '\n';
  text += "Try '";
  text += rules.program;
  text += " --help' for more.";
  return ReportToStderr(rules.program, text, 2);
}

int PrintAndEnd(std::string_view program, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush is where a full device or a closed pipe shows.
  if (std::fflush(stdout) != 0 || !written || std::ferror(stdout)) {
    const int error = errno;
    return ReportToStderr(program, std::string("standard output could not be written: ") +
                                       std::strerror(error != 0 ? error : EIO));
  }
  return 0;
}

namespace {

const OptionRule* FindRule(const CommandLineRules& rules, std::string_view name) {
  for (const OptionRule& r : rules.options)
    if (r.name == name) return &r;
  return nullptr;
}

std::string HelpText(std::string_view usage) {
  std::string text(usage);
  if (text.empty() || text.back() != '\n') text += '\n';
  return text;
}

}  // namespace

CommandLineOutcome ReadCommandLine(int argc, char** argv, const CommandLineRules& rules) {
  CommandLine line;
  const auto fail = [&](const std::string& message) {
    return CommandLineOutcome{std::nullopt, TellUsageError(rules, message)};
  };
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      if (rules.monochromeOption && arg == "/B") line.monochrome = true;
      else line.operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Answered at once, whatever follows.
    if (arg == "--help" || arg == "-h")
      return {std::nullopt, PrintAndEnd(rules.program, HelpText(rules.usage))};
    if (arg == "--version")
      return {std::nullopt,
              PrintAndEnd(rules.program, std::string(rules.program) + " " + VLTR_VERSION + "\n")};
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const OptionRule* rule = name.starts_with("--") ? FindRule(rules, name) : nullptr;
    if (rule == nullptr) return fail("unknown option " + std::string(arg));
    std::string value;
    if (equals != std::string_view::npos) {
      if (!rule->takesValue) return fail("option " + std::string(name) + " takes no value");
      value = arg.substr(equals + 1);
    } else if (rule->takesValue) {
      if (i + 1 >= argc) return fail("option " + std::string(name) + " needs a value");
      value = argv[++i];
    }
    line.options.emplace_back(std::string(name), std::move(value));
  }
  if (line.operands.size() > rules.maxOperands)
    return fail("unexpected argument " + line.operands[rules.maxOperands]);
  if (line.operands.size() < rules.minOperands) return fail("an argument is missing");
  return {std::move(line), 0};
}

}  // namespace services

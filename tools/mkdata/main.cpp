// mkdata: compiles the text sources of the installed data into their binary files, and dumps
// binary files back to text.
//   mkdata compile IN.txt OUT   the format is chosen by OUT's extension
//   mkdata dump IN OUT.txt      the format is chosen by IN's extension
#include <cstdio>
#include <string>

#include "services/command_line.h"
#include "services/stderr_report.h"
#include "tools/mkdata/common.h"
#include "tools/mkdata/formats.h"

namespace {

std::string UsageText() {
  std::string text =
      "usage: mkdata compile SOURCE.txt OUTPUT\n"
      "       mkdata dump FILE OUTPUT.txt\n"
      "formats:";
  for (const auto& f : mkdata::kFormats) text += " " + std::string(f.extension);
  return text + "\n";
}

int Usage() {
  std::fputs(UsageText().c_str(), stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string usage = UsageText();
  const services::CommandLineOutcome read = services::ReadCommandLine(
      argc, argv,
      {.program = "mkdata", .usage = usage, .options = {}, .minOperands = 3, .maxOperands = 3, .monochromeOption = false});
  if (!read.run) return read.exitStatus;
  const std::string command = read.run->operands[0], in = read.run->operands[1], out = read.run->operands[2];
  const bool compile = command == "compile";
  if (!compile && command != "dump") return Usage();
  const mkdata::Format* format = mkdata::FormatForFile(compile ? out : in);
  if (!format) {
    services::ReportToStderr("mkdata", "no format for " + (compile ? out : in) + " (by its extension)");
    return Usage();
  }
  try {
    std::vector<uint8_t> input = mkdata::ReadFileBytes(in);
    if (compile) {
      std::string text(input.begin(), input.end());
      mkdata::WriteFileBytes(out, format->compile(text));
    } else {
      std::string text = format->dump(input);
      mkdata::WriteFileBytes(out, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
  } catch (const mkdata::Error& e) {
    if (e.line > 0) std::fprintf(stderr, "%s:%d: %s\n", in.c_str(), e.line, e.what());
    else std::fprintf(stderr, "%s: %s\n", in.c_str(), e.what());
    std::remove(out.c_str());
    return 1;
  }
  return 0;
}

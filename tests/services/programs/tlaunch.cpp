// Two test programs. tlfirst draws a picture, queues keys and hands over to tlsecond in the
// way its argument names; tlsecond prints on stdout what reached it.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "services/launch.h"
#include "console/screen.h"

using namespace console;
using namespace services;

#if defined(TL_FIRST)
int main(int argc, char** argv) {
  if (const std::string refused = StartConsole("tlfirst"); !refused.empty()) {
    std::fprintf(stderr, "%s\n", refused.c_str());
    return 2;
  }
  const std::string how = argc > 1 ? argv[1] : "";
  Locate(3, 5);
  PrintColored("left by the first program", 0x1E);
  Locate(7, 9);
  StuffKeys(std::string("ab") + '\0' + static_cast<char>(scan::kF3));
  if (how == "run") RunProgram("TLSECOND.EXE");
  if (how == "missing") RunProgram("TLNOSUCH.EXE");
  if (how == "badname") RunProgram("../tlsecond");
  if (how == "quit") {
    if (!EndAndRun("\r")) std::puts("refused");
    return 9;  // never reached
  }
  std::string line = argc > 2 ? argv[2] : "";
  if (how == "end") {
    if (!EndAndRun(line)) {
      StopConsole();
      std::printf("refused: %s queue=%zu\n", line.c_str(), QueuedKeys().size());
      return 4;
    }
  }
  return 8;
}
#elif defined(TL_SECOND)
int main(int argc, char** argv) {
  if (const std::string refused = StartConsole("tlsecond"); !refused.empty()) {
    std::fprintf(stderr, "%s\n", refused.c_str());
    return 2;
  }
  std::string report = "args:";
  for (int i = 1; i < argc; ++i) report += std::string(" [") + argv[i] + "]";
  report += "\nkeys:";
  for (KeyEvent k; !(k = ReadKey()).Empty();) report += " " + DescribeKey(k);
  report += "\nrow3: " + RowText(3);
  char attr[64];
  std::snprintf(attr, sizeof attr, "\nattr: %02X cursor: %d,%d\n", CellAttr(CellAt(3, 5)),
                CursorRow(), CursorColumn());
  report += attr;
  StopConsole();
  std::fputs(report.c_str(), stdout);
  return 0;
}
#endif

// vllogg: the graph data compiler.
#include "graphdata/vllogg.h"
#include "summary/compile.h"

namespace {

// A month of the period without an up-to-date summary is compiled as recapgen would.
services::Result<void> CompileMonth(int month, int year) {
  return summary::WriteStandardSummary(month, year);
}

}  // namespace

int main(int argc, char** argv) { return graphdata::Main(argc, argv, CompileMonth); }

// vlgrph: draws the chart of VLGRPH.DAT on the graphics screen.
#include "charts/vlgrph.h"

int main(int argc, char** argv) { return charts::Main(argc, argv); }

// vltrgc: the gear calculator.
#include "gearcalc/vltrgc.h"

int main(int argc, char** argv) { return gearcalc::Main(argc, argv); }

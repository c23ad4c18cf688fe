// vltrtp: the tire pressure calculator.
#include "tirecalc/vltrtp.h"

int main(int argc, char** argv) { return tirecalc::Main(argc, argv); }

// vllogg: the graph data compiler.
#include "graphdata/vllogg.h"

int main(int argc, char** argv) { return graphdata::Main(argc, argv); }

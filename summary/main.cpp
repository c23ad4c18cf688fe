// recapgen: the monthly and annual summaries.
#include "summary/recapgen.h"

int main(int argc, char** argv) { return summary::Main(argc, argv); }

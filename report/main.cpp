// vlrpt: the report generator.
#include "report/vlrpt.h"

int main(int argc, char** argv) { return report::Main(argc, argv); }

// vltrlog: the hub of the training log suite.
#include <cstdio>
#include <cstring>

#include "mainlog/vltrlog.h"

int main(int argc, char** argv) { return mainlog::Main(argc, argv); }

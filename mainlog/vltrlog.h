#pragma once

namespace mainlog {

// The whole program: options, start-up, the menu loop.
int Main(int argc, char** argv);

}  // namespace mainlog

#pragma once
// The one way a path without a screen (--init, --import, --export, an unknown option, a
// trap or launch failure before the console) tells a failure.
#include <string_view>

#include "services/result.h"

namespace services {

// "program: message" on stderr, ended by one line end; gives the exit status.
int ReportToStderr(std::string_view program, std::string_view message, int status = 1);
int ReportToStderr(std::string_view program, const Failure& failure, int status = 1);

}  // namespace services

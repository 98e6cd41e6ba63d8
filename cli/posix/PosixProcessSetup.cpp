// On POSIX systems the streams are binary already and arguments are passed
// through as given (UTF-8 in any current locale).
#include "cli/ProcessSetup.h"

std::vector<std::string> PrepareProcess(int argc, char** argv) { return {argv, argv + argc}; }

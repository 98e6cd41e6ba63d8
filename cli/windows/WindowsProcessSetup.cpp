// On Windows the C runtime's text mode would turn the dump's CR LF into
// CR CR LF, and main's arguments are in the ANSI code page, which cannot
// name every file: the streams are switched to binary, a console is told to
// show UTF-8, and the arguments are taken from the UTF-16 command line.
// A closed standard handle needs nothing: the C runtime keeps descriptors 0
// to 2 reserved for the standard streams, so no file opened later gets one.
#include "cli/ProcessSetup.h"

#include "wad/windows/WindowsText.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

std::vector<std::string> PrepareProcess(int argc, char** argv) {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8); // fails harmlessly without a console

    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(ToUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

bool StandardErrorIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

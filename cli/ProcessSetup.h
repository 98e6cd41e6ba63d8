#pragma once
// What pellomar-cli sets up in its process before it parses a word, in a
// POSIX form (posix/) and a Windows form (windows/): standard output and
// error carry the bytes as written (no line-end translation), and the
// arguments arrive as UTF-8 texts whatever the system's code page.
#include <string>
#include <vector>

std::vector<std::string> PrepareProcess(int argc, char** argv);

// Whether standard error is a terminal (where a progress line may be drawn).
bool StandardErrorIsTerminal();

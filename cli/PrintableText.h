#pragma once
// Text from outside (a path, a name in a message) made safe for a terminal
// and for one-line messages: a newline, a carriage return or an escape
// sequence in a file name must neither break a line nor drive the terminal.
#include <string>
#include <string_view>

// `text` with every control byte (below 32, and 127) written as \n, \r, \t
// or \xHH; every other byte, the backslash of a Windows path included, unchanged.
std::string Printable(std::string_view text);

// An input's name as every message shows it: "standard input" for "-",
// anything else escaped by Printable.
std::string ShownInputName(std::string_view path);

#pragma once
// The system calls that reading a file and writing an open descriptor make
// (standard input and output included: descriptors 0 and 1), in a POSIX
// form (posix/) and a Windows form (windows/). Paths are UTF-8; each call
// returns -1 with errno set on failure.
#include "FileLayer.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Opens an existing file for reading and returns its descriptor. The open
// does not wait: a FIFO without a writer opens at once (and is then refused
// as no regular file).
int OpenForReading(const std::string& path);
// The kind and size of an open file.
int StatOpenFile(int fd, FileKind& kind, std::uint64_t& size);
// Reads up to `size` bytes; returns how many (0 at the end), or -1.
std::ptrdiff_t ReadSome(int fd, void* dest, std::size_t size);
// Writes up to `size` bytes; returns how many, or -1.
std::ptrdiff_t WriteSome(int fd, const void* data, std::size_t size);
int CloseFile(int fd);

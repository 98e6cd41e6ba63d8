#pragma once
// The file layers hand out C runtime descriptors on every system; on Windows
// each wraps a file handle, which the calls take back out.
#include "wad/FileLayer.h"

#include <cstdint>
#include <string>
#include <windows.h>

// Wraps an open handle in a descriptor that owns it; -1 (the handle closed) on failure.
int DescriptorFor(HANDLE handle, int flags);
HANDLE HandleOf(int fd);
// The descriptor's handle closed; -1 with errno on failure.
int CloseDescriptor(int fd);

// Opens `path` (UTF-8) with CreateFileW; INVALID_HANDLE_VALUE with errno set on failure.
HANDLE OpenPath(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);

// How the file behind an open handle is seen: FileKind::Other for consoles, pipes and devices.
int DescribeHandle(HANDLE handle, FileKind& kind, std::uint32_t& attributes, std::uint64_t& size);

// Every read and write asks for at most this many bytes at a time.
constexpr DWORD kLargestTransfer = 1u << 30;

// Reading files and writing descriptors with the Windows calls. A file is
// opened for reading with every sharing mode, so that a WAD being read never
// blocks another program saving it.
#include "wad/SystemFiles.h"

#include "WindowsErrors.h"
#include "WindowsHandles.h"

#include <algorithm>
#include <fcntl.h>

int OpenForReading(const std::string& path) {
    // Backup semantics let a folder open too, so that it is reported as one.
    const HANDLE handle = OpenPath(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    return DescriptorFor(handle, _O_RDONLY | _O_BINARY);
}

int StatOpenFile(int fd, FileKind& kind, std::uint64_t& size) {
    std::uint32_t attributes = 0;
    return DescribeHandle(HandleOf(fd), kind, attributes, size);
}

std::ptrdiff_t ReadSome(int fd, void* dest, std::size_t size) {
    DWORD read = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, kLargestTransfer));
    if (!::ReadFile(HandleOf(fd), dest, ask, &read, nullptr)) {
        if (::GetLastError() == ERROR_BROKEN_PIPE) return 0; // a pipe's writer has finished
        return FailFromLastError();
    }
    return static_cast<std::ptrdiff_t>(read);
}

std::ptrdiff_t WriteSome(int fd, const void* data, std::size_t size) {
    DWORD written = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, kLargestTransfer));
    if (!::WriteFile(HandleOf(fd), data, ask, &written, nullptr)) return FailFromLastError();
    return static_cast<std::ptrdiff_t>(written);
}

int CloseFile(int fd) { return CloseDescriptor(fd); }

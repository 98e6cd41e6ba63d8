/*
 * Carries files between Win32 handles and C runtime descriptors. A handle from OpenPath goes to
 * DescriptorFor, which gives its ownership to the descriptor, so CloseDescriptor later ends both.
 * HandleOf only borrows the handle, and closing its result would leave the descriptor dangling.
 */
#include "WindowsHandles.h"

#include "WindowsErrors.h"
#include "WindowsText.h"

#include <cerrno>
#include <cstdint>
#include <io.h>

int DescriptorFor(HANDLE handle, int flags) {
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), flags);
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

int CloseDescriptor(int fd) { return ::_close(fd) == 0 ? 0 : -1; }

HANDLE OpenPath(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    std::wstring wide;
    if (!ToWide(path, wide)) return INVALID_HANDLE_VALUE;
    const HANDLE handle = ::CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) FailFromLastError();
    return handle;
}

int DescribeHandle(HANDLE handle, FileKind& kind, std::uint32_t& attributes, std::uint64_t& size) {
    attributes = 0;
    size = 0;
    ::SetLastError(NO_ERROR);
    const DWORD type = ::GetFileType(handle);
    // FILE_TYPE_UNKNOWN can also be a valid answer; only the last error, cleared beforehand, marks
    // a failure.
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return FailFromLastError();
    if (type != FILE_TYPE_DISK) {
        kind = FileKind::Other;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return FailFromLastError();
    kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
    attributes = info.dwFileAttributes;
    // Files of 4 GiB and more need both halves: high 1, low 5 gives 4294967301.
    size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return 0;
}

// The file layer on Windows: the temporary file is flushed with
// FlushFileBuffers and moved over the target with MoveFileExW, replacing it
// and written through, so the folder needs no flush of its own. The new file
// takes over the target's hidden, system, archive and indexing attributes; a
// read-only target counts as write-protected. The temporary file may be
// deleted while open, so that a console's Ctrl+C can remove it
// (WindowsTempFileCleanup.cpp).
#include "wad/FileLayer.h"

#include "WindowsErrors.h"
#include "WindowsHandles.h"
#include "WindowsText.h"
#include "wad/TempNames.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace {

// The read-only bit is not among these, so Stat has to test it before it applies this mask.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// "\\?\C:\x" -> "C:\x", "\\?\UNC\server\share" -> "\\server\share".
std::string WithoutLongPathPrefix(const std::string& path) {
    // The UNC form has to be tested first: it also begins with the shorter prefix, and cutting
    // only that would leave UNC\server\share.
    if (path.starts_with("\\\\?\\UNC\\")) return "\\\\" + path.substr(8);
    if (path.starts_with("\\\\?\\")) return path.substr(4);
    return path;
}

class WindowsFileLayer final : public FileLayer {
public:
    // Lets Windows follow the whole chain of links: it opens the path and asks the handle for its
    // final name. A path that is no reparse point is returned unchanged.
    int ResolveLinks(const std::string& path, std::string& resolved) override {
        std::wstring wide;
        if (!ToWide(path, wide)) return -1;
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            resolved = path; // no link, or a new file: Stat tells which
            return 0;
        }
        // Access 0 is enough to ask for the name and needs no right to read the data.
        // FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened.
        const HANDLE handle = OpenPath(path, 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        if (handle == INVALID_HANDLE_VALUE) {
            if (errno != ENOENT) return -1;
            resolved = path; // a link to a file that does not exist yet
            return 0;
        }
        std::wstring target(MAX_PATH, L'\0');
        DWORD length = ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()), 0);
        // When the buffer is too small the call returns the size needed with the terminating NUL,
        // otherwise the length without it. A path of 300 characters first returns 301; after the
        // resize the second call returns 300, which is below the size and so counts as success.
        if (length >= target.size()) {
            target.resize(length);
            length = ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()), 0);
        }
        if (length == 0 || length >= target.size()) {
            // The error is read before CloseHandle, which could replace it.
            const int result = FailFromLastError();
            ::CloseHandle(handle);
            return result;
        }
        ::CloseHandle(handle);
        // Drops the unused rest of the buffer, which would otherwise end up in the path as NULs.
        target.resize(length);
        resolved = WithoutLongPathPrefix(ToUtf8(target));
        return 0;
    }

    int Stat(const std::string& path, FileStatus& status) override {
        // Asks for the attributes only, and with all sharing allowed, so a file that others have
        // open can usually still be described. The backup flag lets a folder be reported as one.
        const HANDLE handle = OpenPath(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        if (handle == INVALID_HANDLE_VALUE) return -1;
        std::uint64_t size = 0;
        const int result = DescribeHandle(handle, status.kind, status.attributes, size);
        // Keeps the errno of DescribeHandle across the closing of the handle, as the caller reads
        // it when the result is -1.
        const int error = errno;
        ::CloseHandle(handle);
        errno = error;
        // Must come before the mask in the next statement, which clears the read-only bit.
        status.writable = !(status.attributes & FILE_ATTRIBUTE_READONLY);
        status.attributes &= kKeptAttributes;
        return result;
    }

    int CreateTemp(const std::string& target, std::string& tempPath) override {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = TempPathFor(target);
            // CREATE_NEW fails if the name exists, so no other file is overwritten. Leaving out
            // FILE_SHARE_WRITE keeps others from opening the file for writing while the save runs.
            const HANDLE handle = OpenPath(candidate, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL);
            if (handle != INVALID_HANDLE_VALUE) {
                const int fd = DescriptorFor(handle, _O_WRONLY | _O_BINARY);
                if (fd < 0) {
                    // The file is already on disk, but tempPath has not been set, so the caller
                    // could not remove it; it is deleted here.
                    std::wstring wide;
                    if (ToWide(candidate, wide)) ::DeleteFileW(wide.c_str());
                    return -1;
                }
                tempPath = std::move(candidate);
                return fd;
            }
            if (errno != EEXIST) return -1;
        }
        return -1; // errno is EEXIST
    }

    int OpenForWriting(const std::string& path, bool append) override {
        // FILE_APPEND_DATA without the right to write data sends each write to the end of the
        // file, while GENERIC_WRITE starts at the beginning. OPEN_EXISTING neither creates the
        // file nor cuts off its old content.
        const HANDLE handle = OpenPath(path, append ? FILE_APPEND_DATA : GENERIC_WRITE, kShareAll, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL);
        if (handle == INVALID_HANDLE_VALUE) return -1;
        return DescriptorFor(handle, _O_WRONLY | _O_BINARY);
    }

    int SetAttributes(int fd, std::uint32_t attributes) override {
        FILE_BASIC_INFO info{}; // times of zero are left as they are
        // Zero attributes would also mean "leave as they are", so a target with none of the kept
        // attributes, for which Stat gives 0, needs FILE_ATTRIBUTE_NORMAL to clear those of the
        // new file.
        info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
        if (!::SetFileInformationByHandle(HandleOf(fd), FileBasicInfo, &info, sizeof info)) return FailFromLastError();
        return 0;
    }

    std::ptrdiff_t Write(int fd, const void* data, std::size_t size) override {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, and a bare cast would turn 4 GiB into 0. The size is
        // capped first, so one call may write less than asked and the caller has to go on with the
        // rest.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, kLargestTransfer));
        if (!::WriteFile(HandleOf(fd), data, ask, &written, nullptr)) return FailFromLastError();
        return static_cast<std::ptrdiff_t>(written);
    }

    int Flush(int fd) override { return ::FlushFileBuffers(HandleOf(fd)) ? 0 : FailFromLastError(); }

    int Close(int fd) override { return CloseDescriptor(fd); }

    int Rename(const std::string& from, const std::string& to) override {
        std::wstring wideFrom;
        std::wstring wideTo;
        if (!ToWide(from, wideFrom) || !ToWide(to, wideTo)) return -1;
        // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails, with EXDEV in
        // errno, instead of becoming a copy that could stop halfway.
        if (!::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return FailFromLastError();
        return 0;
    }

    int Unlink(const std::string& path) override {
        std::wstring wide;
        if (!ToWide(path, wide)) return -1;
        return ::DeleteFileW(wide.c_str()) ? 0 : FailFromLastError();
    }

    int SyncFolder(const std::string&) override { return 0; }
};

} // namespace

// The one instance is built on the first call, which the language makes thread-safe, and it holds
// no state of its own, so callers can share it.
FileLayer& SystemFileLayer() {
    static WindowsFileLayer layer;
    return layer;
}

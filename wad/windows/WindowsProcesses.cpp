// Host name and processes with the Windows calls.
#include "wad/Processes.h"

#include "WindowsText.h"

#include <windows.h>

std::string ThisHostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size)) return {};
    return ToUtf8(std::wstring(name, size));
}

std::uint64_t ThisProcessId() { return ::GetCurrentProcessId(); }

bool ProcessRuns(std::uint64_t pid) {
    // Without this bound the cast below would cut 4294967300 to process 4.
    if (pid == 0 || pid > MAXDWORD) return false;
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // Being refused access still proves that the process exists.
    if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle is signalled once the process ends, so a zero wait times out only while it
    // runs.
    const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return runs;
}

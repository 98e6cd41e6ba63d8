/*
 * Passes bytes to the wrapped stream and throws once it has failed. The stream may buffer, so a
 * full disk may show only in Finish, not in Write.
 */
#include "StandardStreams.h"

#include "FdOutput.h"

#include "wad/PellomarError.h"
#include "wad/SystemFiles.h"

#include <cerrno>
#include <cstring>
#include <ostream>

void StandardOutputSink::Write(const void* data, std::size_t size) {
    stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!stream_) throw PellomarError(OutputFailure(stream_));
}

void StandardOutputSink::Finish() {
    stream_.flush();
    if (!stream_) throw PellomarError(OutputFailure(stream_));
}

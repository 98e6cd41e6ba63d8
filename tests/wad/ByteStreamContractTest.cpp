// Every ByteSource and ByteSink of the WAD model keeps the same contract.
#include "support/ByteStreamContracts.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "wad/AtomicFile.h"

#include <memory>
#include <optional>

// The member order matters: held is declared before source, so it is destroyed after it, and the
// bytes the source was built from outlive it.
struct MemorySourceMaker {
    std::vector<std::uint8_t> held;
    std::optional<MemorySource> source;
    ByteSource& Open(const std::vector<std::uint8_t>& bytes) {
        held = bytes;
        return source.emplace(held);
    }
};

struct FileSourceMaker {
    ScratchFolder folder;
    std::optional<FileSource> source;
    ByteSource& Open(const std::vector<std::uint8_t>& bytes) {
        // The file has to be on disk before the source is built on its path; the bytes reach the
        // source only through the file.
        WriteFileBytes(folder / "in.wad", bytes);
        return source.emplace(folder / "in.wad");
    }
};

struct MemorySinkMaker {
    MemorySink sink;
    ByteSink& Open() { return sink; }
    std::vector<std::uint8_t> Finish() { return sink.Take(); }
};

// The atomic writer's bytes are the target's once it commits.
struct AtomicFileWriterMaker {
    ScratchFolder folder;
    // Declared after folder, so the writer is destroyed while the scratch folder still exists.
    std::unique_ptr<AtomicFileWriter> writer;
    ByteSink& Open() {
        writer = std::make_unique<AtomicFileWriter>(folder / "out.wad");
        return *writer;
    }
    std::vector<std::uint8_t> Finish() {
        // Needs an earlier Open, since writer is null until then. The commit comes before the read
        // because out.wad holds the written bytes only afterwards.
        writer->Commit();
        return ReadFileBytes(folder / "out.wad");
    }
};

using ByteSourceMakers = ::testing::Types<MemorySourceMaker, FileSourceMaker>;
INSTANTIATE_TYPED_TEST_SUITE_P(ByteSource, ByteSourceContract, ByteSourceMakers);
using ByteSinkMakers = ::testing::Types<MemorySinkMaker, AtomicFileWriterMaker>;
INSTANTIATE_TYPED_TEST_SUITE_P(ByteSink, ByteSinkContract, ByteSinkMakers);

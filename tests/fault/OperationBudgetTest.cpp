// The session's operations hold their whole work to the budget before they
// start it: what every object of an --all run writes together, and what one
// export holds in memory while it is made, measured here with the counting
// allocator of this binary.
#include "CountingAllocator.h"

#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "session/ExportOperation.h"
#include "support/ErrorOf.h"
#include "session/ExtractOperation.h"
#include "support/FileBytes.h"
#include "support/OperationFixtures.h"
#include "support/ScratchFolder.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ::testing::HasSubstr;

// The export of a 1 KB movable whose 65,535 keyframes each read the one
// keyframe stored, in both forms and with few and many meshes: what it holds
// at its peak stays within the need it measured before any work, and the
// session's export refuses exactly the needs past the budget.
TEST(OperationBudget, AnExportHoldsNoMoreThanItMeasured) {
    for (const GltfFormat format : {GltfFormat::Binary, GltfFormat::Json}) {
        for (const int meshes : {1, 4, 20})
        for (const GltfRig rig : {GltfRig::Nodes, GltfRig::Skin}) {
            SCOPED_TRACE(testing::Message() << "meshes " << meshes << (format == GltfFormat::Json ? " .gltf" : " .glb")
                                            << (rig == GltfRig::Skin ? ", skin" : ""));
            ScratchFolder folder;
            const std::string in = folder / "long.wad";
            WriteFileBytes(in, LongAnimationFixture(meshes).Bytes());
            const WadSession session(in);
            ExportOptions options;
            options.Format = format;
            options.Rig = rig;
            std::uint64_t need = 0, fileNeed = 0;
            options.Measured = [&](std::uint64_t bytes, std::uint64_t fileBytes) { need = bytes, fileNeed = fileBytes; };
            AllocationFigures figures;
            std::size_t written = 0;
            {
                const RecordView view = session.CommandView();
                PageImages pages(view.Wad);
                AllocationScope scope;
                const ExportedFile file = ExportObject(view, ObjectRef{ObjectKind::Movable, 0}, options, pages);
                figures = scope.Figures();
                written = file.Bytes.size();
            }
            EXPECT_GT(need, 0u);
            EXPECT_LE(figures.PeakBytes, need);
            EXPECT_LE(written, fileNeed);

            ExportRequest request;
            request.Object = ObjectRef{ObjectKind::Movable, 0};
            request.Format = format;
            request.Rig = rig;
            request.Output = folder / "long.glb";
            const bool fits = need <= WorkBudget(session.InputBytes());
            if (fits) {
                Export(session, request, OutputWriter());
            } else {
                EXPECT_THAT(ErrorOf([&] { Export(session, request, OutputWriter()); }),
                            HasSubstr("): its export would need"));
            }
            EXPECT_EQ(std::filesystem::exists(request.Output), fits);
        }
    }
}

} // namespace

#pragma once
// A folder of the test's own for the WADs that a command-line test writes,
// so that its entries show what a command left behind.
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"

#include <gtest/gtest.h>

#include <string>

class FixtureFolderTest : public ::testing::Test {
protected:
    // Writes the fixture's bytes as `name` in the folder; returns its path.
    std::string Write(const std::string& name, const WadFixture& f) const {
        WriteFileBytes(folder_ / name, f.Bytes());
        return folder_ / name;
    }

    ScratchFolder folder_;
};

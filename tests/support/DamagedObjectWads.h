#pragma once
// The objects' fixture (ObjectWads.h) with one damaged reference each, for
// the tests of the check's contract with the object commands: which objects
// the commands refuse, and the errors the check reports at the damaged
// fields.
#include "WadFixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DamagedObject {
    bool Movable = true;
    std::int64_t Index = 0;
    friend bool operator==(const DamagedObject&, const DamagedObject&) = default;
};

struct DamagedError {
    std::string Record;
    std::int64_t Index = 0;
    std::string Field;
};

struct DamagedObjectCase {
    const char* Name;
    std::function<void(WadFixture&)> Damage;
    std::vector<DamagedObject> Refused; // by extract; no other object is
    std::vector<DamagedError> Errors;   // at least these
};

const std::vector<DamagedObjectCase>& DamagedObjectCases();

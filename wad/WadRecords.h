#pragma once
// Element records of a WAD file. Each struct has exactly the field order and
// widths of the file, with no padding, so a whole section moves as one block.
// Values are little-endian in the file; see Endian.h for hosts that are not.
#include <cstdint>

#pragma pack(push, 1)

struct TWadTexture {
    std::uint8_t Bytes[8]; // opaque
};

struct TWadAnimation {
    std::int32_t FrameOffset; // byte offset of the first keyframe in Frames
    std::uint8_t FrameRate;
    std::uint8_t FrameSize;   // words per keyframe
    std::uint16_t StateId;
    std::uint16_t Unknown0;
    std::uint16_t Speed;
    std::uint16_t AccelLo;
    std::uint16_t AccelHi;
    std::uint16_t Unknown1;
    std::uint16_t Unknown2;
    std::uint16_t Unknown3;
    std::uint16_t Unknown4;
    std::uint16_t FrameStart;
    std::uint16_t FrameEnd;
    std::uint16_t NextAnimation;
    std::uint16_t NextFrame;
    std::uint16_t NumStateChanges;
    std::uint16_t StateChange; // element index into StateChanges
    std::uint16_t NumAnimCom;  // commands, not words
    std::uint16_t AnimCom;     // word index into Commands
};

struct TWadStateChange {
    std::uint16_t StateId;
    std::uint16_t NumAnimDispatch;
    std::uint16_t AnimDispatch; // element index into Dispatches
};

struct TWadDispatch {
    std::uint16_t Low;
    std::uint16_t High;
    std::uint16_t NextAnimation;
    std::uint16_t NextFrame;
};

struct TWadMovable {
    std::uint32_t ObjectId;
    std::uint16_t NumMeshes;
    std::uint16_t StartMesh;
    std::uint32_t MeshTree;
    std::uint32_t FrameOffset;
    std::int16_t Animation;
};

struct TWadStaticMesh {
    std::int32_t IdObj;
    std::uint16_t Mesh;
    std::int16_t VX1, VX2, VY1, VY2, VZ1, VZ2;
    std::int16_t CX1, CX2, CY1, CY2, CZ1, CZ2;
    std::uint16_t Flag;
};

#pragma pack(pop)

static_assert(sizeof(TWadTexture) == 8);
static_assert(sizeof(TWadAnimation) == 40);
static_assert(sizeof(TWadStateChange) == 6);
static_assert(sizeof(TWadDispatch) == 8);
static_assert(sizeof(TWadMovable) == 18);
static_assert(sizeof(TWadStaticMesh) == 32);

/*
 * Reverses the bytes of record fields in place, one overload for each record type. On a big-endian
 * host SectionToHost calls these after a read, and WriteSwapped calls them on scratch copies
 * before a write, so the caller's records keep host order.
 */
#include "RecordByteOrder.h"

// The records are packed, so their fields can be neither bound to references
// nor pointed at; each field is swapped by assignment.
#define PELLOMAR_SWAP(field) (field = ByteSwap(field))

void SwapFields(TWadTexture&) {} // opaque bytes

// A multi-byte field added to the record needs a line here too, or a big-endian host would use and
// save it unswapped.
void SwapFields(TWadAnimation& a) {
    PELLOMAR_SWAP(a.FrameOffset);
    PELLOMAR_SWAP(a.StateId);
    PELLOMAR_SWAP(a.Unknown0);
    PELLOMAR_SWAP(a.Speed);
    PELLOMAR_SWAP(a.AccelLo);
    PELLOMAR_SWAP(a.AccelHi);
    PELLOMAR_SWAP(a.Unknown1);
    PELLOMAR_SWAP(a.Unknown2);
    PELLOMAR_SWAP(a.Unknown3);
    PELLOMAR_SWAP(a.Unknown4);
    PELLOMAR_SWAP(a.FrameStart);
    PELLOMAR_SWAP(a.FrameEnd);
    PELLOMAR_SWAP(a.NextAnimation);
    PELLOMAR_SWAP(a.NextFrame);
    PELLOMAR_SWAP(a.NumStateChanges);
    PELLOMAR_SWAP(a.StateChange);
    PELLOMAR_SWAP(a.NumAnimCom);
    PELLOMAR_SWAP(a.AnimCom);
}

void SwapFields(TWadStateChange& s) {
    PELLOMAR_SWAP(s.StateId);
    PELLOMAR_SWAP(s.NumAnimDispatch);
    PELLOMAR_SWAP(s.AnimDispatch);
}

void SwapFields(TWadDispatch& d) {
    PELLOMAR_SWAP(d.Low);
    PELLOMAR_SWAP(d.High);
    PELLOMAR_SWAP(d.NextAnimation);
    PELLOMAR_SWAP(d.NextFrame);
}

void SwapFields(TWadMovable& m) {
    PELLOMAR_SWAP(m.ObjectId);
    PELLOMAR_SWAP(m.NumMeshes);
    PELLOMAR_SWAP(m.StartMesh);
    PELLOMAR_SWAP(m.MeshTree);
    PELLOMAR_SWAP(m.FrameOffset);
    PELLOMAR_SWAP(m.Animation);
}

// The lines may stand in any order, but each field must appear exactly once, because a second swap
// would undo the first.
void SwapFields(TWadStaticMesh& s) {
    PELLOMAR_SWAP(s.IdObj);
    PELLOMAR_SWAP(s.Mesh);
    PELLOMAR_SWAP(s.VX1);
    PELLOMAR_SWAP(s.VX2);
    PELLOMAR_SWAP(s.VY1);
    PELLOMAR_SWAP(s.VY2);
    PELLOMAR_SWAP(s.VZ1);
    PELLOMAR_SWAP(s.VZ2);
    PELLOMAR_SWAP(s.CX1);
    PELLOMAR_SWAP(s.CX2);
    PELLOMAR_SWAP(s.CY1);
    PELLOMAR_SWAP(s.CY2);
    PELLOMAR_SWAP(s.CZ1);
    PELLOMAR_SWAP(s.CZ2);
    PELLOMAR_SWAP(s.Flag);
}

#undef PELLOMAR_SWAP

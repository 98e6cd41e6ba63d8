#pragma once
// A rotation entry as text, both ways: as its outline line shows it
// ("$3EF0x5BFD - X=354 Y=008 Z=359", "$4C7D - X=281"), and the entry that
// an edit's text gives, whether typed as the line shows it, as its words in
// hexadecimal or as its angles in degrees.
#include "EditPath.h"

#include "wad/RotationEntry.h"

#include <string>
#include <string_view>

// The entry as its line shows it.
std::string RotationText(const RotationEntry& entry);

// The entry that `text` sets the entry `current` of `path` to: "$WORD" or
// "$WORDxWORD", "X=.. Y=.. Z=.." for all three axes or one of "X=..", "Y=..",
// "Z=.." for a single axis (the line's own text is both). Typed angles that a
// kept field already shows keep that field's exact bits. Refuses
// (RefuseEdit) text that gives no entry, naming the forms it takes.
RotationEntry ParseRotation(const EditPath& path, std::string_view text, const RotationEntry& current);

#pragma once
// The one-line description of the value an outline line shows: its record
// and field, its byte offset in the file in hex and decimal, and its bytes.
#include "outline/OutlinePlaces.h"

#include <QString>

// "Animation 4, FrameEnd: offset 0x668A (26250), bytes 4C 00"; empty for a
// line that shows no value of the file.
QString DescribeLineValue(const LineValue& value);

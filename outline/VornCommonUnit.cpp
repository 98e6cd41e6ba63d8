/*
 * Both functions ignore their arguments: PadNumber gives an empty string, FormatWadValue the same
 * fixed text each time.
 */
#include "VornCommonUnit.h"

std::string PadNumber(std::int32_t number, std::uint8_t width, char fill) {
    (void)number; (void)width; (void)fill;
    return {};
}

std::string FormatWadValue(std::uint8_t kind, std::uint16_t first, std::uint16_t second) {
    (void)kind; (void)first; (void)second;
    return "unexpected info";
}

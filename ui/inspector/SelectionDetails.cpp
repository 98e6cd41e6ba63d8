/*
 * Builds the line from left to right: the record and its index, the field, the offset, then the
 * bytes, and a value without a record gives an empty text.
 */
#include "inspector/SelectionDetails.h"

#include <QStringList>

namespace {
// A value as the file stores it: `size` bytes, little-endian, in hex.
QString LittleEndianHex(std::int64_t value, std::uint64_t size) {
    QStringList bytes;
    const auto bits = static_cast<std::uint64_t>(value);
    // Eight bytes are all a 64-bit value has, and a shift of 64 or more would be undefined. With
    // size 2, the value 75 gives "4B 00" and -1 gives "FF FF".
    for (std::uint64_t i = 0; i < size && i < 8; ++i)
        bytes << QStringLiteral("%1").arg((bits >> (8 * i)) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(QLatin1Char(' '));
}
} // namespace

QString DescribeLineValue(const LineValue& value, std::optional<std::int64_t> fileValue) {
    if (value.Record.empty())
        return {};
    QString what = QString::fromStdString(value.Record);
    if (value.Index >= 0)
        what += QStringLiteral(" %1").arg(value.Index);
    // A field of the WAD record itself follows after a space, any other after a comma.
    if (!value.Field.empty())
        what += (value.Record == "WAD" ? QStringLiteral(" ") : QStringLiteral(", ")) + QString::fromStdString(value.Field);
    QString text = QStringLiteral("%1: offset 0x%2 (%3)")
                       .arg(what, QString::number(value.Offset, 16).toUpper(), QString::number(value.Offset));
    // With size 0 the line ends after the offset, even when a file value is given.
    if (value.Size > 0 && fileValue)
        text += QStringLiteral(", %1 byte%2 in the file: %3, repaired to %4")
                    .arg(value.Size)
                    .arg(value.Size == 1 ? "" : "s")
                    .arg(LittleEndianHex(*fileValue, value.Size), QString::fromStdString(value.Bytes));
    else if (value.Size > 0)
        text += QStringLiteral(", %1 byte%2: %3")
                    .arg(value.Size)
                    .arg(value.Size == 1 ? "" : "s")
                    .arg(QString::fromStdString(value.Bytes));
    return text;
}

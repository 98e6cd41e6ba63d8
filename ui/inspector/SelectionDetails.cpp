/*
 * Builds the text that describes a LineValue: its record, index and field, then its offset, then
 * its bytes. A repaired value is shown beside what the file holds, either from the file's number
 * given to DescribeLineValue or from a whole line of bytes given to DescribeRepairedLineValue,
 * which FileBytesOfLine can make. All of it relies on value.Bytes being two-digit hex pairs with
 * single spaces between them.
 */
#include "inspector/SelectionDetails.h"

#include <QStringList>

namespace {
// A value as the file stores it: `size` bytes, little-endian, in hex.
QString LittleEndianHex(std::int64_t value, std::uint64_t size) {
    QStringList bytes;
    // Unsigned, so a negative value gives its two's complement bytes: -2 in two bytes becomes FE
    // FF.
    const auto bits = static_cast<std::uint64_t>(value);
    for (std::uint64_t i = 0; i < size && i < 8; ++i)
        bytes << QStringLiteral("%1").arg((bits >> (8 * i)) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(QLatin1Char(' '));
}
} // namespace

std::optional<QString> FileBytesOfLine(const LineValue& value, std::uint64_t at, std::uint64_t size,
                                       std::int64_t fileValue) {
    if (value.Size == 0 || at < value.Offset || at + size > value.Offset + value.Size)
        return std::nullopt;
    // Two hex digits and a space per byte.
    QString bytes = QString::fromStdString(value.Bytes);
    // With the line at 100 and a two-byte value at 102, first is 6 and length 5: the third and
    // fourth pairs, without a space after the last.
    const auto first = static_cast<qsizetype>(3 * (at - value.Offset));
    const auto length = static_cast<qsizetype>(3 * size - 1);
    if (first + length > bytes.size())
        return std::nullopt;
    bytes.replace(first, length, LittleEndianHex(fileValue, size));
    return bytes;
}

QString DescribeRepairedLineValue(const LineValue& value, const QString& fileBytes) {
    QString text = DescribeLineValue(value);
    // Must match the ending DescribeLineValue writes when it gets no file value; if the two
    // differ, the text comes back without the repair.
    const QString plain = QStringLiteral(": %1").arg(QString::fromStdString(value.Bytes));
    if (value.Size == 0 || !text.endsWith(plain))
        return text;
    text.chop(plain.size());
    return text + QStringLiteral(" in the file: %1, repaired to %2").arg(fileBytes, QString::fromStdString(value.Bytes));
}

QString DescribeLineValue(const LineValue& value, std::optional<std::int64_t> fileValue) {
    if (value.Record.empty())
        return {};
    QString what = QString::fromStdString(value.Record);
    // A negative index means the record has no number to show.
    if (value.Index >= 0)
        what += QStringLiteral(" %1").arg(value.Index);
    if (!value.Field.empty())
        what += (value.Record == "WAD" ? QStringLiteral(" ") : QStringLiteral(", ")) + QString::fromStdString(value.Field);
    QString text = QStringLiteral("%1: offset 0x%2 (%3)")
                       .arg(what, QString::number(value.Offset, 16).toUpper(), QString::number(value.Offset));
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

#include "inspector/SelectionDetails.h"

QString DescribeLineValue(const LineValue& value) {
    if (value.Record.empty())
        return {};
    QString what = QString::fromStdString(value.Record);
    if (value.Index >= 0)
        what += QStringLiteral(" %1").arg(value.Index);
    if (!value.Field.empty())
        what += (value.Record == "WAD" ? QStringLiteral(" ") : QStringLiteral(", ")) + QString::fromStdString(value.Field);
    QString text = QStringLiteral("%1: offset 0x%2 (%3)")
                       .arg(what, QString::number(value.Offset, 16).toUpper(), QString::number(value.Offset));
    if (value.Size > 0)
        text += QStringLiteral(", %1 byte%2: %3")
                    .arg(value.Size)
                    .arg(value.Size == 1 ? "" : "s")
                    .arg(QString::fromStdString(value.Bytes));
    return text;
}

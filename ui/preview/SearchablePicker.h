#pragma once
// A picker of many lines (up to some 700 animations, or every object of a
// WAD) that the user can type into: the lines containing what is typed,
// anywhere and in any case, pop up to choose from. Typed text never becomes a
// line of its own; leaving the field shows the chosen line again.
class QComboBox;
class QString;

void MakeSearchable(QComboBox& picker, const QString& placeholder);

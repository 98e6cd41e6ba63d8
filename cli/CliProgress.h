#pragma once
// Whether long commands draw a progress line on standard error: only when it
// is a terminal (main decides), never into a file or a pipe.
#include <iosfwd>
#include <string>

void ShowProgress(bool shown);
bool ProgressShown();

// Redraws the progress line ("\r" and the text, padded over the last one);
// nothing unless shown. An empty text clears the line.
void DrawProgress(std::ostream& err, const std::string& text);

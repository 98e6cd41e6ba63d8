/*
 * Redraws one status line in place when switched on, remembering the last length so that leftovers
 * get blanked.
 */
#include "CliProgress.h"

#include <ostream>

namespace {
bool g_shown = false;
std::size_t g_drawn = 0; // characters of the line drawn last
} // namespace

void ShowProgress(bool shown) { g_shown = shown; }
bool ProgressShown() { return g_shown; }

void DrawProgress(std::ostream& err, const std::string& text) {
    if (!g_shown) return;
    err << '\r' << text;
    // After 20 characters, a text of 12 adds 8 blanks and is drawn again, leaving the cursor at
    // its end.
    if (text.size() < g_drawn) err << std::string(g_drawn - text.size(), ' ') << '\r' << text;
    g_drawn = text.size();
    err.flush();
}

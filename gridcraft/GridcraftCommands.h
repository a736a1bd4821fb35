#pragma once
// The builder window's commands that reach beyond the note columns: the
// range dialog, the setup dialog, TEST, and the menu's copy, paste and
// set-number. Each takes the window it works on.
class frmGridcraft;

namespace GridcraftCommands {
void rangeSet(frmGridcraft& window);
void setup(frmGridcraft& window);
void test(frmGridcraft& window);
void copy(frmGridcraft& window);
void paste(frmGridcraft& window);
void setNumber(frmGridcraft& window);
} // namespace GridcraftCommands

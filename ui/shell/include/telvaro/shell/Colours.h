#pragma once
// Which shades the screens draw the design's colours in: high contrast when
// the command line asks (--high-contrast) or the settings beside the
// database say so ([display] high_contrast=true).

#include <string>

namespace telvaro::shell {

// Sets the toolkit's colours before any window is made. Returns what was
// wrong with the setting (its value), to be told; empty when nothing was.
std::string ChooseColours(bool highContrastAsked);

}  // namespace telvaro::shell

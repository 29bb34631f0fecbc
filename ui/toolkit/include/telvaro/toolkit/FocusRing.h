#pragma once
// A ring around whatever has the keyboard focus, in every window of the
// program: 2 pixels wide, a pixel clear of the control, dark on a light
// window and light on a dark one, so that it stands out at 3:1 at least
// against the window on both sides of it whatever the style draws (a
// style's own focus frame is often one pixel, told from the unfocused
// border by its hue alone, and barely seen on a slider or an empty grid).

namespace telvaro::toolkit {

// From now on; once per program, later calls do nothing.
void ShowFocusRings();

}  // namespace telvaro::toolkit

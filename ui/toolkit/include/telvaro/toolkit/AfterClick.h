#pragma once
// Work that must wait until the user's click is over. A control that runs
// something when it gains the focus does so on the mouse press; a modal box
// opened then would take the release, and the control would never get its
// click (an option button stays unselected, a check box keeps its state).

#include <functional>

class QObject;

namespace telvaro::toolkit {

// Runs `work` from the event loop once no mouse button is held down any
// more: after the current event when none is, otherwise after the release
// has reached the control and its click has run. Nothing runs once `context`
// is destroyed.
void WhenClickIsOver(QObject* context, std::function<void()> work);

}  // namespace telvaro::toolkit

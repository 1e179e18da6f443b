// Where a top-level window opens: within the screen it is shown on, whatever the window manager
// would choose.
#pragma once

class QWidget;

namespace kw::controls {

// Places `window` (a top-level window about to be shown) over the middle of `beside` (the window
// it belongs to; the primary screen's middle without one), no larger than the available area of
// that screen and wholly within it, its frame included (taken as wide as beside's own frame).
void PlaceWithinScreen(QWidget& window, const QWidget* beside);

}  // namespace kw::controls

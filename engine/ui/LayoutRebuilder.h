#pragma once

namespace fc {

class LayoutController;
class RectTransform;

// Runs the layout controllers: for each axis (widths, then heights) the
// fitters deepest first, then the groups top-down.
class LayoutRebuilder {
public:
    static void Run();
    static void Register(LayoutController* controller);
    static void Unregister(LayoutController* controller);
};

}  // namespace fc

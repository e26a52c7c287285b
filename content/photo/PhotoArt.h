#pragma once

#include <memory>

namespace fc {

class Sprite;

// The photo HUD's icons, drawn once in code (white, so an Image tints them),
// and the stand-in picture of a gallery file that does not decode.
struct PhotoArt {
    static std::shared_ptr<const Sprite> CameraIcon();
    static std::shared_ptr<const Sprite> GalleryIcon();
    // A corner bracket of the viewfinder (the lower-left one; turn it for the others).
    static std::shared_ptr<const Sprite> FrameCorner();
    // Grey, with a torn-picture mark: "this file could not be shown".
    static std::shared_ptr<const Sprite> BrokenPicture();
};

}  // namespace fc

#pragma once

namespace fc {

class Scene;

// The photo range ("PhotoRange", --scene PhotoRange): a camp yard with a
// truck, soldiers and stores to take pictures of, through the photo mode
// exactly as the campaign builds it (BuildPhotoMode); its mode button leads
// back to the main menu. Names in docs/SCENES.md.
void BuildPhotoRangeScene(Scene& scene);

}  // namespace fc

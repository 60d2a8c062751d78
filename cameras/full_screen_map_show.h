#pragma once
// The full-screen route map: opening it shows the map camera and its canvas,
// hides the driving UI, switches the scene's fog off and stops the game
// (time scale 0); closing it undoes that and runs the game at time scale 1.
// Fog comes back only in the scenes at build index 20, 24 and 26, the ones
// built with fog. Two buttons swap between the plain map and the route map.
#include "platform/behaviour.h"

namespace rh {

class FullScreenMapShow final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "FullScreenMapShow";
  Ref<GameObject> PlayerArrow;
  Ref<GameObject> Cargo_PlayerArrow;  // not used
  Ref<GameObject> UIPanelsCanvas;
  Ref<GameObject> UIMapCanvas;
  Ref<GameObject> MapCamera;
  Ref<GameObject> DestinationPoint;
  Ref<GameObject> Path;
  Ref<GameObject> OrignalMap;
  Ref<GameObject> RouteMap;
  Ref<GameObject> OrignalMapButton;
  Ref<GameObject> RouteMapButton;

  void MapShowBtn();
  void MapHideBtn();
  void OrignalMapBtn_Click() { pickMap(true); }
  void RouteMapBtn_Click() { pickMap(false); }

  static void bind(auto& b) {
    using T = FullScreenMapShow;
    b.field("PlayerArrow", &T::PlayerArrow)
        .field("Cargo_PlayerArrow", &T::Cargo_PlayerArrow)
        .field("UIPanelsCanvas", &T::UIPanelsCanvas)
        .field("UIMapCanvas", &T::UIMapCanvas)
        .field("MapCamera", &T::MapCamera)
        .field("DestinationPoint", &T::DestinationPoint)
        .field("Path", &T::Path)
        .field("OrignalMap", &T::OrignalMap)
        .field("RouteMap", &T::RouteMap)
        .field("OrignalMapButton", &T::OrignalMapButton)
        .field("RouteMapButton", &T::RouteMapButton);
    b.op("MapShowBtn", &T::MapShowBtn)
        .op("MapHideBtn", &T::MapHideBtn)
        .op("OrignalMapBtn_Click", &T::OrignalMapBtn_Click)
        .op("RouteMapBtn_Click", &T::RouteMapBtn_Click);
  }

 private:
  void showMap(bool shown);
  void pickMap(bool original);
  void setFog(bool on);
};

}  // namespace rh

#pragma once
// The stored settings the driving behaviours read, through the key catalogue.
#include "progress/keys.h"

namespace rh::driving {

// The selected train, 0 to 7 (written by the garage).
inline int selectedTrain() { return Keys::TruckSelected.get(); }
// Crash vibration is wanted: the setting reads "True".
inline bool vibrationOn() { return Keys::Vibration.get() == "True"; }

}  // namespace rh::driving

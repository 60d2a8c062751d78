#pragma once
// The platform-side watchdog: once created and started, a thread writes a log
// line whenever one frame of the loop runs longer than the stall limit
// (5 s unless sdk.json says otherwise), and another when the loop answers again.
namespace rh {

class ANRSupervisor {
 public:
  // Both reach the running application's SDK layer; without one they do nothing.
  static void create();
  static void start();
};

}  // namespace rh

#pragma once
// Interfaces through which the automation protocol reaches layers that it
// does not know (UI widgets, analytics records, simulated ads). Each layer
// installs its implementation as an engine service; the app looks them up.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/type_info.h"

namespace rh {

class GameObject;

// Drives UI widgets for the click/press/release/value/text/select commands.
// The UI layer implements it and installs it on its run's engine with
// `engine.setService<WidgetDriver>(&driver)`; each call reports why it could
// not act through `err`.
class WidgetDriver {
 public:
  virtual ~WidgetDriver() = default;
  virtual bool click(GameObject& widget, std::string& err) = 0;
  virtual bool press(GameObject& widget, std::string& err) = 0;
  virtual bool release(GameObject& widget, std::string& err) = 0;
  virtual bool value(GameObject& widget, double value, std::string& err) = 0;
  virtual bool text(GameObject& widget, std::string text, std::string& err) = 0;
  virtual bool select(GameObject& widget, int index, std::string& err) = 0;
};

// Analytics and revenue events as recorded by the SDK layer, which installs
// it with `engine.setService<EventSink>(&sink)`. With none installed the
// `events` command answers an empty list.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // The last `n` events, oldest first, each one JSON object.
  virtual std::vector<Json> lastEvents(size_t n) const = 0;
};

// Configures the simulated ad network (fill, delays) for the `ads` command;
// installed by the SDK layer with `engine.setService<AdsDriver>(&driver)`.
class AdsDriver {
 public:
  virtual ~AdsDriver() = default;
  virtual bool configure(const Json& config, std::string& err) = 0;
};

}  // namespace rh

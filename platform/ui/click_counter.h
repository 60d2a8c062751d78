#pragma once
// A small demonstration behaviour: counts what is added to it and shows the
// count in a label. The UI demo scene's button adds 1 per click.
#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/ui/text.h"

namespace rh {

class ClickCounter final : public Component {
 public:
  int count = 0;
  Ref<Text> label;  // shows the count; may be empty

  void Add(int amount);
  void onCreate() override;

  static void bind(Binder<ClickCounter>& b);

 private:
  void show();
};

}  // namespace rh

#include "platform/ui/click_counter.h"

#include <string>

namespace rh {

void ClickCounter::Add(int amount) {
  count += amount;
  show();
}

void ClickCounter::show() {
  if (Text* t = label.get()) t->setText(std::to_string(count));
}

void ClickCounter::onCreate() { show(); }

void ClickCounter::bind(Binder<ClickCounter>& b) {
  b.field("count", &ClickCounter::count).field("label", &ClickCounter::label);
  b.op("Add", &ClickCounter::Add);
}

}  // namespace rh

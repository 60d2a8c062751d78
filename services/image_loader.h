#pragma once
// The promotional slide show: ImageLoader copies its image template once per
// picture under slideSource a frame after it starts, then tells the scene's
// SlideShowView to start from the first slide; the view shows one slide at a
// time and moves on every `interval` seconds (real time, so a paused game
// still pages).
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui/graphic.h"

namespace rh {

class SlideShowView final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "SlideShowView";
  Ref<GameObject> slides;   // the container whose children are the slides
  float interval = 3.0f;    // s a slide stays

  void StartFromFirst() {
    *current_ = 0;
    *shownFor_ = 0;
    *running_ = true;
    show();
  }
  void Next() {
    *current_ += 1;
    *shownFor_ = 0;
    show();
  }
  int currentSlide() const { return *current_; }
  void onFrame() override {
    if (!*running_) return;
    *shownFor_ += unscaledDeltaTime();
    if (*shownFor_ >= interval) Next();
  }
  static void bind(auto& b) {
    b.field("slides", &SlideShowView::slides).field("interval", &SlideShowView::interval, checkPositive);
    b.op("StartFromFirst", &SlideShowView::StartFromFirst).op("Next", &SlideShowView::Next);
  }

 private:
  void show() {
    GameObject* s = slides.get();
    if (!s || s->children().empty()) return;
    const int n = int(s->children().size());
    *current_ = ((*current_ % n) + n) % n;
    for (int i = 0; i < n; ++i) s->children()[size_t(i)]->setActive(i == *current_);
  }
  PerInstance<int> current_;
  PerInstance<float> shownFor_;
  PerInstance<bool> running_;
};

class ImageLoader final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ImageLoader";
  Ref<Image> imageTemplate;
  Ref<GameObject> slideSource;
  std::vector<SpriteId> slideImageCollection;

  void onStart() override { startRoutine(SlideShow()); }
  static void bind(auto& b) {
    b.field("imageTemplate", &ImageLoader::imageTemplate)
        .field("slideSource", &ImageLoader::slideSource)
        .field("slideImageCollection", &ImageLoader::slideImageCollection);
  }

 private:
  Routine SlideShow() {
    co_await wait::nextFrame();
    Image* image = imageTemplate.get();
    GameObject* source = slideSource.get();
    if (!image || !source) co_return;
    for (const SpriteId& picture : slideImageCollection) {
      GameObject* copy = world().instantiate(image->gameObject());
      copy->transform().setLocalPosition(Vec3{0, 0, 0});
      if (Image* i = copy->getComponent<Image>()) i->sprite = picture;
      copy->transform().setParent(&source->transform(), false);
      copy->setActive(true);
    }
    if (SlideShowView* view = world().findFirst<SlideShowView>()) view->StartFromFirst();
  }
};

}  // namespace rh

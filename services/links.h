#pragma once
// Outside links. Scene data names a link (an entry of the build settings'
// "links"), never its URL; openNamedLink opens it through the device, and
// only an http(s) URL, handed on as one argument without a shell. An unknown
// name, another scheme or an opener that fails write the warning
// "Can not open link" (then a debug line naming the link) and nothing opens.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui/text.h"

namespace rh {

bool openNamedLink(const std::string& linkName);

struct HyperLinkDetails {
  std::string hyperlinkName;  // the link id in the label's markup
  std::string hyperlinkURL;   // the name of a build-settings link
  static void bind(auto& b) {
    b.field("hyperlinkName", &HyperLinkDetails::hyperlinkName).field("hyperlinkURL", &HyperLinkDetails::hyperlinkURL);
  }
};

// On a rich-text label: a click on <link="name">...</link> opens the first
// entry of hyperLinkDetails with that name.
class HrefManager final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "HrefManager";
  std::vector<HyperLinkDetails> hyperLinkDetails;

  void onStart() override;
  void onDisable() override;
  void OnHrefClick(std::string hrefName);

  static void bind(auto& b) {
    b.field("hyperLinkDetails", &HrefManager::hyperLinkDetails);
    b.op("OnHrefClick", &HrefManager::OnHrefClick);
  }

 private:
  PerInstance<int> listener_;
};

}  // namespace rh

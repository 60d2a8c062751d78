/*
 * Resolves link names to URLs and connects a label's clicks to them. HrefManager listens from
 * onStart until onDisable, and a click passes through OnHrefClick to openNamedLink.
 */
#include "services/links.h"

#include "platform/device/device.h"
#include "platform/sdk/sdk_services.h"

namespace rh {

bool openNamedLink(const std::string& linkName) {
  // Null stands for an unknown name, so the test below has to check it before the URL is read.
  const std::string* url = sdk::buildSettings().link(linkName);
  // The device refuses anything but http(s) and reports an opener that failed.
  if (!url || !isSafeUrl(*url) || !engine().device().openUrl(*url)) {
    engine().log().warning("Can not open link");
    engine().log().debug("the link '" + linkName + "' was not opened");
    return false;
  }
  return true;
}

void HrefManager::onStart() {
  if (Text* label = gameObject().getComponent<Text>()) {
    Ref<HrefManager> self(this);
    *listener_ = label->onLinkClick.addListener([self](std::string id) {
      if (HrefManager* h = self.get()) h->OnHrefClick(std::move(id));
    });
  }
}

void HrefManager::onDisable() {
  if (Text* label = gameObject().getComponent<Text>(); label && *listener_) label->onLinkClick.removeListener(*listener_);
  *listener_ = 0;
}

void HrefManager::OnHrefClick(std::string hrefName) {
  engine().log().debug("Click on the " + hrefName);
  for (const HyperLinkDetails& d : hyperLinkDetails)
    if (d.hyperlinkName == hrefName) {
      // Despite its name, hyperlinkURL holds a link name, which openNamedLink looks up. An id
      // without an entry does nothing.
      openNamedLink(d.hyperlinkURL);
      return;
    }
}

}  // namespace rh

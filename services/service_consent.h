#pragma once
// The user's consent answer, handed to every SDK in one call (the consent
// screen makes it): the ad SDKs ask for non-personalised ads on "no"; both
// analytics SDKs and the attribution SDK stop collecting and drop what they
// receive. Before the first answer the SDKs collect as they start.
namespace rh {

struct ServiceConsent {
  static void Apply(bool agree);
};

}  // namespace rh

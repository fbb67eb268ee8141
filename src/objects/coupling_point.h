#pragma once
// The truck's coupling point (its fifth wheel): where a trailer's king pin locks on.
#include "platform/core/object.h"

namespace objects {

class enganche : public platform::Component {
  public:
    // The king pin that holds on here, once coupled (state, for the dump).
    bool acoplado = false;
    static void Describe(platform::ClassBuilder<enganche>& c);
};

}  // namespace objects

#pragma once
// The base of the game's image effects: it holds the effect's shader, makes the effect's
// material from it on first use, switches the effect off where it cannot run, and lets the
// material go when the effect is switched off.
#include <memory>
#include <string>

#include "platform/render/material.h"
#include "platform/render/render_texture.h"

namespace effects {

class ImageEffectBase : public platform::ImageEffect {
  public:
    std::string shader;

    void Start() override;
    void OnDisable() override;

  protected:
    platform::Material& material();

  private:
    std::unique_ptr<platform::Material> material_;
};

// The base's `shader` as a member of effect T, for T's field table.
template <class T>
constexpr std::string T::*ShaderField() {
    return static_cast<std::string T::*>(&ImageEffectBase::shader);
}

}  // namespace effects

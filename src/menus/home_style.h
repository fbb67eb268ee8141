#pragma once
// The GUI home screens' look: button font 25 points on a screen 800 pixels wide, black
// button backgrounds.
namespace menus {

void UseHomeStyle();

}  // namespace menus

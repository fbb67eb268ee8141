#pragma once
// The GUI home screens' look: button font 25 points on a screen 800 pixels wide, black
// button backgrounds.
namespace menus {

void UseHomeStyle();
// The left edge of the home's column of buttons: the layout's own `x`, or, where the column
// would come within W / 40 of the right edge of the safe area (narrower than about 1.5:1),
// as far left as keeps that margin.
float HomeColumnX(float x, float width);

}  // namespace menus

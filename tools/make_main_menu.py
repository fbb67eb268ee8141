#!/usr/bin/env python3
"""Writes the level-select scene content/scenes/main_menu.json: over the menus' background a
title and a back button to the home, sixteen level buttons on the grid of the layout table,
each with its star strip below it, "soon" plates on the grid's places for levels still to
come, the advertisement strip and the promotion feed. The grid's 21st place (a next page) stays empty: the game
has no second page. Run by hand after changing it; the scene it writes is committed.

What the layout table does not place is placed by the engine's ScreenPlacement, in shares of
the screen's shorter side: the grid starts a tenth of the width from the left and leaves the
top tenth of the height free, so the back button and the title keep clear of it.
"""
import json
import os
import re

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes",
                   "main_menu.json")
LEVELS = 16
# The grid's offsets run from about -0.06 W to 0.75 W and from 0.44 H to 1.16 H of the
# anchor; these anchors centre it, with the advertisement strip along the bottom.
GRID_ANCHOR = [0.155, -0.25, 0]
STRIP_ANCHOR = [0.131, -0.333, 0]


def texture(image):
    return {"type": "ScreenTexture", "texture": image, "pixelInset": [0, 0, 0, 0]}


def layout(element):
    return {"type": "f_mainmenu_dizayn", "tipoBoton": element}


def level_button(n):
    return {
        "name": "Level%d" % n,
        "position": GRID_ANCHOR,
        "components": [
            texture("BotonLevelCandado"),
            layout("l%d" % n),
            {"type": "LoadLevelButton", "levelToLoad": n, "banergizle": "#BannerHide"},
        ],
        "children": [{"name": "Stars", "components": [texture("Stars_0"), layout("y%d" % n)]}],
    }


def add_sound(objects):
    """The menus' music. The grid and the advertisement strip leave no room for the sound
    settings on every screen; they are on the other menu screens and beside the pause menu."""
    objects.append({"name": "Sound", "components": [{"type": "MenuMusic"}]})


def main():
    objects = [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        # Activated when a level is chosen; it hides the menu banner.
        {"name": "BannerHide", "active": False,
         "components": [{"type": "banergizle", "reklam": "#Banner"}]},
    ]
    objects += [
        {"name": "Background", "position": [0, 0, 0],
         "components": [texture("MenuBackground"),
                        {"type": "ScreenPlacement", "anchor": "MiddleCenter",
                         "pivot": "MiddleCenter", "cover": True}]},
        {"name": "Title", "position": [0.5, 1, 1],
         "components": [{"type": "ScreenText", "text": "SELECT A LEVEL", "fontSize": 30,
                         "anchor": "UpperCenter"},
                        {"type": "ScreenPlacement", "anchor": "UpperCenter",
                         "pivot": "UpperCenter", "offset": [0, -0.008], "fontSize": 0.045}]},
        {"name": "Back", "position": [0, 0, 1],
         "components": [dict(texture("BotonGeri"), blocksTouches=True),
                        {"type": "ScreenPlacement", "anchor": "UpperLeft", "pivot": "UpperLeft",
                         "offset": [0.015, -0.015], "size": [0.1, 0.1]},
                        {"type": "ikincimenu", "banergizle": "#BannerHide"}]},
    ]
    objects += [level_button(n) for n in range(1, LEVELS + 1)]
    # Levels still to come: a plate of their own, never a padlock that nothing opens.
    objects += [{"name": "Soon%d" % n, "position": GRID_ANCHOR,
                 "components": [texture("BotonYakinda"), layout("l%d" % n)]}
                for n in range(LEVELS + 1, 21)]
    objects.append({"name": "AdStrip", "position": STRIP_ANCHOR,
                    "components": [texture("ReklamStrip"), layout("reklam"), {"type": "reklam"}]})
    objects.append({"name": "Banner", "components": [{"type": "BannerHost"}]})
    # The promotion feed, over the grid until the player touches or closes it, once a run: the
    # level select is where every run passes. Centred as the feed places its picture, from the
    # first frame on.
    objects.append({"name": "Promotion", "position": [0, 0, 3],
                    "components": [dict(texture("PromoLoading"), blocksTouches=True),
                                   {"type": "debe", "elemanlar": "#Back", "btnTexture": "AdClose"},
                                   {"type": "ScreenPlacement", "anchor": "MiddleCenter",
                                    "pivot": "MiddleCenter", "offset": [0, -0.0139],
                                    "screenShare": [8 / 9, 1 / 1.2]}]})
    add_sound(objects)
    text = json.dumps({"objects": objects}, indent=2)
    # Number arrays on one line, as the hand-written scenes have them.
    text = re.sub(r"\[\s+([-\d.,\s]+?)\s+\]",
                  lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
    with open(OUT, "w") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    main()

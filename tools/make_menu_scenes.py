#!/usr/bin/env python3
"""Writes the menu scenes (the network check's scene, the home scenes, entry pages, name
entry, language scenes, the loading scene and the promotion screen) to content/scenes/. Run by
hand after changing a layout; the JSON files it writes are committed.

What no layout formula of the game places is placed by the engine's ScreenPlacement, in shares of
the screen's shorter side, so every element keeps its place and size on any screen; a label is
placed on its button.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes")

def obj(name, comps=(), children=(), active=True, pos=None):
    o = {"name": name}
    if not active: o["active"] = False
    if pos is not None: o["position"] = pos
    if comps: o["components"] = list(comps)
    if children: o["children"] = list(children)
    return o

def tex(image, inset=(0, 0, 0, 0), **kw):
    d = {"type": "ScreenTexture", "pixelInset": list(inset)}
    if image: d["texture"] = image
    d.update(kw); return d

def text(t, size, anchor="MiddleCenter", **kw):
    d = {"type": "ScreenText", "text": t, "fontSize": size, "anchor": anchor}
    d.update(kw); return d

def place(anchor="MiddleCenter", pivot=None, offset=(0, 0), size=None, **kw):
    """Engine placement: offset and size in shares of the screen's shorter side; a size of
    [0, h] takes the width from the image's aspect."""
    d = {"type": "ScreenPlacement", "anchor": anchor, "pivot": pivot or anchor,
         "offset": list(offset)}
    if size is not None: d["size"] = list(size)
    d.update(kw); return d

def cover():
    return place("MiddleCenter", cover=True)

def button(name, image, components, offset, height, anchor="MiddleCenter"):
    return obj(name, [tex(image, blocksTouches=True), place(anchor, offset=offset, size=(0, height))]
               + list(components), pos=[0, 0, 0])

def label(name, t, button_path, font=0.042):
    """Words on a button: centred on it at every size, never wider than it."""
    return obj(name, [text(t, 30), place(relativeTo="#" + button_path, fontSize=font)],
               pos=[0, 0, 1])

def scene_button(scene, scene_tr="", dil=""):
    d = {"type": "SceneButton", "scene": scene}
    if scene_tr: d["sceneTr"] = scene_tr
    if dil: d["dil"] = dil
    return d

def to_entry_page(dil=""):
    """The entry page in the stored language, or in `dil` once the button has stored it."""
    return scene_button("girissayfasieng", "girissayfasitr", dil)

def entry_link():
    """The homes' way to the entry page, where the player sets a name and the language."""
    return [button("EntryPage", "MenuButton", [to_entry_page()], (0.03, 0.03), 0.118, "LowerLeft"),
            label("EntryPageLabel", "NAME & LANGUAGE", "EntryPage", 0.036)]

def with_sound(objects, controls):
    """Music on every menu screen, and the sound settings at the top right where the player
    stays long enough to use them; `controls` may name a group object to put them in, so that
    they hide with it."""
    if isinstance(controls, str):
        group = next(o for o in objects if o["name"] == controls)
        group["children"].append(obj("SoundSettings", [{"type": "SoundControls"}]))
        controls = False
    sound = [{"type": "MenuMusic"}] + ([{"type": "SoundControls"}] if controls else [])
    return objects + [obj("Sound", sound)]

def write(name, objects, sound_controls=True):
    objects = with_sound(objects, sound_controls)
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump({"objects": objects}, f, indent=2, ensure_ascii=False)
        f.write("\n")

background = obj("Background", [tex("MenuBackground"), cover()], pos=[0, 0, 0])
back_key = obj("BackKey", [{"type": "cikisyaziyaz"}])

def promotion(parent=""):
    """The promotion screen over the scene's "Menu", which it hides until the player touches or
    closes it; it places its picture and touch area by its own formula. `parent`: the path of the
    object they are children of."""
    at = "#" + (parent + "/" if parent else "")
    return [
        obj("PromoPicture", [tex("PromoPoster")], pos=[0, 0, 0]),
        obj("PromoTouch", [tex(None, blocksTouches=True)], pos=[0, 0, 0]),
        obj("Promotion", [{"type": "tanitim", "btnTexture": "AdClose",
                           "tanitimTexture": at + "PromoPicture", "dokunTexture": at + "PromoTouch",
                           "elemanlar": "#Menu"}]),
    ]

# The network check's scene: the GUI home over a panel that shows only online; offline the
# game goes on to "anasayfaa". Online the promotion screen comes up with the panel and hides the
# rest; this first scene is loaded by nothing else, so the player meets it once a run.
write("internetkontrol", [
    background,
    obj("Network", [{"type": "ortala", "resim": "#Panel", "indir": "#Menu/Download",
                     "kapat": "#Menu/Close", "baslik": "#Title", "loading": "#Loading"}]),
    # The check centres the panel and sets the buttons' x by its own formula; the rest is ours.
    obj("Panel", [tex("PromoPanel", [100, 100, 100, 100])], promotion("Panel"), active=False,
        pos=[0, 0, 0]),
    obj("Menu", children=[
        obj("Home", [{"type": "anasayfa:gui"}]),
        # Online the panel offers the promoted game's screen and the way on to the entry page.
        obj("Download", [tex("ButtonDownload", blocksTouches=True),
                         place("LowerCenter", "LowerRight", (-0.014, 0.264), (0, 1 / 12)),
                         scene_button("tanitim")],
            active=False, pos=[0, 0, 0]),
        label("DownloadLabel", "NEW GAME", "Menu/Download", 0.03),
        obj("Close", [tex("ButtonClose", blocksTouches=True),
                      place("LowerCenter", "LowerLeft", (0.014, 0.264), (0, 1 / 12)),
                      to_entry_page()],
            active=False, pos=[0, 0, 0]),
        label("CloseLabel", "CONTINUE", "Menu/Close", 0.03),
    ]),
    obj("Title", [text("ROAD HAULER", 22, enabled=False), {"type": "yazicozunurluk:scaler"}],
        pos=[0.5, 0.93, 1]),  # over the top bar
    obj("Loading", [text("Loading...", 22), {"type": "yazicozunurluk:scaler"}], pos=[0.5, 0.5, 0]),
    obj("TopBar", [tex("TopBar", [0, 0, 310, 50])], pos=[0, 0, 0]),
    obj("TopBarPlacer", [{"type": "ORTALA", "texture": "#TopBar"}]),
    obj("CornerLabel", [{"type": "yazicozunurluk:label"}]),
], sound_controls="Menu")  # the promotion's close button stands where they would

# The offline home: GUI buttons and a pulsing icon.
write("anasayfaa", [
    background,
    obj("Home", [{"type": "anasayfaasil", "iconn": "GameIcon"}]),
] + entry_link())

# Entry pages: a column of four buttons about the centre, the truck at the bottom right.
def entry(name, captions, title, greeting):
    buttons = []
    for i, (kind, caption) in enumerate(zip(["oyna", "ayar", "market", "arka"], captions)):
        buttons.append(button(kind.capitalize(), "MenuButton", [
            {"type": "girissayfasi", "tipoBotonn": kind, "kamyon": "#Truck", "menu": "#Menu",
             "yuklen": "#LoadingPicture"}], (0, 0.142 - 0.139 * i), 0.118))
        buttons.append(label(kind.capitalize() + "Label", caption, "Menu/" + kind.capitalize()))
    write(name, [
        background,
        obj("Truck", [tex("Truck"), place("LowerRight", offset=(-0.083, 0.167), size=(0, 0.278))],
            pos=[0, 0, 0]),
        obj("Menu", children=buttons),
        obj("LoadingPicture", [tex("LoadingPicture", enabled=False), cover()], pos=[0, 0, 2]),
        obj("Title", [text(title, 22), {"type": "yazicozunurluk:scaler"}], pos=[0.5, 0.9, 0]),
        # Between the title and the buttons: the saved name, greeted.
        obj("Greeting", [text("", 30), place("UpperCenter", offset=(0, -0.2), fontSize=0.045),
                         {"type": "NameGreeting", "greeting": greeting}], pos=[0.5, 0.8, 0]),
        back_key,
    ])

entry("girissayfasieng", ["PLAY", "LANGUAGE", "STORE", "YOUR NAME"], "ROAD HAULER",
      "Hello, {name}!")
entry("girissayfasitr", ["OYNA", "DİL", "MARKET", "İSİM"], "ROAD HAULER", "Merhaba, {name}!")

write("yaziyaz", [
    background,
    obj("Form", [{"type": "yaziyaz", "pano": "#Pano"}]),
    obj("Pano", [{"type": "TextMesh", "text": "Oyuncu", "fontSize": 48}], pos=[0, 1.5, 4]),
    back_key,
])

# Language scenes: the two languages to choose from, each storing its code and opening the
# entry page in it, and below them the ways home and to the level select; a large and a small
# layout of the same buttons.
def language(name, title, current, home, levels):
    def layout(obj_name, height, active):
        # Two rows of two buttons about the centre, a gap of a thirty-sixth between them.
        half = height * 3.56 / 2 + 0.028
        row = height * 0.95
        def pair(left, left_caption, left_comps, right, right_caption, right_comps, y):
            return [
                button(left, "MenuButton", left_comps, (-half, y), height),
                label(left + "Label", left_caption, obj_name + "/" + left, height * 0.36),
                button(right, "MenuButton", right_comps, (half, y), height),
                label(right + "Label", right_caption, obj_name + "/" + right, height * 0.36),
            ]
        return obj(obj_name, children=
            pair("English", "English", [to_entry_page("eng")],
                 "Turkish", "Türkçe", [to_entry_page("tr")], row * 0.6)
            + pair("Home", home, [{"type": "ikincimenu", "banergizle": "#BannerHider"}],
                   "Levels", levels, [{"type": "anamenuyadon"}], -row * 0.6),
            active=active)
    write(name, [
        background,
        obj("Title", [text(title, 22), {"type": "yazicozunurluk:scaler"}], pos=[0.5, 0.85, 0]),
        # The scaler moves the label named "ResultLabel" to its own place.
        obj("ResultLabel", [text(current, 22), {"type": "yazicozunurluk:scaler"}],
            pos=[0.5, 0.2, 0]),
        obj("Layouts", [{"type": "telefonmenu", "buyuk": "#Large", "kucuk": "#Small"}]),
        layout("Large", 0.118, True),
        layout("Small", 0.058, False),
        obj("BannerHider", active=False),
        back_key,
    ])

language("dilseceng", "LANGUAGE", "English", "HOME", "LEVELS")
language("dilsectr", "DİL", "Türkçe", "ANA SAYFA", "BÖLÜMLER")

# The home: its textures carry their words and are placed by the game's own home layout.
def home_button(name, element):
    return obj(name, [tex(image="Boton" + name, blocksTouches=True),
                      {"type": "mainmenu_dizayn", "tipoBoton": element}])

write("anasayfa", [
    # The home's own picture is as wide as the home's layout formula makes it, and at least as wide as the
    # screen, over the menus' background.
    obj("Backdrop", [tex("MenuBackground"), cover()], pos=[0, 0, 0]),
    obj("Background", [tex("AnasayfaEkran"), {"type": "mainmenu_dizayn", "tipoBoton": "anasayfaekran"}]),
    home_button("Start", "start"),
    home_button("Free", "free"),
    home_button("More", "more"),
    home_button("Exit", "exit"),
    obj("TouchHome", [{"type": "anasayfa:texture", "img_start": "#Start", "img_free": "#Free",
                       "img_more": "#More", "img_exit": "#Exit", "banergizle": "#BannerHider"}]),
    obj("BannerHider", [{"type": "banergizle", "reklam": "#Banner"}], active=False),
    obj("Banner", [{"type": "BannerHost"}]),
] + entry_link())

write("loading", [
    obj("Loader", [{"type": "LoadLevel"}]),
    obj("LoadingText", [text("Loading...", 40), place(fontSize=0.056)], pos=[0.5, 0.5, 0]),
], sound_controls=False)

# The promotion screen again, as the network check's panel opens it: a button to the level
# select under the promotion picture. The promotion feed, once a run, is on the level select.
def back_to_levels():
    return obj("Menu", children=[
        button("Levels", "MenuButton", [{"type": "anamenuyadon"}], (0, 0.056), 0.119, "LowerCenter"),
        label("LevelsLabel", "LEVELS", "Menu/Levels", 0.039),
    ])

write("tanitim", [background, back_to_levels()] + promotion(), sound_controls=False)

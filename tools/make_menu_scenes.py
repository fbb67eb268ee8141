#!/usr/bin/env python3
"""Writes the menu scenes (the network check's scene, the offline home, entry pages, name
entry, language scenes) to content/scenes/; the home scene "anasayfa" is written by hand. Run by hand after changing a layout; the JSON files it writes are committed.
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

def tex(image, inset, **kw):
    d = {"type": "ScreenTexture", "texture": image, "pixelInset": inset}
    d.update(kw); return d

def text(t, size, anchor="MiddleCenter", **kw):
    d = {"type": "ScreenText", "text": t, "fontSize": size, "anchor": anchor}
    d.update(kw); return d

def label(name, t, cx, cy, size=30):
    return obj(name, [text(t, size)], pos=[round(cx / 1280, 4), round(cy / 720, 4), 0])

def with_sound(objects):
    """Music on every menu screen, and the sound settings at the top right."""
    return objects + [obj("Sound", [{"type": "MenuMusic"}, {"type": "SoundControls"}])]

def write(name, objects):
    objects = with_sound(objects)
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump({"objects": objects}, f, indent=2, ensure_ascii=False)
        f.write("\n")

background = obj("Background", [tex("MenuBackground", [0, 0, 1320, 720])], pos=[0, 0, 0])
back_key = obj("BackKey", [{"type": "cikisyaziyaz"}])

# The network check's scene: the GUI home over a panel that shows only online; offline the
# game goes on to "anasayfaa".
write("internetkontrol", [
    background,
    obj("Home", [{"type": "anasayfa:gui"}]),
    obj("Network", [{"type": "ortala", "resim": "#Panel", "indir": "#Download", "kapat": "#Close",
                     "baslik": "#Title", "loading": "#Loading"}]),
    obj("Panel", [tex("PromoPanel", [100, 100, 100, 100])], active=False, pos=[0, 0, 0]),
    obj("Download", [tex("ButtonDownload", [430, 190, 200, 60])], active=False, pos=[0, 0, 0]),
    obj("Close", [tex("ButtonClose", [650, 190, 200, 60])], active=False, pos=[0, 0, 0]),
    obj("Title", [text("ROAD HAULER", 22, enabled=False), {"type": "yazicozunurluk:scaler"}],
        pos=[0.5, 0.93, 0]),
    obj("Loading", [text("Loading...", 22), {"type": "yazicozunurluk:scaler"}], pos=[0.5, 0.5, 0]),
    obj("TopBar", [tex("TopBar", [0, 0, 310, 50])], pos=[0, 0, 0]),
    obj("TopBarPlacer", [{"type": "ORTALA", "texture": "#TopBar"}]),
    obj("CornerLabel", [{"type": "yazicozunurluk:label"}]),
])

# The offline home: GUI buttons and a pulsing icon.
write("anasayfaa", [
    background,
    obj("Home", [{"type": "anasayfaasil", "iconn": "GameIcon"}]),
])

# Entry pages.
def entry(name, captions, title):
    buttons = []
    for i, (kind, caption) in enumerate(zip(["oyna", "ayar", "market", "arka"], captions)):
        y = 420 - 100 * i
        buttons.append(obj(kind.capitalize(), [
            tex("MenuButton", [490, y, 300, 85]),
            {"type": "girissayfasi", "tipoBotonn": kind, "kamyon": "#Truck", "menu": "#Menu",
             "yuklen": "#LoadingPicture"}], pos=[0, 0, 0]))
        buttons.append(label(kind.capitalize() + "Label", caption, 640, y + 42.5))
    write(name, [
        background,
        obj("Truck", [tex("Truck", [900, 120, 320, 200])], pos=[0, 0, 0]),
        obj("Menu", children=buttons),
        obj("LoadingPicture", [tex("LoadingPicture", [0, 0, 1280, 720], enabled=False)], pos=[0, 0, 0]),
        obj("Title", [text(title, 22), {"type": "yazicozunurluk:scaler"}], pos=[0.5, 0.9, 0]),
        back_key,
    ])

entry("girissayfasieng", ["PLAY", "LANGUAGE", "STORE", "YOUR NAME"], "ROAD HAULER")
entry("girissayfasitr", ["OYNA", "DIL", "MARKET", "ISIM"], "ROAD HAULER")

write("yaziyaz", [
    background,
    obj("Form", [{"type": "yaziyaz", "pano": "#Pano"}]),
    obj("Pano", [{"type": "TextMesh", "text": "Oyuncu", "fontSize": 48}], pos=[0, 1.5, 4]),
    back_key,
])

# Language scenes: a large and a small layout of the two back buttons.
def language(name, title, current, home, levels):
    def layout(obj_name, size, active):
        w, h = size
        return obj(obj_name, children=[
            obj("Home", [tex("MenuButton", [640 - w - 20, 300, w, h]),
                         {"type": "ikincimenu", "banergizle": "#BannerHider"}], pos=[0, 0, 0]),
            label("HomeLabel", home, 640 - w / 2 - 20, 300 + h / 2, 30 if w > 200 else 18),
            obj("Levels", [tex("MenuButton", [660, 300, w, h]), {"type": "anamenuyadon"}],
                pos=[0, 0, 0]),
            label("LevelsLabel", levels, 660 + w / 2, 300 + h / 2, 30 if w > 200 else 18),
        ], active=active)
    write(name, [
        background,
        obj("Title", [text(title, 22), {"type": "yazicozunurluk:scaler"}], pos=[0.5, 0.85, 0]),
        # The scaler moves the label named "ResultLabel" to its own place.
        obj("ResultLabel", [text(current, 22), {"type": "yazicozunurluk:scaler"}],
            pos=[0.5, 0.2, 0]),
        obj("Layouts", [{"type": "telefonmenu", "buyuk": "#Large", "kucuk": "#Small"}]),
        layout("Large", (300, 85), True),
        layout("Small", (150, 42), False),
        obj("BannerHider", active=False),
        back_key,
    ])

language("dilseceng", "LANGUAGE", "English", "HOME", "LEVELS")
language("dilsectr", "DIL", "Türkçe", "ANA SAYFA", "BOLUMLER")

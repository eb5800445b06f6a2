#!/usr/bin/python3
"""The other apps' lobby button, promotion popup and the strip of apps inside the grown-ups'
popups, as nodes of templates/ui/PopUps.json (lobby_templates.py places them). Their pictures of
the apps come from the downloaded artwork at run time; the frames and marks are drawn by
grownup_art.py."""

G = "sprites/ui/grownups"
INK = "#3a3f5c"
ICON_COUNT = 4
STRIP_COUNT = 4

# Labels that are not set by the code, by key.
TEXTS = {
    "other_free": "FREE",
}


def _rect(name, pos=(0, 0), size=(100, 100), comps=None, children=None, active=True, anchor=None):
    r = {"type": "UIRect", "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor == "stretch":
        r.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
    elif anchor:
        r.update({"anchorMin": list(anchor), "anchorMax": list(anchor)})
    n = {"name": name, "components": [r] + (comps or [])}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def _image(sprite=None, color=None, raycast=True, aspect=False):
    d = {"type": "UIImage"}
    if sprite:
        d["sprite"] = sprite
    if color:
        d["color"] = color
    if not raycast:
        d["raycastTarget"] = False
    if aspect:
        d["preserveAspect"] = True
    return d


def _text(t, size, color=INK):
    return {"type": "UIText", "text": t, "fontSize": size, "color": color, "alignment": "MiddleCenter",
            "font": "fonts/Andika-Bold", "raycastTarget": False}


def _button(target, method, scale=0.1):
    return {"type": "ButtonScale", "scaleTotal": scale, "onClick": [{"target": target, "method": method}]}


def others_button():
    """Hangs below the top edge, beside the settings button; hidden until an app is advertised."""
    # Authored active: it wakes with the popups and hides itself until an app is advertised.
    return _rect("OthersButton", (470, -40), (320, 10), anchor=(0, 1),
                 comps=[{"type": "OthersButton", "TR_Content": "OthersButton/Content",
                         "SR_Banner": "OthersButton/Content/Banner"}],
                 children=[_rect("Content", (0, 0), (320, 10), children=[
                     _rect("Banner", (0, -120), (300, 240),
                           comps=[_image(aspect=True), _button("OthersButton", "Trigger_ButtonClick_Other")])])])


def other_popup():
    base = "Other/Panel"
    icons = []
    for i in range(ICON_COUNT):
        p = f"{base}/Icons/Icon{i}"
        icons.append(_rect(f"Icon{i}", (284 * i, 0), (240, 240), comps=[
            {"type": "PopUpOther_ButtonIcon", "Image_Icon": f"{p}/Icon", "Image_Back": f"{p}/Back",
             "GO_IconDownload": f"{p}/Download", "GO_IconDone": f"{p}/Done", "Image_Arrow": f"{p}/Arrow"}],
            children=[
                _rect("Back", size=(240, 240), comps=[_image(f"{G}/icon_frame"), _button("Other", "Trigger_ButtonClick_Icon")]),
                _rect("Icon", (0, 6), (196, 196), comps=[_image(raycast=False, aspect=True)]),
                _rect("Download", (92, -92), (84, 84), comps=[_image(f"{G}/mark_download", raycast=False)]),
                _rect("Done", (92, -92), (84, 84), active=False, comps=[_image(f"{G}/mark_done", raycast=False)]),
                _rect("Arrow", (0, -160), (72, 48), active=False, comps=[_image(f"{G}/pointer", raycast=False)]),
            ]))
    return _rect("Other", anchor="stretch", active=False, comps=[
        {"type": "PopUp_Other", "popupID": "other", "Image_Back": "Other/Back", "TR_Content": base,
         "TR_DownLoad": f"{base}/DownLoad", "TR_IconFree": f"{base}/DownLoad/Free",
         "GO_IOS": f"{base}/IOS", "GO_Android": f"{base}/Android",
         "Text_ButtonTitle": f"{base}/DownLoad/Title", "Image_Banner": f"{base}/Banner",
         "arrayButtonIcons": [f"{base}/Icons/Icon{i}" for i in range(ICON_COUNT)],
         "RT_IconsContainer": f"{base}/Icons", "showTime": 0.1, "hideTime": 0.1}],
        children=[
            _rect("Back", anchor="stretch", comps=[_image("sprites/ui/dim", color="#ffffff99")]),
            _rect("Panel", size=(1500, 1200), comps=[_image(f"{G}/panel_other")], children=[
                _rect("Banner", (0, 230), (1300, 500), comps=[_image(raycast=False, aspect=True)]),
                _rect("Icons", (0, -150), (10, 10), children=icons),
                _rect("IOS", (-600, -470), (10, 10), active=False),
                _rect("Android", (-600, -470), (10, 10)),
                _rect("DownLoad", (0, -470), (620, 170), comps=[
                    _image(f"{G}/btn_wide_pink"), _button("Other", "Trigger_ButtonClick_DownLoad")], children=[
                    _rect("Title", (0, 6), (560, 120), comps=[_text("INSTALL NOW", 62, "#ffffff")]),
                    _rect("Free", (300, 90), (200, 78), comps=[_image(f"{G}/tag_orange", raycast=False)],
                          children=[_rect("Text_other_free", (0, 4), (190, 70), comps=[
                              _text(TEXTS["other_free"], 42, "#ffffff"),
                              {"type": "LocalTextField", "key": "other_free"}])]),
                ]),
                _rect("Close", (715, 565), (150, 150), comps=[
                    _image("sprites/ui/btn_close"), _button("Other", "Trigger_ButtonClick_Close", 0.2)]),
            ]),
        ])


def others_banner():
    """The strip of apps under an open grown-up popup."""
    base = "OthersBanner/Content"
    buttons = []
    for i in range(STRIP_COUNT):
        p = f"{base}/App{i}"
        x = -450 + 300 * i
        buttons.append(_rect(f"App{i}", (x, 0), (200, 200), active=False, comps=[
            {"type": "ButtonOtherApp", "Image_Icon": f"{p}/Icon", "GO_IconDownload": f"{p}/Download",
             "GO_IconDone": f"{p}/Done"},
            _image(f"{G}/icon_frame"), _button("OthersBanner", "Trigger_ButtonClick_Banner")],
            children=[
                _rect("Icon", (0, 5), (164, 164), comps=[_image(raycast=False, aspect=True)]),
                _rect("Download", (78, -78), (70, 70), comps=[_image(f"{G}/mark_download", raycast=False)]),
                _rect("Done", (78, -78), (70, 70), active=False, comps=[_image(f"{G}/mark_done", raycast=False)]),
            ]))
    return _rect("OthersBanner", (0, 140), (1400, 240), anchor=(0.5, 0), comps=[
        {"type": "PopUp_OthersBanner", "TR_Content": base,
         "arrayButtons": [f"{base}/App{i}" for i in range(STRIP_COUNT)]}],
        children=[_rect("Content", size=(1400, 240), children=buttons)])


def tests_popup():
    """The experiment popup, in the world (its answers are world pictures with colliders): a dim
    backdrop, a panel, the place the package's answers go, and a close button that comes later."""
    def sr(sprite, order, color=None):
        d = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": "Foreground", "sortingOrder": order}
        if color:
            d["color"] = color
        return d
    return {
        "name": "TestsPopup",
        "components": [{"type": "PopUp_Tests", "popupID": "tests", "TR_Content": "Panel",
                        "Tr_Container": "Panel/Container", "GO_ButtonClose": "Panel/Close",
                        "contentScale": 1, "sortingOrder": 60, "showTime": 0.1, "hideTime": 0.1}],
        "children": [
            {"name": "Back", "scale": [60, 40], "components": [sr("sprites/ui/dim", 50, "#ffffff99")]},
            {"name": "Panel", "scale": 0.85, "components": [sr(f"{G}/panel_tests", 51)], "children": [
                {"name": "Container", "position": [0, -0.6]},
                {"name": "Close", "position": [8.45, 4.45],
                 "components": [{"type": "CircleCollider2D", "radius": 0.75},
                                {"type": "ButtonPhysics", "TR_Content": "Panel/Close/Content", "doScale": True,
                                 "onClick": [{"target": ".", "method": "Trigger_ButtonClick_Close"}]}],
                 "children": [{"name": "Content", "scale": 1.5, "components": [sr("sprites/ui/btn_close", 70)]}]},
            ]},
        ],
    }

"""Which sounds the game needs, and what each added one is for.

LITERAL: names the game code plays by name; the main library must provide them.
AUTHORED: names made for authored fields (vehicle horns, flip/dance sounds,
balloon pop lists, minigame spawn/take sounds, world music, ...). Content
authors pick from these; the purpose column says where each one fits.
LOOPS: sounds that loop without a seam and so carry no fades.
"""

LITERAL = [
    "fx_ballkick", "fx_boost_engine", "fx_candyrain", "fx_car_loop1", "fx_cartoonjump1",
    "fx_cartoonslip", "fx_cartoonwink1", "fx_chearing2", "fx_correct2", "fx_correct9",
    "fx_drag1", "fx_drop2", "fx_fall", "fx_gameready1", "fx_gameready18", "fx_page11",
    "fx_page14", "fx_page16", "fx_page17", "fx_parachute", "fx_parentalfail", "fx_pop1",
    "fx_raining", "fx_rocket", "fx_scroll", "fx_snowing", "fx_sparklesdrag",
    "fx_successhigh1", "fx_successhigh2", "fx_successhigh5", "fx_successhigh6",
    "fx_swoosh2", "fx_tap_on_eggs", "fx_turbo", "fx_tx_boost", "fx_tx_bye_bye",
    "fx_tx_candy_rain", "fx_tx_canyousolvethis", "fx_tx_go_faster", "fx_tx_good_job",
    "fx_tx_good_one", "fx_tx_great", "fx_tx_its_raining", "fx_tx_its_snowing",
    "fx_tx_lets_play", "fx_tx_lets_play_v2", "fx_tx_match_the_silhouettes", "fx_tx_nice",
    "fx_tx_pop_the_balloons", "fx_tx_rain", "fx_tx_rainbow", "fx_tx_rocket_drive",
    "fx_tx_smart", "fx_tx_snow", "fx_tx_sort_by_color", "fx_tx_sort_by_size",
    "fx_tx_tap_the_balloons", "fx_tx_try_again", "fx_tx_welcome", "fx_tx_well_done",
    "fx_tx_wow", "fx_wrong7", "music_lobby",
]

AUTHORED = {
    # vehicles: the horn played after driving in (one per vehicle kind)
    "fx_horn_jeep": "vehicle horn: jeep (double toy beep)",
    "fx_horn_tractor": "vehicle horn: tractor (low honk-honk)",
    "fx_horn_helicopter": "vehicle horn: helicopter (toot-toot over rotor whup)",
    "fx_horn_plane": "vehicle horn: plane (cabin ding-dong)",
    "fx_horn_ship": "vehicle horn: ship (friendly foghorn)",
    "fx_horn_submarine": "vehicle horn: submarine (sonar ping and bubbles)",
    # vehicle flip and dance
    "fx_flip_jump": "flip take-off (boing up)",
    "fx_flip_spin": "flip turn (whirl)",
    "fx_flip_land": "flip landing (bouncy thud)",
    "fx_dance_hop1": "dance hop (low boing)",
    "fx_dance_hop2": "dance hop (high boing)",
    # balloons and the content library
    "fx_pop_simple1": "simple pop sound 1 (library simple pops; smile balloons)",
    "fx_pop_simple2": "simple pop sound 2",
    "fx_pop_simple3": "simple pop sound 3",
    "fx_pop_smile1": "smile pop 1 (pop with a giggly squeak)",
    "fx_pop_smile2": "smile pop 2",
    "fx_pop_smile3": "smile pop 3",
    "fx_pop_music1": "music pop 1 (pop with a note)",
    "fx_pop_music2": "music pop 2",
    "fx_pop_music3": "music pop 3",
    "fx_pop_star": "pop of sun, moon and star balloons (twinkle pop)",
    "fx_rainbow": "rainbow balloon, first sound (harp shimmer), then fx_tx_rainbow",
    "fx_tx_flip": "flip balloon voice",
    "fx_tx_dance": "dance balloon voice",
    "fx_tx_yummy": "candy balloon follow-up voice",
    # fun effects
    "fx_anim_flutter": "fun animation sound: something flying (wings)",
    "fx_anim_honk": "fun animation sound: something driving (toot-toot)",
    "fx_anim_bubbles": "fun animation sound: something swimming (bubbles)",
    "fx_party1": "party balloon: party blower and confetti pop",
    "fx_party2": "party balloon: short party jingle",
    "fx_music1": "music balloon jingle 1 (xylophone)",
    "fx_music2": "music balloon jingle 2 (ukulele)",
    "fx_music3": "music balloon jingle 3 (music box)",
    "fx_music4": "music balloon jingle 4 (whistle)",
    # minigames
    "fx_spawn_pop1": "item appears (bloop)",
    "fx_spawn_pop2": "item appears (higher bloop)",
    "fx_spawn_whoosh": "place starts flying in",
    "fx_land_thud1": "place lands (soft thud)",
    "fx_land_thud2": "place lands (thud with a wobble)",
    "fx_take1": "place takes an item (whoop)",
    "fx_take2": "place takes an item (slide in)",
    "fx_take_celebrate1": "after a take (twinkle)",
    "fx_take_celebrate2": "after a take (chime)",
    "fx_hide_pop": "place or item hides (small shrinking pop)",
    "fx_leveldone1": "minigame won (fanfare)",
    "fx_leveldone2": "minigame won (xylophone run)",
    "fx_tx_hooray": "minigame won, voice",
    "fx_tx_you_did_it": "minigame won, voice",
    "fx_tx_super": "minigame won, voice",
    "fx_egg_tap1": "egg tapped, crack 1",
    "fx_egg_tap2": "egg tapped, crack 2",
    "fx_egg_tap3": "egg tapped, crack 3",
    "fx_egg_crack": "egg breaks open",
    "fx_dino_pop1": "baby dinosaur pops out (squeaky rawr)",
    "fx_dino_pop2": "baby dinosaur pops out (chirp)",
    # music: splash and one mood per world
    "music_splash": "splash music",
    "music_safari": "world music: Safari (kalimba, marimba)",
    "music_jungle": "world music: Jungle (marimba, bongos, flute)",
    "music_dino": "world music: Dino (bouncy tuba and xylophone)",
    "music_yard": "world music: Yard (ukulele and whistle)",
    "music_farm": "world music: Farm (banjo-like pluck and accordion)",
    "music_arctic": "world music: Arctic (music box and bells)",
    "music_air": "world music: Air (airy flute and harp)",
    "music_sea": "world music: Sea (steel drum)",
    "music_underwater": "world music: UnderWater (bubbly soft synth)",
    "music_classic": "world music: Classic (soft piano)",
    # minigames: the names of the authored pictures (shapes, the boxes game, vegetables)
    "fx_tx_circle": "says \"circle\"",
    "fx_tx_square": "says \"square\"",
    "fx_tx_triangle": "says \"triangle\"",
    "fx_tx_star": "says \"star\"",
    "fx_tx_heart": "says \"heart\"",
    "fx_tx_rectangle": "says \"rectangle\"",
    "fx_tx_oval": "says \"oval\"",
    "fx_tx_diamond": "says \"diamond\"",
    "fx_tx_apple": "says \"apple\"",
    "fx_tx_banana": "says \"banana\"",
    "fx_tx_strawberry": "says \"strawberry\"",
    "fx_tx_grapes": "says \"grapes\"",
    "fx_tx_ball": "says \"ball\"",
    "fx_tx_teddy_bear": "says \"teddy bear\"",
    "fx_tx_car": "says \"car\"",
    "fx_tx_duck": "says \"duck\"",
    "fx_tx_cat": "says \"cat\"",
    "fx_tx_dog": "says \"dog\"",
    "fx_tx_fish": "says \"fish\"",
    "fx_tx_carrot": "says \"carrot\"",
    "fx_tx_tomato": "says \"tomato\"",
    "fx_tx_corn": "says \"corn\"",
    "fx_tx_pepper": "says \"pepper\"",
    "fx_tx_potato": "says \"potato\"",
    "fx_tx_eggplant": "says \"eggplant\"",
    "fx_tx_broccoli": "says \"broccoli\"",
    "fx_tx_cucumber": "says \"cucumber\"",
}

LOOPS = {
    "fx_car_loop1", "fx_sparklesdrag", "fx_raining", "fx_snowing",
    "music_lobby", "music_splash", "music_safari", "music_jungle", "music_dino", "music_yard",
    "music_farm", "music_arctic", "music_air", "music_sea", "music_underwater", "music_classic",
}

# Sound folders under assets/ and the format their clips must have.
FOLDERS = {
    "sounds/fx": {"channels": 1, "rate": 22050},
    "sounds/voice_en": {"channels": 1, "rate": 22050},
    "sounds/music": {"channels": 2, "rate": 44100},
}

# Voice sets, one per language in the game's index order: sounds/voice_<L>/ and
# sounds/elements_<L>/, listed by Data/local_<L>.json rather than the main library (made by
# tools/voices/make_voices --lang, checked by check_voices.py; same format as voice_en).
VOICE_LANGS = ["en", "sp", "pt", "fr", "de", "ru"]


def voice_set_folders(lang):
    return ["sounds/voice_%s" % lang, "sounds/elements_%s" % lang]


def required():
    return sorted(set(LITERAL) | set(AUTHORED))

"""Every tile field in declaration order: (field, kind, entries). kind: single|weighted|list|anim|anims."""
SKINS = ["topdownSquid"] + [f"squidSkin{i}" for i in range(1, 9)]
SEA_FRAMES = 4
SQUID_FRAMES = 4


def w(folder, *pairs):
    return [(f"tiles/{folder}/{n}.svg", wt) for n, wt in pairs]


def one(folder, n):
    return [(f"tiles/{folder}/{n}.svg", 1)]


FIELDS = [
    ("land_middle", "single", one("city", "land_middle")),
    ("checkpointTile", "single", one("city", "checkpoint")),
    ("blockerTile", "single", one("city", "blocker")),
    ("road_top_line", "single", one("city", "road_top_line")),
    ("road_middle", "single", one("city", "road_middle")),
    ("road_bottom", "single", one("city", "road_bottom")),
    ("roadMiddleLines", "weighted", w("city", ("road_middle_lines", 14), ("road_middle_lines_worn", 3),
                                      ("road_middle_lines_patch", 2), ("road_middle_lines_manhole", 2))),
    ("checkpointOver", "weighted", w("city", ("checkpoint_over", 10), ("checkpoint_over_heal", 4),
                                     ("checkpoint_over_arrows", 3))),
    ("transitionTiles", "weighted", w("common", ("border", 1))),
    ("bridgeTiles", "weighted", w("common", ("bridge", 12), ("bridge_worn", 3), ("bridge_patched", 2))),
    ("bridgeStartEnd", "weighted", w("common", ("bridge_end_lower", 1), ("bridge_end_upper", 1))),
    ("waterTiles", "weighted", w("common", ("water", 14), ("water_sparkle", 3), ("water_lily", 1),
                                 ("water_fish", 1))),
    ("roadBottomLine", "weighted", w("city", ("road_bottom_line", 14), ("road_bottom_line_drain", 3),
                                     ("road_bottom_line_worn", 2))),
    ("roadTop", "weighted", w("city", ("road_top", 14), ("road_top_drain", 3), ("road_top_oil", 2))),
    ("landTop", "weighted", w("city", ("land_top", 12), ("land_top_tree", 3), ("land_top_bollards", 2),
                              ("land_top_lamp", 2))),
    ("landBottom", "weighted", w("city", ("land_bottom", 12), ("land_bottom_tree", 3),
                                 ("land_bottom_bench", 2), ("land_bottom_hydrant", 2))),
    ("landSingle", "weighted", w("city", ("land_single", 12), ("land_single_tree", 3),
                                 ("land_single_bollards", 2))),
    ("roadSingle", "weighted", w("city", ("road_single", 14), ("road_single_drain", 3),
                                 ("road_single_manhole", 2))),
    ("buildingTiles", "list", w("city", ("building_top", 1), ("building_top_tower_right", 1),
                                ("building_top_tower_left", 1), ("building_top_lit", 1),
                                ("building_tower_right", 1), ("building_tower_left", 1))),
    ("buildingMiddles", "weighted", w("city", ("building_middle", 10), ("building_middle_lit", 4),
                                      ("building_middle_plants", 2), ("building_middle_ac", 3))),
    ("transitionStartEnd", "list", w("common", ("border_top", 1), ("border_bottom", 1))),
    ("dirt_middle", "single", one("dirt", "road")),
    ("dirt_landSingle", "weighted", w("dirt", ("land_single", 7), ("land_single_2", 6), ("land_single_rocks", 3),
                                      ("land_single_scrub", 3))),
    ("dirt_landMiddle", "weighted", w("dirt", ("land_middle", 6), ("land_middle_2", 6), ("land_middle_3", 5), ("land_middle_scrub", 4),
                                      ("land_middle_rocks", 3), ("land_middle_cactus", 2),
                                      ("land_middle_skull", 1))),
    ("dirt_landBottom", "weighted", w("dirt", ("land_bottom", 7), ("land_bottom_2", 6), ("land_bottom_rocks", 3),
                                      ("land_bottom_scrub", 3), ("land_bottom_tyre", 1))),
    ("dirt_landTop", "weighted", w("dirt", ("land_top", 7), ("land_top_2", 6), ("land_top_rocks", 3),
                                   ("land_top_scrub", 3), ("land_top_barrel", 1))),
    ("dirt_checkpointOver", "weighted", w("dirt", ("checkpoint_over", 10), ("checkpoint_over_flags", 4),
                                          ("checkpoint_over_heal", 3))),
    ("dirt_checkpointTile", "single", one("dirt", "checkpoint")),
    ("alien_roadMiddle", "weighted", w("alien", ("road_middle", 14), ("road_middle_nodes", 3),
                                       ("road_middle_traces", 3))),
    ("alien_roadBottom", "weighted", w("alien", ("road_bottom", 14), ("road_bottom_lights", 3))),
    ("alien_roadTop", "weighted", w("alien", ("road_top", 14), ("road_top_lights", 3))),
    ("alien_landSingle", "weighted", w("alien", ("land_single", 7), ("land_single_2", 6), ("land_single_crystals", 3),
                                       ("land_single_mushrooms", 2))),
    ("alien_landMiddle", "weighted", w("alien", ("land_middle", 6), ("land_middle_2", 6), ("land_middle_grass", 5), ("land_middle_crystals", 3),
                                       ("land_middle_magenta", 2), ("land_middle_mushrooms", 2),
                                       ("land_middle_pool", 1))),
    ("alien_landBottom", "weighted", w("alien", ("land_bottom", 7), ("land_bottom_2", 6), ("land_bottom_crystals", 3),
                                       ("land_bottom_spores", 3))),
    ("alien_landTop", "weighted", w("alien", ("land_top", 7), ("land_top_2", 6), ("land_top_crystals", 3),
                                    ("land_top_spores", 3))),
    ("alien_checkpointOver", "weighted", w("alien", ("checkpoint_over", 10), ("checkpoint_over_heal", 4),
                                           ("checkpoint_over_rings", 3))),
    ("alien_checkpointTile", "single", one("alien", "checkpoint")),
    ("alien_road", "single", one("alien", "road_single")),
    ("seaAnimated", "anim", [[f"tiles/common/sea_{i}.svg" for i in range(SEA_FRAMES)]], 3.0),
    ("squidSkinTiles", "anims",
     [[f"tiles/squids/sea_{k}_{i}.svg" for i in range(SQUID_FRAMES)] for k in SKINS], 5.0),
    ("beachBorder", "single", one("common", "beach_border")),
    ("beachMiddle", "single", one("common", "beach_middle")),
    ("beachSea", "anim", [[f"tiles/common/beach_sea_{i}.svg" for i in range(SEA_FRAMES)]], 3.0),
]


def entries(field):
    for fl in FIELDS:
        if fl[0] == field:
            return fl
    raise KeyError(field)

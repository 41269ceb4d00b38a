#include "kit/colors.h"

#include "kit/kit.h"

std::uint8_t Attr(ColorPair pair) {
  return TheKit().UseMonochrome() ? pair.mono : pair.color;
}

// Black on cyan for windows and menus, white on blue for what is highlighted; in monochrome
// normal (0x07), bright (0x0F) and reverse (0x70).
const ColorSet SharedColors = {
    /*text*/ {0x30, 0x07},
    /*frame*/ {0x3F, 0x0F},
    /*title*/ {0x3E, 0x70},
    /*shadow*/ {0x08, 0x00},
    /*menu*/ {0x30, 0x07},
    /*menuHighlight*/ {0x1F, 0x70},
    /*menuSelectChar*/ {0x34, 0x0F},
    /*menuHighlightChar*/ {0x1E, 0x70},
    /*pickNormal*/ {0x30, 0x07},
    /*pickHighlight*/ {0x1F, 0x70},
    /*scrollBar*/ {0x31, 0x07},
    /*slider*/ {0x3F, 0x0F},
    /*viewer*/ {0x17, 0x07},
    /*viewerStatus*/ {0x30, 0x70},
    /*helpLine*/ {0x70, 0x70},
    /*error*/ {0x4F, 0x70},
};

const DialogColorSet DialogColors = {
    /*prompt*/ {0x30, 0x07},
    /*promptSelectChar*/ {0x3E, 0x0F},
    /*button*/ {0x20, 0x07},
    /*buttonDefault*/ {0x2F, 0x0F},
    /*buttonFocused*/ {0x1F, 0x70},
    /*buttonSelectChar*/ {0x2E, 0x0F},
    /*field*/ {0x1F, 0x70},
    /*fieldFocused*/ {0x1E, 0x0F},
    /*cluster*/ {0x30, 0x07},
    /*clusterFocused*/ {0x1F, 0x70},
    /*clusterSelectChar*/ {0x3E, 0x0F},
    /*box*/ {0x30, 0x07},
};

// Colour pairs and the two colour sets every component is drawn with. Each pair holds the DOS
// attribute used in colour and the one used in monochrome; the kit's display mode picks between
// them at drawing time.
#pragma once

#include <cstdint>

struct ColorPair {
  std::uint8_t color;
  std::uint8_t mono;
};

// The attribute of a pair for the kit's display mode.
std::uint8_t Attr(ColorPair pair);

// The shared colour set: windows, frames, menus, lists, the viewer, the help line.
struct ColorSet {
  ColorPair text;               // inside of plain windows (help line, message text)
  ColorPair frame;              // frame lines
  ColorPair title;              // titles on the frame edges
  ColorPair shadow;             // the shadow's recolouring of what lies beneath
  ColorPair menu;               // menu items
  ColorPair menuHighlight;      // the highlighted menu item
  ColorPair menuSelectChar;     // hotkey letters ("select characters") of menu items
  ColorPair menuHighlightChar;  // the hotkey letter of the highlighted item
  ColorPair pickNormal;         // pick list items not highlighted and the empty part
  ColorPair pickHighlight;      // the highlighted pick list item
  ColorPair scrollBar;          // scroll bar track and arrows
  ColorPair slider;             // scroll bar slider
  ColorPair viewer;             // text of the report viewer
  ColorPair viewerStatus;       // status line of the viewer
  ColorPair helpLine;           // the help line at the bottom of the screen
  ColorPair error;              // error windows
};

// The dialog colour set: the controls inside a dialog box.
struct DialogColorSet {
  ColorPair prompt;             // prompts and fixed texts
  ColorPair promptSelectChar;   // hot key letters of prompts
  ColorPair button;             // push button
  ColorPair buttonDefault;      // the default push button
  ColorPair buttonFocused;      // the push button that has the focus
  ColorPair buttonSelectChar;   // hot key letter of a push button
  ColorPair field;              // entry field
  ColorPair fieldFocused;       // entry field being edited
  ColorPair cluster;            // radio buttons and check boxes
  ColorPair clusterFocused;     // the focused radio button or check box
  ColorPair clusterSelectChar;  // hot key letters in radio buttons and check boxes
  ColorPair box;                // single-line boxes
};

// The program's common colour set and the kit's dialog colours, fixed; components copy the set
// they are created with.
extern const ColorSet SharedColors;
extern const DialogColorSet DialogColors;

// The plain records of the board: cells, colours, the eliminated-star records that travel
// from the rules to the animations, the controller's notices and the tool requests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A grid cell: x is the column from the left, y the row from the bottom.
struct sCoord {
  int32_t x = 0;
  int32_t y = 0;

  sCoord() = default;
  sCoord(int32_t nX, int32_t nY) : x(nX), y(nY) {}
  bool operator==(const sCoord& o) const { return x == o.x && y == o.y; }
  bool operator!=(const sCoord& o) const { return !(*this == o); }
};

// The colour of a star; the value picks its picture. 0 only before a colour is first set.
enum eElementValue : int32_t {
  ELEMENT_NONE = 0,
  ELEMENT_RED = 1,
  ELEMENT_YELLOW = 2,
  ELEMENT_PINK = 3,
  ELEMENT_BLUE = 4,
  ELEMENT_GREEN = 5,
};

constexpr int32_t ELEMENT_VALUE_MIN = ELEMENT_RED;
constexpr int32_t ELEMENT_VALUE_MAX = ELEMENT_GREEN;

inline bool IsElementValue(int32_t nValue) {
  return nValue >= ELEMENT_VALUE_MIN && nValue <= ELEMENT_VALUE_MAX;
}

// The picture file of a colour ("Element_Blue.png" has its capital B); null outside 1 to 5.
inline const char* GetElementPicture(int32_t nValue) {
  switch (nValue) {
    case ELEMENT_RED:
      return "Element_red.png";
    case ELEMENT_YELLOW:
      return "Element_yellow.png";
    case ELEMENT_PINK:
      return "Element_pink.png";
    case ELEMENT_BLUE:
      return "Element_Blue.png";
    case ELEMENT_GREEN:
      return "Element_green.png";
    default:
      return nullptr;
  }
}

// One step of a star across the grid.
enum eMoveDir : int32_t {
  MOVE_LEFT = 0,  // one column to the left
  MOVE_DOWN = 1,  // one row down
};

// One eliminated star. The seventh word is written by no one and read by no one.
struct sElement_Dead {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t value = 0;
  int32_t nClass = 0;
  int32_t effect = 0;  // points shown and scored; 0 for stars cleared at the end of a level
  int32_t reserved = 0;
};

// A batch of eliminated stars for the animations. The list owns no record: the elimination
// controller keeps every record it makes and frees them all when the level ends.
struct sAllDeadData {
  // Called when the batch's animation has finished; empty for a tap.
  std::function<void(void*)> callback;
  // The screen point of the tapped cell; (0, 0) at the end of a level.
  float fPosX = 0;
  float fPosY = 0;
  std::vector<sElement_Dead*> list;
};

// How the next board is filled.
enum eElementInitType : int32_t {
  INIT_RANDOM = 1,   // random colours
  INIT_RESTORE = 2,  // from the snapshot of the fight part
};

// Kinds of the controller's notices to its owner.
constexpr int32_t CTRL_BOARD_READY =
    0;                                  // detail 0: a turn ended with a move left; 1 or 2: a board was filled
constexpr int32_t CTRL_LEVEL_OVER = 1;  // detail 0: no move is left and the clearing has finished

// What the elimination controller tells the board unit.
struct sCtrlNotice {
  int32_t kind = 0;
  int32_t detail = 0;
};

// Kinds of board tool requests.
constexpr int32_t TOOLS_RESET = 0;         // reshuffle the board
constexpr int32_t TOOLS_CHANGE_COLOR = 1;  // change one star's colour

// A board tool request from the HUD. For a colour change on its way to the controller,
// x and y hold the tapped cell's column and row.
struct sToolsData {
  int32_t type = 0;
  int32_t value = 0;  // the colour chosen, for a colour change
  float x = 0;
  float y = 0;
};

// The layout reader (engine/ui/LayoutReader.h): layout files checked and built into widgets.
//
// Index of this file:
// [SECTION] Reporting a problem with its JSON path
// [SECTION] Field kinds and their checks
// [SECTION] Widget kinds: their fields and how each is applied
// [SECTION] Building the tree
// [SECTION] Nesting depth, checked before the text is parsed
// [SECTION] Loading a file or a text

#include "engine/ui/LayoutReader.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "JsonSyntax.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

namespace ge {
namespace ui {
namespace {

using nlohmann::json;

// What every shown text of a file passes through on its way to its widget; none: as written.
LayoutReader::TextFilter& textFilter() {
  // Built on the first call, so setTextFilter() can run even before the other globals of this file
  // are ready. There is one filter for the whole program, shared by all loads.
  static LayoutReader::TextFilter filter;
  return filter;
}

// An empty filter hands the text back unchanged. applyButton() and applyText() send their texts
// through here; applyTextAtlas() passes its text straight on.
std::string shownText(const std::string& text) {
  const LayoutReader::TextFilter& filter = textFilter();
  return filter ? filter(text) : text;
}

// [SECTION] Reporting a problem with its JSON path

// Text from the file, made safe to print: control and non-ASCII bytes escaped (a
// broken file may hold any byte), long text cut.
std::string printable(const std::string& s, size_t limit = 48) {
  // The limit counts bytes of the input, not of the result: one escaped byte grows to four
  // characters, so 48 bytes can give up to 192 characters and the dots.
  std::string out;
  for (size_t i = 0; i < s.size() && i < limit; ++i) {
    // Plain char may be signed; without the cast the byte 0xC3 would be negative and print as
    // \xffffffc3 instead of \xc3, more than buf can hold.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  // Text of exactly the limit is complete and gets no dots.
  if (s.size() > limit) out += "...";
  return out;
}

std::string quoted(const std::string& s) {
  return "\"" + printable(s) + "\"";
}

// The state of one load: where the text came from, and the reporting of the failure.
struct Reader {
  // Already made printable by loadFromString(), because fail() prints it as it is.
  std::string source;

  // The result is false in every case, so a bool function can write "return reader.fail(...)".
  // Functions that return a pointer write "return reader.fail(...), nullptr", where the comma
  // drops the false. The path must already be printable, which member() sees to for keys.
  bool fail(const std::string& path, const std::string& message) const {
    logError("layout %s: %s: %s", source.c_str(), path.c_str(), message.c_str());
    return false;
  }
};

// From "$.root" the key size gives $.root.size, while "my key" gives $.root["my key"]. An empty
// key also takes the bracket form, as $.root[""], since a bare dot would show nothing.
std::string member(const std::string& path, const std::string& key) {
  // Keys written by people are plain words; anything else is printed escaped.
  bool plain = !key.empty();
  // isalnum() is undefined for negative values, hence the cast for bytes above 0x7f.
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) plain = false;
  return plain ? path + "." + key : path + "[" + quoted(key) + "]";
}

// The index counts from 0, as in the array: the third child of the root is $.root.children[2].
std::string element(const std::string& path, size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// [SECTION] Field kinds and their checks

enum class Kind {
  String,    // any string
  FileName,  // a non-empty string
  Int,       // a whole number that fits 32 bits
  Number,    // any finite number
  Bool,
  Point,        // [x, y]
  Size,         // [width, height], both at least 0
  Scale,        // a number, or [x, y]
  Color,        // "#RRGGBB"
  Gradient,     // ["#RRGGBB", "#RRGGBB"]: top, bottom
  Byte,         // a whole number 0..255
  Children,     // an array (its elements are checked as widgets)
  NonNegative,  // a finite number of at least 0
  CellSize,     // [width, height], whole numbers from 1 to the largest picture side
  Char,         // a string of exactly one character
  Choice,       // one of the field's words
};

// One name a widget object may hold and the check its value must pass. The strings are literals,
// so the pointers stay good for the whole run.
struct Field {
  const char* name;
  Kind kind;
  // The words a Choice field takes, ending with null.
  const char* const* choices = nullptr;
};

// The closing null is what stops the loops in expectation() and matches(); a list without it would
// be read past its end. This list also serves the gravity field of ListView.
const char* const kHAlignments[] = {"left", "center", "right", nullptr};
const char* const kVAlignments[] = {"top", "center", "bottom", nullptr};
const char* const kResTypes[] = {"file", "frame", nullptr};

// There is no default case, so a compiler that warns about unhandled enum values points here when
// a kind is added. matches() needs the same new case.
const char* expectation(Kind kind) {
  switch (kind) {
    case Kind::String:
      return "expected a string";
    case Kind::FileName:
      return "expected a file name (a non-empty string)";
    case Kind::Int:
      return "expected a whole number (32-bit)";
    case Kind::Number:
      return "expected a number";
    case Kind::Bool:
      return "expected true or false";
    case Kind::Point:
      return "expected [x, y]: an array of two numbers";
    case Kind::Size:
      return "expected [width, height]: an array of two numbers of at least 0";
    case Kind::Scale:
      return "expected a number or [x, y]: an array of two numbers";
    case Kind::Color:
      return "expected a colour as \"#RRGGBB\"";
    case Kind::Gradient:
      return "expected [\"#RRGGBB\", \"#RRGGBB\"]: the top and the bottom colour";
    case Kind::Byte:
      return "expected a whole number from 0 to 255";
    case Kind::Children:
      return "expected an array of widget objects";
    case Kind::NonNegative:
      return "expected a number of at least 0";
    case Kind::CellSize:
      // The largest side is written out here, while isCellSide() compares with
      // Texture2D::kMaxSide, so a change to that constant needs this text changed too.
      return "expected [width, height]: two whole numbers from 1 to 16384";
    case Kind::Char:
      return "expected a string of one character";
    case Kind::Choice:
      return "expected one of the listed words";
  }
  return "unexpected value";
}

// Names the allowed words where the kind alone cannot: for resType the result is: expected one of
// "file", "frame". Other kinds fall back to the fixed text above.
std::string expectation(const Field& field) {
  if (field.kind != Kind::Choice || !field.choices) return expectation(field.kind);
  std::string words;
  for (const char* const* c = field.choices; *c; ++c)
    words += std::string(words.empty() ? "" : ", ") + "\"" + *c + "\"";
  return "expected one of " + words;
}

// Checked as a double and again as a float, because the widgets are given floats: 1e39 is finite
// as a double but turns infinite as a float.
bool finiteNumber(const json& v) {
  return v.is_number() && std::isfinite(v.get<double>()) &&
         std::isfinite(static_cast<float>(v.get<double>()));
}

// The length is checked first, so [1], [1, 2, 3] and a plain number all fail here, and asPoint()
// and asSize() can index 0 and 1 without looking.
bool pairOfNumbers(const json& v, bool nonNegative) {
  if (!v.is_array() || v.size() != 2) return false;
  for (const json& e : v) {
    if (!finiteNumber(e)) return false;
    if (nonNegative && e.get<double>() < 0) return false;
  }
  return true;
}

// Minus one marks a character that is no hex digit; parseColor() tests for a negative result.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The output is written only once the whole string has passed, so a failure leaves it as it was.
// "#FF8000" gives 15*16+15 = 255, 8*16+0 = 128 and 0.
bool parseColor(const json& v, Color3B& out) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  // Exactly seven characters: neither a short form such as "#F80" nor one with an alpha pair is
  // taken. The length test also keeps the reads below inside the string.
  if (s.size() != 7 || s[0] != '#') return false;
  int d[6];
  for (int i = 0; i < 6; ++i)
    if ((d[i] = hexDigit(s[static_cast<size_t>(i) + 1])) < 0) return false;
  out = Color3B(static_cast<uint8_t>(d[0] * 16 + d[1]), static_cast<uint8_t>(d[2] * 16 + d[3]),
                static_cast<uint8_t>(d[4] * 16 + d[5]));
  return true;
}

bool fitsInt(const json& v) {
  // The parser stores whole numbers without a minus sign as unsigned. They must be compared as
  // unsigned, before the signed branch, which would accept them too: 18446744073709551615 read as
  // int64_t would become -1 and pass.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    return i >= INT32_MIN && i <= INT32_MAX;
  }
  // A number written with a fraction or an exponent is stored as floating point and ends here, so
  // 2.0 is refused where 2 is accepted.
  return false;
}

bool isCellSide(const json& v) {
  // fitsInt() comes first because get() throws on a value that is not a number; here and in the
  // Byte check the order of the tests matters.
  return fitsInt(v) && v.get<int64_t>() >= 1 && v.get<int64_t>() <= Texture2D::kMaxSide;
}

// The gate for all values of a widget: build() calls it for each field before anything is applied,
// so the apply functions read with get() and get_ref(), which throw on a wrong type, without
// testing again. Loosening a case here means looking at each reader of that kind.
bool matches(const Field& field, const json& v) {
  Color3B c;
  switch (field.kind) {
    case Kind::String:
      return v.is_string();
    case Kind::FileName:
      return v.is_string() && !v.get_ref<const std::string&>().empty();
    case Kind::Int:
      return fitsInt(v);
    case Kind::Number:
      return finiteNumber(v);
    case Kind::Bool:
      return v.is_boolean();
    case Kind::Point:
      return pairOfNumbers(v, false);
    case Kind::Size:
      return pairOfNumbers(v, true);
    case Kind::Scale:
      return finiteNumber(v) || pairOfNumbers(v, false);
    case Kind::Color:
      // The colour goes into a scratch variable; only whether it can be read counts here, and
      // asColor() parses it again when it is applied.
      return parseColor(v, c);
    case Kind::Gradient:
      return v.is_array() && v.size() == 2 && parseColor(v[0], c) && parseColor(v[1], c);
    case Kind::Byte:
      return fitsInt(v) && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 255;
    case Kind::Children:
      return v.is_array();
    case Kind::NonNegative:
      return finiteNumber(v) && v.get<double>() >= 0;
    case Kind::CellSize:
      return v.is_array() && v.size() == 2 && isCellSide(v[0]) && isCellSide(v[1]);
    case Kind::Char:
      // The size is in bytes, so a character outside ASCII, which takes two or more bytes in
      // UTF-8, is refused.
      return v.is_string() && v.get_ref<const std::string&>().size() == 1;
    case Kind::Choice:
      // Words are compared exactly, case included: "Left" does not match "left".
      if (!v.is_string() || !field.choices) return false;
      for (const char* const* w = field.choices; *w; ++w)
        if (v.get_ref<const std::string&>() == *w) return true;
      return false;
  }
  return false;
}

// Readers of values already checked by matches().
Vec2 asPoint(const json& v) {
  return Vec2(v[0].get<float>(), v[1].get<float>());
}
Size asSize(const json& v) {
  return Size(v[0].get<float>(), v[1].get<float>());
}
// The result of parseColor() is not looked at, so this may only be called on a value that
// matches() has passed.
Color3B asColor(const json& v) {
  Color3B c;
  parseColor(v, c);
  return c;
}
// Null means the key is absent, which the callers take as "leave the widget's default". A key
// holding a JSON null is found, but no kind accepts it, so it is refused earlier. The pointer
// looks into the document and lives no longer than it.
const json* find(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// [SECTION] Widget kinds: their fields and how each is applied

// Fields every widget takes; docs/layout-format.md lists their meaning and defaults.
const Field kCommonFields[] = {
    {"type", Kind::String},   {"name", Kind::String},       {"tag", Kind::Int},
    {"actionTag", Kind::Int}, {"position", Kind::Point},    {"anchor", Kind::Point},
    {"size", Kind::Size},     {"scale", Kind::Scale},       {"rotation", Kind::Number},
    {"visible", Kind::Bool},  {"opacity", Kind::Byte},      {"color", Kind::Color},
    {"zOrder", Kind::Int},    {"touchEnabled", Kind::Bool}, {"children", Kind::Children},
};

// One entry per widget type a layout file may name. A new type adds its factory, its
// own fields and the code that applies them here; the checks are shared.
struct WidgetKind {
  const char* type;
  // Only the fields beyond kCommonFields; fieldNamed() searches both lists.
  std::vector<Field> fields;
  // Gives a widget holding one reference that the caller must release, or null when its init()
  // failed.
  Widget* (*make)();
  // Applies the kind's own fields; false after reporting a problem between fields.
  bool (*apply)(Widget* widget, const json& obj, const std::string& path, const Reader& reader);
};

// A new widget with the creator's one reference (not autoreleased): a failed load frees
// what it built at once.
template <typename T>
Widget* makeWidget() {
  T* w = new T();
  // A widget that failed to start has been given to nobody else, so it is deleted outright rather
  // than released.
  if (!w->init()) {
    delete w;
    return nullptr;
  }
  return w;
}

// Also called by applyListView(), so the cast to Layout has to hold for a ListView as well. When
// both a colour and a gradient are given, the gradient is set after the colour.
bool applyPanel(Widget* widget, const json& obj, const std::string&, const Reader&) {
  auto* panel = static_cast<Layout*>(widget);
  if (const json* v = find(obj, "backgroundColor")) panel->setBackGroundColor(asColor(*v));
  if (const json* v = find(obj, "backgroundGradient"))
    panel->setBackGroundColor(asColor((*v)[0]), asColor((*v)[1]));
  // The Byte check has limited the value to 0..255, so nothing is cut off by the narrow type.
  if (const json* v = find(obj, "backgroundOpacity")) panel->setBackGroundColorOpacity(v->get<uint8_t>());
  if (const json* v = find(obj, "backgroundImage")) panel->setBackGroundImage(v->get<std::string>());
  if (const json* v = find(obj, "clipping")) panel->setClippingEnabled(v->get<bool>());
  return true;
}

// A missing resType and "file" both mean LOCAL; only "frame" selects PLIST.
TextureResType resTypeOf(const json& obj) {
  const json* v = find(obj, "resType");
  return v && v->get_ref<const std::string&>() == "frame" ? TextureResType::PLIST : TextureResType::LOCAL;
}

bool applyImage(Widget* widget, const json& obj, const std::string&, const Reader&) {
  auto* image = static_cast<ImageView*>(widget);
  if (const json* v = find(obj, "image")) image->loadTexture(v->get<std::string>(), resTypeOf(obj));
  // A size of its own stretches the picture; without one the widget takes the picture's.
  if (find(obj, "size")) image->ignoreContentAdaptWithSize(false);
  return true;
}

// Left is the answer for whatever is not "center" or "right"; after the Choice check that can only
// be "left". A word added to kHAlignments needs a branch here and in the gravity code of
// applyListView().
TextHAlignment hAlignmentOf(const json& v) {
  const std::string& s = v.get_ref<const std::string&>();
  return s == "center" ? TextHAlignment::CENTER : s == "right" ? TextHAlignment::RIGHT : TextHAlignment::LEFT;
}

bool applyButton(Widget* widget, const json& obj, const std::string&, const Reader&) {
  auto* button = static_cast<Button*>(widget);
  // One resType covers all three pictures, so a button cannot mix files and frames.
  TextureResType type = resTypeOf(obj);
  if (const json* v = find(obj, "normal")) button->loadTextureNormal(v->get<std::string>(), type);
  if (const json* v = find(obj, "pressed")) button->loadTexturePressed(v->get<std::string>(), type);
  if (const json* v = find(obj, "disabled")) button->loadTextureDisabled(v->get<std::string>(), type);
  if (find(obj, "size")) button->ignoreContentAdaptWithSize(false);
  // One number sets two things: 0 turns the pressed action off, any other value turns it on with
  // that zoom. Without the field both keep the button's own defaults.
  if (const json* v = find(obj, "pressedZoom")) {
    button->setZoomScale(v->get<float>());
    button->setPressedActionEnabled(v->get<float>() != 0);
  }
  if (const json* v = find(obj, "titleFont")) button->setTitleFontName(v->get<std::string>());
  if (const json* v = find(obj, "titleFontSize")) button->setTitleFontSize(v->get<float>());
  if (const json* v = find(obj, "titleColor")) button->setTitleColor(asColor(*v));
  if (const json* v = find(obj, "title")) button->setTitleText(shownText(v->get<std::string>()));
  return true;
}

// Serves both Text and TextBMFont, whose entries in kKinds share kTextFields, so the cast to Text
// has to hold for both types.
bool applyText(Widget* widget, const json& obj, const std::string&, const Reader&) {
  auto* text = static_cast<Text*>(widget);
  if (const json* v = find(obj, "font")) text->setFontName(v->get<std::string>());
  if (const json* v = find(obj, "fontSize")) text->setFontSize(v->get<float>());
  if (const json* v = find(obj, "textColor")) text->setTextColor(asColor(*v));
  if (const json* v = find(obj, "align")) text->setTextHorizontalAlignment(hAlignmentOf(*v));
  if (const json* v = find(obj, "valign")) {
    const std::string& s = v->get_ref<const std::string&>();
    text->setTextVerticalAlignment(s == "center"   ? TextVAlignment::CENTER
                                   : s == "bottom" ? TextVAlignment::BOTTOM
                                                   : TextVAlignment::TOP);
  }
  // A size of its own is a text area; without one the widget takes the text's size.
  if (find(obj, "size")) text->ignoreContentAdaptWithSize(false);
  if (const json* v = find(obj, "text")) text->setString(shownText(v->get<std::string>()));
  return true;
}

// The only apply function that can fail: it needs two fields together, which the check of one
// field at a time in build() cannot see.
bool applyTextAtlas(Widget* widget, const json& obj, const std::string& path, const Reader& reader) {
  auto* atlas = static_cast<TextAtlas*>(widget);
  const json* charMap = find(obj, "charMap");
  const json* cell = find(obj, "itemSize");
  if (!charMap || !cell)
    return reader.fail(path, "a TextAtlas needs both \"charMap\" (its picture) and \"itemSize\" (its cell)");
  const json* text = find(obj, "text");
  const json* start = find(obj, "startChar");
  // All five values go in with one call, the cell as width, then height. A missing text becomes an
  // empty string and a missing startChar becomes "0".
  atlas->setProperty(text ? text->get<std::string>() : "", charMap->get<std::string>(), (*cell)[0].get<int>(),
                     (*cell)[1].get<int>(), start ? start->get<std::string>() : "0");
  return true;
}

bool applyListView(Widget* widget, const json& obj, const std::string& path, const Reader& reader) {
  // The result can be dropped because applyPanel() returns true on every path.
  applyPanel(widget, obj, path, reader);
  auto* list = static_cast<ListView*>(widget);
  if (const json* v = find(obj, "itemMargin")) list->setItemsMargin(v->get<float>());
  if (const json* v = find(obj, "scrollBar")) list->setScrollBarEnabled(v->get<bool>());
  if (const json* v = find(obj, "gravity")) {
    const std::string& s = v->get_ref<const std::string&>();
    list->setGravity(s == "left"    ? ListView::Gravity::LEFT
                     : s == "right" ? ListView::Gravity::RIGHT
                                    : ListView::Gravity::CENTER_HORIZONTAL);
  }
  return true;
}

// Globals of one file are built from top to bottom, and kKinds copies this list, so it has to stay
// above that table. The same goes for kTextFields.
const std::vector<Field> kPanelFields = {{"backgroundColor", Kind::Color},
                                         {"backgroundGradient", Kind::Gradient},
                                         {"backgroundOpacity", Kind::Byte},
                                         {"backgroundImage", Kind::FileName},
                                         {"clipping", Kind::Bool}};

const std::vector<Field> kTextFields = {{"text", Kind::String},
                                        {"font", Kind::FileName},
                                        {"fontSize", Kind::NonNegative},
                                        {"textColor", Kind::Color},
                                        {"align", Kind::Choice, kHAlignments},
                                        {"valign", Kind::Choice, kVAlignments}};

// The first list is taken by value and extended as a copy, so kPanelFields itself does not grow
// when ListView adds its fields.
std::vector<Field> join(std::vector<Field> a, const std::vector<Field>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The entries hold vectors, so the table is filled at program start; a layout loaded from another
// file's global constructor could find it still empty. The order here is the order in which error
// messages list the types.
const WidgetKind kKinds[] = {
    {"Panel", kPanelFields, &makeWidget<Layout>, &applyPanel},
    {"Image",
     {{"image", Kind::FileName}, {"resType", Kind::Choice, kResTypes}},
     &makeWidget<ImageView>,
     &applyImage},
    {"Button",
     {{"normal", Kind::FileName},
      {"pressed", Kind::FileName},
      {"disabled", Kind::FileName},
      {"resType", Kind::Choice, kResTypes},
      {"pressedZoom", Kind::Number},
      {"title", Kind::String},
      {"titleFont", Kind::FileName},
      {"titleFontSize", Kind::NonNegative},
      {"titleColor", Kind::Color}},
     &makeWidget<Button>,
     &applyButton},
    {"Text", kTextFields, &makeWidget<Text>, &applyText},
    {"TextBMFont", kTextFields, &makeWidget<TextBMFont>, &applyText},
    {"TextAtlas",
     {{"text", Kind::String},
      {"charMap", Kind::FileName},
      {"itemSize", Kind::CellSize},
      {"startChar", Kind::Char}},
     &makeWidget<TextAtlas>,
     &applyTextAtlas},
    {"ListView",
     join(kPanelFields, {{"itemMargin", Kind::NonNegative},
                         {"gravity", Kind::Choice, kHAlignments},
                         {"scrollBar", Kind::Bool}}),
     &makeWidget<ListView>, &applyListView},
};

// The match is exact, case included. The pointer refers to the constant table, so nobody frees it;
// null means an unknown type.
const WidgetKind* kindNamed(const std::string& type) {
  for (const WidgetKind& k : kKinds)
    if (type == k.type) return &k;
  return nullptr;
}

// Gives "Panel, Image, Button, Text, TextBMFont, TextAtlas, ListView", built from the table so
// that the error messages follow it by themselves.
std::string knownTypes() {
  std::string s;
  for (const WidgetKind& k : kKinds) s += (s.empty() ? "" : ", ") + std::string(k.type);
  return s;
}

// Common fields are searched first, so a kind's own field with the name of a common one would
// never be reached.
const Field* fieldNamed(const WidgetKind& kind, const std::string& name) {
  for (const Field& f : kCommonFields)
    if (name == f.name) return &f;
  for (const Field& f : kind.fields)
    if (name == f.name) return &f;
  return nullptr;
}

// [SECTION] Building the tree

void applyCommon(Widget* w, const json& obj) {
  // From here on each field is optional, and one that is absent leaves the widget as init() made
  // it. The type and children fields are common too, but build() handles them itself.
  if (const json* v = find(obj, "name")) w->setName(v->get<std::string>());
  if (const json* v = find(obj, "tag")) w->setTag(v->get<int>());
  if (const json* v = find(obj, "actionTag")) w->setActionTag(v->get<int>());
  if (const json* v = find(obj, "anchor")) w->setAnchorPoint(asPoint(*v));
  if (const json* v = find(obj, "size")) w->setContentSize(asSize(*v));
  if (const json* v = find(obj, "position")) w->setPosition(asPoint(*v));
  // A single number scales both axes alike; [2, 0.5] doubles the width and halves the height.
  if (const json* v = find(obj, "scale")) {
    if (v->is_array())
      w->setScale((*v)[0].get<float>(), (*v)[1].get<float>());
    else
      w->setScale(v->get<float>());
  }
  if (const json* v = find(obj, "rotation")) w->setRotation(v->get<float>());
  if (const json* v = find(obj, "visible")) w->setVisible(v->get<bool>());
  if (const json* v = find(obj, "opacity")) w->setOpacity(v->get<uint8_t>());
  if (const json* v = find(obj, "color")) w->setColor(asColor(*v));
  if (const json* v = find(obj, "zOrder")) w->setLocalZOrder(v->get<int>());
  if (const json* v = find(obj, "touchEnabled")) w->setTouchEnabled(v->get<bool>());
}

// Builds one widget and its children; null after a reported error (nothing is left over).
Widget* build(const json& obj, const std::string& path, int depth, const Reader& reader) {
  if (!obj.is_object()) return reader.fail(path, "expected a widget object"), nullptr;
  // The root comes in with depth 1, so exactly kMaxWidgetDepth levels are allowed. This also
  // bounds the recursion, and as no widget has been made yet, there is nothing to release.
  if (depth > LayoutReader::kMaxWidgetDepth)
    return reader.fail(path, "widgets nested deeper than " + std::to_string(LayoutReader::kMaxWidgetDepth) +
                                 " levels"),
           nullptr;
  // The type is looked at before the other fields because it decides which of them are known.
  const json* type = find(obj, "type");
  if (!type) return reader.fail(path, "missing \"type\" (one of " + knownTypes() + ")"), nullptr;
  if (!type->is_string()) return reader.fail(member(path, "type"), expectation(Kind::String)), nullptr;
  const WidgetKind* kind = kindNamed(type->get_ref<const std::string&>());
  if (!kind)
    return reader.fail(member(path, "type"), "unknown widget type " + quoted(type->get<std::string>()) +
                                                 " (known: " + knownTypes() + ")"),
           nullptr;

  // Every field is checked before the widget is made, so a bad one is reported without anything to
  // undo. The loading stops at the first problem, and as the JSON object keeps its keys sorted,
  // that is the first by key, not by place in the file.
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    // Skipped on every widget, whatever it holds; only the nesting limit and the JSON syntax apply
    // to its content.
    if (it.key() == "meta") continue;  // free-form notes for people and tools
    const Field* field = fieldNamed(*kind, it.key());
    if (!field)
      return reader.fail(member(path, it.key()),
                         "unknown field " + quoted(it.key()) + " for a " + kind->type),
             nullptr;
    if (!matches(*field, it.value()))
      return reader.fail(member(path, it.key()), expectation(*field)), nullptr;
  }

  Widget* widget = kind->make();
  if (!widget) return reader.fail(path, std::string("cannot create a ") + kind->type), nullptr;
  // Common fields go first, so the kind's own code runs on a widget that already has its size, and
  // its settings have the last word.
  applyCommon(widget, obj);
  if (!kind->apply(widget, obj, path, reader)) {
    // Gives up the one reference that make() returned; the problem has already been reported by
    // apply().
    widget->release();
    return nullptr;
  }

  if (const json* children = find(obj, "children")) {
    const std::string childrenPath = member(path, "children");
    for (size_t i = 0; i < children->size(); ++i) {
      // Children are built in array order, each complete with its own children before it is
      // attached. The path grows with the depth, as in $.root.children[0].children[2].
      Widget* child = build((*children)[i], element(childrenPath, i), depth + 1, reader);
      // The child has reported its error and freed itself. Releasing this widget lets go of the
      // children attached so far, and each caller up to the root does the same, so no half-built
      // tree remains.
      if (!child) {
        widget->release();
        return nullptr;
      }
      widget->addChild(child);
      // Once attached, the child is held by its parent, so the creator's reference is given up;
      // without this the child would outlive the tree.
      child->release();
    }
  }
  return widget;
}

// [SECTION] Nesting depth, checked before the text is parsed

// Refuses text whose brackets nest deeper than the limit, before any parsing.
bool nestingWithin(const std::string& text, int limit, size_t& lineOut) {
  // Both kinds of bracket share one counter and are not paired up; a mismatch is left to the
  // parser. With a limit of 2, [[1]] passes and [[[ stops at its third bracket.
  int depth = 0;
  bool inString = false, escaped = false;
  size_t line = 1;
  for (char c : text) {
    // Counted before the string test, so a line break inside a broken string still moves the
    // reported line.
    if (c == '\n') ++line;
    if (inString) {
      // The character after a backslash is passed over, so \" does not end the string, while in
      // \\" the quote does. Brackets inside strings are not counted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) {
        // Set only on failure; on success the caller's value is left as it was.
        lineOut = line;
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

// [SECTION] Loading a file or a text

void LayoutReader::setTextFilter(TextFilter filter) {
  // Replaces any earlier filter, and an empty one restores the texts as written. Only widgets
  // loaded afterwards are affected, since the filter runs while a layout is applied.
  textFilter() = std::move(filter);
}

Widget* LayoutReader::loadFile(const std::string& fileName) {
  FileUtils& files = FileUtils::getInstance();
  std::string full = files.fullPathForFilename(fileName);
  if (full.empty()) {
    logError("layout %s: file not found in the search paths", quoted(fileName).c_str());
    return nullptr;
  }
  std::string text;
  if (!files.getContents(full, text)) {
    logError("layout %s: the file cannot be read", full.c_str());
    return nullptr;
  }
  // The full path becomes the source name, so later messages show which of the search paths the
  // file came from.
  return loadFromString(text, full);
}

Widget* LayoutReader::loadFromString(const std::string& text, const std::string& sourceName) {
  // The limit is far above the usual 48 so that a long path is not cut in the messages.
  Reader reader{printable(sourceName, 400)};
  // These four are all the whitespace JSON knows, so a text of nothing else gets a clearer message
  // than a syntax error. An empty string ends here as well.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    return reader.fail("$", "the file is empty"), nullptr;
  size_t line = 0;
  if (!nestingWithin(text, kMaxJsonDepth, line))
    return reader.fail("$", "brackets nested deeper than " + std::to_string(kMaxJsonDepth) +
                                " levels (line " + std::to_string(line) + ")"),
           nullptr;

  // With exceptions off, a syntax error comes back as a discarded value, which must be tested
  // before the document is used.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    // The text is scanned a second time for the reason, which costs time only when the parse has
    // failed.
    const JsonSyntaxError syntax = locateJsonSyntaxError(text);
    return reader.fail("$",
                       syntax.found ? "not valid JSON: " + printable(syntax.reason, 200) : "not valid JSON"),
           nullptr;
  }
  if (!doc.is_object()) return reader.fail("$", "expected an object with a \"root\" widget"), nullptr;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    if (key != "version" && key != "meta" && key != "root")
      return reader.fail(member("$", key),
                         "unknown field " + quoted(key) + " (expected version, root, meta)"),
             nullptr;
  }
  // The version may be left out, and the file is then read as the current format. When it is given
  // it has to be equal, so older numbers are refused as well as newer ones.
  if (const json* version = find(doc, "version")) {
    if (!fitsInt(*version)) return reader.fail("$.version", expectation(Kind::Int)), nullptr;
    if (version->get<int>() != kFormatVersion)
      return reader.fail("$.version", "unsupported format version " + std::to_string(version->get<int>()) +
                                          " (this reader reads " + std::to_string(kFormatVersion) + ")"),
             nullptr;
  }
  const json* root = find(doc, "root");
  if (!root) return reader.fail("$", "missing \"root\" widget"), nullptr;
  Widget* tree = build(*root, "$.root", 1, reader);
  // Hands the creator's reference to the autorelease pool, so a caller who wants to keep the tree
  // must retain it or attach it to a parent. A null tree has already been reported by build().
  if (tree) tree->autorelease();
  return tree;
}

}  // namespace ui
}  // namespace ge

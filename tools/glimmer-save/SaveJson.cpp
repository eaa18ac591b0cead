/*
 * Converts a player's save record to JSON and back. Towards JSON, RecordToJson loads the record
 * into a real CPlayer and asks its parts, so the output shows what the game makes of the bytes.
 * Towards the record, JsonToRecord uses no player: one reader per section checks the values and
 * writes them straight into the fields. A failed check throws BadSaveJson with the path of the
 * offending member, so the caller never receives a half-filled record. The forms the writer
 * produces are among those the readers accept, and the two sides must be changed together.
 */
#include "SaveJson.h"

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/Player.h"
#include "player/PlayerProp.h"
#include "player/PlayerSaveFile.h"

namespace glimmer_save {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A player with the record loaded, released when the holder goes.
class LoadedPlayer {
 public:
  // The player takes the record as raw bytes with a separate length, so kPlayerDBContextSize has
  // to agree with the struct's layout.
  explicit LoadedPlayer(const sPlayerDBContextV1& record) : player_(new CPlayer()) {
    player_->Create(nullptr, 0);
    player_->OnSetDBContext(reinterpret_cast<const char*>(&record), kPlayerDBContextSize);
  }
  ~LoadedPlayer() { player_->Release(); }
  // A copy would hold the same pointer, and both destructors would then call Release on one
  // player.
  LoadedPlayer(const LoadedPlayer&) = delete;
  LoadedPlayer& operator=(const LoadedPlayer&) = delete;
  CPlayer* operator->() const { return player_; }
  CFightPart* Fight() const { return static_cast<CFightPart*>(player_->GetPart(PART_FIGHT)); }
  // The casts check nothing; the caller keeps type from 0 to kContainerCount - 1, as the loop in
  // RecordToJson does.
  IContainer* Box(int32_t type) const {
    return static_cast<IPackPart*>(player_->GetPart(PART_PACK))
        ->GetContainer(static_cast<eContainerType>(type));
  }

 private:
  CPlayer* player_;
};

// Being noreturn, it lets callers go on without an else: after a failed test, pointers such as x
// and y in ReadSnapshot are never reached while null.
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
  throw BadSaveJson(where + ": " + why);
}

// Both bounds are inclusive. A float such as 3.0 is refused, as are strings, booleans and null.
// The library holds large positive numbers as unsigned, and converting those directly would wrap:
// 18446744073709551615 would turn into -1. They are therefore compared with the int64_t maximum
// before the cast.
int64_t Integer(const json& value, const std::string& where, int64_t low, int64_t high) {
  if (!value.is_number_integer()) Fail(where, "must be a whole number");
  int64_t n = 0;
  if (value.is_number_unsigned()) {
    uint64_t u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail(where, "is too large");
    n = static_cast<int64_t>(u);
  } else {
    n = value.get<int64_t>();
  }
  if (n < low || n > high) Fail(where, "must be from " + std::to_string(low) + " to " + std::to_string(high));
  return n;
}

// Refusing unknown keys turns a misspelling such as "carried_grad" into an error, where it would
// otherwise leave the default in place unnoticed. It also establishes that the value is an object.
void OnlyKeys(const json& object, const std::string& where, std::initializer_list<const char*> keys) {
  if (!object.is_object()) Fail(where, "must be an object");
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) Fail(where, "unknown member \"" + it.key() + "\"");
  }
}

// Null means the key is absent. A member whose value is JSON null still gives a pointer, and
// Integer then refuses it. The pointer leads into object and is good only as long as that lives.
const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Held as int64_t so that doubling them in ReadCurrent does not overflow.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Takes an object of names and values, or an array whose entries are plain numbers or objects. In
// an array the position is the id unless the entry gives its own: [5, {"id": 4, "value": 9}] sets
// property 0 to 5 and property 4 to 9. Properties not mentioned become 0.
void ReadProps(const json& props, sPlayerDBContextV1& r) {
  int32_t values[kPlayerPropCount] = {};
  bool set[kPlayerPropCount] = {};
  auto store = [&](int32_t id, const json& value, const std::string& where) {
    // Needed because an explicit id can collide with a position: [{"id": 1, "value": 7}, 8] sets
    // property 1 twice and fails at the second entry.
    if (set[id]) Fail(where, std::string("sets ") + GetPlayerPropName(id) + " a second time");
    set[id] = true;
    // The game stores a negative property as 0, so it would not read back as written.
    values[id] = static_cast<int32_t>(Integer(value, where, 0, kInt32Max));
  };
  if (props.is_object()) {
    for (auto it = props.begin(); it != props.end(); ++it) {
      int32_t id = FindPlayerPropByName(it.key().c_str());
      if (id < 0) Fail("props", "no property is named \"" + it.key() + "\"");
      store(id, it.value(), "props." + it.key());
    }
  } else if (props.is_array()) {
    // Also keeps the position, which serves as the default id, inside the values and set arrays.
    if (props.size() > static_cast<size_t>(kPlayerPropCount)) Fail("props", "holds more than 16 properties");
    for (size_t i = 0; i < props.size(); ++i) {
      const json& entry = props[i];
      std::string where = "props[" + std::to_string(i) + "]";
      if (!entry.is_object()) {
        store(static_cast<int32_t>(i), entry, where);
        continue;
      }
      OnlyKeys(entry, where, {"id", "name", "value"});
      int32_t id = static_cast<int32_t>(i);
      if (const json* idValue = Member(entry, "id"))
        id = static_cast<int32_t>(Integer(*idValue, where + ".id", 0, 15));
      // The name never selects the property; it only has to agree with the id. An entry with a
      // name but no id must therefore stand at that property's own position.
      if (const json* name = Member(entry, "name")) {
        if (!name->is_string() || FindPlayerPropByName(name->get<std::string>().c_str()) != id) {
          Fail(where + ".name",
               std::string("must be \"") + GetPlayerPropName(id) + "\" for property " + std::to_string(id));
        }
      }
      const json* value = Member(entry, "value");
      if (!value) Fail(where, "has no \"value\"");
      store(id, *value, where + ".value");
    }
  } else {
    Fail("props", "must be an array of 16 values or an object of names and values");
  }
  // The ids run across three arrays of the record: 0 and 1, then 2 and 3, then the rest shifted
  // down by 4, so id 4 lands in playerProps[0] and id 15 in playerProps[11].
  WriteDB32(r.objectProps[0], values[0]);
  WriteDB32(r.objectProps[1], values[1]);
  WriteDB32(r.unitProps[0], values[2]);
  WriteDB32(r.unitProps[1], values[3]);
  for (int32_t id = 4; id < kPlayerPropCount; ++id) WriteDB32(r.playerProps[id - 4], values[id]);
}

// Fills the level and both grades of levels[0], the slot of the current level. Absent members give
// level 1 and grades of 0.
void ReadCurrent(const json& current, sPlayerDBContextV1& r) {
  OnlyKeys(current, "current", {"level", "grade", "carried_grade", "total"});
  int64_t grade = 0, carried = 0;
  // The game takes a level outside 1 … 1,000,000 or a negative score for a damaged file.
  int64_t level = 1;
  if (const json* v = Member(current, "level"))
    level = Integer(*v, "current.level", 1, CPlayerSaveFile::kMaxLevel);
  WriteDB32(r.levels[0].level, static_cast<int32_t>(level));
  if (const json* v = Member(current, "grade")) grade = Integer(*v, "current.grade", 0, kInt32Max);
  if (const json* v = Member(current, "carried_grade")) {
    carried = Integer(*v, "current.carried_grade", 0, kInt32Max);
  }
  // "total" is what a dump shows; it is not stored, only checked.
  if (const json* v = Member(current, "total")) {
    // Comes after both grades are read, since it compares with their sum. The sum is 64-bit: two
    // grades of 2147483647 give 4294967294, which the doubled bounds still admit.
    if (Integer(*v, "current.total", kInt32Min * 2, kInt32Max * 2) != grade + carried) {
      Fail("current.total", "is not grade + carried_grade");
    }
  }
  WriteDB32(r.levels[0].grade, static_cast<int32_t>(grade));
  WriteDB32(r.levels[0].carriedGrade, static_cast<int32_t>(carried));
}

// Stars fill the cells from the front in the order given, without gaps. Cells after the last star
// keep what the record was constructed with.
void ReadSnapshot(const json& snapshot, sPlayerDBContextV1& r) {
  if (!snapshot.is_array()) Fail("snapshot", "must be an array of [x, y, value]");
  if (snapshot.size() > static_cast<size_t>(sPlayerDBContextV1::kSnapshotCells)) {
    Fail("snapshot", "holds more than 100 stars");
  }
  for (size_t i = 0; i < snapshot.size(); ++i) {
    const json& star = snapshot[i];
    std::string where = "snapshot[" + std::to_string(i) + "]";
    const json *x = nullptr, *y = nullptr, *value = nullptr;
    if (star.is_array() && star.size() == 3) {
      x = &star[0];
      y = &star[1];
      value = &star[2];
    } else if (star.is_object()) {
      OnlyKeys(star, where, {"x", "y", "value"});
      x = Member(star, "x");
      y = Member(star, "y");
      value = Member(star, "value");
      if (!x || !y || !value) Fail(where, "needs x, y and value");
    } else {
      Fail(where, "must be [x, y, value]");
    }
    // The limit of 255 is that of the byte the coordinate is stored in, so the cast loses nothing.
    r.levels[0].cells[i][0] = static_cast<uint8_t>(Integer(*x, where + " x", 0, 255));
    r.levels[0].cells[i][1] = static_cast<uint8_t>(Integer(*y, where + " y", 0, 255));
    // A star's value is its colour, 1 to 5; a 0 would end the board there.
    r.levels[0].cells[i][2] = static_cast<uint8_t>(Integer(*value, where + " value", 1, 5));
  }
}

// Entries are gathered in a map first, which exposes repeated levels and sorts them, so the order
// in the JSON does not matter.
void ReadHistory(const json& history, sPlayerDBContextV1& r) {
  if (!history.is_array()) Fail("history", "must be an array of [level, carried_grade]");
  if (history.size() > static_cast<size_t>(sPlayerDBContextV1::kHistoryEntries)) {
    Fail("history", "holds more than 10 levels");
  }
  std::map<int32_t, int32_t> byLevel;
  for (size_t i = 0; i < history.size(); ++i) {
    const json& entry = history[i];
    std::string where = "history[" + std::to_string(i) + "]";
    const json *level = nullptr, *carried = nullptr;
    if (entry.is_array() && entry.size() == 2) {
      level = &entry[0];
      carried = &entry[1];
    } else if (entry.is_object()) {
      OnlyKeys(entry, where, {"level", "carried_grade"});
      level = Member(entry, "level");
      carried = Member(entry, "carried_grade");
      if (!level || !carried) Fail(where, "needs level and carried_grade");
    } else {
      Fail(where, "must be [level, carried_grade]");
    }
    // A level of 0 would end the history there.
    int32_t n = static_cast<int32_t>(Integer(*level, where + " level", 1, CPlayerSaveFile::kMaxLevel));
    if (byLevel.count(n)) Fail(where, "lists level " + std::to_string(n) + " a second time");
    byLevel[n] = static_cast<int32_t>(Integer(*carried, where + " carried_grade", 0, kInt32Max));
  }
  // Slot 0 belongs to the current level, so history starts at 1. For [[7, 300], [3, 120]],
  // levels[1] gets level 3 with 120 and levels[2] gets level 7 with 300.
  int k = 1;
  for (const auto& e : byLevel) {
    WriteDB32(r.levels[k].level, e.first);
    WriteDB32(r.levels[k].carriedGrade, e.second);
    ++k;
  }
}

// All containers share one flat table in the record, so goods are first gathered per container and
// then written by container and by id. The same id may stand in two containers, but not twice in
// one.
void ReadGoods(const json& goods, sPlayerDBContextV1& r) {
  if (!goods.is_object()) Fail("goods", "must be an object of containers \"0\" to \"3\"");
  std::map<int32_t, int32_t> byContainer[kContainerCount];
  for (auto it = goods.begin(); it != goods.end(); ++it) {
    const std::string& key = it.key();
    // The digit becomes an index into byContainer, so this test has to stay within
    // kContainerCount. Keys such as "00" or "10" fail on their length.
    if (key.size() != 1 || key[0] < '0' || key[0] > '3') Fail("goods", "unknown container \"" + key + "\"");
    int type = key[0] - '0';
    const json& list = it.value();
    if (!list.is_array()) Fail("goods." + key, "must be an array of {id, count}");
    for (size_t i = 0; i < list.size(); ++i) {
      const json& entry = list[i];
      std::string where = "goods." + key + "[" + std::to_string(i) + "]";
      const json *id = nullptr, *count = nullptr;
      if (entry.is_array() && entry.size() == 2) {
        id = &entry[0];
        count = &entry[1];
      } else if (entry.is_object()) {
        OnlyKeys(entry, where, {"id", "count"});
        id = Member(entry, "id");
        count = Member(entry, "count");
        if (!id || !count) Fail(where, "needs id and count");
      } else {
        Fail(where, "must be {\"id\": ..., \"count\": ...}");
      }
      int32_t n = static_cast<int32_t>(Integer(*id, where + ".id", kInt32Min, kInt32Max));
      // Goods id 0 marks an empty entry, and a count of 0 makes no goods when read.
      if (n == 0) Fail(where + ".id", "0 marks an empty entry");
      if (byContainer[type].count(n)) Fail(where, "lists goods " + std::to_string(n) + " a second time");
      byContainer[type][n] = static_cast<int32_t>(Integer(*count, where + ".count", 1, kInt32Max));
    }
  }
  int k = 0;
  for (int type = 0; type < kContainerCount; ++type) {
    for (const auto& e : byContainer[type]) {
      // The limit covers all containers together, so it is tested while writing: 120 goods in "0"
      // and 81 in "1" fail at the 201st.
      if (k >= sPlayerDBContextV1::kGoodsEntries) Fail("goods", "holds more than 200 goods in all");
      r.goods[k].containerType = static_cast<uint8_t>(type);
      WriteDB32(r.goods[k].goodsId, e.first);
      WriteDB32(r.goods[k].count, e.second);
      ++k;
    }
  }
}

}  // namespace

ordered_json RecordToJson(const sPlayerDBContextV1& record) {
  LoadedPlayer player(record);
  ordered_json doc;
  // Read from the record itself, not from the player. The unsigned cast shows a stored -1 as
  // 4294967295, which JsonToRecord accepts and turns back into the same bits.
  doc["version"] = static_cast<uint32_t>(ReadDB32(record.version));
  ordered_json props = ordered_json::array();
  for (int32_t id = 0; id < kPlayerPropCount; ++id) {
    props.push_back({{"id", id}, {"name", GetPlayerPropName(id)}, {"value", player->GetNumProp(id)}});
  }
  doc["props"] = props;
  CFightPart* fight = player.Fight();
  doc["current"] = {{"level", fight->GetCurLevel()},
                    {"grade", fight->GetLevelGrade()},
                    {"carried_grade", fight->GetCarriedGrade()},
                    {"total", static_cast<int64_t>(fight->GetLevelGrade()) + fight->GetCarriedGrade()}};
  std::vector<sElementInfo*> stars;
  fight->GetElementInfo(stars);
  // Starting from array() makes an empty board come out as [] and not null, which ReadSnapshot
  // would refuse. The history and goods lists below do the same.
  ordered_json snapshot = ordered_json::array();
  for (const sElementInfo* s : stars) snapshot.push_back({s->x, s->y, s->value});
  doc["snapshot"] = snapshot;
  std::map<int32_t, sFightData*> history;
  fight->GetHistoryGrade(history);
  ordered_json levels = ordered_json::array();
  // Two braced numbers become an array [level, carriedGrade]. The library builds an object only
  // when each element is itself a pair starting with a string, as with the goods below.
  for (const auto& e : history) levels.push_back({e.second->level, e.second->carriedGrade});
  doc["history"] = levels;
  ordered_json goods = ordered_json::object();
  // Each container gets its key even when it is empty, and the set puts the ids in ascending
  // order.
  for (int32_t type = 0; type < kContainerCount; ++type) {
    IContainer* box = player.Box(type);
    std::set<int32_t> ids;
    box->GetAllGoods(ids);
    ordered_json list = ordered_json::array();
    for (int32_t id : ids) list.push_back({{"id", id}, {"count", box->GetGoodsNum(id)}});
    goods[std::to_string(type)] = list;
  }
  doc["goods"] = goods;
  return doc;
}

ordered_json ReadingToJson(const sSaveFileReading& reading) {
  ordered_json file;
  file["bytes"] = reading.fileBytes;
  file["form"] = reading.enciphered ? "enciphered" : "plain";
  file["record_bytes"] = reading.contentBytes;
  // "exact" means that neither flag is set; longer is tested first.
  file["fit"] = reading.longer ? "longer" : reading.shorter ? "shorter" : "exact";
  return file;
}

// Every section is optional: {} gives a record with the current version and level 1. The readers
// write separate fields, so their order does not matter; ReadCurrent and ReadSnapshot both fill
// levels[0], but different members of it. "file" is accepted and not read.
sPlayerDBContextV1 JsonToRecord(const json& doc) {
  OnlyKeys(doc, "the document", {"file", "version", "props", "current", "snapshot", "history", "goods"});
  sPlayerDBContextV1 record;
  uint32_t version = sPlayerDBContextV1::kVersion;
  if (const json* v = Member(doc, "version")) {
    version = static_cast<uint32_t>(Integer(*v, "version", 0, std::numeric_limits<uint32_t>::max()));
  }
  WriteDB32(record.version, static_cast<int32_t>(version));
  if (const json* v = Member(doc, "props")) ReadProps(*v, record);
  if (const json* v = Member(doc, "current")) {
    ReadCurrent(*v, record);
  } else {
    WriteDB32(record.levels[0].level, 1);  // a level of 0 is no save the game would trust
  }
  if (const json* v = Member(doc, "snapshot")) ReadSnapshot(*v, record);
  if (const json* v = Member(doc, "history")) ReadHistory(*v, record);
  if (const json* v = Member(doc, "goods")) ReadGoods(*v, record);
  return record;
}

}  // namespace glimmer_save
